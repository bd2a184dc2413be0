#pragma once

#include <optional>
#include <string>
#include <vector>

#include <windows.h>

// Who the current user is, and whether another program's end of a pipe or
// a named object belongs to the same user.
namespace quorvane::windows_backend {

// A user's security identifier, in a buffer of its own.
class UserSid {
public:
    // The user of the current process; none, with the system's error
    // number, when the token cannot be read.
    static std::optional<UserSid> OfProcess(DWORD& error);
    // The user of a token opened for TOKEN_QUERY.
    static std::optional<UserSid> OfToken(HANDLE token);
    // The SID written as "S-1-5-18" and the like.
    static std::optional<UserSid> FromText(const std::wstring& text);

    PSID Get() const { return const_cast<BYTE*>(bytes_.data()); }
    bool Is(PSID other) const;
    std::wstring Text() const; // "S-1-5-21-..."

private:
    std::vector<BYTE> bytes_;
};

// Security attributes for a new pipe or named object: owned by the user,
// full access for the user and the system, none for anyone else, and a
// protected list so that nothing is inherited. Not inheritable as a handle.
class OwnerOnlySecurity {
public:
    explicit OwnerOnlySecurity(const UserSid& user);
    ~OwnerOnlySecurity();
    OwnerOnlySecurity(const OwnerOnlySecurity&) = delete;
    OwnerOnlySecurity& operator=(const OwnerOnlySecurity&) = delete;

    // Null when the descriptor could not be made; callers then refuse to
    // create the object rather than fall back to the default access.
    SECURITY_ATTRIBUTES* Get() { return descriptor_ ? &attributes_ : nullptr; }
    DWORD Error() const { return error_; }

private:
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
    SECURITY_ATTRIBUTES attributes_{};
    DWORD error_ = 0;
};

// True when the object behind handle (opened with READ_CONTROL) is owned by
// user. Only its creator can have made the user its owner, so this tells a
// program of another user apart from ours.
bool OwnedBy(HANDLE object, const UserSid& user);

// True when the client connected to this server end of a pipe runs as
// user. Looks through an identification-level impersonation of the client,
// which the pipe allows only after something has been read from it.
bool PipeClientIs(HANDLE pipe, const UserSid& user);

} // namespace quorvane::windows_backend
