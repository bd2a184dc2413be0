/*
 * Test doubles for the power and message-box contracts that record each call instead of acting on
 * it. FakePower logs the operation name, then hands Report a Refused outcome carrying refusal if
 * that name is in refuse, otherwise Done. The two Allowed flags are returned as set.
 * FakeMessageBoxes stores each box's arguments and answers according to the buttons shown.
 */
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
    // Operation names ("shutdown", "lock", ...) to refuse, and the reason given.
    std::vector<std::string> refuse;
    std::string refusal = "the system refused it";

    bool HibernateAllowed() override { return hibernateAllowed; }
    bool ShutdownAllowed() override { return shutdownAllowed; }
    void Shutdown(PowerOutcomeHandler outcome) override { Call("shutdown", outcome); }
    void Restart(PowerOutcomeHandler outcome) override { Call("restart", outcome); }
    void LogOff(PowerOutcomeHandler outcome) override { Call("logoff", outcome); }
    void Lock(PowerOutcomeHandler outcome) override { Call("lock", outcome); }
    void Hibernate(PowerOutcomeHandler outcome) override { Call("hibernate", outcome); }
    // This is logged like the operations but takes no handler, so no outcome is reported.
    void EnableShutdownPrivilege() override { calls.push_back("enable-shutdown-privilege"); }

private:
    void Call(const std::string& name, const PowerOutcomeHandler& outcome)
    {
        // The name is logged before the refusal check, so refused operations still appear in
        // calls.
        calls.push_back(name);
        for (const std::string& refused : refuse)
            if (refused == name)
                return Report(outcome, PowerOutcome::Refused(refusal));
        Report(outcome, PowerOutcome::Done());
    }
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
        // An Ok-only box always returns Ok; any other buttons get answer, which starts as No.
        return buttons == MessageButtons::Ok ? MessageResult::Ok : answer;
    }
};

} // namespace quorvane::testing
