/*
 * Checks the option reading and writing in storage/settings.h against an in-memory registry and a
 * fake start-at-logon entry. Fixture makes both fakes append to one journal, so a test can assert
 * the order of key opens, Warning writes and entry changes across both. FakeStore::Put plants a
 * Warning value straight into the map without opening the key, which lets a test see what the
 * reader does with each value type and size. Of the store's calls, only OpenKey and WriteInteger
 * are journaled; reads, text writes and deletes are not.
 */
#include "storage/settings.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "platform/contract/app_error.h"

namespace quorvane {
namespace {

// The registry in memory, with a journal of what was done to it.
class FakeStore : public SettingsStore {
public:
    std::set<std::string> keys;
    std::map<std::pair<std::string, std::string>, SettingValue> values;
    std::vector<std::string> journal;
    // These switch on the failure paths: a closed key makes OpenKey return false after journaling
    // the attempt, and a read-only store makes WriteInteger throw after journaling the write.
    bool openable = true;
    bool writable = true;

    bool OpenKey(const std::string& key) override
    {
        journal.push_back("open " + key);
        if (!openable)
            return false;
        keys.insert(key);
        return true;
    }
    std::optional<SettingValue> ReadValue(const std::string& key, const std::string& name) override
    {
        const auto it = values.find({key, name});
        if (it == values.end())
            return std::nullopt;
        return it->second;
    }
    void WriteInteger(const std::string& key, const std::string& name, std::int32_t value) override
    {
        journal.push_back("write " + name + "=" + std::to_string(value));
        if (!writable)
            throw AppError("Failed to set data for '" + name + "'");
        // An integer is stored with size 4, the size the Warning cases read as a valid integer.
        values[{key, name}] = SettingValue{SettingValue::Type::Integer, value, {}, 4};
    }
    void WriteText(const std::string& key, const std::string& name, const std::string& text) override
    {
        // The size counts one byte past the text, as for a terminated string.
        values[{key, name}] = SettingValue{SettingValue::Type::Text, 0, text, text.size() + 1};
    }
    void DeleteValue(const std::string& key, const std::string& name) override { values.erase({key, name}); }

    // This bypasses OpenKey, so a value can be present even when the key cannot be opened.
    void Put(SettingValue value) { values[{kSettingsKey, kWarningValue}] = value; }
};

class FakeStartAtLogon : public StartAtLogon {
public:
    std::optional<std::string> entry;
    // Fixture points this at the store's journal; it must be set before Register or Unregister is
    // called.
    std::vector<std::string>* journal = nullptr;

    bool IsRegistered() override { return entry.has_value(); }
    void Register(const std::string& executablePath) override
    {
        journal->push_back("register " + executablePath);
        // The entry quotes the path and adds /auto; the spaced path in
        // OkWritesWarningEveryTimeThenTheStartEntry checks the quoting.
        entry = "\"" + executablePath + "\" /auto";
    }
    void Unregister() override
    {
        journal->push_back("unregister");
        entry.reset();
    }
};

struct Fixture {
    FakeStore store;
    FakeStartAtLogon logon;
    // Sharing one journal puts store and logon calls in a single order.
    Fixture() { logon.journal = &store.journal; }
};

TEST(Settings, FirstStartReadsBothOffAndCreatesTheKeyWithoutAValue)
{
    Fixture f;
    const OptionsState state = ReadOptions(f.store, f.logon);
    EXPECT_FALSE(state.startWithWindows);
    EXPECT_FALSE(state.warn);
    // Reading opens the key, which the fake records as created, but no value is written.
    EXPECT_EQ(f.store.keys, std::set<std::string>{"Software\\Ostrevant\\Quorvane"});
    EXPECT_TRUE(f.store.values.empty());
}

TEST(Settings, WarningValuesAsTheSchedulerReadsThem)
{
    using T = SettingValue::Type;
    struct Case {
        std::string name;
        SettingValue value;
        std::optional<bool> on; // no value: an error
        std::string error;
    };
    // Integers read as on when nonzero, INT32_MIN included. Other types of size 4 give the type
    // error, while a size other than 4 gives the read error instead, whatever the type.
    const Case cases[] = {
        {"one", {T::Integer, 1, {}, 4}, true, {}},
        {"zero", {T::Integer, 0, {}, 4}, false, {}},
        {"any other number", {T::Integer, 7, {}, 4}, true, {}},
        {"negative", {T::Integer, -1, {}, 4}, true, {}},
        {"lowest", {T::Integer, INT32_MIN, {}, 4}, true, {}},
        {"short text", {T::Text, 0, "1", 4}, std::nullopt, "Invalid data type for 'Warning'"},
        {"four binary bytes", {T::Binary, 0, {}, 4}, std::nullopt, "Invalid data type for 'Warning'"},
        {"long text", {T::Text, 0, "true", 10}, std::nullopt, "Failed to get data for 'Warning'"},
        {"eight binary bytes", {T::Binary, 0, {}, 8}, std::nullopt, "Failed to get data for 'Warning'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.store.Put(c.value);
        if (c.on) {
            EXPECT_EQ(ReadWarningSetting(f.store), *c.on);
            EXPECT_EQ(ReadOptions(f.store, f.logon).warn, *c.on);
            continue;
        }
        // Each failing value is tried through ReadWarningSetting and again through ReadOptions,
        // which must pass the same error on.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                // The conditional runs only one of the two calls, and its bool result is
                // discarded.
                attempt == 0 ? ReadWarningSetting(f.store) : ReadOptions(f.store, f.logon).warn;
                ADD_FAILURE() << "no error";
            } catch (const AppError& e) {
                EXPECT_EQ(std::string(e.what()), c.error);
            }
        }
    }
}

TEST(Settings, KeyThatCannotBeOpenedReadsOffAndIsSkippedOnWrite)
{
    Fixture f;
    f.store.openable = false;
    f.store.Put({SettingValue::Type::Text, 0, "not read", 20});
    // The planted text would be an error if read, so false here shows that a key which cannot be
    // opened reads as off without its value being looked at.
    EXPECT_FALSE(ReadWarningSetting(f.store));

    WriteOptions({true, true}, f.store, f.logon, "/opt/q/quorvane");
    // The journal holds one open from the read and one from WriteOptions, with no Warning write,
    // yet the start entry is still registered.
    EXPECT_EQ(f.store.journal,
              (std::vector<std::string>{"open Software\\Ostrevant\\Quorvane", "open Software\\Ostrevant\\Quorvane",
                                        "register /opt/q/quorvane"}));
}

TEST(Settings, OkWritesWarningEveryTimeThenTheStartEntry)
{
    Fixture f;
    WriteOptions({true, true}, f.store, f.logon, "/opt/my tools/quorvane");
    EXPECT_TRUE(ReadWarningSetting(f.store));
    EXPECT_EQ(f.logon.entry, "\"/opt/my tools/quorvane\" /auto");
    EXPECT_EQ(ReadOptions(f.store, f.logon).startWithWindows, true);

    f.store.journal.clear();
    WriteOptions({false, false}, f.store, f.logon, "/opt/my tools/quorvane");
    WriteOptions({false, false}, f.store, f.logon, "/opt/my tools/quorvane");
    // Writing off when already off still opens the key, writes Warning=0 and unregisters, on every
    // call.
    const std::vector<std::string> once = {"open Software\\Ostrevant\\Quorvane", "write Warning=0", "unregister"};
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(f.store.journal, twice);
    EXPECT_FALSE(ReadWarningSetting(f.store));
    EXPECT_FALSE(f.logon.entry.has_value());
}

TEST(Settings, FailedWarningWriteStopsBeforeTheStartEntry)
{
    Fixture f;
    f.store.writable = false;
    try {
        WriteOptions({true, true}, f.store, f.logon, "/opt/q/quorvane");
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(std::string(e.what()), "Failed to set data for 'Warning'");
    }
    EXPECT_FALSE(f.logon.entry.has_value());
    // The write was attempted and was the last call, so the logon entry was never touched.
    EXPECT_EQ(f.store.journal.back(), "write Warning=1");
}

} // namespace
} // namespace quorvane
