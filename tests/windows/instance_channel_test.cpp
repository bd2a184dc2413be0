#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include <windows.h>

#include <gtest/gtest.h>
#include <sddl.h>

#include "platform/windows/instance_server.h"
#include "platform/windows/pipe_io.h"
#include "platform/windows/user_identity.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_backends.h"
#include "win_test_support.h"

namespace quorvane::windows_backend {
namespace {

using quorvane::testing::RunSelf;
using quorvane::testing::UniqueInstanceName;

// Runs the thread's messages until the result is ready: the server answers
// through them, as the program's event loop does.
template <typename T> T Pumped(std::future<T>& result)
{
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return result.get();
}

void PumpFor(DWORD milliseconds)
{
    auto slept = std::async(std::launch::async, [milliseconds] { Sleep(milliseconds); });
    Pumped(slept);
}

UserSid CurrentUser()
{
    DWORD error = 0;
    auto user = UserSid::OfProcess(error);
    EXPECT_TRUE(user) << error;
    return *user;
}

std::string SendFrom(SingleInstance& instance, const std::string& request)
{
    std::string error;
    return instance.Send(request, error).value_or("failed: " + error);
}

// A client of the channel that speaks raw bytes, as a faulty or hostile
// program of the same user might.
class RawClient {
public:
    // Waits, as every client must, while the server has no free instance.
    explicit RawClient(const std::wstring& pipe)
    {
        const ULONGLONG deadline = DeadlineIn(5000);
        for (;;) {
            pipe_ = CreateFileW(pipe.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OVERLAPPED, nullptr);
            if (pipe_ != INVALID_HANDLE_VALUE || GetLastError() != ERROR_PIPE_BUSY || GetTickCount64() > deadline)
                return;
            WaitNamedPipeW(pipe.c_str(), 100);
        }
    }
    ~RawClient() { Close(); }
    bool Open() const { return pipe_ != INVALID_HANDLE_VALUE; }
    void Write(const std::string& bytes)
    {
        PipeIo io(pipe_, nullptr);
        io.WriteAll(bytes.data(), bytes.size(), DeadlineIn(5000));
    }
    // True when the server closed the pipe without a byte of answer.
    bool ClosedWithoutAnswer()
    {
        PipeIo io(pipe_, nullptr);
        char byte = 0;
        const PipeIo::Result read = io.ReadExactly(&byte, 1, DeadlineIn(5000));
        return read.outcome == PipeIo::Outcome::Failed;
    }
    void Close()
    {
        if (pipe_ != INVALID_HANDLE_VALUE)
            CloseHandle(pipe_);
        pipe_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE pipe_ = INVALID_HANDLE_VALUE;
};

std::string Length(std::size_t size)
{
    return {static_cast<char>(size & 0xFF), static_cast<char>(size >> 8 & 0xFF), static_cast<char>(size >> 16 & 0xFF),
            static_cast<char>(size >> 24 & 0xFF)};
}

class WindowsInstanceChannel : public ::testing::Test {
protected:
    void SetUp() override
    {
        first_ = CreateSingleInstance();
        ASSERT_EQ(first_->Claim(name_).result, InstanceClaim::Result::Acquired);
        second_ = CreateSingleInstance();
        ASSERT_EQ(second_->Claim(name_).result, InstanceClaim::Result::AlreadyRunning);
    }

    void Serve()
    {
        const auto unserved = first_->Serve([this](const std::string& request) {
            ++served_;
            servedOnThisThread_ = servedOnThisThread_ && GetCurrentThreadId() == testThread_;
            return request == "large" ? std::string(300000, 'a') : "got " + request;
        });
        EXPECT_FALSE(unserved) << *unserved;
    }

    const std::string name_ = UniqueInstanceName();
    const DWORD testThread_ = GetCurrentThreadId();
    std::unique_ptr<SingleInstance> first_;
    std::unique_ptr<SingleInstance> second_;
    std::atomic<int> served_ = 0;
    bool servedOnThisThread_ = true;
};

TEST_F(WindowsInstanceChannel, RequestsOfALaterStartAreAnsweredOnTheServingThread)
{
    Serve();
    // Short and long requests, and an answer larger than the pipe's buffer.
    for (const std::string& request : {std::string("show"), std::string(3000, 'x') + "!", std::string("large")}) {
        auto answer = std::async(std::launch::async, [&] { return SendFrom(*second_, request); });
        EXPECT_EQ(Pumped(answer), request == "large" ? std::string(300000, 'a') : "got " + request);
    }
    // Several at once, each answered with its own.
    std::vector<std::future<std::string>> answers;
    for (int i = 0; i < 4; ++i)
        answers.push_back(std::async(std::launch::async, [this, i] {
            auto instance = CreateSingleInstance();
            instance->Claim(name_);
            return SendFrom(*instance, "request " + std::to_string(i));
        }));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Pumped(answers[static_cast<std::size_t>(i)]), "got request " + std::to_string(i));
    EXPECT_TRUE(servedOnThisThread_);

    // Another process of the user reaches the same channel.
    auto child = std::async(std::launch::async, [this] {
        return RunSelf(L"--send " + std::wstring(name_.begin(), name_.end()) + L" hello");
    });
    EXPECT_EQ(Pumped(child), 0);
}

TEST_F(WindowsInstanceChannel, RequestsWaitUntilTheInstanceServes)
{
    auto answer = std::async(std::launch::async, [&] { return SendFrom(*second_, "show"); });
    PumpFor(300);
    EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    Serve();
    EXPECT_EQ(Pumped(answer), "got show");
}

// A start that gave up waiting (the program was busy) has told its user
// that nothing happened; its request is not carried out once the program
// serves again. One still waiting is answered.
TEST_F(WindowsInstanceChannel, ARequestWhoseSenderGaveUpIsNotCarriedOut)
{
    Serve();
    {
        RawClient client(InstanceNamesOf(name_, CurrentUser()).pipe);
        ASSERT_TRUE(client.Open());
        client.Write(Length(10) + "--remove 1");
        Sleep(300); // read and queued, while this thread serves nothing
    }
    PumpFor(200);
    EXPECT_EQ(served_, 0);
    auto answer = std::async(std::launch::async, [&] { return SendFrom(*second_, "show"); });
    EXPECT_EQ(Pumped(answer), "got show");
    EXPECT_EQ(served_, 1);
}

TEST_F(WindowsInstanceChannel, OversizedAndCutShortRequestsAreRefusedAndTheChannelGoesOn)
{
    Serve();
    const std::wstring pipe = InstanceNamesOf(name_, CurrentUser()).pipe;
    struct Case {
        const char* what;
        std::string bytes;
        bool refusedAtOnce; // else it ends when its client goes
    };
    const Case cases[] = {
        {"a length over the limit", Length(kPipeMessageLimit + 1) + "show", true},
        {"the largest length there is", Length(0xFFFFFFFFu), true},
        {"fewer bytes than the length", Length(10) + "sho", false},
        {"half a length", std::string("\x04\x00", 2), false},
    };
    for (const Case& c : cases) {
        RawClient client(pipe);
        ASSERT_TRUE(client.Open()) << c.what;
        client.Write(c.bytes);
        if (c.refusedAtOnce) {
            auto closed = std::async(std::launch::async, [&] { return client.ClosedWithoutAnswer(); });
            EXPECT_TRUE(Pumped(closed)) << c.what;
        }
        client.Close();
    }
    // A request at the limit's edge is taken, and its answer of exactly
    // the limit comes back.
    auto limit = std::async(std::launch::async,
                            [&] { return SendFrom(*second_, std::string(kPipeMessageLimit - 4, 'y')).size(); });
    EXPECT_EQ(Pumped(limit), kPipeMessageLimit);
    EXPECT_EQ(served_, 1);

    // The client refuses to send a request over the limit.
    std::string error;
    EXPECT_FALSE(second_->Send(std::string(kPipeMessageLimit + 1, 'z'), error));
    EXPECT_EQ(error, "The request for the running Quorvane is too large.");
    auto after = std::async(std::launch::async, [&] { return SendFrom(*second_, "show"); });
    EXPECT_EQ(Pumped(after), "got show");
    EXPECT_EQ(served_, 2);
}

TEST_F(WindowsInstanceChannel, AnInstanceThatEndedCannotBeReachedAndSaysSo)
{
    Serve();
    first_.reset();
    std::string error;
    EXPECT_FALSE(second_->Send("show", error));
    EXPECT_EQ(error.rfind("Quorvane is running but cannot be reached: ", 0), 0u) << error;
    // Its name is free again.
    EXPECT_EQ(CreateSingleInstance()->Claim(name_).result, InstanceClaim::Result::Acquired);
}

// Another program of the user holds the channel's name: the marker is
// taken all the same, so a later start finds this instance, and Serve says
// in words that nothing can reach it.
TEST(WindowsInstanceGuard, AChannelNameHeldByAnotherProgramIsToldByServe)
{
    // A pipe that takes no further instance: refused as busy or as taken
    // (Wine does not refuse a first instance of a name that has one).
    const std::string name = UniqueInstanceName();
    const std::wstring pipe = InstanceNamesOf(name, CurrentUser()).pipe;
    const HANDLE squatter = CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                             PIPE_TYPE_BYTE, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(squatter, INVALID_HANDLE_VALUE);
    auto first = CreateSingleInstance();
    ASSERT_EQ(first->Claim(name).result, InstanceClaim::Result::Acquired);
    const std::string told = "Quorvane's instance channel \"" + Narrow(pipe) + "\" is held by another program.";
    for (int time = 0; time < 2; ++time) {
        const auto unserved = first->Serve([](const std::string&) { return std::string("shown"); });
        ASSERT_TRUE(unserved);
        EXPECT_EQ(*unserved, told);
    }
    CloseHandle(squatter);

    auto second = CreateSingleInstance();
    ASSERT_EQ(second->Claim(name).result, InstanceClaim::Result::AlreadyRunning);
    std::string error;
    EXPECT_FALSE(second->Send("show", error));
    EXPECT_EQ(error.rfind("Quorvane is running but cannot be reached: ", 0), 0u) << error;
    EXPECT_EQ(error.find(".."), std::string::npos) << error;
}

// A server that serves another user (here the system) takes nothing from a
// client of ours: the client is told apart before its request is read.
TEST(WindowsInstanceServer, AClientOfAnotherUserIsNotServed)
{
    const std::string name = UniqueInstanceName();
    const InstanceObjectNames names = InstanceNamesOf(name, CurrentUser());
    const auto system = UserSid::FromText(L"S-1-5-18");
    ASSERT_TRUE(system);
    OwnerOnlySecurity ours(CurrentUser());
    const HANDLE listening = CreateChannelInstance(names.pipe, ours.Get(), true);
    ASSERT_NE(listening, INVALID_HANDLE_VALUE);
    std::atomic<int> served = 0;
    InstanceServer server(names.pipe, listening, *system, [&](const std::string&) {
        ++served;
        return std::string("shown");
    });
    ASSERT_TRUE(server.Running()) << server.StartError();

    RawClient client(names.pipe);
    ASSERT_TRUE(client.Open());
    client.Write(Length(4) + "show");
    auto closed = std::async(std::launch::async, [&] { return client.ClosedWithoutAnswer(); });
    EXPECT_TRUE(Pumped(closed));
    PumpFor(50);
    EXPECT_EQ(served, 0);
}

// Wine lets a program give a new object any owner; Windows allows only the
// program's own user (without the restore privilege), so there the test
// cannot set the stage and is skipped.
HANDLE CreateOwnedBySystem(const std::wstring& pipe)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"O:SYD:(A;;GA;;;WD)", SDDL_REVISION_1, &descriptor,
                                                              nullptr))
        return INVALID_HANDLE_VALUE;
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    const HANDLE squatter = CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED, PIPE_TYPE_BYTE, 1,
                                             4096, 4096, 0, &attributes);
    LocalFree(descriptor);
    return squatter;
}

TEST(WindowsInstanceGuard, AChannelOfAnotherUserIsNotSpokenTo)
{
    const std::string name = UniqueInstanceName();
    const InstanceObjectNames names = InstanceNamesOf(name, CurrentUser());
    // Our marker, another user's pipe under the channel's name.
    OwnerOnlySecurity ours(CurrentUser());
    const HANDLE marker = CreateMutexW(ours.Get(), FALSE, names.mutex.c_str());
    ASSERT_NE(marker, nullptr);
    const HANDLE squatter = CreateOwnedBySystem(names.pipe);
    if (squatter == INVALID_HANDLE_VALUE) {
        CloseHandle(marker);
        GTEST_SKIP() << "this system does not let a program make a pipe owned by another user";
    }
    auto instance = CreateSingleInstance();
    ASSERT_EQ(instance->Claim(name).result, InstanceClaim::Result::AlreadyRunning);
    std::string error;
    EXPECT_FALSE(instance->Send("show", error));
    EXPECT_EQ(error, "The program that answers as Quorvane belongs to another user.");

    // It was told nothing: the client left without writing.
    PipeIo io(squatter, nullptr);
    char byte = 0;
    const PipeIo::Result read = io.ReadExactly(&byte, 1, DeadlineIn(2000));
    EXPECT_EQ(read.outcome, PipeIo::Outcome::Failed);
    CloseHandle(squatter);
    CloseHandle(marker);
}

} // namespace
} // namespace quorvane::windows_backend
