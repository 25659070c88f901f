// Handheld shortcut files written and read back, damaged ones refused.
#include "shell_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes shortcuts with SHCreateShortcut and reads them back, as raw bytes through Bytes and as
// targets through SHGetShortcutTarget. A shortcut file is the target's length in decimal, a '#',
// and then the target. The fixture makes a new test device for each test and removes it
// afterwards, so tests can reuse file names. Damaged files are laid down with AddFile, since the
// writer would not produce them.
struct ShortcutTest : ::testing::Test {
    TestDevice device;
    void SetUp() override
    {
        CreateTestDevice(device);
        AddFolder(device, L"\\Windows\\Start Menu");
    }
    void TearDown() override { DestroyTestDevice(device); }

    // Reads the whole file in chunks until a read fails or brings nothing. A file that cannot be
    // opened gives "(missing)", which keeps it apart from an empty one.
    std::string Bytes(const std::wstring &devicePath)
    {
        std::string bytes;
        HANDLE h = CreateFileW(devicePath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return "(missing)";
        char chunk[1024];
        DWORD got = 0;
        while (ReadFile(h, chunk, sizeof chunk, &got, nullptr) && got)
            bytes.append(chunk, got);
        CloseHandle(h);
        return bytes;
    }
};

TEST_F(ShortcutTest, WritesTheHandheldFormat)
{
    ASSERT_TRUE(SHCreateShortcut(L"\\Windows\\Start Menu\\Web.lnk", L"\"\\Windows\\iexplore.exe\""));
    // The count includes the quotes: 21 characters of path and 2 quotes make 23.
    EXPECT_EQ("23#\"\\Windows\\iexplore.exe\"", Bytes(L"\\Windows\\Start Menu\\Web.lnk"));
}

TEST_F(ShortcutTest, TargetsComeBackAsWritten)
{
    const wchar_t *targets[] = {
        L"\"\\Windows\\iexplore.exe\"",
        L"\\My Documents",
        L"\"\\My Documents\\Report (final).doc\"",
        L"\"\\Program Files\\Tool\\tool.exe\" -open \"a b.txt\"",
        L"\\My Documents\\caf\u00e9 \u65e5\u672c.txt", // beyond the ANSI code page
        L"#",
    };
    // The last target is the separator itself, so the reader has to split at the first '#' and
    // take the rest by count.
    for (const wchar_t *target : targets) {
        ASSERT_TRUE(SHCreateShortcut(L"\\Windows\\Start Menu\\S.lnk", target)) << target;
        // Starts as "x" so that a call which left the buffer alone would not pass for a result.
        wchar_t back[MAX_PATH] = L"x";
        ASSERT_TRUE(SHGetShortcutTarget(L"\\Windows\\Start Menu\\S.lnk", back, MAX_PATH)) << target;
        EXPECT_STREQ(target, back);
    }
}

TEST_F(ShortcutTest, ReplacesAnExistingShortcut)
{
    ASSERT_TRUE(SHCreateShortcut(L"\\Windows\\Start Menu\\S.lnk", L"\\A very long first target name"));
    ASSERT_TRUE(SHCreateShortcut(L"\\Windows\\Start Menu\\S.lnk", L"\\B"));
    // The second target is much shorter than the first, so bytes left over from the old file would
    // show here.
    EXPECT_EQ("2#\\B", Bytes(L"\\Windows\\Start Menu\\S.lnk"));
}

TEST_F(ShortcutTest, TargetLengthLimit)
{
    // One backslash and 258 letters make 259 characters, which with the ending zero just fill
    // MAX_PATH (260).
    std::wstring longest = L"\\" + std::wstring(MAX_PATH - 2, L'a'); // 259 characters
    EXPECT_TRUE(SHCreateShortcut(L"\\Windows\\Start Menu\\Long.lnk", longest.c_str()));
    wchar_t back[MAX_PATH];
    ASSERT_TRUE(SHGetShortcutTarget(L"\\Windows\\Start Menu\\Long.lnk", back, MAX_PATH));
    EXPECT_EQ(longest, back);

    std::wstring tooLong = longest + L"a";
    EXPECT_FALSE(SHCreateShortcut(L"\\Windows\\Start Menu\\TooLong.lnk", tooLong.c_str()));
    // A refused target must not leave a file behind.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"\\Windows\\Start Menu\\TooLong.lnk"));
    EXPECT_FALSE(SHCreateShortcut(L"\\Windows\\Start Menu\\Empty.lnk", L""));
    EXPECT_FALSE(SHCreateShortcut(L"\\No Such Folder\\S.lnk", L"\\Windows"));
}

TEST_F(ShortcutTest, TargetMustFitTheBuffer)
{
    ASSERT_TRUE(SHCreateShortcut(L"\\S.lnk", L"\\Windows\\pword.exe"));
    wchar_t small[10] = L"unchanged";
    EXPECT_FALSE(SHGetShortcutTarget(L"\\S.lnk", small, ARRAYSIZE(small)));
    // The target needs 19 places and finds 10. On refusal the buffer is emptied, neither left as
    // it was nor filled with a cut path.
    EXPECT_STREQ(L"", small);
    wchar_t exact[19];
    EXPECT_TRUE(SHGetShortcutTarget(L"\\S.lnk", exact, ARRAYSIZE(exact))); // 18 characters and the end
    EXPECT_FALSE(SHGetShortcutTarget(L"\\S.lnk", exact, 0));
}

TEST_F(ShortcutTest, DamagedOrEmptyFilesAreRefused)
{
    struct Case {
        const char *what;
        // A std::string, so that a zero byte can be part of the contents: that case gives its
        // length of 6 itself, and its count of 3 takes in the zero.
        std::string bytes;
        const wchar_t *target; // nullptr: refused
    } cases[] = {
        {"empty", "", nullptr},
        {"no count", "#\\Windows", nullptr},
        {"no #", "12\\Windows\\a.exe", nullptr},
        {"text only", "hello", nullptr},
        {"count longer than the text", "40#\\Windows", nullptr},
        {"count of nothing", "0#", nullptr},
        {"count beyond the limit", "999#\\Windows", nullptr},
        {"a zero byte in the target", std::string("3#\\a\0b", 6), nullptr},
        {"line end after the target", "8#\\Windows\r\n", L"\\Windows"},
        {"more after the counted text", "3#\\abcdef", L"\\ab"},
    };
    // The count decides what is read: 40 with only 8 characters behind it is refused, while 3
    // before "\abcdef" gives "\ab" and leaves the rest.
    for (const Case &c : cases) {
        AddFile(device, L"\\Bad.lnk", c.bytes);
        wchar_t back[MAX_PATH] = L"x";
        BOOL ok = SHGetShortcutTarget(L"\\Bad.lnk", back, MAX_PATH);
        if (c.target) {
            EXPECT_TRUE(ok) << c.what;
            EXPECT_STREQ(c.target, back) << c.what;
        } else {
            EXPECT_FALSE(ok) << c.what;
            // "x" must have become an empty string, so a refusal clears the buffer here too.
            EXPECT_STREQ(L"", back) << c.what;
        }
    }
    wchar_t back[MAX_PATH];
    EXPECT_FALSE(SHGetShortcutTarget(L"\\Missing.lnk", back, MAX_PATH));
}

} // namespace
