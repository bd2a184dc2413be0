#pragma once

#include <cstdint>
#include <string>

namespace quorvane {

constexpr std::uint32_t kGenericRead = 0x80000000u;
constexpr std::uint32_t kGenericWrite = 0x40000000u;

class FolderAccess {
public:
    virtual ~FolderAccess() = default;
    // True only when the current process may do all of desiredAccess
    // (generic read and/or write) on the folder. A missing folder is false.
    virtual bool CanAccessFolder(const std::string& path, std::uint32_t desiredAccess) = 0;
};

} // namespace quorvane
