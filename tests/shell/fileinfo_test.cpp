// SHGetFileInfo on device paths: type names of folders and of files with and without an
// association, icons, and paths that are not on the device.
#include "shell_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test gets its own device tree with one subfolder, one file whose extension is not
// registered here, and one whose extension is. Type-name checks go through TypeName; icon and
// display-name checks call SHGetFileInfo directly.
struct FileInfoTest : ::testing::Test {
    TestDevice device;
    // The prefix's classes are shared with tests running beside this one: names of our own.
    std::wstring ext = L".tnwk" + std::to_wstring(GetCurrentProcessId());
    std::wstring cls = L"tnwkfile" + std::to_wstring(GetCurrentProcessId());
    // Must stay declared after ext, since members are initialised in declaration order. In process
    // 1234 this gives \My Documents\known.tnwk1234.
    std::wstring known = L"\\My Documents\\known" + ext;

    void SetUp() override
    {
        CreateTestDevice(device);
        AddFolder(device, L"\\My Documents\\Sub");
        AddFile(device, L"\\My Documents\\plain.qqz", "x");
        AddFile(device, known, "x");
        RegisterType(ext.c_str(), cls.c_str(), L"Tarnwick Test Document");
    }
    void TearDown() override
    {
        UnregisterType(ext.c_str(), cls.c_str());
        DestroyTestDevice(device);
    }

    // A zero return becomes "(failed)", so a refusal can be compared like a type name and is not
    // mistaken for an empty one. The attributes count only when more carries
    // SHGFI_USEFILEATTRIBUTES.
    std::wstring TypeName(const wchar_t *path, DWORD attributes = 0, UINT more = 0)
    {
        SHFILEINFOW info = {};
        if (!SHGetFileInfo(path, attributes, &info, sizeof info, SHGFI_TYPENAME | more))
            return L"(failed)";
        return info.szTypeName;
    }
};

TEST_F(FileInfoTest, FoldersAreOfTypeFolder)
{
    EXPECT_EQ(L"Folder", TypeName(L"\\My Documents"));
    EXPECT_EQ(L"Folder", TypeName(L"\\My Documents\\Sub"));
    EXPECT_EQ(L"Folder", TypeName(L"\\"));
}

TEST_F(FileInfoTest, FilesTakeTheDesktopsTypeNames)
{
    EXPECT_EQ(L"Tarnwick Test Document", TypeName(known.c_str()));
    std::wstring plain = TypeName(L"\\My Documents\\plain.qqz");
    EXPECT_NE(L"Folder", plain);
    EXPECT_NE(L"(failed)", plain);
    // Lowered in place so that the search below finds the extension in whichever case the type
    // name spells it.
    CharLowerBuffW(&plain[0], (DWORD)plain.size());
    EXPECT_NE(std::wstring::npos, plain.find(L"qqz")) << "a type named for its extension";
}

TEST_F(FileInfoTest, WhatIsNotOnTheDeviceHasNoAnswer)
{
    EXPECT_EQ(L"(failed)", TypeName(L"\\My Documents\\missing.txt"));
    // Parent steps must not climb out of the device's root.
    EXPECT_EQ(L"(failed)", TypeName(L"\\..\\..\\outside"));
    SHFILEINFOW info = {};
    EXPECT_EQ(0u, SHGetFileInfo(nullptr, 0, &info, sizeof info, SHGFI_TYPENAME));
}

TEST_F(FileInfoTest, IconsOfFilesFoldersAndExtensions)
{
    struct Case {
        const wchar_t *path;
        DWORD attributes;
        UINT flags;
    } cases[] = {
        {known.c_str(), 0, SHGFI_ICON | SHGFI_SMALLICON},
        {L"\\My Documents", 0, SHGFI_ICON | SHGFI_SMALLICON},
        {L"\\", 0, SHGFI_ICON},
        {L".txt", FILE_ATTRIBUTE_NORMAL, SHGFI_ICON | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES},
    };
    for (const Case &c : cases) {
        SHFILEINFOW info = {};
        EXPECT_NE(0u, SHGetFileInfo(c.path, c.attributes, &info, sizeof info, c.flags)) << c.path;
        EXPECT_TRUE(info.hIcon) << c.path;
        // The caller owns an icon got with SHGFI_ICON. EXPECT_TRUE does not stop the loop, so a
        // missing icon still gets this far.
        if (info.hIcon)
            DestroyIcon(info.hIcon);
    }
}

TEST_F(FileInfoTest, ByAttributesAloneTheDiskIsNotNeeded)
{
    // SetUp makes no such path: the directory attribute alone has to give the answer.
    EXPECT_EQ(L"Folder", TypeName(L"\\Nowhere\\Thing", FILE_ATTRIBUTE_DIRECTORY, SHGFI_USEFILEATTRIBUTES));
    EXPECT_EQ(L"Tarnwick Test Document", TypeName(ext.c_str(), FILE_ATTRIBUTE_NORMAL, SHGFI_USEFILEATTRIBUTES));
}

TEST_F(FileInfoTest, DisplayNamesAreTheDevicesNames)
{
    SHFILEINFOW info = {};
    ASSERT_TRUE(SHGetFileInfo(known.c_str(), 0, &info, sizeof info, SHGFI_DISPLAYNAME));
    // The display name keeps its extension but loses the folder.
    EXPECT_EQ(L"known" + ext, info.szDisplayName);
    ASSERT_TRUE(SHGetFileInfo(L"\\", 0, &info, sizeof info, SHGFI_DISPLAYNAME));
    EXPECT_STREQ(L"My Device", info.szDisplayName);
}

} // namespace
