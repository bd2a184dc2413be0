#include <cstdlib>

#include "platform/windows/wide_text.h"
#include "platform/windows/windows_backends.h"

namespace quorvane::windows_backend {
namespace {

// The folder's own security descriptor checked against the process's token,
// as the system will check it when a file is created there. Every failure
// counts as no access.
class SecurityDescriptorFolderAccess : public FolderAccess {
public:
    bool CanAccessFolder(const std::string& path, std::uint32_t desiredAccess) override
    {
        std::wstring widePath = Widen(path);
        // A drive's root comes without its separator ("E:"), which Windows
        // reads as the current folder on that drive.
        if (widePath.size() == 2 && widePath[1] == L':')
            widePath += L'\\';
        constexpr SECURITY_INFORMATION kWhat =
            OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;

        DWORD needed = 0;
        if (GetFileSecurityW(widePath.c_str(), kWhat, nullptr, 0, &needed) ||
            GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return false;
        auto* descriptor = static_cast<PSECURITY_DESCRIPTOR>(std::malloc(needed));
        if (!descriptor)
            return false;
        if (!GetFileSecurityW(widePath.c_str(), kWhat, descriptor, needed, &needed)) {
            std::free(descriptor);
            return false;
        }

        bool granted = false;
        HANDLE token = nullptr;
        if (OpenProcessToken(GetCurrentProcess(), TOKEN_READ | TOKEN_IMPERSONATE | TOKEN_DUPLICATE, &token)) {
            HANDLE impersonation = nullptr;
            if (DuplicateToken(token, SecurityImpersonation, &impersonation)) {
                GENERIC_MAPPING mapping{};
                mapping.GenericRead = FILE_GENERIC_READ;       // 0x120089
                mapping.GenericWrite = FILE_GENERIC_WRITE;     // 0x120116
                mapping.GenericExecute = FILE_GENERIC_EXECUTE; // 0x1200A0
                mapping.GenericAll = FILE_ALL_ACCESS;          // 0x1F01FF
                DWORD access = desiredAccess;
                MapGenericMask(&access, &mapping);

                // Room for the fixed part of a privilege set only; a check
                // that needs more fails, and that counts as no access.
                alignas(PRIVILEGE_SET) BYTE privilegeBuffer[20] = {};
                DWORD privilegeLength = sizeof privilegeBuffer;
                DWORD grantedAccess = 0;
                BOOL status = FALSE;
                if (AccessCheck(descriptor, impersonation, access, &mapping,
                                reinterpret_cast<PPRIVILEGE_SET>(privilegeBuffer), &privilegeLength, &grantedAccess,
                                &status))
                    granted = status == TRUE;
                CloseHandle(impersonation);
            }
            CloseHandle(token);
        }
        std::free(descriptor);
        return granted;
    }
};

} // namespace

std::unique_ptr<FolderAccess> CreateFolderAccess() { return std::make_unique<SecurityDescriptorFolderAccess>(); }

} // namespace quorvane::windows_backend
