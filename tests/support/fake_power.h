#pragma once

#include <string>
#include <vector>

#include "platform/contract/message_boxes.h"
#include "platform/contract/power_control.h"

namespace quorvane::testing {

// Records every power call instead of making it.
class FakePower : public PowerControl {
public:
    bool hibernateAllowed = true;
    bool shutdownAllowed = true;
    std::vector<std::string> calls;

    bool HibernateAllowed() override { return hibernateAllowed; }
    bool ShutdownAllowed() override { return shutdownAllowed; }
    void Shutdown() override { calls.push_back("shutdown"); }
    void Restart() override { calls.push_back("restart"); }
    void LogOff() override { calls.push_back("logoff"); }
    void Lock() override { calls.push_back("lock"); }
    void Hibernate() override { calls.push_back("hibernate"); }
    void EnableShutdownPrivilege() override { calls.push_back("enable-shutdown-privilege"); }
};

struct ShownBox {
    std::string text;
    std::string title;
    MessageIcon icon;
    MessageButtons buttons;
};

// Records every box; answers Yes/No questions with `answer`.
class FakeMessageBoxes : public MessageBoxes {
public:
    std::vector<ShownBox> shown;
    MessageResult answer = MessageResult::No;

    MessageResult Show(const std::string& text, const std::string& title, MessageIcon icon,
                       MessageButtons buttons) override
    {
        shown.push_back({text, title, icon, buttons});
        return buttons == MessageButtons::Ok ? MessageResult::Ok : answer;
    }
};

} // namespace quorvane::testing
