/*
 * Keeps registry-style settings in one INI file under the user's config folder. Document parses
 * that file into lines, finds and edits sections and values by case-insensitive name, and writes
 * every line back, so text it does not understand survives a save. IniSettingsStore loads a
 * Document on each call, answering from a cache while stat shows the file unchanged. It then edits
 * the document and stores the whole text again. ParseValue turns a value's data into a typed
 * SettingValue with the size the registry would report.
 */
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <vector>

#include "platform/contract/app_error.h"
#include "platform/contract/system_files.h"
#include "platform/linux/config_files_linux.h"
#include "platform/linux/linux_backends.h"

namespace quorvane::linux_backend {
namespace {

// The store is one INI-style file. Each key is a section named by its path
// and each value keeps its type in front of its data, as the registry does:
//   [Software\Ostrevant\Quorvane]
//   Warning=dword:1
//   Name=sz:text with \\ and \x0A escaped
//   Data=hex:01,ff
// Lines that are not understood are kept as they stand.
constexpr const char* kFolder = "Ostrevant";
constexpr const char* kFile = "Quorvane.ini";
// This becomes the first line of a new file. Because it starts with ';', Parse keeps it as an
// Other line.
constexpr const char* kHeader = "; Quorvane settings. Values keep their type: dword:<number>, sz:<text>, hex:<bytes>.";
// The UTF-8 byte-order mark. Parse takes it off the first line and puts it back, so Text writes it
// out again.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
// A few values take a few hundred bytes. A larger file is no store of ours
// (a log linked in its place, say): it is not read, so that it cannot take
// all the memory, and is left alone.
constexpr off_t kLargestStore = 1024 * 1024;

// Strips only spaces and tabs from both ends. Text that is all blanks gives an empty string.
std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Makes text fit on one line and survive Trim: control bytes, DEL and blanks at either end become
// \xHH, and a backslash is doubled. For names, '=' is escaped so the first '=' still parts name
// from data, and so is a leading '[', ';' or '#', so the line is not read as a section or a
// comment. For example, the name "=a" is written as \x3Da.
std::string Escape(const std::string& text, bool name)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool edge = (i == 0 || i + 1 == text.size()) && (c == ' ' || c == '\t');
        const bool special = c < 0x20 || c == 0x7F || c == '\\' ||
                             (name && (c == '=' || (i == 0 && (c == '[' || c == ';' || c == '#'))));
        if (edge || special) {
            if (c == '\\') {
                out += "\\\\";
            } else {
                out += "\\x";
                out += digits[c >> 4];
                out += digits[c & 0xF];
            }
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reverses Escape: a doubled backslash gives one, and \x with two hex digits gives that byte. Any
// other backslash is kept as it stands, so a stray backslash in hand-written text reads back
// unchanged.
std::string Unescape(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && HexDigit(text[i + 2]) >= 0 &&
                   HexDigit(text[i + 3]) >= 0) {
            out += static_cast<char>(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3]));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The size that the registry would give the text: UTF-16 with its end mark.
std::size_t RegistryTextSize(const std::string& text)
{
    // Counts one UTF-16 unit per UTF-8 lead byte, two for a four-byte sequence, plus one for the
    // end mark. For "héllo" that is 5 + 1 = 6 units, or 12 bytes.
    std::size_t units = 1;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80)
            units += c >= 0xF0 ? 2 : 1;
    }
    return units * 2;
}

// Accepts an optional sign, an optional 0x prefix and digits within 32 bits. Anything else,
// including a lone sign or prefix, gives no value.
std::optional<std::int32_t> ParseDword(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    std::size_t i = 0;
    bool negative = false;
    int base = 10;
    if (text[0] == '-' || text[0] == '+')
        negative = text[i++] == '-';
    if (text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0) {
        base = 16;
        i += 2;
    }
    if (i == text.size())
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = HexDigit(text[i]);
        if (digit < 0 || digit >= base)
            return std::nullopt;
        value = value * base + digit;
        if (value > 0xFFFFFFFFLL)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // Negatives below INT32_MIN are refused. Positives up to UINT32_MAX pass, and those above
    // INT32_MAX wrap to negative in the casts below, so 4294967295, which WriteInteger writes for
    // -1, reads back as -1.
    if (value < INT32_MIN || value > static_cast<std::int64_t>(UINT32_MAX))
        return std::nullopt;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value & 0xFFFFFFFF));
}

SettingValue ParseValue(const std::string& data)
{
    SettingValue value;
    // A dword that does not parse, or hex with a malformed byte, falls through to the Binary case
    // at the end, sized by the raw data.
    if (data.starts_with("dword:")) {
        if (const auto number = ParseDword(Trim(data.substr(6)))) {
            value.type = SettingValue::Type::Integer;
            value.integer = *number;
            value.size = 4;
            return value;
        }
    } else if (data.starts_with("sz:")) {
        value.type = SettingValue::Type::Text;
        value.text = Unescape(data.substr(3));
        value.size = RegistryTextSize(value.text);
        return value;
    } else if (data.starts_with("hex:")) {
        // Only the byte count is kept, not the bytes: "hex:01,ff" gives a Binary value of size 2,
        // and an empty list gives size 0.
        const std::string bytes = Trim(data.substr(4));
        std::size_t count = 0;
        bool valid = true;
        std::stringstream parts(bytes);
        for (std::string part; std::getline(parts, part, ',');) {
            part = Trim(part);
            valid = valid && part.size() == 2 && HexDigit(part[0]) >= 0 && HexDigit(part[1]) >= 0;
            ++count;
        }
        if (valid) {
            value.type = SettingValue::Type::Binary;
            value.size = count;
            return value;
        }
    }
    // Data of no known form: unreadable as a number or a text.
    value.type = SettingValue::Type::Binary;
    value.size = data.size();
    return value;
}

// Registry names are compared without regard to letter case.
bool SameName(const std::string& a, const std::string& b)
{
    // Names of different byte length never match; otherwise each byte is compared after
    // std::tolower.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// One line of the file. raw is what Text writes back. name and data are filled only for Section
// and Value lines, and Other covers comments, blank lines and text that is not understood.
struct Line {
    enum class Kind { Section, Value, Other } kind = Kind::Other;
    std::string raw;
    std::string name; // section or value name, unescaped
    std::string data; // after "=", for values
};

// The file as an ordered list of lines. Lookups always take the first matching section and the
// first matching value in it, so later duplicates are kept in the text but never seen.
class Document {
public:
    // Lines end in LF, CR LF or a lone CR. A UTF-8 byte-order mark (an
    // editor's) stays in front of the first line but is no part of it.
    static Document Parse(const std::string& text)
    {
        Document doc;
        const bool marked = text.starts_with(kUtf8Mark);
        for (std::size_t at = marked ? kUtf8Mark.size() : 0; at < text.size();) {
            std::size_t end = text.find_first_of("\r\n", at);
            if (end == std::string::npos)
                end = text.size();
            std::string raw = text.substr(at, end - at);
            // Steps past CR LF as one ending, and past a lone CR or LF as one. At the end of the
            // text this moves past size and ends the loop.
            at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
            Line line;
            line.raw = raw;
            const std::string trimmed = Trim(raw);
            const std::size_t equals = raw.find('=');
            if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
                line.kind = Line::Kind::Section;
                line.name = trimmed.substr(1, trimmed.size() - 2);
            } else if (!trimmed.empty() && trimmed[0] != ';' && trimmed[0] != '#' && equals != std::string::npos) {
                line.kind = Line::Kind::Value;
                line.name = Unescape(Trim(raw.substr(0, equals)));
                line.data = Trim(raw.substr(equals + 1));
            }
            doc.lines_.push_back(std::move(line));
        }
        if (marked) {
            if (doc.lines_.empty())
                doc.lines_.emplace_back();
            doc.lines_.front().raw.insert(0, kUtf8Mark);
        }
        return doc;
    }

    // Every line ends in LF on output, so CR LF or lone CR endings that were read in are written
    // back as LF.
    std::string Text() const
    {
        std::string text;
        for (const Line& line : lines_)
            text += line.raw + "\n";
        return text;
    }

    bool HasSection(const std::string& key) const { return FindSection(key) != lines_.size(); }

    void AddSection(const std::string& key)
    {
        if (!lines_.empty() && !Trim(lines_.back().raw).empty())
            lines_.push_back(Line{});
        lines_.push_back(Line{Line::Kind::Section, "[" + key + "]", key, {}});
    }

    const Line* FindValue(const std::string& key, const std::string& name) const
    {
        const std::size_t at = FindValueLine(key, name);
        return at == lines_.size() ? nullptr : &lines_[at];
    }

    void SetValue(const std::string& key, const std::string& name, const std::string& data)
    {
        Line line{Line::Kind::Value, Escape(name, true) + "=" + data, name, data};
        const std::size_t existing = FindValueLine(key, name);
        // A replaced value keeps its place but is written afresh in the form Escape gives, so its
        // old spacing is lost.
        if (existing != lines_.size()) {
            lines_[existing] = std::move(line);
            return;
        }
        if (!HasSection(key))
            AddSection(key);
        // After the section's last value, before any blank lines that part
        // it from the next section.
        std::size_t at = FindSection(key) + 1;
        // Example: with the lines [S], a=1, a blank line and [T], at starts at 1. a=1 moves insert
        // to 2, the blank line does not, and [T] ends the loop, so the new value goes at 2.
        std::size_t insert = at;
        for (; at < lines_.size() && lines_[at].kind != Line::Kind::Section; ++at)
            if (!Trim(lines_[at].raw).empty())
                insert = at + 1;
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert), std::move(line));
    }

    bool DeleteValue(const std::string& key, const std::string& name)
    {
        const std::size_t at = FindValueLine(key, name);
        if (at == lines_.size())
            return false;
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(at));
        return true;
    }

private:
    std::size_t FindSection(const std::string& key) const
    {
        for (std::size_t i = 0; i < lines_.size(); ++i)
            if (lines_[i].kind == Line::Kind::Section && SameName(lines_[i].name, key))
                return i;
        return lines_.size();
    }

    std::size_t FindValueLine(const std::string& key, const std::string& name) const
    {
        std::size_t i = FindSection(key);
        if (i == lines_.size())
            return i;
        for (++i; i < lines_.size() && lines_[i].kind != Line::Kind::Section; ++i)
            if (lines_[i].kind == Line::Kind::Value && SameName(lines_[i].name, name))
                return i;
        return lines_.size();
    }

    std::vector<Line> lines_;
};

// Each call loads the file or its cached Document, works on a copy and stores the whole text. The
// cache is the only state kept between calls.
class IniSettingsStore : public SettingsStore {
public:
    bool OpenKey(const std::string& key) override
    {
        if (!ValidKey(key))
            return false;
        const auto path = FilePath();
        if (!path || !MakeFolder())
            return false;
        bool missing = false;
        const auto doc = Load(*path, &missing);
        if (!doc)
            return false;
        if (doc->HasSection(key))
            return true;
        Document changed = *doc;
        changed.AddSection(key);
        // A new file holds nothing yet that a crash could lose; the first
        // start need not wait for the disk.
        return Store(*path, changed, missing ? Durability::Unsynced : Durability::Synced);
    }

    std::optional<SettingValue> ReadValue(const std::string& key, const std::string& name) override
    {
        const auto path = FilePath();
        if (!path)
            return std::nullopt;
        const auto doc = Load(*path);
        if (!doc)
            return std::nullopt;
        const Line* line = doc->FindValue(key, name);
        if (line == nullptr)
            return std::nullopt;
        return ParseValue(line->data);
    }

    void WriteInteger(const std::string& key, const std::string& name, std::int32_t value) override
    {
        Write(key, name, "dword:" + std::to_string(static_cast<std::uint32_t>(value)));
    }

    void WriteText(const std::string& key, const std::string& name, const std::string& text) override
    {
        Write(key, name, "sz:" + Escape(text, false));
    }

    void DeleteValue(const std::string& key, const std::string& name) override
    {
        const auto path = FilePath();
        if (!path)
            return;
        auto doc = Load(*path);
        if (doc && doc->DeleteValue(key, name))
            Store(*path, *doc);
    }

private:
    // The cached Document is reused only while the device, inode, size and modification time all
    // match what stat reports.
    struct FileIdentity {
        dev_t device;
        ino_t inode;
        off_t size;
        time_t seconds;
        long nanoseconds;
        bool operator==(const FileIdentity&) const = default;
    };
    struct Cached {
        std::string path;
        FileIdentity identity;
        Document document;
    };
    std::optional<Cached> cache_;

    // The key is written raw inside brackets, so a line break, a bracket or a blank at either end
    // would make the header parse back as a different name, or not as a section at all.
    static bool ValidKey(const std::string& key)
    {
        return !key.empty() && key.find_first_of("\r\n[]") == std::string::npos && Trim(key) == key;
    }

    static std::optional<std::string> FilePath()
    {
        const auto home = ConfigHome();
        if (!home)
            return std::nullopt;
        return *home + "/" + kFolder + "/" + kFile;
    }

    static bool MakeFolder()
    {
        const auto home = ConfigHome();
        if (!home)
            return false;
        std::error_code ec;
        std::filesystem::create_directories(*home + "/" + kFolder, ec);
        // Succeeds when the folder exists afterwards, whether it was made now or before; the error
        // from create_directories is not looked at on its own.
        return std::filesystem::is_directory(*home + "/" + kFolder, ec);
    }

    // No document when the file exists but cannot be read: it must not be
    // overwritten with what little is known. The scheduler asks every
    // second, so an unchanged file (one stat) is answered from memory.
    // missing: set when there is no file yet.
    std::optional<Document> Load(const std::string& path, bool* missing = nullptr)
    {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) {
            cache_.reset();
            if (errno != ENOENT)
                return std::nullopt;
            if (missing)
                *missing = true;
            // With no file, the document holds only the header line.
            return Document::Parse(std::string(kHeader) + "\n");
        }
        // Anything other than a regular file, or a file over 1 MiB, gives no document, so neither
        // a read nor a write touches it.
        if (!S_ISREG(info.st_mode) || info.st_size > kLargestStore) {
            cache_.reset();
            return std::nullopt;
        }
        const FileIdentity identity{info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
        if (cache_ && cache_->path == path && cache_->identity == identity)
            return cache_->document;
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return std::nullopt;
        // Held to the bound also when the file grows while it is read.
        std::string text;
        char piece[4096];
        // read fails on a short last piece but gcount still holds its bytes, so that piece is
        // appended too. The loop ends when gcount is 0.
        while (in.read(piece, sizeof piece) || in.gcount() > 0) {
            text.append(piece, static_cast<std::size_t>(in.gcount()));
            if (text.size() > static_cast<std::size_t>(kLargestStore))
                return std::nullopt;
        }
        if (in.bad())
            return std::nullopt;
        cache_ = Cached{path, identity, Document::Parse(text)};
        return cache_->document;
    }

    bool Store(const std::string& path, const Document& doc, Durability durability = Durability::Synced)
    {
        // The cache is dropped before writing, whether the write succeeds or not, so the next Load
        // reads what is on disk rather than the old copy. The file is written with owner-only read
        // and write permission.
        cache_.reset();
        return WriteFileAtomically(system_files::LinkTarget(path).string(), doc.Text(), S_IRUSR | S_IWUSR, durability);
    }

    void Write(const std::string& key, const std::string& name, const std::string& data)
    {
        const auto path = FilePath();
        std::optional<Document> doc;
        // Any step that fails, from a missing config home to a failed store, ends in the AppError
        // below.
        if (path && ValidKey(key) && MakeFolder())
            doc = Load(*path);
        if (doc) {
            doc->SetValue(key, name, data);
            if (Store(*path, *doc))
                return;
        }
        throw AppError("Failed to set data for '" + name + "'");
    }
};

} // namespace

std::unique_ptr<SettingsStore> CreateSettingsStore() { return std::make_unique<IniSettingsStore>(); }

} // namespace quorvane::linux_backend
