/*
 * Gives the four clock editors their shared parts: conversions between schedule date-times and Qt
 * pickers, regional patterns turned into picker formats, and completion of a half-typed AM/PM
 * designator. It also holds the widgets they reuse: an operation combo box drawn with images by
 * its own delegate, a weekday check list behind an editable field, and a 1–99 spin box. The window
 * and font helpers lay the editors out at fixed sizes, narrowing text rather than moving controls.
 * On OK, EditTarget finds the edited row again by its identity, and the two Write functions then
 * fill the cells every editor writes alike.
 */
#include "ui/editor_controls.h"

#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <utility>

#include "core/clock_kind.h"
#include "core/date_time_text.h"
#include "core/date_time_values.h"
#include "ui/app_context.h"

namespace quorvane {

namespace {

// Pattern letters of the regional format that QDateTimeEdit reads the same
// way; any other letter would mean something else to Qt and is quoted.
QString ToQtPattern(const std::string& pattern)
{
    // Walks the pattern once, copying quoted literals whole, turning runs of t into AP and quoting
    // any other letter; e.g. "dd/MM/yyyy h:mm tt" becomes "dd/MM/yyyy h:mm AP", and "yyyy g"
    // becomes "yyyy 'g'".
    const QString p = QString::fromStdString(pattern);
    QString out;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        // A quote with no closing partner takes the rest of the pattern as literal, and a quote is
        // added after it so that Qt sees the literal closed.
        if (c == u'\'') {
            const qsizetype close = p.indexOf(u'\'', i + 1);
            const qsizetype end = close < 0 ? p.size() : close + 1;
            out += p.mid(i, end - i);
            if (close < 0)
                out += u'\'';
            // Set to the literal's last character, so the loop's ++i resumes just after it.
            i = end - 1;
        } else if (c == u't') {
            // "t" and "tt" alike give one AP: Qt has a single designator section.
            while (i + 1 < p.size() && p[i + 1] == u't')
                ++i;
            out += QStringLiteral("AP");
        } else if (QStringLiteral("dMyhHms").contains(c)) {
            out += c;
        } else if (c.isLetter()) {
            out += u'\'';
            out += c;
            out += u'\'';
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

QDateTime ToPickerValue(DateTime value)
{
    // The picker's date and time are rebuilt field by field from the decoded parts.
    const DateTimeParts p = DecodeDateTime(value);
    // Whole seconds, as the picker shows and the schedule stores them: a
    // fraction kept out of sight would let a second that has already begun
    // pass for one still to come.
    return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second), Qt::UTC);
}

DateTime FromPickerValue(const QDateTime& value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    // t.msec() is passed on as the picker holds it; a value made by ToPickerValue has none.
    return EncodeDateTime({d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()});
}

QString PickerDateTimeFormat(const RegionalFormat& format)
{
    // Date and time joined by one space, e.g. "dd/MM/yyyy" and "HH:mm:ss" give "dd/MM/yyyy
    // HH:mm:ss".
    return ToQtPattern(format.shortDate) + u' ' + ToQtPattern(format.longTime);
}

QString PickerTimeFormat(const RegionalFormat& format) { return ToQtPattern(format.longTime); }

QString CompletedDesignator(const QString& text, const QLocale& locale, const std::function<bool(QString&)>& acceptable)
{
    QString found;
    for (const QString& designator : {locale.amText(), locale.pmText()}) {
        for (const QString& form : {designator.toUpper(), designator.toLower(), designator}) {
            // Tries the longest proper prefix first and stops at one letter, so a designator typed
            // whole is never "completed" again. An empty designator runs no pass at all. E.g. text
            // "10:30 P" with "PM" matches at typed = 1 and gives "10:30 PM".
            for (qsizetype typed = form.size() - 1; typed >= 1; --typed) {
                if (!text.endsWith(form.left(typed), Qt::CaseInsensitive))
                    continue;
                QString candidate = text.left(text.size() - typed) + form;
                if (acceptable(candidate)) {
                    // The three forms of one designator agree without regard to case, so only two
                    // different designators that are both acceptable give the empty result.
                    if (!found.isEmpty() && found.compare(candidate, Qt::CaseInsensitive) != 0)
                        return {}; // "AM" and "PM" both begin so
                    found = candidate;
                }
                // Only the longest prefix the text ends with is tried for each form, accepted or
                // not.
                break;
            }
        }
    }
    return found;
}

bool PickerInputComplete(QDateTimeEdit& picker, MessageBoxes& boxes)
{
    // A whole value needs no box.
    if (picker.hasAcceptableInput())
        return true;
    boxes.Show("\"" + picker.text().toStdString() + "\" is not a complete date or time.", "Date & Time",
               MessageIcon::Warning, MessageButtons::Ok);
    picker.setFocus();
    return false;
}

OperationItemDelegate::OperationItemDelegate(ImageSource images, QObject* parent)
    : QStyledItemDelegate(parent), images_(std::move(images))
{
}

void OperationItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const QRect r = option.rect;
    painter->save();
    painter->fillRect(r, selected ? option.palette.highlight() : option.palette.base());
    // Without an image source, or for an index with no image, the text still starts after the
    // image's place.
    if (images_) {
        const QIcon icon = images_(index.row());
        if (!icon.isNull())
            painter->drawPixmap(r.left() + 1, r.top() + 1,
                                icon.pixmap(QSize(kImageSize, kImageSize), painter->device()->devicePixelRatioF()));
    }
    painter->setPen(selected ? option.palette.color(QPalette::HighlightedText) : option.palette.color(QPalette::Text));
    painter->setFont(option.font);
    // Text starts 20 pixels in: 16 for the image plus 4 of gap.
    const QRect textRect(r.left() + kImageSize + 4, r.top() + 2, r.width() - kImageSize - 4, r.height() - 2);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
}

QSize OperationItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    // Width 16 + 4 + text advance + 4; height stays 18 whatever the font.
    return QSize(kImageSize + 4 + option.fontMetrics.horizontalAdvance(text) + 4, kItemHeight);
}

// The combo keeps a copy of the image source for its closed box; the delegate, parented to the
// combo, gets the other.
OperationComboBox::OperationComboBox(ImageSource images, QWidget* parent) : QComboBox(parent), images_(images)
{
    for (std::string_view name : kOperationNames)
        addItem(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    setItemDelegate(new OperationItemDelegate(std::move(images), this));
    setCurrentIndex(0);
}

// The first item matching without regard to case wins; with none, index -1 leaves the closed box
// empty.
void OperationComboBox::SelectIgnoringCase(const QString& text)
{
    for (int i = 0; i < count(); ++i) {
        if (itemText(i).compare(text, Qt::CaseInsensitive) == 0) {
            setCurrentIndex(i);
            return;
        }
    }
    setCurrentIndex(-1);
}

void OperationComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Text and icon are cleared so that the style draws only the frame and arrow; the item is
    // drawn below as the delegate draws it.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0)
        return;

    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The item in the closed box looks as in the list; its image keeps the
    // enabled look, its text follows the box's state.
    const int top = field.top() + (field.height() - OperationItemDelegate::kItemHeight) / 2;
    if (images_) {
        const QIcon icon = images_(currentIndex());
        if (!icon.isNull())
            painter.drawPixmap(field.left() + 1, top + 1,
                               icon.pixmap(QSize(kImageSize, kImageSize), devicePixelRatio()));
    }
    // The focus highlight shows only while the list is closed.
    const bool focused = hasFocus() && !view()->isVisible();
    const QRect textRect(field.left() + kImageSize + 4, top + 2, field.width() - kImageSize - 4,
                         OperationItemDelegate::kItemHeight - 2);
    if (focused && isEnabled()) {
        // Two pixels left and one up of the text, clipped to the field.
        const QRect back = textRect.adjusted(-2, -1, 0, 0).intersected(field);
        painter.fillRect(back, palette().highlight());
        painter.setPen(palette().color(QPalette::HighlightedText));
    } else {
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    }
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, currentText());
}

CheckListEdit::CheckListEdit(QWidget* parent) : QComboBox(parent), list_(new QListWidget(this))
{
    // Editable so that the owner can read typed text; NoInsert keeps that text out of the item
    // list, and no completer offers other texts.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);

    // The list is a separate popup window owned by the combo, shown and hidden by showPopup and
    // hidePopup.
    list_->setWindowFlags(Qt::Popup);
    list_->setObjectName(QStringLiteral("CheckDaysList"));
    list_->setFixedSize(100, 116);
    list_->setUniformItemSizes(true);
    for (std::string_view name : kWeekdayNames) {
        auto* item = new QListWidgetItem(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())), list_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    list_->viewport()->installEventFilter(this);
    list_->installEventFilter(this);
    // A tick the user changes rewrites the field; ticks set by TickFromText are muted by the flag
    // so the field keeps the text as given.
    connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
        if (!settingByProgram_)
            ShowTickedDays();
    });
}

QString CheckListEdit::Text() const { return lineEdit()->text(); }

void CheckListEdit::SetText(const QString& text)
{
    TickFromText(text);
    ShowFromStart(text);
}

// A list longer than the field shows its first days, not its last ones cut
// at the left ("ay,Wednesday,...").
void CheckListEdit::ShowFromStart(const QString& text)
{
    lineEdit()->setText(text);
    lineEdit()->setCursorPosition(0);
}

void CheckListEdit::TickFromText(const QString& text)
{
    settingByProgram_ = true;
    for (int i = 0; i < list_->count(); ++i)
        list_->item(i)->setCheckState(Qt::Unchecked);
    // Names match exactly, case and spaces included: "Monday, Tuesday" ticks Monday only, since "
    // Tuesday" has a leading space. Empty text names nothing and leaves all days unticked.
    for (const QString& name : text.split(u',')) {
        for (int i = 0; i < list_->count(); ++i) {
            if (list_->item(i)->text() == name)
                list_->item(i)->setCheckState(Qt::Checked);
        }
    }
    settingByProgram_ = false;
}

std::array<bool, 7> CheckListEdit::Ticked() const
{
    // Day i is the i-th name of kWeekdayNames, in list order.
    std::array<bool, 7> ticked{};
    for (int i = 0; i < 7; ++i)
        ticked[i] = list_->item(i)->checkState() == Qt::Checked;
    return ticked;
}

void CheckListEdit::SetTicked(int day, bool ticked)
{
    if (day >= 0 && day < list_->count())
        list_->item(day)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void CheckListEdit::ShowTickedDays() { ShowFromStart(QString::fromStdString(DaysText(Ticked()))); }

void CheckListEdit::showPopup()
{
    // Typed text may name other days than the ticks: the list starts from
    // what the field says.
    TickFromText(Text());
    const QPoint below = mapToGlobal(QPoint(0, height()));
    QRect area = screen() ? screen()->availableGeometry() : QRect();
    QPoint at = below;
    if (area.isValid()) {
        // A list that would pass the screen's bottom opens above the field instead.
        if (at.y() + list_->height() > area.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - list_->height());
        // Keeps the list within the screen's width; max guards a screen narrower than the list.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - list_->width())));
    }
    list_->move(at);
    // Row 0 current, so that the keys work at once from Monday's place.
    list_->setCurrentRow(0);
    list_->show();
    list_->setFocus(Qt::PopupFocusReason);
}

void CheckListEdit::hidePopup() { list_->hide(); }

void CheckListEdit::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape belong to the dialog's OK and Cancel buttons.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->ignore();
        return;
    default:
        QComboBox::keyPressEvent(event);
    }
}

bool CheckListEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            // A left release on an item flips its tick and is consumed, so the view's own handling
            // of the click does not run; a release between items passes on.
            if (QListWidgetItem* item = list_->itemAt(mouse->position().toPoint())) {
                item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
                return true;
            }
        }
    }
    // A popup closes when the user clicks elsewhere; the list view takes
    // such presses for itself and would stay open.
    if (watched == list_ && event->type() == QEvent::MouseButtonPress &&
        !list_->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        // A press on the field's own arrow only closes the list, as it
        // does for other drop-down lists, rather than opening it again.
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        // Set when the press falls on the field itself, so Qt does not replay it to the field and
        // reopen the list.
        list_->setAttribute(Qt::WA_NoMouseReplay, rect().contains(mapFromGlobal(global)));
        hidePopup();
        return true;
    }
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // These keys close the list and stop there, so Escape or Enter does not also close the
        // dialog.
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F4) {
            hidePopup();
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

PercentageSpinBox::PercentageSpinBox(QWidget* parent) : QSpinBox(parent)
{
    // CorrectToNearestValue makes Qt hand an out-of-range text to fixup rather than restore the
    // last value.
    setRange(1, 99);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    setValue(10);
}

QString PercentageSpinBox::Text() const { return lineEdit()->text(); }

void PercentageSpinBox::SetText(const QString& text)
{
    bool number = false;
    // " 42 " gives 42; "150" sets 150, which the spin box's range holds at 99, while the field
    // still shows "150". Text that is no number leaves the value as it was.
    const int value = text.trimmed().toInt(&number);
    if (number)
        setValue(value);
    lineEdit()->setText(text);
    // A hidden spin box rewrites its digits when shown, so the text is kept to be put back then.
    if (!isVisible())
        textToShow_ = text;
}

void PercentageSpinBox::showEvent(QShowEvent* event)
{
    QSpinBox::showEvent(event);
    if (textToShow_)
        lineEdit()->setText(*std::exchange(textToShow_, std::nullopt));
}

void PercentageSpinBox::Normalize()
{
    interpretText();
    // interpretText leaves the field alone when the value did not change.
    const QString digits = QString::number(value());
    // E.g. "150" becomes 99 and the field then reads "99".
    if (lineEdit()->text() != digits)
        lineEdit()->setText(digits);
}

QValidator::State PercentageSpinBox::validate(QString& input, int&) const
{
    if (input.isEmpty())
        return QValidator::Intermediate;
    // At most 9 digits, so toInt never overflows an int (999,999,999 at most).
    if (input.size() > 9)
        return QValidator::Invalid;
    for (QChar c : input) {
        // Signs, spaces and non-ASCII digits are refused; only 0–9 may be typed.
        if (!c.isDigit() || c.unicode() > 0x7f)
            return QValidator::Invalid;
    }
    const int v = input.toInt();
    // "0" or "150" stays Intermediate, so the user may go on typing; fixup later brings it into
    // range.
    return v >= minimum() && v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

void PercentageSpinBox::fixup(QString& input) const
{
    bool ok = false;
    const qlonglong v = input.trimmed().toLongLong(&ok);
    // A field left empty has no nearer bound: it keeps the value it had,
    // rather than becoming the minimum, 1%.
    input = ok ? QString::number(std::clamp<qlonglong>(v, minimum(), maximum())) : QString::number(value());
}

QFont EditorFont()
{
    QFont font;
    // Families are tried in this order; the first one installed is used.
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setPointSize(8);
    return font;
}

void KeepEightPointFont(QWidget& window)
{
    // Only the size is changed; the family is kept as the window has it.
    QFont small = window.font();
    small.setPointSize(8);
    window.setFont(small);
}

ShadedPanel* SetUpEditorWindow(QDialog& dialog, int clientWidth, int clientHeight)
{
    dialog.setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog.setFixedSize(clientWidth, clientHeight);
    dialog.setFont(EditorFont());
    // Gradient from near-white at the top to light blue at the bottom, covering the whole client
    // area.
    auto* panel = new ShadedPanel(QColor(0xfb, 0xfc, 0xfe), QColor(0xdc, 0xe6, 0xf4), Qt::Vertical, &dialog);
    panel->setObjectName(QStringLiteral("AdvSmoothPanel1"));
    panel->setGeometry(0, 0, clientWidth, clientHeight);
    return panel;
}

void FitTextWidth(QWidget& widget, int width)
{
    // Starting from the parent's font undoes narrowing left by an earlier call before the text is
    // measured again.
    if (widget.parentWidget())
        widget.setFont(widget.parentWidget()->font());
    widget.adjustSize();
    const int needed = widget.sizeHint().width();
    if (needed > width) {
        // Narrow the face rather than cut the text or move the controls.
        QFont font = widget.font();
        // E.g. 150 pixels needed in 120 gives stretch 80. The face narrows at most to 60, so 300
        // pixels in 120 still come out wider than the width.
        font.setStretch(std::max(60, width * 100 / needed));
        widget.setFont(font);
        widget.adjustSize();
    }
    // The width is never more than the given one, even where narrowing to 60 was not enough.
    widget.resize(std::min(widget.width(), width), widget.height());
}

void FitLabel(QLabel& label, int width) { FitTextWidth(label, width); }

QLabel* MakeEditorLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int width)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(x, y);
    FitLabel(*label, width);
    return label;
}

void NameAfterLabel(QWidget& control, QLabel& label)
{
    // E.g. "Percentage:" gives the accessible name "Percentage".
    QString name = label.text().trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    control.setAccessibleName(name);
    // A combo box is named by its current item; its label comes through the
    // label relation, which follows the buddy. With a buddy an ampersand
    // would become a shortcut, so such labels keep none.
    if (!label.text().contains(QLatin1Char('&')))
        label.setBuddy(&control);
}

void CentreOnDesktop(QDialog& dialog)
{
    // With no screen for the dialog the primary one is used; with none at all the dialog stays
    // where it is.
    QScreen* screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect desktop = screen->availableGeometry();
    // The frame, title bar included, is what gets centred.
    QRect frame = dialog.frameGeometry();
    frame.moveCenter(desktop.center());
    dialog.move(frame.topLeft());
}

void SetDialogButtonIcons(QPushButton& ok, QPushButton& cancel)
{
    struct Icons {
        QIcon ok, cancel;
    };
    // Kept across calls, from the first OK button's style; later calls only hand out the cached
    // pictures.
    static std::optional<Icons> icons;
    if (!icons) {
        icons = Icons{ok.style()->standardIcon(QStyle::SP_DialogOkButton),
                      ok.style()->standardIcon(QStyle::SP_DialogCancelButton)};
        // Pictures must not outlive the application object.
        qAddPostRoutine([] { icons.reset(); });
    }
    // A button that already has a picture keeps it.
    if (ok.icon().isNull())
        ok.setIcon(icons->ok);
    if (cancel.icon().isNull())
        cancel.setIcon(icons->cancel);
}

std::optional<int> EditTarget::RowToWrite(AppContext& context, std::uint8_t& addNew)
{
    ScheduleTable& table = *context.table;
    if (addNew) {
        // The new clock is the one the user sees next, and the one that Edit
        // and Delete then act on.
        const int row = table.RowToWrite(true);
        table.SelectRow(row);
        Remember(table, row);
        addNew = 0;
        return row;
    }
    const std::optional<int> row = RowOrTold(context);
    if (!row)
        return std::nullopt;
    table.SelectRow(*row);
    // The remembered row is selected, and the row returned is the table's RowToWrite(false).
    return table.RowToWrite(false);
}

// While adding, nothing was remembered and nothing can be gone, so no box is shown.
bool EditTarget::StillThere(AppContext& context, bool addNew) const { return addNew || RowOrTold(context); }

std::optional<int> EditTarget::RowOrTold(AppContext& context) const
{
    const ScheduleTable& table = *context.table;
    // With no identity remembered, the row counts as gone and the box is shown too.
    const std::optional<int> row = id_ ? table.RowOfId(*id_) : std::nullopt;
    // The identity must still lead to a clock row; any other row counts as gone.
    if (row && table.IsClock(*row))
        return row;
    context.boxes->Show("This clock no longer exists: it has fired or was removed while you were editing it.",
                        "Quorvane", MessageIcon::Warning, MessageButtons::Ok);
    return std::nullopt;
}

void WriteOperationImage(ScheduleTable& table, int row, const QString& operation)
{
    // An operation name with no image, the empty text of an unselected box included, takes the
    // other branch.
    const std::optional<int> index = OperationImageIndex(operation.toStdString());
    if (index) {
        table.SetImageCell(OperationImage, row, *index);
    } else {
        // No operation chosen: the cell is left empty and without image.
        table.SetImageCell(OperationImage, row, -1);
        table.SetCell(OperationImage, row, {});
    }
}

void WriteActiveImage(ScheduleTable& table, int row, bool active)
{
    // Each clock's Active cell shows one of two images.
    table.SetImageCell(ActiveImage, row, active ? Image::Active : Image::Inactive);
}

} // namespace quorvane
