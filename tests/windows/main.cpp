/*
 * Provides the Windows test runner's main function and the helpers the tests share. When the
 * runner is started with one of its private options, it acts as a second process: it claims the
 * instance name, sends a request or locks a folder, then reports the outcome as an exit code.
 * Otherwise it runs the Google Test suites. RunSelf starts that second process from a test and
 * returns its exit code. TempFolder and UniqueInstanceName give each test a folder and instance
 * name that do not collide within or across processes.
 */
#include <cstring>
#include <string>
#include <vector>

#include <windows.h>

#include <gtest/gtest.h>
#include <shellapi.h>

#include "platform/windows/wide_text.h"
#include "platform/windows/windows_backends.h"
#include "win_test_support.h"

namespace quorvane::testing {

std::wstring OwnExecutablePath()
{
    std::wstring path(MAX_PATH, L'\0');
    // GetModuleFileNameW truncates the path and returns the buffer size when the path does not
    // fit. For example, a 260-character result in a 260-character buffer means the buffer doubles
    // to 520 and the call is retried.
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

int RunSelf(const std::wstring& arguments)
{
    // The path is quoted because the temporary and build folders may contain spaces.
    std::wstring commandLine = L"\"" + OwnExecutablePath() + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, which is why a mutable buffer is passed
    // rather than a literal.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return -1;
    // If the child cannot be started, or is killed after the 60 s wait, the caller gets -1.
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process.hProcess, 60'000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    else
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

TempFolder::TempFolder()
{
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    static int counter = 0;
    // The non-ASCII characters make every test exercise wide-character paths. The process id and
    // counter keep folders apart across runs and within one run.
    path_ = std::wstring(temp) + L"quorvane-\u00c9t\u00e9-\u65e5\u672c-" + std::to_wstring(GetCurrentProcessId()) +
            L"-" + std::to_wstring(++counter);
    CreateDirectoryW(path_.c_str(), nullptr);
}

TempFolder::~TempFolder()
{
    // SHFileOperation would pull in the shell; two levels are all the tests make.
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((path_ + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring full = path_ + L"\\" + name;
            // Only one level of subfolders is removed, and RemoveDirectoryW fails on a subfolder
            // that still has content.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveDirectoryW(full.c_str());
            else
                DeleteFileW(full.c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(path_.c_str());
}

std::string UniqueInstanceName()
{
    static int counter = 0;
    return "QuorvaneTest-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
}

std::string TempFolder::Utf8Path() const { return windows_backend::Narrow(path_); }

} // namespace quorvane::testing

namespace {

// The second process of a test: its arguments in UTF-16, since a folder's
// name need not fit the ANSI code page.
std::vector<std::string> WideArguments()
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> result;
    // If CommandLineToArgvW fails it returns null, and the loop then yields an empty list, so main
    // runs the tests.
    for (int i = 0; arguments && i < count; ++i)
        result.push_back(quorvane::windows_backend::Narrow(arguments[i]));
    LocalFree(arguments);
    return result;
}

// Exit codes: 10 + the claim's result (10 acquired, 11 already running,
// 12 failed); for --send 0 when the answer is right; for --lock-folder 0
// when the folder was locked, 1 when another holds it, 2 on another error.
int RunAsSecondProcess(const std::vector<std::string>& arguments)
{
    using namespace quorvane;
    auto instance = windows_backend::CreateSingleInstance();
    if (arguments[1] == "--claim-instance")
        return 10 + static_cast<int>(instance->Claim(arguments[2]).result);
    if (arguments[1] == "--send") {
        if (instance->Claim(arguments[2]).result != InstanceClaim::Result::AlreadyRunning)
            return 3;
        std::string error;
        const auto answer = instance->Send(arguments[3], error);
        return answer && *answer == "got " + arguments[3] ? 0 : 4;
    }
    // --lock-folder: the lock is left to the end of the process to let go.
    const auto error = instance->LockDataFolder(arguments[2]);
    // Releasing without deleting means the instance's destructor never runs, so the lock stays
    // held until the process exits.
    instance.release();
    if (!error)
        return 0;
    // A refusal is recognised by its message prefix: 1 for another holder and 2 for any other
    // failure.
    return error->rfind("Another Quorvane", 0) == 0 ? 1 : 2;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments = WideArguments();
    // The checks on the argument count ensure that RunAsSecondProcess can read index 2, and index
    // 3 for --send, without going out of range.
    if (arguments.size() >= 3 && (arguments[1] == "--claim-instance" || arguments[1] == "--lock-folder" ||
                                  (arguments[1] == "--send" && arguments.size() == 4)))
        return RunAsSecondProcess(arguments);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
