#pragma once

#include <string>

#include <windows.h>

namespace quorvane::testing {

// The test program's own path, for starting it again as a second process.
std::wstring OwnExecutablePath();

// Runs this program again with the arguments given and returns its exit
// code, or -1 when it could not be started or did not end in time.
int RunSelf(const std::wstring& arguments);

// A name for an instance guard that no other test or run uses.
std::string UniqueInstanceName();

// A fresh folder under the temporary folder, with a name that is not
// plain ASCII, removed with its content at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::wstring& Path() const { return path_; }
    std::string Utf8Path() const;

private:
    std::wstring path_;
};

} // namespace quorvane::testing
