/*
 * Tests the Linux settings store, an INI file at XDG_CONFIG_HOME/Ostrevant/Quorvane.ini with typed
 * values, and the start-at-logon entry, a desktop file at
 * XDG_CONFIG_HOME/autostart/Quorvane.desktop. The ConfigHomeTest fixture points XDG_CONFIG_HOME at
 * a temporary folder and gives each test a store and a logon object. Tests act through
 * ReadOptions, WriteOptions and ReadWarningSetting or call the store directly, then compare the
 * file bytes, folder listings and error texts. ExecArguments decodes the entry's Exec line the way
 * a desktop would, so the command can be compared argument by argument.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/contract/app_error.h"
#include "platform/linux/config_files_linux.h"
#include "platform/linux/linux_backends.h"
#include "storage/settings.h"
#include "support/temp_folder.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

// Points XDG_CONFIG_HOME at a folder of the test's own and restores it.
class ConfigHomeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An optional is used so that an unset variable is restored as unset, which is not the
        // same as set to empty.
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            saved_ = old;
        SetConfigHome(folder_.Utf8());
    }
    void TearDown() override
    {
        if (saved_)
            setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    static void SetConfigHome(const std::string& path) { setenv("XDG_CONFIG_HOME", path.c_str(), 1); }

    // The expected location of the store below the config folder. The tests read and write it
    // directly.
    fs::path IniPath() const { return folder_.Path() / "Ostrevant" / "Quorvane.ini"; }
    fs::path EntryPath() const { return folder_.Path() / "autostart" / "Quorvane.desktop"; }
    // The names are sorted so ElementsAre can compare them whatever order the directory yields. It
    // is used to prove that no temporary or extra files are left beside a written file.
    std::vector<std::string> Entries(const fs::path& folder) const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Returns the AppError text, or "no error" when f returns normally. Exceptions of any other
    // type propagate.
    std::string ErrorOf(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const AppError& e) {
            return e.what();
        }
        return "no error";
    }

    TempFolder folder_;
    // Both objects are made before SetUp changes XDG_CONFIG_HOME. Tests such as the one that moves
    // the config home mid-test rely on them resolving the folder when used.
    std::unique_ptr<SettingsStore> store_ = linux_backend::CreateSettingsStore();
    std::unique_ptr<StartAtLogon> logon_ = linux_backend::CreateStartAtLogon();

private:
    std::optional<std::string> saved_;
};

using IniStoreTest = ConfigHomeTest;

TEST_F(IniStoreTest, FirstStartCreatesTheKeyWithoutAValueAndReadsOff)
{
    const OptionsState state = ReadOptions(*store_, *logon_);
    EXPECT_FALSE(state.warn);
    EXPECT_FALSE(state.startWithWindows);
    const std::string text = ReadBytes(IniPath());
    // The section header must follow a line break, and no Warning value is written on first start.
    EXPECT_THAT(text, HasSubstr("\n[Software\\Ostrevant\\Quorvane]\n"));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("Warning")));
    EXPECT_THAT(Entries(IniPath().parent_path()), ElementsAre("Quorvane.ini"));
}

// The first start does not wait for the disk, so a crash can leave the new
// file empty: that reads as a first start again, and the key comes back.
TEST_F(IniStoreTest, EmptyStoreLeftByACrashReadsOffAndGetsTheKeyAgain)
{
    fs::create_directories(IniPath().parent_path());
    WriteBytes(IniPath(), "");
    // An empty file reads as off and gets the section header back.
    EXPECT_FALSE(ReadWarningSetting(*store_));
    EXPECT_THAT(ReadBytes(IniPath()), HasSubstr("[Software\\Ostrevant\\Quorvane]\n"));
    // The first field of the options is start at logon and the second is the warning; {false,
    // true} turns only the warning on.
    WriteOptions({false, true}, *store_, *logon_, "/opt/q/quorvane");
    // A fresh store reads the file itself, so this checks what reached the disk rather than state
    // held by store_.
    EXPECT_TRUE(ReadWarningSetting(*linux_backend::CreateSettingsStore()));
}

TEST_F(IniStoreTest, WarningIsWrittenAsADwordAndReadBack)
{
    WriteOptions({false, true}, *store_, *logon_, "/opt/q/quorvane");
    // The warning is stored as a dword value, here dword:1.
    EXPECT_THAT(ReadBytes(IniPath()), HasSubstr("[Software\\Ostrevant\\Quorvane]\nWarning=dword:1\n"));
    EXPECT_TRUE(ReadWarningSetting(*linux_backend::CreateSettingsStore()));
    WriteOptions({false, false}, *store_, *logon_, "/opt/q/quorvane");
    EXPECT_FALSE(ReadWarningSetting(*store_));
    EXPECT_THAT(Entries(IniPath().parent_path()), ElementsAre("Quorvane.ini"));
    // Only owner read and write may be set, that is mode 0600.
    EXPECT_EQ(fs::status(IniPath()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(IniStoreTest, ValuesKeepTheirTypeAndText)
{
    const std::string key = "Software\\Ostrevant\\Quorvane";
    const std::string texts[] = {"",      "plain",   "  blanks around  ", "line\nbreak\r\ttab", "back\\slash \\x41",
                                 "a=b;c", "Grüße 😀", "[not a section]"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        store_->WriteText(key, "Name=odd", text);
        const auto value = store_->ReadValue(key, "Name=odd");
        ASSERT_TRUE(value);
        EXPECT_EQ(value->type, SettingValue::Type::Text);
        EXPECT_EQ(value->text, text);
    }
    store_->WriteInteger(key, "Number", -5);
    const auto number = store_->ReadValue(key, "Number");
    ASSERT_TRUE(number);
    EXPECT_EQ(number->type, SettingValue::Type::Integer);
    EXPECT_EQ(number->integer, -5);
    // Integer values report a size of 4 bytes.
    EXPECT_EQ(number->size, 4u);

    store_->DeleteValue(key, "Number");
    // Deleting an absent value again is allowed and changes nothing.
    store_->DeleteValue(key, "Number");
    EXPECT_FALSE(store_->ReadValue(key, "Number"));
    EXPECT_TRUE(store_->ReadValue(key, "Name=odd"));
}

TEST_F(IniStoreTest, HandWrittenWarningValues)
{
    struct Case {
        std::string line;
        std::string result;
    };
    // 0x10 and 4294967295, the largest 32-bit value, are non-zero and read as on. The expected
    // message differs between cases with the same type prefix, for example sz:1 and sz:yes. A file
    // without Warning reads as off.
    const Case cases[] = {
        {"Warning=dword:1", "on"},
        {"Warning = dword:0", "off"},
        {"Warning=dword:0x10", "on"},
        {"Warning=dword:4294967295", "on"},
        {"Warning=sz:1", "Invalid data type for 'Warning'"},
        {"Warning=sz:", "Invalid data type for 'Warning'"},
        {"Warning=sz:yes", "Failed to get data for 'Warning'"},
        {"Warning=hex:01,00,00,00", "Invalid data type for 'Warning'"},
        {"Warning=hex:01,00,00,00,00,00,00,00", "Failed to get data for 'Warning'"},
        {"Warning=dword:twelve", "Failed to get data for 'Warning'"},
        {"Warning=1", "Invalid data type for 'Warning'"},
        {"Other=dword:1", "off"},
    };
    fs::create_directories(IniPath().parent_path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case is written with CRLF line ends.
        WriteBytes(IniPath(), "[Software\\Ostrevant\\Quorvane]\r\n" + c.line + "\r\n");
        std::string result;
        try {
            result = ReadWarningSetting(*store_) ? "on" : "off";
        } catch (const AppError& e) {
            result = e.what();
        }
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(IniStoreTest, WritesKeepWhatElseTheFileHolds)
{
    fs::create_directories(IniPath().parent_path());
    // The file holds a comment, another section, a line without '=', blank lines and a trailing
    // section.
    WriteBytes(IniPath(), "; mine\n[Other\\Key]\nA=sz:x\nodd line\n\n[Software\\Ostrevant\\Quorvane]\n# note\n\n"
                          "[Last]\nB=dword:2\n");
    WriteOptions({false, true}, *store_, *logon_, "/q");
    // Everything else stays byte for byte. The new value goes after the section's last non-blank
    // line, before the blank line that precedes [Last].
    EXPECT_EQ(ReadBytes(IniPath()), "; mine\n[Other\\Key]\nA=sz:x\nodd line\n\n[Software\\Ostrevant\\Quorvane]\n"
                                    "# note\nWarning=dword:1\n\n[Last]\nB=dword:2\n");
    WriteOptions({false, false}, *store_, *logon_, "/q");
    // A second write replaces the existing line in place.
    EXPECT_THAT(ReadBytes(IniPath()), HasSubstr("# note\nWarning=dword:0\n\n[Last]"));
}

// As editors save it: a byte-order mark and any line end. The mark stays,
// and the key is found, not added a second time.
TEST_F(IniStoreTest, FilesOfOtherEditorsAreUnderstoodAndKeepTheirMark)
{
    // This is the UTF-8 byte-order mark. The cases cover CRLF line ends, no final newline, and
    // CR-only line ends.
    const std::string mark = "\xEF\xBB\xBF";
    const std::string cases[] = {
        mark + "[Software\\Ostrevant\\Quorvane]\r\nWarning=dword:1\r\n",
        mark + "[Software\\Ostrevant\\Quorvane]\nWarning=dword:1",
        "; old Mac\r[Software\\Ostrevant\\Quorvane]\rWarning=dword:1\r",
    };
    fs::create_directories(IniPath().parent_path());
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        WriteBytes(IniPath(), text);
        EXPECT_TRUE(ReadWarningSetting(*store_));
        WriteOptions({false, false}, *store_, *logon_, "/q");
        EXPECT_FALSE(ReadWarningSetting(*linux_backend::CreateSettingsStore()));
        const std::string written = ReadBytes(IniPath());
        EXPECT_EQ(written.starts_with(mark), text.starts_with(mark)) << written;
        // find and rfind agree only when the header occurs exactly once.
        EXPECT_EQ(written.find("Quorvane]"), written.rfind("Quorvane]")) << written;
    }
}

// A huge file in the store's place is not read, so that it cannot take all
// the memory; it reads as no store and is left alone.
TEST_F(IniStoreTest, HugeStoreIsNotReadAndLeftAlone)
{
    fs::create_directories(IniPath().parent_path());
    WriteBytes(IniPath(), "[Software\\Ostrevant\\Quorvane]\nWarning=dword:1\n");
    // 512 MiB is the size the test uses for a file too large to read.
    fs::resize_file(IniPath(), 512 * 1024 * 1024); // sparse: no disk taken
    EXPECT_FALSE(ReadWarningSetting(*store_));
    WriteOptions({true, true}, *store_, *logon_, "/q"); // the key cannot be opened: skipped
    EXPECT_EQ(fs::file_size(IniPath()), 512u * 1024 * 1024);
    // A direct write, unlike WriteOptions, reports the failure as an AppError.
    EXPECT_EQ(ErrorOf([&] { store_->WriteInteger(kSettingsKey, "Warning", 1); }), "Failed to set data for 'Warning'");
}

TEST_F(IniStoreTest, NamesAreComparedWithoutRegardToCaseAndKeepTheProgramsSpelling)
{
    fs::create_directories(IniPath().parent_path());
    WriteBytes(IniPath(), "[software\\ostrevant\\quorvane]\nwarning=dword:1\n");
    EXPECT_TRUE(ReadWarningSetting(*store_));
    EXPECT_TRUE(store_->OpenKey(kSettingsKey));
    store_->WriteInteger(kSettingsKey, "Warning", 0);
    // The lower-case header is kept, and the lower-case value name is replaced by the program's
    // spelling, Warning.
    EXPECT_EQ(ReadBytes(IniPath()), "[software\\ostrevant\\quorvane]\nWarning=dword:0\n");
    // Deleting by "WARNING" removes the same value.
    store_->DeleteValue(kSettingsKey, "WARNING");
    EXPECT_EQ(ReadBytes(IniPath()), "[software\\ostrevant\\quorvane]\n");
}

TEST_F(IniStoreTest, ALinkedStoreIsWrittenThroughItsLink)
{
    fs::create_directories(IniPath().parent_path());
    fs::create_directories(folder_.Path() / "dotfiles");
    const fs::path target = folder_.Path() / "dotfiles" / "quorvane.ini";
    // The link is relative to the folder that holds it and points to a file that does not exist
    // yet.
    fs::create_symlink("../dotfiles/quorvane.ini", IniPath()); // dangling until the first write
    store_->WriteInteger(kSettingsKey, "Warning", 1);
    // The write goes to the link's target and leaves the link in place.
    EXPECT_TRUE(fs::is_symlink(IniPath()));
    EXPECT_THAT(ReadBytes(target), HasSubstr("Warning=dword:1\n"));
    store_->WriteInteger(kSettingsKey, "Warning", 0);
    EXPECT_TRUE(fs::is_symlink(IniPath()));
    EXPECT_THAT(ReadBytes(target), HasSubstr("Warning=dword:0\n"));
    EXPECT_THAT(Entries(IniPath().parent_path()), ElementsAre("Quorvane.ini"));
}

// The scheduler asks every second: the file is read again only when its
// identity, size or modification time says it changed.
TEST_F(IniStoreTest, AnUnchangedStoreIsNotReadAgain)
{
    fs::create_directories(IniPath().parent_path());
    WriteBytes(IniPath(), "[Software\\Ostrevant\\Quorvane]\nWarning=dword:1\n");
    EXPECT_TRUE(ReadWarningSetting(*store_));
    const auto stamp = fs::last_write_time(IniPath());
    // The new text has the same size as the old, and the old modification time is restored, so the
    // store sees no change and keeps its earlier value.
    WriteBytes(IniPath(), "[Software\\Ostrevant\\Quorvane]\nWarning=dword:0\n");
    fs::last_write_time(IniPath(), stamp);
    EXPECT_TRUE(ReadWarningSetting(*store_)) << "read again though nothing told of a change";
    // A newer modification time alone forces a fresh read, which now finds dword:0.
    fs::last_write_time(IniPath(), stamp + std::chrono::seconds(1));
    EXPECT_FALSE(ReadWarningSetting(*store_));
    // dword:12 changes the size; 12 is non-zero, so it reads as on.
    WriteBytes(IniPath(), "[Software\\Ostrevant\\Quorvane]\nWarning=dword:12\n");
    EXPECT_TRUE(ReadWarningSetting(*store_));
}

TEST_F(IniStoreTest, StoreThatCannotBeReadReadsOffAndIsLeftAlone)
{
    // A folder where the file should be: neither root nor anyone reads it.
    fs::create_directories(IniPath());
    WriteBytes(IniPath() / "inside", "kept");
    EXPECT_FALSE(ReadWarningSetting(*store_));
    EXPECT_FALSE(ReadOptions(*store_, *logon_).warn);
    // WriteOptions skips a store it cannot open, while the direct write below throws.
    WriteOptions({false, true}, *store_, *logon_, "/q"); // skipped without a message
    EXPECT_EQ(ReadBytes(IniPath() / "inside"), "kept");
    EXPECT_EQ(ErrorOf([&] { store_->WriteInteger(kSettingsKey, "Warning", 1); }), "Failed to set data for 'Warning'");
}

TEST_F(IniStoreTest, ConfigFolderThatCannotBeMadeReadsOffAndFailsWrites)
{
    WriteBytes(folder_.Path() / "file", "x");
    // XDG_CONFIG_HOME now lies below a regular file, so no config folder can be made there.
    SetConfigHome(folder_.Utf8() + "/file");
    EXPECT_FALSE(store_->OpenKey(kSettingsKey));
    EXPECT_FALSE(ReadWarningSetting(*store_));
    EXPECT_EQ(ErrorOf([&] { store_->WriteText(kSettingsKey, "Name", "x"); }), "Failed to set data for 'Name'");
}

TEST_F(IniStoreTest, WithoutXdgConfigHomeTheHomeFolderIsUsed)
{
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", folder_.Utf8().c_str(), 1);
    // An empty or relative XDG_CONFIG_HOME is not used, and the store falls back to HOME/.config.
    for (const char* value : {"", "relative/path"}) {
        SCOPED_TRACE(value);
        SetConfigHome(value);
        store_->WriteInteger(kSettingsKey, "Warning", 1);
        EXPECT_TRUE(fs::exists(folder_.Path() / ".config" / "Ostrevant" / "Quorvane.ini"));
        fs::remove_all(folder_.Path() / ".config");
    }
    // A relative HOME is no home: nothing goes below the current folder,
    // the password database's home is taken instead.
    SetConfigHome("");
    setenv("HOME", "home", 1);
    const auto configHome = linux_backend::ConfigHome();
    // The result is either absent or an absolute path.
    EXPECT_TRUE(!configHome || configHome->front() == '/') << *configHome;
    setenv("HOME", savedHome.c_str(), 1);
}

// ---- Start at logon --------------------------------------------------

// The Exec value's arguments as a desktop would run them.
std::vector<std::string> ExecArguments(const std::string& entry)
{
    // The entry must hold an Exec line that is not its first line. The +6 below skips the length
    // of "\nExec=".
    const std::size_t at = entry.find("\nExec=");
    EXPECT_NE(at, std::string::npos);
    const std::string raw = entry.substr(at + 6, entry.find('\n', at + 1) - at - 6);
    std::string value;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            value += raw[i];
            continue;
        }
        const char c = raw.at(++i);
        value += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
    }
    std::vector<std::string> args;
    std::string current;
    bool quoted = false, any = false;
    // Second pass: splits on spaces. Inside double quotes a backslash may escape only ", `, $ and
    // \, and a bare ` or $ fails the test.
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (quoted) {
            if (c == '\\') {
                const char next = value.at(++i);
                EXPECT_TRUE(next == '"' || next == '`' || next == '$' || next == '\\') << next;
                current += next;
            } else if (c == '"') {
                quoted = false;
            } else {
                EXPECT_TRUE(c != '`' && c != '$') << "unescaped " << c;
                current += c;
            }
        } else if (c == '"') {
            quoted = any = true;
        } else if (c == ' ') {
            // any records that quotes were seen, so a quoted empty string "" still becomes an
            // empty argument.
            if (any || !current.empty())
                args.push_back(current);
            current.clear();
            any = false;
        } else {
            current += c;
        }
    }
    EXPECT_FALSE(quoted);
    if (any || !current.empty())
        args.push_back(current);
    // Third pass: %% becomes %, and any other field code fails the test. For example, "100%% sure"
    // becomes "100% sure".
    for (std::string& arg : args) {
        std::string plain;
        for (std::size_t i = 0; i < arg.size(); ++i) {
            if (arg[i] == '%') {
                EXPECT_EQ(arg.at(i + 1), '%') << "field code in " << arg;
                ++i;
            }
            plain += arg[i];
        }
        arg = plain;
    }
    return args;
}

using AutostartTest = ConfigHomeTest;

TEST_F(AutostartTest, EntryStartsTheExecutableWithAutoHowEverItsPathIsSpelt)
{
    // The paths contain blanks, '%', double and single quotes, backslashes and shell characters.
    const std::string paths[] = {"/opt/quorvane/quorvane", "/home/me/My Tools/100% \"best\"/quorvane",
                                 "/tmp/a$b`c`\\d'e;f&g/quorvane"};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        logon_->Register(path);
        const std::string entry = ReadBytes(EntryPath());
        EXPECT_TRUE(entry.starts_with("[Desktop Entry]\n")) << entry;
        EXPECT_THAT(entry, HasSubstr("\nType=Application\n"));
        EXPECT_THAT(entry, HasSubstr("\nName=Quorvane\n"));
        // A path containing '%' is expected to be run through env, which then receives the path as
        // an ordinary argument.
        if (path.find('%') != std::string::npos)
            EXPECT_THAT(ExecArguments(entry), ElementsAre("env", path, "/auto"));
        else
            EXPECT_THAT(ExecArguments(entry), ElementsAre(path, "/auto"));
        EXPECT_TRUE(logon_->IsRegistered());
        // The entry is one that the freedesktop validator of the system
        // accepts, where it is installed.
        if (std::system("command -v desktop-file-validate >/dev/null 2>&1") == 0) {
            // The path is wrapped in single quotes for the shell, and validator messages go to
            // stderr.
            const std::string check = "desktop-file-validate '" + EntryPath().string() + "' >&2";
            EXPECT_EQ(std::system(check.c_str()), 0) << entry;
        }
    }
    EXPECT_THAT(Entries(EntryPath().parent_path()), ElementsAre("Quorvane.desktop"));
}

// The desktop's own launcher runs the entry: GLib's gio reads it, expands
// it and starts the program, here a script that writes down its arguments.
TEST_F(AutostartTest, GLibStartsTheEntryHowEverTheFolderIsSpelt)
{
    if (::access("/usr/bin/gio", X_OK) != 0)
        GTEST_SKIP() << "needs gio (libglib2.0-bin)";
    // The folder names contain '%', "%u", quotes and shell characters, and gio must pass them
    // through untouched.
    for (const std::string name : {"plain", "100% sure", "50%%d %u", "a$b`c`\\d\"e'f;g&h"}) {
        SCOPED_TRACE(name);
        const fs::path program = folder_.Path() / name / "quorvane";
        const fs::path out = folder_.Path() / "arguments";
        fs::create_directories(program.parent_path());
        // The script writes $0 and each argument on its own line, so the expected output is the
        // program path followed by /auto.
        WriteBytes(program, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + out.string() + "'\n");
        fs::permissions(program, fs::perms::owner_all);
        fs::remove(out);
        logon_->Register(program.string());

        // gio runs in its own child, and its exit status tells whether it accepted the entry.
        const pid_t child = ::fork();
        if (child == 0) {
            ::execl("/usr/bin/gio", "gio", "launch", EntryPath().c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "gio refused the entry:\n"
                                                                   << ReadBytes(EntryPath());
        // The launched program may still be running after gio returns, so the test polls up to 100
        // times 20 ms. It then waits another 50 ms so the write can finish.
        for (int i = 0; i < 100 && !fs::exists(out); ++i)
            ::usleep(20000);
        ::usleep(50000);
        EXPECT_EQ(ReadBytes(out), program.string() + "\n/auto\n");
    }
}

TEST_F(AutostartTest, PresentMeansOnAndUntickRemovesIt)
{
    EXPECT_FALSE(logon_->IsRegistered());
    logon_->Unregister(); // nothing to remove
    fs::create_directories(EntryPath().parent_path());
    // An entry with any content counts as registered.
    WriteBytes(EntryPath(), "written by someone else");
    EXPECT_TRUE(ReadOptions(*store_, *logon_).startWithWindows);

    // Registering replaces the foreign file with a proper entry.
    WriteOptions({true, false}, *store_, *logon_, "/opt/q/quorvane");
    EXPECT_THAT(ExecArguments(ReadBytes(EntryPath())), ElementsAre("/opt/q/quorvane", "/auto"));
    WriteOptions({false, false}, *store_, *logon_, "/opt/q/quorvane");
    EXPECT_FALSE(fs::exists(EntryPath()));
    EXPECT_FALSE(ReadOptions(*store_, *logon_).startWithWindows);
}

TEST_F(AutostartTest, ALinkedEntryIsWrittenThroughItsLink)
{
    fs::create_directories(EntryPath().parent_path());
    fs::create_directories(folder_.Path() / "dotfiles");
    // The link is relative and dangles until the entry is written through it.
    fs::create_symlink("../dotfiles/Quorvane.desktop", EntryPath()); // dangling until written
    logon_->Register("/opt/q/quorvane");
    EXPECT_TRUE(fs::is_symlink(EntryPath()));
    EXPECT_THAT(ExecArguments(ReadBytes(folder_.Path() / "dotfiles" / "Quorvane.desktop")),
                ElementsAre("/opt/q/quorvane", "/auto"));
    EXPECT_TRUE(logon_->IsRegistered());
}

TEST_F(AutostartTest, FolderThatCannotBeMadeIsSkippedAndAFailedWriteReported)
{
    // With a file named autostart in place of the folder, Register is skipped without an error and
    // the file stays as it was.
    WriteBytes(folder_.Path() / "autostart", "a file");
    logon_->Register("/q");
    EXPECT_FALSE(logon_->IsRegistered());
    EXPECT_EQ(ReadBytes(folder_.Path() / "autostart"), "a file");

    fs::remove(folder_.Path() / "autostart");
    // With a folder at the entry's path, Register reports the failure as an AppError.
    fs::create_directories(EntryPath());
    WriteBytes(EntryPath() / "inside", "x");
    EXPECT_EQ(ErrorOf([&] { logon_->Register("/q"); }), "Failed to set data for 'Quorvane'");
    EXPECT_THAT(Entries(EntryPath().parent_path()), ElementsAre("Quorvane.desktop"));
}

} // namespace
} // namespace quorvane
