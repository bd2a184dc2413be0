#include <QDir>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "core/notice_texts.h"
#include "platform/contract/app_error.h"
#include "platform/contract/platform.h"
#include "ui/Main.h"
#include "ui/app_context.h"
#include "ui/application.h"
#include "ui/clock_commands.h"
#include "ui/command_line.h"
#include "ui/data_folder_access.h"
#include "ui/display_environment.h"
#include "ui/exception_report.h"
#include "ui/font_warmup.h"
#include "ui/form_creation.h"
#include "ui/instance_requests.h"
#include "ui/qt_message_boxes.h"

using namespace quorvane;

namespace {

constexpr const char* kInstanceName = "Quorvane";

// The program's path through Qt, where the system gives none.
std::string QtExecutablePath()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationFilePath()).toStdString();
}

// The program runs on, but no later start or clock command reaches it.
void ShowUnreachable(const AppContext& context, const std::string& reason)
{
    context.boxes->Show(UnreachableInstanceNotice(reason), "Quorvane", MessageIcon::Warning, MessageButtons::Ok);
}

// Windows go before the platform and the boxes they use.
struct FormsGuard {
    ~FormsGuard() { DestroyForms(); }
};

} // namespace

int main(int argc, char* argv[])
{
    // --help and --version answer before anything needs a display or the
    // instance marker.
    CommandLine commandLine;
    AddClockCommandOptions(commandLine.Parser());
    commandLine.Parse(ArgumentsOf(argc, argv));
    if (AnswerInformationRequest(commandLine, argc, argv))
        return 0;
    // A clock command goes to the running instance, or to the file; it
    // never opens a window and needs no display.
    if (IsClockCommand(commandLine.Parser()))
        return RunClockCommand(argc, argv);

    const bool startedForClocks = TakeStartedForClocks();
    // Read while the application object is made; waited for before the
    // first window.
    FontWarmup fonts;
    // Message boxes need the application object, so it comes first; no
    // window or tray icon is made before the checks have passed.
    DisplayEnvironment display;
    display.Apply();
    QuorvaneApplication app(argc, argv);
    display.Withdraw();
    QtMessageBoxes shownBoxes;
    std::unique_ptr<Platform> platform;
    AppContext context;
    context.boxes = &shownBoxes;
    std::string title = ApplicationTitle(QCoreApplication::applicationFilePath().toStdString());
    app.SetExceptionReport(context.boxes, title);
    try {
        platform = CreatePlatform();
        context.platform = platform.get();
        if (platform->messageBoxes)
            context.boxes = platform->messageBoxes.get();
        context.executablePath = platform->dataFolder->ExecutablePath();
        if (context.executablePath.empty())
            context.executablePath = QtExecutablePath();
        title = ApplicationTitle(context.executablePath);
        app.SetExceptionReport(context.boxes, title);

        // The running instance comes to the front, so that a window whose
        // tray icon cannot be seen is found again; one started for a clock
        // command leaves it where it is.
        const InstanceContact contact =
            startedForClocks
                ? InstanceContact{platform->singleInstance->Claim(kInstanceName), std::nullopt, {}}
                : ClaimOrPut(
                      *platform->singleInstance, [&]() -> SingleInstance& { return *platform->singleInstance; },
                      kInstanceName, kShowWindowRequest);
        const InstanceClaim& claim = contact.claim;
        if (claim.result == InstanceClaim::Result::Failed) {
            // Without the marker the program still runs, unguarded and out
            // of reach of later starts. A bare error number is shown alone
            // first, then what it means.
            if (claim.reason.empty())
                context.boxes->Show(std::to_string(claim.errorCode), title, MessageIcon::None, MessageButtons::Ok);
            ShowUnreachable(context, claim.reason.empty() ? "Quorvane runs without its instance guard." : claim.reason);
        } else if (claim.result == InstanceClaim::Result::AlreadyRunning) {
            // The running one runs the clocks of the command that started this one.
            if (startedForClocks)
                return -1;
            const auto undelivered = UndeliveredShowRequest(contact);
            context.boxes->Show("Application is already running!", "Quorvane", MessageIcon::Error, MessageButtons::Ok);
            if (undelivered) {
                std::cerr << *undelivered << std::endl;
                context.boxes->Show(UndeliveredRequestNotice(*undelivered), "Quorvane", MessageIcon::Warning,
                                    MessageButtons::Ok);
            }
            return -1;
        }

        context.executableFolder = platform->dataFolder->FolderOf(context.executablePath);
        context.dataFolder = platform->dataFolder->ScheduleFolder(context.executableFolder);

        const std::string folder = ScheduleFolderName(context.dataFolder);
        if (const auto refusal = FolderAccessRefusal(*platform->folderAccess, context.dataFolder)) {
            context.boxes->Show(*refusal, "Quorvane - access denied", MessageIcon::Error, MessageButtons::Ok);
            return -1;
        }

        if (const auto error = platform->singleInstance->LockDataFolder(folder)) {
            context.boxes->Show(*error, "Quorvane", MessageIcon::Error, MessageButtons::Ok);
            return -1;
        }

        fonts.Finish();
        FormsGuard forms;
        QStringList arguments = QCoreApplication::arguments();
        arguments.removeFirst();
        CreateForms(context, arguments);
        if (QuorvaneApplication::TerminationRequested())
            return 0;
        if (claim.result == InstanceClaim::Result::Acquired)
            if (const auto unreachable = platform->singleInstance->Serve(AnswerInstanceRequest))
                ShowUnreachable(context, *unreachable);
        FMain->show();
        app.exec();
        return 0;
    } catch (const std::exception& e) {
        app.ReportException(e.what());
    } catch (...) {
        app.ReportException({});
    }
    return 0;
}
