#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <windows.h>

#include "platform/contract/single_instance.h"
#include "platform/windows/user_identity.h"

namespace quorvane::windows_backend {

// Serves the instance channel, a named pipe of the user and session. A
// thread accepts connections and a thread per connection reads its request;
// the request is handed through a message-only window to the thread that
// started the server, which runs the event loop, and the answer goes back
// the same way. Only clients of the same user are served.
class InstanceServer {
public:
    // listening: the pipe's first instance, made by Claim. Must be made and
    // destroyed on the thread that runs the event loop.
    InstanceServer(std::wstring pipeName, HANDLE listening, const UserSid& user,
                   SingleInstance::RequestHandler handler);
    ~InstanceServer();
    InstanceServer(const InstanceServer&) = delete;
    InstanceServer& operator=(const InstanceServer&) = delete;

    // False when the window or the threads could not be made; nothing is served then.
    bool Running() const { return window_ != nullptr; }
    DWORD StartError() const { return startError_; }

private:
    struct Request {
        HANDLE pipe = nullptr; // the connection's, open until it is answered
        std::string text;
        std::string answer;
        bool answered = false;
    };
    struct Connection {
        std::thread thread;
        std::atomic<bool> finished = false;
    };

    HANDLE NewInstance();
    void Accept(HANDLE listening);
    void Converse(HANDLE pipe);
    void AnswerWaiting();
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    const std::wstring pipeName_;
    const UserSid user_;
    OwnerOnlySecurity security_;
    SingleInstance::RequestHandler handler_;
    HANDLE stop_ = nullptr;
    HWND window_ = nullptr;
    DWORD startError_ = ERROR_SUCCESS;
    std::thread acceptor_;
    std::list<Connection> connections_; // the acceptor's own

    std::mutex mutex_;
    std::condition_variable answered_;
    std::deque<std::shared_ptr<Request>> waiting_;
    bool stopping_ = false;
};

// A pipe instance of the channel; the first one fails while any other
// program holds the name.
HANDLE CreateChannelInstance(const std::wstring& pipeName, SECURITY_ATTRIBUTES* security, bool first);

} // namespace quorvane::windows_backend
