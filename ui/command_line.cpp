/*
 * Handles the options answered before any window exists. The constructor registers --help,
 * --version and the /auto entry; Parse reads the arguments without rejecting unknown ones.
 * AnswerInformationRequest prints the help or version text to standard output when either is asked
 * for.
 */
#include "ui/command_line.h"

#include <QCoreApplication>
#include <cstdio>

namespace quorvane {
namespace {

void Print(const QString& text)
{
    // The text is converted to the local 8-bit encoding for the console and flushed at once, so it
    // is out before the program goes on.
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

} // namespace

CommandLine::CommandLine()
    : help_(QStringList{QStringLiteral("h"), QStringLiteral("help")},
            QStringLiteral("Displays help on commandline options.")),
      version_(QStringList{QStringLiteral("v"), QStringLiteral("version")},
               QStringLiteral("Displays version information."))
{
    parser_.setApplicationDescription(
        QStringLiteral("Shuts down, restarts, logs off, locks or hibernates the computer when a scheduled clock "
                       "comes true."));
    parser_.addOption(help_);
    parser_.addOption(version_);
    // /auto is registered so that it shows in the help text; nothing here reads it.
    parser_.addPositionalArgument(QStringLiteral("/auto"),
                                  QStringLiteral("Start hidden in the notification area, as the logon entry does."),
                                  QStringLiteral("[/auto]"));
}

void CommandLine::Parse(const QStringList& arguments)
{
    // Unknown options are ignored as every other argument is.
    parser_.parse(arguments);
}

bool CommandLine::HelpRequested() const { return parser_.isSet(help_); }

bool CommandLine::VersionRequested() const { return parser_.isSet(version_); }

QString CommandLine::HelpText() const { return parser_.helpText(); }

// QUORVANE_VERSION must expand to a string literal, as QStringLiteral requires.
QString CommandLine::VersionText() { return QStringLiteral("Quorvane %1\n").arg(QStringLiteral(QUORVANE_VERSION)); }

QStringList ArgumentsOf(int argc, char** argv)
{
    QStringList arguments;
    // Each argument is decoded from the local 8-bit encoding in argv order, so the program's path
    // stays first.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

bool AnswerInformationRequest(const CommandLine& commandLine, int argc, char** argv)
{
    if (!commandLine.HelpRequested() && !commandLine.VersionRequested())
        return false;
    // When both are given, only the help is printed.
    if (commandLine.HelpRequested()) {
        // The help names the program as it was started; that takes an
        // application object, though one without a display.
        QCoreApplication core(argc, argv);
        Print(commandLine.HelpText());
    } else {
        Print(CommandLine::VersionText());
    }
    return true;
}

} // namespace quorvane
