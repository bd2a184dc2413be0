#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "screenshots.h"
#include "ui/application.h"

// Widget tests run offscreen, with the user's folders in a throw-away place.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir scratch;
    qputenv("XDG_CONFIG_HOME", (scratch.path() + "/config").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (scratch.path() + "/runtime").toLocal8Bit());
    quorvane::QuorvaneApplication app(argc, argv);
    // scripts/screenshots.sh: --screenshots=<folder> saves the windows' pictures instead.
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith("--screenshots="))
            return quorvane::testing::SaveScreenshots(argument.mid(14));
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
