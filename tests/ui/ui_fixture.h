/*
 * Provides a test base that builds the program's windows over a simulated machine, with every
 * folder the program touches placed inside one temporary directory. SetUp prepares the folders and
 * the AppContext, and then a test calls Create to make the forms, which TearDown destroys. The
 * simulated machine records calls in a log file under the sim folder and reads inputs written
 * there. The helpers read, filter and clear that log and read back the saved list file.
 */
#pragma once

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/contract/platform.h"
#include "platform/simulated/simulated_machine.h"
#include "ui/Main.h"
#include "ui/app_context.h"
#include "ui/form_creation.h"

namespace quorvane::testing {

// The seven windows over the simulated machine, with the executable's
// folder and the user's settings in a temporary folder.
class UiFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every later path is built from dir_, so without it nothing else in the fixture can work.
        ASSERT_TRUE(dir_.isValid());
        QDir(dir_.path()).mkpath("app");
        QDir(dir_.path()).mkpath("sim");
        QDir(dir_.path()).mkpath("config");
        // Pointing XDG_CONFIG_HOME at the temporary folder keeps user settings written by the
        // tests out of the real profile.
        qputenv("XDG_CONFIG_HOME", (dir_.path() + "/config").toLocal8Bit());
        platform_ = CreateNativePlatform();
        // The simulated machine is installed into the native platform before the context takes its
        // pointers, so the forms see it from the start.
        InstallSimulatedMachine(*platform_, std::make_shared<SimulatedMachine>(SimFolder()));
        context_.platform = platform_.get();
        context_.boxes = platform_->messageBoxes.get();
        context_.executableFolder = AppFolder();
        // The schedule data sits beside the executable, in the same temporary app folder.
        context_.dataFolder = context_.executableFolder;
        context_.executablePath = AppFolder() + "/quorvane";
    }

    void TearDown() override { DestroyForms(); }

    void Create(const QStringList& arguments, bool tray = true)
    {
        CreateForms(context_, arguments);
        // The tray is overridden after the forms exist, so a test can run with or without a system
        // tray whatever the desktop offers.
        FMain->TrayIcon1->SetAvailability([tray] { return tray; });
    }

    std::string AppFolder() const { return (dir_.path() + "/app").toStdString(); }
    std::string SimFolder() const { return (dir_.path() + "/sim").toStdString(); }

    // The simulated machine learns of a changed input through the event
    // loop, as in the running program.
    void Answer(const char* answer) const
    {
        std::ofstream(SimFolder() + "/answer") << answer;
        QCoreApplication::processEvents();
    }

    std::vector<std::string> Log() const
    {
        std::vector<std::string> lines;
        std::ifstream in(SimFolder() + "/calls.log");
        // When no call has been logged yet, the file does not exist and the result is empty.
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // The log without the privilege line written at start.
    std::vector<std::string> Events() const
    {
        auto lines = Log();
        // This removes every occurrence of the line, not just the first.
        std::erase(lines, "enable-shutdown-privilege");
        return lines;
    }

    // Opening with trunc empties the log, so later Log calls see only calls made after this point.
    void ClearLog() const { std::ofstream(SimFolder() + "/calls.log", std::ios::trunc); }

    std::string ListFile() const
    {
        // The file is read in binary, so the test sees the exact bytes saved. A missing file
        // yields an empty string.
        std::ifstream in(context_.listFileName, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }

    // An inactive specific-time clock, which the tick leaves alone.
    static RowCells Clock(const std::string& comment)
    {
        RowCells cells;
        cells[OperationImage] = "0";
        cells[Occurrence] = "Once<P align=\"center\"></P>";
        // Schedule and TriggerValue both hold the same date, which lies after the fixed "now" used
        // in the tray tests.
        cells[Schedule] = "2030-01-01 10:00:00";
        cells[Comment] = comment;
        cells[ActiveImage] = "6";
        cells[KindCode] = "11";
        cells[ActiveFlag] = "0";
        cells[OperationName] = "Shutdown";
        cells[TriggerValue] = "2030-01-01 10:00:00";
        cells[WarnedFlag] = "0";
        return cells;
    }

    QTemporaryDir dir_;
    std::unique_ptr<Platform> platform_;
    AppContext context_;
};

} // namespace quorvane::testing
