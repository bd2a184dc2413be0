#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

namespace quorvane {

// The options that Quorvane understands before any window exists. The sole
// argument "/auto" and every other argument are left to the main window, so
// an unknown option is not an error here.
class CommandLine {
public:
    CommandLine();

    // `arguments` as the process got them, the program's path first.
    void Parse(const QStringList& arguments);

    bool HelpRequested() const;
    bool VersionRequested() const;
    // The texts that --help and --version print, by Qt's conventions.
    QString HelpText() const;
    static QString VersionText();

    // For units that add options of their own.
    QCommandLineParser& Parser() { return parser_; }

private:
    QCommandLineParser parser_;
    QCommandLineOption help_;
    QCommandLineOption version_;
};

// The process's arguments without an application object, which would need
// a display.
QStringList ArgumentsOf(int argc, char** argv);

// Handles --help and --version: prints the text and returns true, in which
// case the program ends with code 0 before any instance check or window.
bool AnswerInformationRequest(const CommandLine& commandLine, int argc, char** argv);

} // namespace quorvane
