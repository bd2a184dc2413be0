#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>

#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QIcon>
#include <QLocale>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QWidget>

#include "core/schedule_table.h"
#include "platform/contract/date_time.h"
#include "platform/contract/regional_format.h"
#include "ui/shaded_panel.h"

class QDialog;
class QLabel;
class QListWidget;
class QPushButton;

namespace quorvane {

class MessageBoxes;

struct AppContext;

// Image n of the main window's image list; the editors draw their
// operation items with images 0 to 4.
using ImageSource = std::function<QIcon(int index)>;

inline constexpr int kImageSize = 16;

// A comment has no length limit; a line edit's own limit (32767) would cut
// a longer one from the file at Edit then OK.
inline constexpr int kMostCommentLength = std::numeric_limits<int>::max();

// The editors' pickers hold the naive local values of the schedule, so they
// work in UTC, where no daylight-saving gap can shift or refuse a value.
QDateTime ToPickerValue(DateTime value);
DateTime FromPickerValue(const QDateTime& value);

// The user's date and time patterns as QDateTimeEdit display formats.
QString PickerDateTimeFormat(const RegionalFormat& format);
QString PickerTimeFormat(const RegionalFormat& format);

// The text with a designator typed in part at its end completed to the one
// designator of the locale that `acceptable` takes; empty when there is
// none, or more than one.
QString CompletedDesignator(const QString& text, const QLocale& locale,
                            const std::function<bool(QString&)>& acceptable);

// A picker that completes an AM/PM designator typed in part ("P" of "PM")
// at the end of its text when it reads the text, as on Return or when the
// focus leaves it; Qt alone would keep the last whole value, twelve hours
// off.
template <class Edit> class DesignatorCompletingEdit : public Edit {
public:
    // Qt's picker hands a text it finds incomplete to fixup only in this
    // mode; in the other it takes back the last value at once.
    explicit DesignatorCompletingEdit(QWidget* parent) : Edit(parent)
    {
        this->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    }

protected:
    // Any other incomplete text takes back the last value, as the other
    // mode would: this mode's own fixup would give an emptied section its
    // zero (midnight, 1 January 2000).
    void fixup(QString& input) const override
    {
        const QString completed = CompletedDesignator(input, this->locale(), [this](QString& candidate) {
            int pos = static_cast<int>(candidate.size());
            return this->validate(candidate, pos) == QValidator::Acceptable;
        });
        input = completed.isEmpty() ? this->textFromDateTime(this->dateTime()) : completed;
    }
};

// Whether the picker's text is a whole value. One still being typed (a lone
// "P" of "PM") leaves the picker at its last whole value, which OK would
// write unseen: it is refused in a box, and the picker gets the focus.
bool PickerInputComplete(QDateTimeEdit& picker, MessageBoxes& boxes);

// Draws an operation item: its image at (left + 1, top + 1) and its text at
// (left + image width + 4, top + 2), each item 18 pixels high.
class OperationItemDelegate : public QStyledItemDelegate {
public:
    OperationItemDelegate(ImageSource images, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static constexpr int kItemHeight = 18;

private:
    ImageSource images_;
};

// The operation list of every editor: "Shutdown" to "Hibernate", not
// editable; the closed box draws its item the same way as the list.
class OperationComboBox : public QComboBox {
public:
    OperationComboBox(ImageSource images, QWidget* parent);

    // The item whose text equals the given one without regard to letter
    // case; none selected when there is no such item.
    void SelectIgnoringCase(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ImageSource images_;
};

// An edit with a drop-down list of the seven weekdays as check boxes. The
// field shows the ticked days' names joined by ","; it also takes typed
// text, which is what the owner reads.
class CheckListEdit : public QComboBox {
public:
    explicit CheckListEdit(QWidget* parent);

    QString Text() const;
    // Unticks every day, then ticks each day named between the commas;
    // other names are passed over. The field shows the text as given.
    void SetText(const QString& text);

    std::array<bool, 7> Ticked() const;
    // As the user's click in the list: the field then shows the ticked days.
    void SetTicked(int day, bool ticked);

    QListWidget* List() const { return list_; }

    void showPopup() override;
    void hidePopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowFromStart(const QString& text);
    void TickFromText(const QString& text);
    void ShowTickedDays();

    QListWidget* list_;
    bool settingByProgram_ = false;
};

// A whole number from 1 to 99. A typed value outside the range is accepted
// while typing and replaced by the nearer bound when it is interpreted
// (focus lost, Enter, or Normalize).
class PercentageSpinBox : public QSpinBox {
public:
    explicit PercentageSpinBox(QWidget* parent);

    // The field's text as it stands, unchecked.
    QString Text() const;
    // Shows the text as it stands, also after the field is next shown (a
    // spin box writes its value's digits then), and takes a number in it as
    // the value, so that the value never stays that of another clock.
    void SetText(const QString& text);
    // Turns whatever the field holds into a value of the range.
    void Normalize();

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    void showEvent(QShowEvent* event) override;

private:
    std::optional<QString> textToShow_;
};

// Tahoma 8 point where it exists; else the narrow faces closest to its
// width, so that the texts fit their fixed places.
QFont EditorFont();
// The main window's 8 points on a window of the desktop's face, kept when
// the desktop's font changes while the program runs (the application-wide
// size set at the start gives way to such a change).
void KeepEightPointFont(QWidget& window);
// Window set-up shared by the four editors: tool window with a close button
// only, fixed client size, the editors' font, the gradient panel.
ShadedPanel* SetUpEditorWindow(QDialog& dialog, int clientWidth, int clientHeight);
// Makes a widget's text fit the width, narrowing the face where needed.
void FitTextWidth(QWidget& widget, int width);
// Makes a label fit the width before its control.
void FitLabel(QLabel& label, int width);
// A label at (x, y) that fits the width before its control.
QLabel* MakeEditorLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int width);
// Gives the control its label's text, without the colon, as the name a
// screen reader announces: the label only sits beside it.
void NameAfterLabel(QWidget& control, QLabel& label);
// Places the dialog at the centre of the desktop.
void CentreOnDesktop(QDialog& dialog);
// Gives OK and Cancel their pictures. These come from a search of the
// desktop's icon theme that costs more than building a whole editor, so
// the editors ask when they are shown, and the search runs once per run.
void SetDialogButtonIcons(QPushButton& ok, QPushButton& cancel);

// Follows the clock that an editor was opened for. Edit remembers its row's
// identity; OK finds the row again, since a tick may remove or move rows
// while the dialog is open.
class EditTarget {
public:
    void Remember(const ScheduleTable& table, int row) { id_ = table.IdOfRow(row); }
    void Forget() { id_.reset(); }
    // The row that OK writes, selected: a new or reused blank row when
    // adding, the remembered clock's row when editing, or none when that
    // clock is gone (the user has then been told). A new row is remembered
    // and adding ends: OK again after a failed save rewrites that clock
    // instead of adding another.
    std::optional<int> RowToWrite(AppContext& context, std::uint8_t& addNew);
    // False when the clock being edited has fired or was removed meanwhile;
    // the user has then been told.
    bool StillThere(AppContext& context, bool addNew) const;

private:
    // The edited clock's row, or none when it is gone (the user told).
    std::optional<int> RowOrTold(AppContext& context) const;

    std::optional<RowId> id_;
};

// The cells that every editor writes the same way.
void WriteOperationImage(ScheduleTable& table, int row, const QString& operation);
void WriteActiveImage(ScheduleTable& table, int row, bool active);

} // namespace quorvane
