/*
 * Checks CommandLine against argument lists: which ones request help or version, that /auto, extra
 * and unknown options change neither, and that "--" ends option parsing. A second test checks that
 * the help text names both options and the /auto argument, and that VersionText gives the program
 * name with the test build's version.
 */
#include <gtest/gtest.h>

#include "ui/command_line.h"

using namespace quorvane;

namespace {

struct Case {
    QStringList arguments;
    bool help;
    bool version;
};

} // namespace

TEST(CommandLine, RecognisesHelpAndVersionAndLeavesOtherArgumentsAlone)
{
    // The first entry is the program name, as in argv; the other entries are what gets parsed.
    const Case cases[] = {
        {{"quorvane"}, false, false},
        {{"quorvane", "/auto"}, false, false},
        {{"quorvane", "/AUTO", "extra"}, false, false},
        {{"quorvane", "--unknown", "/auto"}, false, false},
        {{"quorvane", "--help"}, true, false},
        {{"quorvane", "-h"}, true, false},
        {{"quorvane", "/auto", "--help"}, true, false},
        {{"quorvane", "--version"}, false, true},
        {{"quorvane", "-v"}, false, true},
        {{"quorvane", "--bogus", "--version"}, false, true},
        // After "--" everything is an argument, as the conventions have it.
        {{"quorvane", "--", "--help"}, false, false},
    };
    for (const Case& c : cases) {
        // A fresh parser for each case, so no request carries over from the previous list.
        CommandLine commandLine;
        commandLine.Parse(c.arguments);
        EXPECT_EQ(commandLine.HelpRequested(), c.help) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(commandLine.VersionRequested(), c.version) << c.arguments.join(' ').toStdString();
    }
}

TEST(CommandLine, TextsNameTheOptionsTheArgumentAndTheVersion)
{
    CommandLine commandLine;
    commandLine.Parse({"quorvane"});
    const QString help = commandLine.HelpText();
    EXPECT_TRUE(help.contains("--help")) << help.toStdString();
    EXPECT_TRUE(help.contains("--version")) << help.toStdString();
    EXPECT_TRUE(help.contains("[/auto]")) << help.toStdString();
    EXPECT_EQ(CommandLine::VersionText(), QString("Quorvane %1\n").arg(QUORVANE_TEST_VERSION));
}
