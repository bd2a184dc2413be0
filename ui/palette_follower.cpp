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
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    void Apply()
    {
        const QColor colour = colour_();
        // Setting the palette sends a palette change of its own.
        if (colour == applied_)
            return;
        applied_ = colour;
        QPalette palette = widget_.palette();
        palette.setColor(role_, colour);
        widget_.setPalette(palette);
    }

    QWidget& widget_;
    QPalette::ColorRole role_;
    std::function<QColor()> colour_;
    QColor applied_;
};

} // namespace

void FollowPalette(QWidget& widget, QPalette::ColorRole role, std::function<QColor()> colour)
{
    new PaletteFollower(widget, role, std::move(colour));
}

} // namespace quorvane
