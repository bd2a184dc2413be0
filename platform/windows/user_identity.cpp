/*
 * Reads the user's SID from process and thread tokens and keeps it as a byte copy inside UserSid,
 * so that no system allocation outlives the call that made it. OwnerOnlySecurity turns that SID,
 * through its text form, into an SDDL descriptor that only the user and the local system can use,
 * and frees the descriptor on destruction. OwnedBy and PipeClientIs get a SID from an object's
 * owner field or from a pipe client's token and compare it through Is.
 */
#include "platform/windows/user_identity.h"

#include <cstdlib>

#include <aclapi.h>
#include <sddl.h>

namespace quorvane::windows_backend {

std::optional<UserSid> UserSid::OfProcess(DWORD& error)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        error = GetLastError();
        return std::nullopt;
    }
    auto user = OfToken(token);
    // The error is read before CloseHandle, so that call cannot overwrite the last error left by
    // OfToken.
    error = user ? ERROR_SUCCESS : GetLastError();
    CloseHandle(token);
    return user;
}

std::optional<UserSid> UserSid::OfToken(HANDLE token)
{
    DWORD size = 0;
    // This first call only asks for the size: with no buffer it reports the bytes needed in size,
    // and zero means the token could not be queried at all.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    if (size == 0)
        return std::nullopt;
    std::vector<BYTE> buffer(size);
    if (!GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
        return std::nullopt;
    // The SID points into buffer, which is freed on return, so it is checked and then copied into
    // bytes_ of exactly GetLengthSid bytes.
    const PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
    if (!IsValidSid(sid))
        return std::nullopt;
    UserSid user;
    user.bytes_.resize(GetLengthSid(sid));
    if (!CopySid(static_cast<DWORD>(user.bytes_.size()), user.bytes_.data(), sid))
        return std::nullopt;
    return user;
}

std::optional<UserSid> UserSid::FromText(const std::wstring& text)
{
    PSID sid = nullptr;
    // The system allocates this SID, so it is copied and then freed with LocalFree whether or not
    // the copy succeeded.
    if (!ConvertStringSidToSidW(text.c_str(), &sid))
        return std::nullopt;
    UserSid user;
    user.bytes_.resize(GetLengthSid(sid));
    const BOOL copied = CopySid(static_cast<DWORD>(user.bytes_.size()), user.bytes_.data(), sid);
    LocalFree(sid);
    return copied ? std::optional<UserSid>(std::move(user)) : std::nullopt;
}

bool UserSid::Is(PSID other) const { return other && IsValidSid(other) && EqualSid(Get(), other); }

std::wstring UserSid::Text() const
{
    wchar_t* text = nullptr;
    // An empty result is what OwnerOnlySecurity takes as an invalid SID.
    if (!ConvertSidToStringSidW(Get(), &text))
        return {};
    std::wstring result = text;
    LocalFree(text);
    return result;
}

OwnerOnlySecurity::OwnerOnlySecurity(const UserSid& user)
{
    // GA: all access; SY: the local system; P: no inherited entries.
    const std::wstring sid = user.Text();
    // For S-1-5-21-1-2-3 this gives O:S-1-5-21-1-2-3D:P(A;;GA;;;S-1-5-21-1-2-3)(A;;GA;;;SY): the
    // owner, then a protected list with two allow entries.
    const std::wstring sddl = L"O:" + sid + L"D:P(A;;GA;;;" + sid + L")(A;;GA;;;SY)";
    if (sid.empty() ||
        !ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor_, nullptr)) {
        // descriptor_ is reset so that Get returns null and the destructor frees nothing, and
        // error_ records why.
        error_ = sid.empty() ? ERROR_INVALID_SID : GetLastError();
        descriptor_ = nullptr;
        return;
    }
    attributes_.nLength = sizeof attributes_;
    attributes_.lpSecurityDescriptor = descriptor_;
    attributes_.bInheritHandle = FALSE;
}

OwnerOnlySecurity::~OwnerOnlySecurity()
{
    if (descriptor_)
        LocalFree(descriptor_);
}

bool OwnedBy(HANDLE object, const UserSid& user)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS)
        return false;
    // owner points into descriptor, so the comparison must come before descriptor is freed.
    const bool same = user.Is(owner);
    LocalFree(descriptor);
    return same;
}

bool PipeClientIs(HANDLE pipe, const UserSid& user)
{
    // This fails, among other cases, while nothing has yet been read from the pipe.
    if (!ImpersonateNamedPipeClient(pipe))
        return false;
    HANDLE token = nullptr;
    // As self: the client allows identification only, which is all we need.
    const BOOL opened = OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token);
    // A thread left in the client's context must not go on; the system's
    // advice is to end the process.
    if (!RevertToSelf())
        std::abort();
    // The check comes after reverting, so the thread never leaves this function in the client's
    // context.
    if (!opened)
        return false;
    const auto client = UserSid::OfToken(token);
    CloseHandle(token);
    // The token is already closed here, but client holds its own copy of the SID.
    return client && user.Is(client->Get());
}

} // namespace quorvane::windows_backend
