/*
 * Checks how the forms look under the desktop's theme. Text contrast against the painted
 * background of shaded panels is tested in light and dark palettes. Palette-derived colours and
 * disabled icons must follow a live theme switch. The tests also cover fixed 8-point fonts,
 * toolbar height with whole captions, middle eliding in the schedule column, and the layout of the
 * options and battery dialogs. Colours are read from grabbed widget images. Dark runs sit inside a
 * DarkTheme scope, so the earlier look returns when that scope ends.
 */
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleOptionGroupBox>
#include <QTableView>

#include "dark_palette.h"
#include "ui/About.h"
#include "ui/Addbattery.h"
#include "ui/Addclock.h"
#include "ui/Options.h"
#include "ui/image_cell_delegate.h"
#include "ui/image_list.h"
#include "ui/palette_colours.h"
#include "ui/shaded_panel.h"
#include "ui/toolbar_pieces.h"
#include "ui/window_title.h"
#include "ui_fixture.h"

namespace quorvane::testing {
namespace {

using DesktopLookTest = UiFixture;

// The colour drawn at a point of a widget.
QColor PixelOf(QWidget& widget, QPoint at) { return widget.grab().toImage().pixelColor(at); }

// Every label's text on a painted panel reads on what is painted behind it.
void ExpectReadablePanels(const char* theme)
{
    for (const auto& [name, form] : ExistingForms()) {
        for (ShadedPanel* panel : form->findChildren<ShadedPanel*>()) {
            // Grown to at least 40 by 40 so the sample point below lies inside the panel.
            panel->resize(panel->size().expandedTo(QSize(40, 40)));
            // Three pixels in from the right edge at half height is taken as the panel's
            // background for every text on it.
            const QColor background = PixelOf(*panel, QPoint(panel->width() - 3, panel->height() / 2));
            for (QLabel* label : panel->findChildren<QLabel*>()) {
                // A disabled text may be faint, as on every desktop.
                if (label->text().isEmpty() || !label->isEnabled())
                    continue;
                // The label's foreground role is the colour its text is painted in.
                const QColor text = label->palette().color(label->foregroundRole());
                EXPECT_GE(ContrastRatio(text, background), kReadableContrast)
                    << theme << " " << name << " " << label->text().toStdString();
            }
            for (ToolbarGroup* group : panel->findChildren<ToolbarGroup*>())
                EXPECT_GE(ContrastRatio(group->CaptionColour(), background), kReadableContrast)
                    << theme << " toolbar caption " << group->Caption().toStdString();
            for (QCheckBox* box : panel->findChildren<QCheckBox*>())
                EXPECT_GE(ContrastRatio(box->palette().color(QPalette::WindowText), background), kReadableContrast)
                    << theme << " " << name << " " << box->text().toStdString();
        }
    }
}

TEST_F(DesktopLookTest, PanelTextsKeepTheirContrastInLightAndDarkThemes)
{
    Create({"x"});
    ExpectReadablePanels("light");
    // The forms are destroyed so the next set is built while the dark theme is active.
    DestroyForms();
    {
        DarkTheme dark;
        Create({"x"});
        ExpectReadablePanels("dark");
        // The panels follow the palette: no light panel behind light text.
        auto* pager = FMain->findChild<ShadedPanel*>("AdvToolBarPager1");
        ASSERT_NE(pager, nullptr);
        EXPECT_TRUE(IsDarkPalette(pager->palette()));
        // A lightness under 110 shows the pager paints itself dark rather than keeping a light
        // panel.
        EXPECT_LT(PixelOf(*pager, QPoint(pager->width() - 3, 10)).lightness(), 110);
        DestroyForms();
    }
}

// Colours worked out from the palette follow a desktop that switches
// between light and dark while the windows exist.
TEST_F(DesktopLookTest, PanelColoursFollowTheDesktopSwitchingBetweenLightAndDark)
{
    Create({"x"});
    auto* pager = FMain->findChild<ShadedPanel*>("AdvToolBarPager1");
    ASSERT_NE(pager, nullptr);
    auto* divider = pager->findChild<ToolbarDivider*>();
    ASSERT_NE(divider, nullptr);
    FMain->show();
    // Reads the divider's painted colour at its centre, where the line is drawn.
    const auto dividerPixel = [divider] { return PixelOf(*divider, divider->rect().center()); };
    const QColor lightLine = pager->Shades().line;
    EXPECT_EQ(dividerPixel(), lightLine);
    const QColor navy(0, 0, 128);
    EXPECT_EQ(FAbout->Label2->palette().color(QPalette::WindowText), navy);
    {
        DarkTheme dark;
        // The desktop's change reaches the widgets through the event loop.
        QApplication::processEvents();
        ExpectReadablePanels("switched to dark");
        EXPECT_NE(pager->Shades().line, lightLine);
        EXPECT_EQ(dividerPixel(), pager->Shades().line);
    }
    QApplication::processEvents();
    ExpectReadablePanels("switched back to light");
    // The divider returns to the light line, and the About label keeps its navy.
    EXPECT_EQ(dividerPixel(), lightLine);
    EXPECT_EQ(FAbout->Label2->palette().color(QPalette::WindowText), navy);

    // A theme that resets the widgets' palettes on its way (a new style, a
    // style sheet) does not leave the plain text colour behind.
    divider->setPalette(QApplication::palette());
    QApplication::processEvents();
    EXPECT_EQ(dividerPixel(), lightLine);
}

// A disabled button's picture is worked out from the palette of the moment.
TEST_F(DesktopLookTest, DisabledPicturesFollowTheDesktopSwitchingToDark)
{
    const QIcon edit = ImageList::ToolbarIcon("edit");
    // The disabled pixmap made under the light palette, to compare with one made under the dark.
    const QImage light = edit.pixmap(32, QIcon::Disabled).toImage();
    DarkTheme dark;
    EXPECT_NE(edit.pixmap(32, QIcon::Disabled).toImage(), light);
}

// A desktop that changes its font while the program runs (a settings
// tool re-applying a large face) leaves the fixed-size windows at their
// 8 points, which their buttons and menus were laid out for.
TEST_F(DesktopLookTest, WindowsKeepTheirEightPointsWhenTheDesktopFontChanges)
{
    Create({"x"});
    const QFont before = QApplication::font();
    QFont large = before;
    large.setPointSize(20);
    // Applied to the whole application, as a desktop settings tool would do.
    QApplication::setFont(large);
    std::vector<QWidget*> widgets = {FMain, FMain->AddMenu, FAbout, FClock, FOptions};
    for (QPushButton* button : FAbout->findChildren<QPushButton*>())
        widgets.push_back(button);
    // Each window, the Add menu and About's buttons must stay at 8 points despite the 20-point
    // application font.
    for (QWidget* widget : widgets)
        EXPECT_EQ(widget->font().pointSize(), 8)
            << widget->metaObject()->className() << " " << widget->objectName().toStdString();
    // Restores the application font for later tests.
    QApplication::setFont(before);
}

TEST_F(DesktopLookTest, ToolbarIs45PixelsHighWithWholeCaptions)
{
    Create({"x"});
    FMain->show();
    auto* pager = FMain->findChild<ShadedPanel*>("AdvToolBarPager1");
    ASSERT_NE(pager, nullptr);
    EXPECT_EQ(pager->height(), kToolbarHeight);
    // The grid starts on the row directly below the toolbar.
    EXPECT_EQ(FMain->SG1->geometry().top(), kToolbarHeight);
    for (ToolbarButton* button : pager->findChildren<ToolbarButton*>()) {
        // Each caption fits its button's width, and its pixel size of at least 10 keeps it
        // readable.
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width())
            << button->text().toStdString();
        EXPECT_GE(button->font().pixelSize(), 10) << "readable";
    }
    for (ToolbarGroup* group : pager->findChildren<ToolbarGroup*>()) {
        EXPECT_LE(group->fontMetrics().horizontalAdvance(group->Caption()), group->width());
        // Group captions end inside the toolbar's last pixel row.
        EXPECT_LE(group->geometry().bottom(), kToolbarHeight - 1);
    }
}

TEST_F(DesktopLookTest, TimeColumnKeepsTheTimeOfALongWeekdayList)
{
    Create({"x"});
    FMain->show();
    RowCells daily = Clock("Lunch");
    daily[Schedule] = "Each Monday,Wednesday,Friday at 12:30:00";
    FMain->Table().ReplaceDataRows({daily});
    QTableView& grid = *FMain->SG1;
    const QModelIndex cell = grid.model()->index(0, Schedule);
    // The Schedule column uses the middle-eliding delegate, so long texts lose their middle, not
    // their end.
    ASSERT_NE(qobject_cast<MiddleElidingDelegate*>(grid.itemDelegateForIndex(cell)), nullptr);
    const QString text = cell.data().toString();
    // The column width less 8 pixels is taken as the room left for text.
    const int room = grid.columnWidth(Schedule) - 8;
    // Asserted so the test fails, rather than passing trivially, if the text happens to fit.
    ASSERT_GT(grid.fontMetrics().horizontalAdvance(text), room) << "the text must not fit for this test";
    // Middle eliding keeps the end, so the time 12:30:00 stays visible.
    EXPECT_TRUE(grid.fontMetrics().elidedText(text, Qt::ElideMiddle, room).endsWith("12:30:00"));
    // The stored cell is never shortened.
    EXPECT_EQ(FMain->Table().Cell(Schedule, 1), "Each Monday,Wednesday,Friday at 12:30:00");
}

TEST_F(DesktopLookTest, OptionsKeepsItsSizeAndItsTextsWhole)
{
    Create({"x"});
    TFOptions& options = *FOptions;
    options.show();
    EXPECT_EQ(options.size(), QSize(300, 118));
    QGroupBox& group = *options.AdvGroupBox1;
    EXPECT_TRUE(options.rect().contains(group.geometry()));
    QStyleOptionGroupBox frame;
    frame.initFrom(&group);
    frame.text = group.title();
    frame.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    // The style's own rectangle for the group's caption, so the checks follow the style in use.
    const QRect caption = group.style()->subControlRect(QStyle::CC_GroupBox, &frame, QStyle::SC_GroupBoxLabel, &group);
    EXPECT_TRUE(group.rect().contains(caption)) << "the caption stays inside the group";
    for (QCheckBox* box : {options.CStartWithWin, options.CWarn}) {
        EXPECT_LE(box->sizeHint().width(), box->width()) << box->text().toStdString();
        EXPECT_TRUE(group.rect().contains(box->geometry())) << box->text().toStdString();
        // Each check box starts below the caption and fits its text within its own width.
        EXPECT_GE(box->geometry().top(), caption.bottom()) << box->text().toStdString();
    }
    for (QPushButton* button : {options.BitBtn1, options.BitBtn2})
        EXPECT_TRUE(options.rect().contains(button->geometry().translated(0, 0)));
}

TEST_F(DesktopLookTest, EveryWindowCarriesTheIconAndTheMainWindowsFontSize)
{
    Create({"x"});
    const int size = FMain->font().pointSize();
    // 8 points is the reference every other window must match.
    EXPECT_EQ(size, 8);
    for (const auto& [name, form] : ExistingForms()) {
        EXPECT_FALSE(form->windowIcon().isNull()) << name;
        EXPECT_EQ(form->font().pointSize(), size) << name;
    }
    // A plain message box must also pick up the application icon and the same point size.
    QMessageBox box(QMessageBox::Warning, "Delete", "Are you sure you want to delete this task?");
    EXPECT_FALSE(box.windowIcon().isNull());
    EXPECT_EQ(box.font().pointSize(), size);
}

TEST_F(DesktopLookTest, BatteryEditorLeavesRoomForItsWholeCaption)
{
    Create({"x"});
    TFBattery& editor = *FBattery;
    editor.PrepareAdd();
    editor.show();
    EXPECT_EQ(editor.windowTitle(), "Add clock - battery percentage");
    // Wide enough for the longer Edit title, not only the Add title shown now.
    EXPECT_GE(editor.width(), TitleBarWidthFor("Edit clock - battery percentage"));
    EXPECT_EQ(editor.height(), 165);
    QWidget& panel = *editor.AdvSmoothPanel1;
    EXPECT_EQ(panel.size(), editor.size());
    // Every direct child of the panel lies wholly inside it.
    for (QWidget* child : panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(panel.rect().contains(child->geometry())) << child->objectName().toStdString();
}

} // namespace
} // namespace quorvane::testing
