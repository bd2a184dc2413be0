/*
 * Shows a Qt message box for the platform's MessageBoxes contract and lets other code close boxes
 * still open. Show keeps the box on open_ only while its exec() runs, and a guard object pops it
 * however the wait ends. Close(depth) ends the box at that depth, counted from 1 at the outermost.
 * Once termination is requested, a question is answered No both before and after the wait.
 */
#include "ui/qt_message_boxes.h"

#include <QMessageBox>
#include <QString>

#include "ui/application.h"

namespace quorvane {
namespace {

// Any icon not listed here, None included, gets no icon.
QMessageBox::Icon ToQt(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

MessageResult QtMessageBoxes::Show(const std::string& text, const std::string& title, MessageIcon icon,
                                   MessageButtons buttons)
{
    const bool question = buttons == MessageButtons::YesNo;
    // Once the program is ending, a question is never answered Yes.
    if (QuorvaneApplication::TerminationRequested())
        return question ? MessageResult::No : MessageResult::Ok;
    QMessageBox box(ToQt(icon), QString::fromStdString(title), QString::fromStdString(text),
                    question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
    // Texts carry clock comments and file contents: never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    // The guard below pops this entry on every way out of Show, so open_ holds only boxes still
    // inside exec(), nested ones last.
    open_.push_back(&box);
    struct Closed {
        std::vector<QPointer<QMessageBox>>& open;
        ~Closed() { open.pop_back(); }
    } closed{open_};
    const int answer = box.exec();
    if (!question)
        return MessageResult::Ok;
    // Checked again after the wait: a termination requested while the box was open turns a Yes
    // into No.
    return answer == QMessageBox::Yes && !QuorvaneApplication::TerminationRequested() ? MessageResult::Yes
                                                                                      : MessageResult::No;
}

void QtMessageBoxes::Close(int depth)
{
    if (depth < 1 || depth > OpenCount())
        return;
    // The QPointer is null once its box has been destroyed, and a hidden box is left alone. A
    // question closed this way reads as No.
    if (QMessageBox* box = open_[static_cast<std::size_t>(depth - 1)]; box && box->isVisible())
        box->done(box->standardButtons().testFlag(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok);
}

} // namespace quorvane
