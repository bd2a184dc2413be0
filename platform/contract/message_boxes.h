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
    // How many of these boxes are open now, one inside the other.
    virtual int OpenCount() const { return 0; }
    // Closes the box opened at that depth (1 the outermost) as its OK or No
    // would, when it is still open: a box whose matter is gone (a warning of
    // a clock that has fired) must not stay to be read. Its Show returns
    // once the boxes opened inside it are closed.
    virtual void Close(int /*depth*/) {}
};

} // namespace quorvane
