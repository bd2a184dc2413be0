/*
 * Builds the toolbar's pieces: buttons drawn with the picture over the caption within a fixed
 * 35-pixel height, groups that lay their buttons in a row and paint their caption beneath, and
 * dividers in the panel's line colour. Groups and dividers take the ShadedPanel as parent and ask
 * it for its present shades, so their colours follow the palette.
 */
#include "ui/toolbar_pieces.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <algorithm>

#include "ui/palette_follower.h"

namespace quorvane {
namespace {

// Side of a button's square picture in pixels; the caption is drawn below it.
constexpr int kPicture = 24;
constexpr int kMinimumButtonWidth = 44;
// Pixel sizes of the captions: the buttons' and the toolbars'.
constexpr int kButtonCaptionPixels = 10;
constexpr int kGroupCaptionPixels = 9;
// The designed colour of a toolbar's caption on the light panel.
const QColor kCaptionColour(0x3b, 0x5a, 0x82);

QFont WithPixelSize(QFont font, int pixels)
{
    font.setPixelSize(pixels);
    return font;
}

} // namespace

ToolbarButton::ToolbarButton(QWidget* parent, const QString& caption, const QIcon& picture) : QToolButton(parent)
{
    setText(caption);
    setIcon(picture);
    setIconSize(QSize(kPicture, kPicture));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setAutoRaise(true);
    setFont(WithPixelSize(font(), kButtonCaptionPixels));
}

QSize ToolbarButton::sizeHint() const
{
    // Caption width plus 8 pixels of margin, never under 44: a 60-pixel caption gives 68, a
    // 20-pixel one gives 44.
    int width = std::max(kMinimumButtonWidth, fontMetrics().horizontalAdvance(text()) + 8);
    // A split menu button widens by the style's menu-indicator width, so the arrow does not cover
    // the caption.
    if (popupMode() == QToolButton::MenuButtonPopup)
        width += style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, this);
    return {width, kHeight};
}

void ToolbarButton::keyPressEvent(QKeyEvent* event)
{
    const bool opensMenu = (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier) ||
                           (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier) ||
                           event->key() == Qt::Key_Menu;
    if (menu() && opensMenu) {
        showMenu();
        return;
    }
    // Only an unmodified Return or Enter clicks; any other key goes to QToolButton's own handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    QToolButton::keyPressEvent(event);
}

void ToolbarButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The style draws the frame and the menu arrow; picture and caption
    // are placed here.
    option.text.clear();
    option.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    const QRect content = style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, this);
    // A pressed button shifts picture and caption one pixel right and down.
    const int pressed = isDown() ? 1 : 0;
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    // The picture is centred across the content rectangle and starts at the button's top edge,
    // e.g. a centre at 30 puts it at x 19, or 20 while pressed.
    icon().paint(&painter, QRect(content.center().x() - kPicture / 2 + 1 + pressed, pressed, kPicture, kPicture),
                 Qt::AlignCenter, mode);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    // The caption gets the 11 pixels from just under the picture (row 23) to the bottom (35 - 24);
    // TextDontClip lets its glyphs run past that band.
    painter.drawText(QRect(content.left() + pressed, kPicture - 1 + pressed, content.width(), kHeight - kPicture),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, text());
}

ToolbarGroup::ToolbarGroup(const ShadedPanel& panel, const QString& caption,
                           std::initializer_list<QToolButton*> buttons)
    : QWidget(const_cast<ShadedPanel*>(&panel)), panel_(panel), caption_(caption)
{
    setFont(WithPixelSize(font(), kGroupCaptionPixels));
    auto* row = new QHBoxLayout(this);
    // Bottom margin is 45 - 1 - 35 = 9 pixels, the band under the buttons where the caption is
    // painted.
    row->setContentsMargins(2, 0, 2, kToolbarHeight - 1 - ToolbarButton::kHeight);
    row->setSpacing(1);
    for (QToolButton* button : buttons) {
        button->setParent(this);
        row->addWidget(button, 0, Qt::AlignTop);
    }
    setFixedHeight(kToolbarHeight - 1);
}

// Worked out again at each call from the panel's present shades and palette, so a palette change
// is followed without stored state.
QColor ToolbarGroup::CaptionColour() const { return ReadableOn(kCaptionColour, panel_.Shades(), palette()); }

QRect ToolbarGroup::CaptionRect() const
{
    // The caption band starts one pixel above the buttons' bottom (row 34) and runs to the group's
    // bottom; at height 44 it is 10 pixels tall.
    const int top = ToolbarButton::kHeight - 1;
    return {0, top, width(), height() - top};
}

ToolbarDivider::ToolbarDivider(ShadedPanel& panel) : QFrame(&panel)
{
    setFrameShape(QFrame::VLine);
    setFrameShadow(QFrame::Plain);
    // The lambda reads the panel's shades each time it is called; the panel is the divider's
    // parent, so it outlives the reference.
    FollowPalette(*this, QPalette::WindowText, [&panel] { return panel.Shades().line; });
}

void ToolbarGroup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(CaptionColour());
    // Bottom-aligned in the caption band; TextDontClip lets a caption wider than the rectangle run
    // past it.
    painter.drawText(CaptionRect(), Qt::AlignHCenter | Qt::AlignBottom | Qt::TextDontClip, caption_);
}

} // namespace quorvane
