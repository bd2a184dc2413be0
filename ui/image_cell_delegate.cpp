#include "ui/image_cell_delegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHelpEvent>
#include <QIcon>
#include <QPaintEngine>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <QToolTip>
#include <cmath>
#include <cstring>
#include <optional>

#include "ui/digit_glyphs.h"

namespace quorvane {

void ImageCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    const QIcon icon = background.icon;
    background.icon = QIcon();
    background.text.clear();
    background.features &= ~QStyleOptionViewItem::HasDecoration;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
    if (icon.isNull())
        return;
    const QSize size(16, 16);
    const QRect target = QStyle::alignedRect(option.direction, Qt::AlignCenter, size, option.rect);
    const QIcon::Mode mode = (option.state & QStyle::State_Enabled) ? QIcon::Normal : QIcon::Disabled;
    icon.paint(painter, target, Qt::AlignCenter, mode);
}

namespace {

// What the fast drawing covers: the text alone on one line, in a cell
// without focus.
bool OneLineTextOnly(const QStyleOptionViewItem& cell)
{
    constexpr auto kOthers =
        QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::WrapText;
    // The style draws the focus frame over the text.
    if (cell.features & kOthers || cell.state & (QStyle::State_Editing | QStyle::State_HasFocus))
        return false;
    // Without the whole cell selected, the style sizes the selection to the text.
    if (cell.state & QStyle::State_Selected && !cell.showDecorationSelected)
        return false;
    for (const QChar c : cell.text) {
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

// Printable ASCII: no reordering, joining or marks, so its width is its
// characters' advances give or take kerning.
bool PlainAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

// Whether the text surely fits in `room` pixels, known without shaping it:
// its characters' advances leave a line's height spare, far more than any
// kerning takes back.
bool SurelyFits(const QFontMetricsF& metrics, const QString& text, int room)
{
    qreal width = metrics.height();
    for (const QChar c : text) {
        width += metrics.horizontalAdvance(c);
        if (width > room)
            return false;
    }
    return true;
}

// Whether the style would draw nothing for the cell without its text: the
// common style (Fusion's own) fills only a selected cell or one with a
// background of its own, and draws no hover. Other styles are asked.
bool BarePanel(const QStyleOptionViewItem& cell, const QStyle& style)
{
    return !(cell.state & QStyle::State_Selected) && cell.backgroundBrush.style() == Qt::NoBrush &&
           std::strcmp(style.metaObject()->className(), "QFusionStyle") == 0;
}

// The text's colour as the common style picks it.
QColor TextColour(const QStyleOptionViewItem& cell)
{
    QPalette::ColorGroup group = (cell.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(cell.state & QStyle::State_Active))
        group = QPalette::Inactive;
    return cell.palette.color(group,
                              (cell.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text);
}

// Where the common style puts a cell's text: the focus frame's margin on
// both sides, aligned in the rest.
struct TextPlace {
    QRect room;
    Qt::Alignment alignment;
    bool leftToLeft; // left to right, aligned to the left
};

TextPlace PlaceText(const QStyleOptionViewItem& cell, const QStyle& style)
{
    const int margin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, cell.widget) + 1;
    const Qt::Alignment alignment = QStyle::visualAlignment(cell.direction, cell.displayAlignment);
    return {cell.rect.adjusted(margin, 0, -margin, 0), alignment,
            cell.direction == Qt::LeftToRight &&
                (alignment & (Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute)) == Qt::AlignLeft};
}

// A counter's cell every second: its digits, set by their advances where
// the font does no more than that, without shaping; none when the text is
// not all digits or might need eliding.
struct PlacedGlyphs {
    QPointF baseline;
    QGlyphRun glyphs;
};

// What the painter paints of its device, in its own coordinates; none when
// it paints the whole device.
std::optional<QRect> PaintedPart(const QPainter& painter)
{
    const QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->systemClip().isEmpty())
        return std::nullopt;
    return painter.deviceTransform().inverted().mapRect(engine->systemClip().boundingRect());
}

// Whether the cell's digits are drawn from the font's glyphs by
// PlaceDigits, at the left of the text's room.
bool DrawnAsDigits(const QString& text, const TextPlace& place, const DigitGlyphs& digits)
{
    const auto width = digits.Width(text);
    return place.leftToLeft && width && digits.Height() + *width <= place.room.width();
}

std::optional<PlacedGlyphs> PlaceDigits(const QStyleOptionViewItem& cell, const QString& text, const TextPlace& place,
                                        const DigitGlyphs& digits, const QPainter& painter)
{
    if (!DrawnAsDigits(text, place, digits) || painter.deviceTransform().type() > QTransform::TxTranslate)
        return std::nullopt;
    const QSize size(place.room.width(), static_cast<int>(std::ceil(digits.Ascent() + digits.Descent())));
    const QRect at =
        QStyle::alignedRect(cell.direction, cell.displayAlignment & Qt::AlignVertical_Mask, size, place.room);
    // A tick repaints a counter's changed digits alone: the others are left
    // out rather than drawn to be clipped away.
    DigitGlyphs::Stretch within{-DigitGlyphs::kEverywhere, DigitGlyphs::kEverywhere};
    if (const auto painted = PaintedPart(painter)) {
        within.from = painted->left() - at.left();
        within.to = painted->right() + 1 - at.left();
    }
    auto run = digits.Layout(text, within);
    if (!run)
        return std::nullopt;
    return PlacedGlyphs{QPointF(at.left(), at.top() + digits.Ascent()), std::move(run->glyphs)};
}

// The text as the common style draws it, elided to fit.
void DrawOneLineText(QPainter* painter, const QStyleOptionViewItem& cell, const QString& text, const TextPlace& place)
{
    const QRect& room = place.room;
    // A short left-aligned text is shaped once to draw it, without a layout
    // to measure and elide it.
    const QFontMetricsF metrics(cell.font);
    if (place.leftToLeft && PlainAscii(text) && SurelyFits(metrics, text, room.width())) {
        const QSize size(room.width(), static_cast<int>(std::ceil(metrics.ascent() + metrics.descent())));
        const QRect at =
            QStyle::alignedRect(cell.direction, cell.displayAlignment & Qt::AlignVertical_Mask, size, room);
        painter->setFont(cell.font);
        painter->drawText(QPointF(at.left(), at.top() + metrics.ascent()), text);
        return;
    }

    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    option.setTextDirection(cell.direction);
    option.setAlignment(place.alignment);

    QTextLayout layout(text, cell.font);
    layout.setTextOption(option);
    const auto layOut = [&] {
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(room.width());
        layout.endLayout();
        return line;
    };
    QTextLine line = layOut();
    if (line.naturalTextWidth() > room.width()) {
        layout.setText(QFontMetrics(cell.font).elidedText(text, cell.textElideMode, room.width()));
        line = layOut();
    }
    const QSize size(room.width(), static_cast<int>(std::ceil(line.height())));
    const QRect at = QStyle::alignedRect(cell.direction, cell.displayAlignment & Qt::AlignVertical_Mask, size, room);
    layout.draw(painter, at.topLeft());
}

} // namespace

QRect TextCellDelegate::ChangedPart(const QStyleOptionViewItem& option, const QModelIndex& index,
                                    const QString& before) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget* widget = option.widget;
    // Only a font already probed by painting, on a screen pixel for pixel.
    if (!digits_ || digits_->Font() != cell.font || !OneLineTextOnly(cell) ||
        (widget && widget->devicePixelRatioF() != 1.0))
        return option.rect;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const TextPlace place = PlaceText(cell, *style);
    if (!DrawnAsDigits(before, place, *digits_) || !DrawnAsDigits(cell.text, place, *digits_))
        return option.rect;
    const auto stretch = digits_->Difference(before, cell.text);
    // The same text: what changed is not known here.
    if (!stretch || stretch->from >= stretch->to)
        return option.rect;
    // A pixel more each side for the glyphs' fractional places.
    const int left = place.room.left();
    const QRect part(QPoint(left + static_cast<int>(std::floor(stretch->from)) - 1, option.rect.top()),
                     QPoint(left + static_cast<int>(std::ceil(stretch->to)) + 1, option.rect.bottom()));
    return part & option.rect;
}

bool TextCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                 const QModelIndex& index)
{
    if (!event || event->type() != QEvent::ToolTip || !view)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QString& text = cell.text;
    const int room = PlaceText(cell, *view->style()).room.width();
    if (text.isEmpty() || cell.fontMetrics.elidedText(text, elide_, room) == text) {
        QToolTip::hideText();
        return true;
    }
    // As plain text: a comment may hold what looks like markup.
    QToolTip::showText(event->globalPos(), QStringLiteral("<p>%1</p>").arg(text.toHtmlEscaped()), view->viewport(),
                       view->visualRect(index));
    return true;
}

void TextCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    cell.textElideMode = elide_;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    if (!OneLineTextOnly(cell)) {
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        return;
    }
    // The style draws the cell's panel and selection.
    const QString text = cell.text;
    cell.text.clear();
    if (!BarePanel(cell, *style))
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    if (text.isEmpty())
        return;
    const TextPlace place = PlaceText(cell, *style);
    // The font's digits are probed at the first counter, not at the first
    // paint of a grid that may show none.
    if (DigitGlyphs::Covers(text)) {
        if (!digits_ || digits_->Font() != cell.font)
            digits_ = std::make_unique<DigitGlyphs>(cell.font);
        if (const auto digits = PlaceDigits(cell, text, place, *digits_, *painter)) {
            // Only the pen is put back: saving the painter's whole state
            // would cost more than drawing the digits.
            const QPen pen = painter->pen();
            painter->setPen(TextColour(cell));
            painter->drawGlyphRun(digits->baseline, digits->glyphs);
            painter->setPen(pen);
            return;
        }
    }
    painter->save();
    painter->setPen(TextColour(cell));
    DrawOneLineText(painter, cell, text, place);
    painter->restore();
}

} // namespace quorvane
