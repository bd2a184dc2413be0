#include "platform/windows/instance_server.h"

#include <system_error>

#include "platform/windows/pipe_io.h"

namespace quorvane::windows_backend {
namespace {

constexpr UINT kRequestWaiting = WM_APP + 1;
constexpr const wchar_t* kWindowClass = L"QuorvaneInstanceChannel";
// A client that opens connections and never finishes them cannot take
// more threads than this; later clients wait for the pipe.
constexpr std::size_t kConnectionLimit = 16;
constexpr DWORD kPipeBuffer = 64 * 1024;

bool RegisterWindowClass(WNDPROC procedure)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

} // namespace

HANDLE CreateChannelInstance(const std::wstring& pipeName, SECURITY_ATTRIBUTES* security, bool first)
{
    if (!security) {
        SetLastError(ERROR_INVALID_SECURITY_DESCR);
        return INVALID_HANDLE_VALUE;
    }
    return CreateNamedPipeW(pipeName.c_str(),
                            PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0),
                            PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                            PIPE_UNLIMITED_INSTANCES, kPipeBuffer, kPipeBuffer, 0, security);
}

InstanceServer::InstanceServer(std::wstring pipeName, HANDLE listening, const UserSid& user,
                               SingleInstance::RequestHandler handler)
    : pipeName_(std::move(pipeName)), user_(user), security_(user), handler_(std::move(handler))
{
    stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (stop_ && RegisterWindowClass(&InstanceServer::WindowProcedure))
        window_ = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                                  nullptr);
    if (!window_) {
        startError_ = GetLastError();
        CloseHandle(listening);
        return;
    }
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    try {
        acceptor_ = std::thread([this, listening] { Accept(listening); });
    } catch (const std::system_error&) {
        startError_ = ERROR_NO_SYSTEM_RESOURCES;
        CloseHandle(listening);
        DestroyWindow(window_);
        window_ = nullptr;
    }
}

InstanceServer::~InstanceServer()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    answered_.notify_all();
    if (stop_)
        SetEvent(stop_);
    if (acceptor_.joinable())
        acceptor_.join();
    if (window_)
        DestroyWindow(window_);
    if (stop_)
        CloseHandle(stop_);
}

HANDLE InstanceServer::NewInstance() { return CreateChannelInstance(pipeName_, security_.Get(), false); }

void InstanceServer::Accept(HANDLE listening)
{
    HANDLE connected = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    while (connected && WaitForSingleObject(stop_, 0) == WAIT_TIMEOUT) {
        connections_.remove_if([](Connection& connection) {
            if (!connection.finished)
                return false;
            connection.thread.join();
            return true;
        });
        if (connections_.size() >= kConnectionLimit || listening == INVALID_HANDLE_VALUE) {
            if (WaitForSingleObject(stop_, 100) != WAIT_TIMEOUT)
                break;
            if (listening == INVALID_HANDLE_VALUE)
                listening = NewInstance();
            continue;
        }

        OVERLAPPED overlapped{};
        overlapped.hEvent = connected;
        ResetEvent(connected);
        DWORD error = ConnectNamedPipe(listening, &overlapped) ? ERROR_PIPE_CONNECTED : GetLastError();
        if (error == ERROR_IO_PENDING) {
            const HANDLE events[2] = {connected, stop_};
            DWORD ignored = 0;
            if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0) {
                CancelIoEx(listening, &overlapped);
                GetOverlappedResult(listening, &overlapped, &ignored, TRUE);
                break;
            }
            error =
                GetOverlappedResult(listening, &overlapped, &ignored, FALSE) ? ERROR_PIPE_CONNECTED : GetLastError();
        }
        if (error != ERROR_PIPE_CONNECTED) {
            // A client that came and went before it was seen: the instance
            // is made ready for the next one.
            DisconnectNamedPipe(listening);
            if (error != ERROR_NO_DATA) {
                CloseHandle(listening);
                listening = INVALID_HANDLE_VALUE;
            }
            continue;
        }
        // The next instance comes before this one is handed on, so that the
        // name is never free for another program to take.
        const HANDLE pipe = listening;
        listening = NewInstance();
        Connection& connection = connections_.emplace_back();
        try {
            connection.thread = std::thread([this, pipe, &connection] {
                Converse(pipe);
                connection.finished = true;
            });
        } catch (const std::system_error&) {
            // No thread to spare: this client goes unanswered, later ones
            // are served when threads are free again.
            connections_.pop_back();
            CloseHandle(pipe);
        }
    }
    if (listening != INVALID_HANDLE_VALUE)
        CloseHandle(listening);
    if (connected)
        CloseHandle(connected);
    for (Connection& connection : connections_)
        connection.thread.join();
    connections_.clear();
}

void InstanceServer::Converse(HANDLE pipe)
{
    PipeIo io(pipe, stop_);
    const ULONGLONG deadline = DeadlineIn(kPipeAnswerTimeoutMs);
    std::size_t length = 0;
    // A request too large is refused as soon as its length is known, and
    // another user's client before anything of size is read from it.
    if (!io.ReadLength(length, deadline) || !PipeClientIs(pipe, user_)) {
        CloseHandle(pipe);
        return;
    }
    auto request = std::make_shared<Request>();
    request->pipe = pipe;
    request->text.assign(length, '\0');
    if (!io.ReadExactly(request->text.data(), length, deadline)) {
        CloseHandle(pipe);
        return;
    }
    bool answered = false;
    {
        std::unique_lock lock(mutex_);
        if (!stopping_) {
            waiting_.push_back(request);
            if (waiting_.size() == 1)
                PostMessageW(window_, kRequestWaiting, 0, 0);
        }
        answered_.wait(lock, [&] { return request->answered || stopping_; });
        answered = request->answered;
    }
    if (answered && io.WriteMessage(request->answer, DeadlineIn(kPipeAnswerTimeoutMs)))
        io.WaitForClose(DeadlineIn(kPipeAnswerTimeoutMs));
    CloseHandle(pipe);
}

void InstanceServer::AnswerWaiting()
{
    for (;;) {
        std::shared_ptr<Request> request;
        {
            std::lock_guard lock(mutex_);
            if (stopping_ || waiting_.empty())
                return;
            request = waiting_.front();
            waiting_.pop_front();
        }
        // A start that gave up waiting (this program was busy) has closed
        // its end and told its user that nothing happened: its request is
        // not carried out late. Outside the lock: the handler may open a
        // modal loop that answers the next request from within.
        DWORD available = 0;
        const bool senderGone = !PeekNamedPipe(request->pipe, nullptr, 0, nullptr, &available, nullptr) &&
                                GetLastError() == ERROR_BROKEN_PIPE;
        std::string answer = senderGone ? std::string() : handler_(request->text);
        {
            std::lock_guard lock(mutex_);
            request->answer = std::move(answer);
            request->answered = true;
        }
        answered_.notify_all();
    }
}

LRESULT CALLBACK InstanceServer::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kRequestWaiting) {
        if (auto* server = reinterpret_cast<InstanceServer*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
            server->AnswerWaiting();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace quorvane::windows_backend
