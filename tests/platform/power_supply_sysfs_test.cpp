/*
 * Builds fake power_supply folders in a temporary directory and checks what ReadSysfsPowerStatus
 * and SysfsPowerSupplies derive from them: an AC line status with a battery percent, or no reading
 * at all. SysfsFixture makes a unique folder, writes each attribute as its own file and deletes
 * the tree when it goes out of scope. The table test maps supply layouts to expected figures; the
 * second test drives SysfsPowerSupplies with a clock it controls, to show when files found earlier
 * are reread and when the folder is scanned again.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

#include "platform/linux/power_status_linux.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using Supply = std::map<std::string, std::string>; // attribute file -> content

class SysfsFixture {
public:
    SysfsFixture()
    {
        std::string pattern = (fs::temp_directory_path() / "quorvane-sysfs-XXXXXX").string();
        // mkdtemp fills the XXXXXX in the string's own buffer with a unique name and creates that
        // folder.
        root_ = mkdtemp(pattern.data());
    }
    // Removing the whole tree lets each case start from an empty folder.
    ~SysfsFixture() { fs::remove_all(root_); }
    // Files of an existing supply are overwritten one by one, so a call that names only some
    // attributes changes just those and keeps the rest.
    void Add(const std::string& name, const Supply& attributes)
    {
        fs::create_directories(root_ / name);
        for (const auto& [file, content] : attributes)
            std::ofstream(root_ / name / file) << content << "\n"; // the kernel ends every value with a line feed
    }
    const fs::path& Root() const { return root_; }

private:
    fs::path root_;
};

// line is the expected acLineStatus and percent the expected batteryLifePercent.
struct SysfsCase {
    const char* name;
    std::map<std::string, Supply> supplies;
    int line, percent; // -1: no reading
};

const Supply kMainsOn{{"type", "Mains"}, {"online", "1"}};
const Supply kMainsOff{{"type", "Mains"}, {"online", "0"}};

// present is "1" so the battery counts; a test changes single files of it later.
Supply Battery(const std::string& capacity, const std::string& status)
{
    return {{"type", "Battery"}, {"present", "1"}, {"capacity", capacity}, {"status", status}};
}

TEST(SysfsPowerStatusTest, FiguresFromTheKernelsFolder)
{
    // Worked figures: batteries at 40 and 61 percent give 51, so (40+61)/2 = 50.5 rounds up;
    // energy 30000 of 60000 gives 50; 104 is capped at 100; an unreadable capacity gives 255, as
    // does an Unknown state with no line supply; a Device-scope battery is ignored; an online USB
    // supply counts as the line.
    const SysfsCase cases[] = {
        {"laptop on battery", {{"AC", kMainsOff}, {"BAT0", Battery("42", "Discharging")}}, 0, 42},
        {"laptop charging", {{"AC", kMainsOn}, {"BAT0", Battery("77", "Charging")}}, 1, 77},
        // Without a battery there is no level for a battery clock to act on.
        {"desktop", {{"AC", kMainsOn}}, -1, -1},
        {"nothing listed", {}, -1, -1},
        {"battery taken out", {{"AC", kMainsOn}, {"BAT0", {{"type", "Battery"}, {"present", "0"}}}}, -1, -1},
        {"a mouse's battery is not the computer's",
         {{"AC", kMainsOff}, {"hidpp_battery_0", {{"type", "Battery"}, {"scope", "Device"}, {"capacity", "5"}}}},
         -1,
         -1},
        {"USB-C charger",
         {{"ucsi-source-psy-1", {{"type", "USB"}, {"online", "1"}}}, {"BAT0", Battery("60", "Charging")}},
         1,
         60},
        {"no line supply, discharging", {{"BAT0", Battery("30", "Discharging")}}, 0, 30},
        {"no line supply, full", {{"BAT0", Battery("100", "Full")}}, 1, 100},
        {"no line supply, state unknown", {{"BAT0", Battery("55", "Unknown")}}, 255, 55},
        {"two batteries",
         {{"AC", kMainsOff}, {"BAT0", Battery("40", "Discharging")}, {"BAT1", Battery("61", "Discharging")}},
         0,
         51},
        {"capacity from energy",
         {{"AC", kMainsOff}, {"BAT0", {{"type", "Battery"}, {"energy_now", "30000"}, {"energy_full", "60000"}}}},
         0,
         50},
        {"unreadable capacity", {{"AC", kMainsOff}, {"BAT0", Battery("garbage", "Discharging")}}, 0, 255},
        {"capacity out of range", {{"AC", kMainsOn}, {"BAT0", Battery("104", "Full")}}, 1, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture per case, so supplies of one case never leak into the next.
        SysfsFixture fixture;
        for (const auto& [name, attributes] : c.supplies)
            fixture.Add(name, attributes);
        const auto status = linux_backend::ReadSysfsPowerStatus(fixture.Root());
        // A line of -1 expects no reading; ASSERT ends the whole test at the first mismatch.
        ASSERT_EQ(status.has_value(), c.line >= 0);
        if (!status)
            continue;
        EXPECT_EQ(status->acLineStatus, c.line);
        EXPECT_EQ(status->batteryLifePercent, c.percent);
    }
}

// Joins line and percent as "line/percent", or "none", so each reading compares as one string.
std::string Text(const std::optional<PowerStatus>& status)
{
    if (!status)
        return "none";
    return std::to_string(status->acLineStatus) + "/" + std::to_string(status->batteryLifePercent);
}

// Files found at a scan are read again at every reading; a supply that comes
// is found at the next scan, a minute later, or at once when a battery's
// state changes.
TEST(SysfsPowerStatusTest, ReadingsFollowTheKeptFilesAndRescansFindNewSupplies)
{
    SysfsFixture fixture;
    fixture.Add("AC", kMainsOff);
    fixture.Add("BAT0", Battery("42", "Discharging"));
    // The lambda captures now by reference, so moving now moves the clock that SysfsPowerSupplies
    // sees.
    auto now = std::chrono::steady_clock::time_point{};
    // Rescans the folder at most once every 60 seconds unless a battery's state changes.
    linux_backend::SysfsPowerSupplies supplies(fixture.Root(), std::chrono::seconds(60), [&] { return now; });
    EXPECT_EQ(Text(supplies.Read()), "0/42");

    fixture.Add("BAT0", {{"capacity", "41"}});
    EXPECT_EQ(Text(supplies.Read()), "0/41") << "a kept file read again";
    fixture.Add("AC", kMainsOn);
    EXPECT_EQ(Text(supplies.Read()), "1/41");
    fixture.Add("BAT0", {{"present", "0"}});
    EXPECT_EQ(Text(supplies.Read()), "none") << "battery taken out";
    fixture.Add("BAT0", {{"present", "1"}});

    // BAT1 exists on disk but not in the kept list until the next scan.
    fixture.Add("BAT1", Battery("61", "Charging"));
    now += std::chrono::seconds(59);
    EXPECT_EQ(Text(supplies.Read()), "1/41") << "not scanned yet";
    now += std::chrono::seconds(1);
    // At 60 seconds the rescan finds BAT1: (41+61)/2 = 51.
    EXPECT_EQ(Text(supplies.Read()), "1/51") << "found at the next scan";

    // Files of a supply taken away stay readable here, where the kernel's
    // fail: it goes at the next scan, which a change of state brings at once.
    fixture.Add("AC", kMainsOff);
    EXPECT_EQ(Text(supplies.Read()), "0/51");
    // The AC folder is gone but its files are still kept from the last scan.
    fs::remove_all(fixture.Root() / "AC");
    fixture.Add("BAT0", {{"status", "Full"}, {"capacity", "100"}});
    // Status Full changes BAT0's state, forcing a scan that drops AC: (100+61)/2 = 80.5 rounds to
    // 81.
    EXPECT_EQ(Text(supplies.Read()), "1/81") << "a state that changed makes a scan at once";
    fixture.Add("ucsi-source-psy-1", {{"type", "USB"}, {"online", "1"}});
    // The status change forces a scan, which picks up the USB supply added just before.
    fixture.Add("BAT0", {{"status", "Charging"}});
    EXPECT_EQ(Text(supplies.Read()), "1/81");
    fixture.Add("ucsi-source-psy-1", {{"online", "0"}});
    // Going from 1 to 0 with the USB supply's file shows that the scan kept it.
    EXPECT_EQ(Text(supplies.Read()), "0/81") << "the charger's own supply was found";
}

// A folder that does not exist yields no value rather than an error.
TEST(SysfsPowerStatusTest, AMissingFolderGivesNoReading)
{
    EXPECT_FALSE(linux_backend::ReadSysfsPowerStatus("/nonexistent/power_supply").has_value());
}

} // namespace
} // namespace quorvane
