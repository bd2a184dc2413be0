#pragma once

#include <string>

namespace quorvane {

enum class MessageIcon { None = 0, Error = 0x10, Question = 0x20, Warning = 0x30, Information = 0x40 };
enum class MessageButtons { Ok, YesNo };
enum class MessageResult { Ok, Yes, No };

// Modal message boxes owned by the application. Timers keep running while a
// box waits, so callers must expect the table to change during Show.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual MessageResult Show(const std::string& text, const std::string& title, MessageIcon icon,
                               MessageButtons buttons) = 0;
};

} // namespace quorvane
