#include "ui/palette_follower.h"

#include <QEvent>
#include <QWidget>

namespace quorvane {
namespace {

class PaletteFollower : public QObject {
public:
    PaletteFollower(QWidget& widget, QPalette::ColorRole role, std::function<QColor()> colour)
        : QObject(&widget), widget_(widget), role_(role), colour_(std::move(colour))
    {
        widget_.installEventFilter(this);
        Apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &widget_) {
            switch (event->type()) {
            case QEvent::PaletteChange:
            case QEvent::ApplicationPaletteChange:
            case QEvent::StyleChange:
            case QEvent::ThemeChange:
                Apply();
                // A desktop's theme may reach the widget in several steps
                // (a new style, its palette, a style sheet), and another
                // widget's palette that the colour is worked out from may
                // change after this one: once the change has settled, the
                // colour is worked out again.
                ApplyWhenSettled();
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    void ApplyWhenSettled()
    {
        if (settling_)
            return;
        settling_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                settling_ = false;
                Apply();
            },
            Qt::QueuedConnection);
    }

    void Apply()
    {
        const QColor colour = colour_();
        // Compared with what the widget has, not with what was set last: a
        // style or theme may have reset the widget's palette since. Setting
        // the palette sends a palette change of its own, which ends here.
        const QPalette& current = widget_.palette();
        if (current.color(QPalette::Active, role_) == colour && current.color(QPalette::Inactive, role_) == colour &&
            current.color(QPalette::Disabled, role_) == colour)
            return;
        QPalette palette = widget_.palette();
        palette.setColor(role_, colour);
        widget_.setPalette(palette);
    }

    QWidget& widget_;
    QPalette::ColorRole role_;
    std::function<QColor()> colour_;
    bool settling_ = false;
};

} // namespace

void FollowPalette(QWidget& widget, QPalette::ColorRole role, std::function<QColor()> colour)
{
    new PaletteFollower(widget, role, std::move(colour));
}

} // namespace quorvane
