/*
 * Gives each test its own scratch folder under the system temporary folder, deleted with its
 * contents when the TempFolder is destroyed. Two helpers read or write a file's bytes unchanged.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace quorvane::testing_support {

// A fresh folder under the system's temporary folder, removed with all it
// holds when the test ends.
class TempFolder {
public:
    TempFolder()
    {
        std::random_device random;
        // create_directory returns false when the name already exists, so the loop draws again
        // until it makes a new folder.
        for (;;) {
            path_ = std::filesystem::temp_directory_path() / ("quorvane-test-" + std::to_string(random()));
            if (std::filesystem::create_directory(path_))
                break;
        }
    }
    ~TempFolder()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // Copying is deleted so that only one object removes the folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string Utf8() const
    {
        // The UTF-8 code units are copied byte for byte into a std::string.
        const std::u8string text = path_.u8string();
        return std::string(text.begin(), text.end());
    }

private:
    std::filesystem::path path_;
};

inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    // The file is truncated, so afterwards it holds exactly these bytes.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

} // namespace quorvane::testing_support
