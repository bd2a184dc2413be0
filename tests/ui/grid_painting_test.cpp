#include <QApplication>
#include <QBackingStore>
#include <QHeaderView>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextLayout>
#include <functional>
#include <utility>

#include "ui/digit_glyphs.h"
#include "ui/image_cell_delegate.h"
#include "ui/schedule_table_model.h"
#include "ui_fixture.h"

namespace quorvane::testing {
namespace {

struct TextCase {
    const char* text;
    int width;
    Qt::TextElideMode elide;
    bool selected;
    Qt::LayoutDirection direction;
    bool wholeCellSelected = true;
    bool focus = false;
};

QImage Paint(const QStyledItemDelegate& delegate, const TextCase& c, const QModelIndex& index)
{
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, c.width, 20);
    option.font = QApplication::font();
    option.palette = QApplication::palette();
    option.state = QStyle::State_Enabled | QStyle::State_Active;
    if (c.selected)
        option.state |= QStyle::State_Selected;
    if (c.focus)
        option.state |= QStyle::State_HasFocus;
    option.showDecorationSelected = c.wholeCellSelected; // as a table view sets it
    option.direction = c.direction;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.textElideMode = c.elide; // what the style's own drawing elides by
    QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    delegate.paint(&painter, option, index);
    return image;
}

// The text cells are drawn without the style's text layout; they must look
// exactly as the style would draw them.
TEST(TextCellDelegateTest, OneLineTextsLookAsTheStyleDrawsThem)
{
    const TextCase cases[] = {
        {"00:19:58", 150, Qt::ElideMiddle, false, Qt::LeftToRight},
        {"00:19:58", 150, Qt::ElideMiddle, true, Qt::LeftToRight},
        {"00:19:58", 60, Qt::ElideMiddle, false, Qt::LeftToRight}, // fits, with little room to spare
        {"00:19:58", 40, Qt::ElideMiddle, false, Qt::LeftToRight}, // elided
        {"1:07:41:11", 150, Qt::ElideMiddle, false, Qt::LeftToRight},
        {"0", 30, Qt::ElideMiddle, true, Qt::LeftToRight},
        {"00:00:00", 150, Qt::ElideMiddle, false, Qt::RightToLeft},
        {"AVATAR To Wa 7.1", 150, Qt::ElideRight, false, Qt::LeftToRight},                               // kerned pairs
        {"K\xc3\xa4se & \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d", 150, Qt::ElideRight, false, Qt::LeftToRight}, // beyond ASCII
        {"Once", 105, Qt::ElideRight, true, Qt::LeftToRight, true, true}, // left to the style
        {"Each Monday,Wednesday,Friday at 12:30:00", 150, Qt::ElideMiddle, false, Qt::LeftToRight},
        {"Each Monday,Wednesday,Friday at 12:30:00", 150, Qt::ElideMiddle, true, Qt::LeftToRight},
        {"a comment too long for its narrow column", 60, Qt::ElideRight, false, Qt::LeftToRight},
        {"Count timer", 105, Qt::ElideRight, false, Qt::RightToLeft},
        {"", 50, Qt::ElideRight, true, Qt::LeftToRight},
        {"only the text's room selected", 150, Qt::ElideRight, true, Qt::LeftToRight, false}, // left to the style
        {"two\nlines", 80, Qt::ElideRight, false, Qt::LeftToRight},                           // left to the style
    };
    for (const TextCase& c : cases) {
        QStandardItemModel model(1, 1);
        model.setData(model.index(0, 0), QString::fromUtf8(c.text));
        const QModelIndex index = model.index(0, 0);
        const QImage expected = Paint(QStyledItemDelegate(), c, index);
        const QImage actual = Paint(TextCellDelegate(c.elide), c, index);
        EXPECT_EQ(actual, expected) << c.text << " width " << c.width << (c.selected ? " selected" : "");
    }
}

// A counter's digits are set without shaping; they must stand where shaping
// puts them, so that the pixel comparison above covers them.
TEST(DigitGlyphsTest, PlacesDigitsAndColonsAsShapingDoes)
{
    const DigitGlyphs digits(QApplication::font());
    ASSERT_TRUE(digits.Usable()) << "the test font kerns digits; the drawing without shaping goes untested";
    for (const char* text : {"00:19:58", "9", "1:23:45:67:890", "::0"}) {
        const auto run = digits.Layout(QString::fromLatin1(text));
        ASSERT_TRUE(run) << text;
        QTextLayout layout(QString::fromLatin1(text), QApplication::font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QGlyphRun shaped = layout.glyphRuns().value(0);
        EXPECT_EQ(run->glyphs.glyphIndexes(), shaped.glyphIndexes()) << text;
        ASSERT_EQ(run->glyphs.positions().size(), shaped.positions().size()) << text;
        for (qsizetype i = 0; i < shaped.positions().size(); ++i)
            EXPECT_EQ(run->glyphs.positions()[i].x(), shaped.positions()[i].x()) << text << " glyph " << i;
        EXPECT_EQ(run->width, layout.lineAt(0).naturalTextWidth()) << text;
    }
    for (const char* text : {"", "00:19:5a", "1 2", "-1"})
        EXPECT_FALSE(digits.Layout(QString::fromLatin1(text))) << text;
}

// What a counter's repaint covers: from the first digit that changed to the
// end of the longer text, with the ink around.
TEST(DigitGlyphsTest, TellsWhereTwoTextsDiffer)
{
    const DigitGlyphs digits(QApplication::font());
    ASSERT_TRUE(digits.Usable());
    const auto width = [&](const char* text) { return *digits.Width(QString::fromLatin1(text)); };
    const struct {
        const char* before;
        const char* after;
        qreal from; // before the ink
        qreal to;
    } cases[] = {
        {"00:29:59", "00:29:58", width("00:29:5"), width("00:29:58")},
        {"00:30:00", "00:29:59", width("00:"), width("00:30:00")},
        {"1:00:00:00", "23:59:59", 0, std::max(width("1:00:00:00"), width("23:59:59"))},
        {"00:00:0", "00:00:00", width("00:00:0"), width("00:00:00")},
    };
    for (const auto& c : cases) {
        const auto stretch = digits.Difference(QString::fromLatin1(c.before), QString::fromLatin1(c.after));
        ASSERT_TRUE(stretch) << c.before;
        EXPECT_LE(stretch->from, c.from) << c.before;
        EXPECT_GT(stretch->from, c.from - 3) << c.before;
        EXPECT_GE(stretch->to, c.to) << c.before;
        EXPECT_LT(stretch->to, c.to + 3) << c.before;
    }
    const auto same = digits.Difference(QStringLiteral("00:10:00"), QStringLiteral("00:10:00"));
    ASSERT_TRUE(same);
    EXPECT_GE(same->from, same->to);
    EXPECT_FALSE(digits.Difference(QStringLiteral("00:10:00"), QStringLiteral("Done")));
}

// Records the region of every paint of a widget.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    QRegion painted;
};

RowCells Counter(const std::string& left, const std::string& comment)
{
    RowCells counter{};
    counter[Occurrence] = "Count timer";
    counter[Schedule] = left;
    counter[Comment] = comment;
    counter[KindCode] = "14";
    counter[ActiveFlag] = "1";
    counter[TriggerValue] = left;
    counter[WarnedFlag] = "0";
    return counter;
}

// Repaints after a tick: the changed digits of the cells on the screen, and
// no more.
using GridRepaintTest = UiFixture;

TEST_F(GridRepaintTest, AShownCounterCellIsRepaintedWhereItsDigitsChangedAndNothingElse)
{
    Create({"x"});
    std::vector<RowCells> rows;
    for (int i = 0; i < 40; ++i)
        rows.push_back(Counter("00:30:00", "counter " + std::to_string(i)));
    FMain->Table().ReplaceDataRows(rows);
    FMain->TimerAlarm.stop(); // the test ticks; stopped after the clocks came, which arm it
    FMain->show();
    QTest::qWait(50);
    QTableView& grid = *FMain->SG1;
    const int lastInSight = grid.rowAt(grid.viewport()->height() - 1);
    ASSERT_GT(lastInSight, 0);
    ASSERT_LT(lastInSight, 39) << "some counters must be out of sight";

    PaintWatch watch(grid.viewport());
    // Painted as they are announced, not at a later turn of the loop that
    // a posted update request would wake.
    QRegion paintedWhenAnnounced;
    QObject::connect(static_cast<ScheduleTableModel*>(grid.model()), &ScheduleTableModel::CellChangesDone, &grid,
                     [&] { paintedWhenAnnounced = watch.painted; });
    // The first tick's texts are the first the grid is told of: their cells
    // are repainted whole. After that only the last digit changes.
    for (const char* expected : {"00:29:59", "00:29:58", "00:29:57"}) {
        watch.painted = {};
        paintedWhenAnnounced = {};
        FMain->RunTick();
        QTest::qWait(20);
        EXPECT_EQ(paintedWhenAnnounced, watch.painted);
        const QRegion painted = watch.painted.intersected(grid.viewport()->rect());
        QRegion counters;
        for (int row = 0; row <= lastInSight; ++row) {
            const QModelIndex cell = grid.model()->index(row, Schedule);
            EXPECT_EQ(cell.data().toString(), expected);
            const QRect place = grid.visualRect(cell).intersected(grid.viewport()->rect());
            counters += place;
            const QRect repainted = painted.intersected(place).boundingRect();
            EXPECT_FALSE(repainted.isEmpty()) << "row " << row << " shows " << expected;
            if (std::string(expected) != "00:29:59") {
                EXPECT_LT(repainted.width(), place.width() / 4) << "row " << row << " repainted beyond its last digit";
            }
        }
        EXPECT_TRUE((painted - counters).isEmpty()) << "only the counters' cells on the screen are repainted";
        EXPECT_EQ(grid.model()->index(39, Schedule).data().toString(), expected);
    }
}

// What the screen holds of the grid: the window's backing store, painted
// only where something changed.
QImage OnScreen(const QWidget& widget)
{
    QBackingStore* store = widget.window()->backingStore();
    if (!store || store->paintDevice()->devType() != QInternal::Image)
        return {};
    const auto* image = static_cast<const QImage*>(store->paintDevice());
    const qreal ratio = image->devicePixelRatio();
    const QRect area(widget.mapTo(widget.window(), QPoint(0, 0)) * ratio, widget.size() * ratio);
    return image->copy(area);
}

// A tick repaints only the changed digits of the counters; the screen must
// then hold exactly what painting the whole grid afresh gives, whatever
// came between two ticks.
TEST_F(GridRepaintTest, TicksLeaveTheGridAsAFreshPaintWouldShowIt)
{
    Create({"x"});
    std::vector<RowCells> rows;
    // The second row runs two seconds behind the first: once the first is
    // gone, a text remembered for its row number (00:29:58) would let the
    // second's next tick, from 00:30:00 to 00:29:59, repaint its last digit
    // alone.
    for (const char* left : {"00:30:00", "00:30:02", "10:00:00", "1:00:00:10", "00:19:59"})
        rows.push_back(Counter(left, std::string("left ") + left));
    FMain->Table().ReplaceDataRows(rows);
    FMain->TimerAlarm.stop();
    FMain->show();
    QTest::qWait(50);
    QTableView& grid = *FMain->SG1;
    const int width = grid.columnWidth(Schedule);
    FMain->Table().SelectRow(3);
    QTest::qWait(20);
    QWidget& port = *grid.viewport();
    ASSERT_FALSE(OnScreen(port).isNull()) << "no backing store image to compare";
    const std::pair<const char*, std::function<void()>> between[] = {
        {"nothing", [] {}},
        {"a clock removed", [&] { FMain->Table().RemoveClockRow(1); }},
        {"the column too narrow for the digits", [&] { grid.setColumnWidth(Schedule, 30); }},
        {"the column wide again", [&] { grid.setColumnWidth(Schedule, width); }},
        {"another row selected", [&] { FMain->Table().SelectRow(1); }},
        {"the grid scrolled", [&] { grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum()); }},
    };
    for (const auto& [what, change] : between) {
        change();
        QTest::qWait(20);
        for (int tick = 0; tick < 2; ++tick) {
            FMain->RunTick();
            QTest::qWait(20);
            const QImage afterTick = OnScreen(port);
            port.repaint();
            EXPECT_EQ(afterTick, OnScreen(port)) << "tick " << tick << " after " << what;
        }
    }
    EXPECT_EQ(grid.model()->index(0, Schedule).data().toString(), "00:29:50");
}

} // namespace
} // namespace quorvane::testing
