#pragma once

#include <QMessageBox>
#include <QPointer>
#include <vector>

#include "platform/contract/message_boxes.h"

namespace quorvane {

// The system's message boxes, shown by Qt: owned by the application and
// modal to it. Timers go on firing inside the wait.
class QtMessageBoxes : public MessageBoxes {
public:
    MessageResult Show(const std::string& text, const std::string& title, MessageIcon icon,
                       MessageButtons buttons) override;
    int OpenCount() const override { return static_cast<int>(open_.size()); }
    void Close(int depth) override;

private:
    std::vector<QPointer<QMessageBox>> open_; // outermost first
};

} // namespace quorvane
