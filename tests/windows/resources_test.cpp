/*
 * Checks the resources linked into the test program: the version block's strings and fixed
 * numbers, the manifest's text and its effect on which common controls library the loader picks,
 * and the application icon at three sizes. Each test reads from the running module or its own
 * file, so no second process is needed.
 */
#include <string>
#include <vector>

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/windows/windows_backends.h"
#include "win_test_support.h"

// The test program links the same resources as quorvane.exe, so their
// content is checked here.
namespace quorvane::windows_backend {
namespace {

// Looks up one string of the version block under the fixed language-and-code-page table. A failed
// lookup or an empty value gives "(missing)", which no expected text equals, so the comparing test
// fails and prints it.
std::wstring VersionString(const std::vector<BYTE>& block, const wchar_t* name)
{
    void* text = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueW(block.data(), path.c_str(), &text, &length) || length == 0)
        return L"(missing)";
    return static_cast<const wchar_t*>(text);
}

TEST(WindowsResources, VersionBlockGivesVersion1400)
{
    const std::wstring exe = quorvane::testing::OwnExecutablePath();
    DWORD ignored = 0;
    // A size of 0 means the file has no version block, and the assert stops the test before an
    // empty buffer is used.
    const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, block.data()));
    EXPECT_EQ(VersionString(block, L"FileVersion"), L"1.4.0.0");
    EXPECT_EQ(VersionString(block, L"ProductVersion"), L"1.4.0.0");
    EXPECT_EQ(VersionString(block, L"ProductName"), L"Quorvane");

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // MAKELONG puts its second argument in the high word, giving high 1 and low 4, the 1.4 of the
    // strings; the low double word, 0, holds the last two parts.
    EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(MAKELONG(4, 1)));
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, static_cast<DWORD>(MAKELONG(4, 1)));
}

TEST(WindowsResources, ManifestAsksForCommonControls6AndNoElevation)
{
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_NE(found, nullptr);
    const char* data = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
    // The resource has no terminating null, so its length comes from SizeofResource.
    const std::string manifest(data, SizeofResource(nullptr, found));
    EXPECT_NE(manifest.find("<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"), std::string::npos);
    EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);

    // The loader honoured it: the common controls are redirected to version 6.
    ACTCTX_SECTION_KEYED_DATA redirection{};
    redirection.cbSize = sizeof redirection;
    EXPECT_TRUE(FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, L"comctl32.dll",
                                         &redirection));
    HMODULE comctl = LoadLibraryW(L"comctl32.dll");
    ASSERT_NE(comctl, nullptr);
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(comctl, path, MAX_PATH);
    // Lower-cased so that the two searches below match whatever case the side-by-side folder's
    // name has on disk.
    CharLowerW(path);
    const std::wstring loaded = path;
    EXPECT_NE(loaded.find(L"microsoft.windows.common-controls_"), std::wstring::npos) << loaded;
    EXPECT_NE(loaded.find(L"_6.0."), std::wstring::npos) << loaded;
    FreeLibrary(comctl);
}

TEST(WindowsResources, IconLoadsAtTheSizesThatWindowsShows)
{
    // Each size is loaded separately from icon 1 of the running module, and each handle that loads
    // is destroyed after the check.
    for (int size : {16, 32, 48}) {
        HICON icon = static_cast<HICON>(
            LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
        EXPECT_NE(icon, nullptr) << size;
        if (icon)
            DestroyIcon(icon);
    }
}

} // namespace
} // namespace quorvane::windows_backend
