#pragma once

#include <QApplication>
#include <QColor>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "core/clock_kind.h"
#include "core/date_time_values.h"
#include "core/schedule_table.h"
#include "platform/contract/local_clock.h"
#include "platform/contract/platform.h"
#include "platform/contract/regional_format.h"
#include "platform/simulated/simulated_machine.h"
#include "storage/schedule_file.h"
#include "support/fake_power.h"
#include "support/temp_folder.h"
#include "ui/app_context.h"
#include "ui/editor_controls.h"

namespace quorvane::testing {

class FakeClock : public LocalClock {
public:
    DateTime now = 0;
    DateTime Now() override { return now; }
};

class FixedRegionalFormat : public RegionalFormatSource {
public:
    RegionalFormat format; // yyyy-MM-dd and HH:mm:ss
    RegionalFormat Current() override { return format; }
};

// Image n of the test image list: a square of a colour of its own.
inline QColor TestImageColour(int index) { return QColor::fromHsv((index * 29) % 360, 255, 200); }

inline ImageSource TestImages()
{
    return [](int index) {
        QPixmap pixmap(kImageSize, kImageSize);
        pixmap.fill(TestImageColour(index));
        return QIcon(pixmap);
    };
}

// Moves the focus as Tab does between controls (a date picker's own Tab
// steps through its sections first).
struct FocusStep : QWidget {
    static void Next(QWidget& window) { (window.*(&FocusStep::focusNextPrevChild))(true); }
};

// Tab from the first control visits the others in this order and returns.
inline void ExpectFocusOrder(QWidget& window, const std::vector<QWidget*>& order)
{
    window.show();
    QApplication::setActiveWindow(&window);
    order.front()->setFocus(Qt::TabFocusReason);
    for (std::size_t i = 0; i <= order.size(); ++i) {
        QWidget* expected = order[i % order.size()];
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus == expected || expected->isAncestorOf(focus))
            << "position " << i << ": expected " << expected->objectName().toStdString() << ", focus on "
            << (focus ? focus->objectName().toStdString() + " " + focus->metaObject()->className() : "nothing");
        FocusStep::Next(window);
    }
    window.hide();
}

// A context like the running program's: the simulated machine for power
// questions, a clock the test sets, boxes that record, a file in a
// throw-away folder.
class EditorTest : public ::testing::Test {
protected:
    EditorTest()
    {
        InstallSimulatedMachine(platform_, std::make_shared<SimulatedMachine>(folder_.Path()));
        auto clock = std::make_unique<FakeClock>();
        clock_ = clock.get();
        platform_.clock = std::move(clock);
        auto format = std::make_unique<FixedRegionalFormat>();
        format_ = format.get();
        platform_.regionalFormat = std::move(format);
        context_.platform = &platform_;
        context_.boxes = &boxes_;
        context_.table = &table_;
        context_.executableFolder = folder_.Utf8();
        context_.dataFolder = context_.executableFolder;
        context_.listFileName = ListFileNameFor(folder_.Utf8());
        clock_->now = EncodeDateTime({2026, 12, 15, 10, 30, 15, 250});
    }

    void DisallowHibernation() { testing_support::WriteBytes(folder_.Path() / "hibernate_allowed", "0"); }

    // The file's lines without the byte-order mark and line ends.
    std::vector<std::string> FileLines() const
    {
        const std::string bytes = testing_support::ReadBytes(context_.listFileName);
        EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
        std::vector<std::string> lines;
        std::size_t at = 3;
        while (at < bytes.size()) {
            const std::size_t end = bytes.find("\r\n", at);
            EXPECT_NE(end, std::string::npos) << "line without CR LF";
            if (end == std::string::npos)
                break;
            lines.push_back(bytes.substr(at, end - at));
            at = end + 2;
        }
        return lines;
    }

    bool FileExists() const { return std::filesystem::exists(context_.listFileName); }

    // Fills the table with these rows (and their images) and saves it.
    void LoadRows(std::vector<RowCells> rows)
    {
        table_.ReplaceDataRows(std::move(rows));
        for (int row = 1; row < table_.RowCount(); ++row) {
            for (int column : {OperationImage, ActiveImage}) {
                if (!table_.Cell(column, row).empty())
                    table_.AttachImageFromText(column, row);
            }
        }
        context_.Save();
    }

    std::vector<std::string> BoxTitles() const
    {
        std::vector<std::string> titles;
        for (const ShownBox& box : boxes_.shown)
            titles.push_back(box.title);
        return titles;
    }

    testing_support::TempFolder folder_;
    Platform platform_;
    FakeClock* clock_ = nullptr;
    FixedRegionalFormat* format_ = nullptr;
    FakeMessageBoxes boxes_;
    ScheduleTable table_;
    AppContext context_;
};

// Rows as the editors write them, for loading into the table.
inline RowCells OnceRow(const std::string& moment, const std::string& operation = "Shutdown",
                        const std::string& comment = "")
{
    const std::optional<int> image = OperationImageIndex(operation);
    return {image ? std::to_string(*image) : "",
            "Once<P align=\"center\"></P>",
            moment,
            comment,
            "5",
            "11",
            "1",
            operation,
            moment,
            "",
            "0"};
}

} // namespace quorvane::testing
