// The registry operations under the options key.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "harness/harness.h"
#include "shell/registry.h"
#include "shell/settings.h"

namespace {

// Checks the thin registry layer by comparing it with direct registry calls: what it writes is
// read back raw, and what it reads is planted raw. All tests work on this one key under
// HKEY_CURRENT_USER, which the main window tests use too. The fixture therefore holds the shared
// lock for the whole test and deletes the key before and after it.
const wchar_t *Key = L"Software\\Halbrook\\Ostrel";

class RegistryTest : public ::testing::Test {
protected:
    HANDLE lock = nullptr;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TakeMainWindowLock(lock)); // the key is shared with every main window test
        // Removes what an earlier run may have left, so that each test begins without the key.
        DeleteRegistryTree(Key);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp failed. Without the lock the key may belong to another
        // test process and must not be deleted.
        if (!lock)
            return;
        // The key goes before the lock, or the next holder could find it or lose its own.
        DeleteRegistryTree(Key);
        ReleaseMainWindowLock(lock);
    }

    // Raw value as the registry holds it: type, bytes.
    static bool RawValue(const wchar_t *name, DWORD &type, std::vector<BYTE> &bytes)
    {
        HKEY key;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, Key, 0, KEY_READ, &key))
            return false;
        DWORD size = 0;
        // Called without a buffer, the query reports only the type and the size in bytes.
        LONG status = RegQueryValueExW(key, name, nullptr, &type, nullptr, &size);
        bytes.resize(size);
        // A value of zero bytes needs no second query and still counts as found.
        if (!status && size)
            status = RegQueryValueExW(key, name, nullptr, &type, bytes.data(), &size);
        RegCloseKey(key);
        return status == ERROR_SUCCESS;
    }

    // Stores any type and length, including text without a terminator, which WriteStringValue
    // would not produce. It returns void because the ASSERT macros need that, and a failure leaves
    // only this helper.
    static void PutRaw(const wchar_t *name, DWORD type, const void *data, DWORD size)
    {
        HKEY key;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, Key, 0, nullptr, 0, KEY_ALL_ACCESS,
                                                 nullptr, &key, nullptr));
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, name, 0, type, (const BYTE *)data, size));
        RegCloseKey(key);
    }
};

TEST_F(RegistryTest, OpenOrCreateKeyCreatesTheMissingKeyUnderTheCurrentUser)
{
    HKEY probe;
    // Makes sure the key is really missing, so that the next call has to create it.
    ASSERT_NE(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, Key, 0, KEY_READ, &probe));

    HKEY key = OpenOrCreateKey(nullptr, Key); // none means HKEY_CURRENT_USER
    ASSERT_NE(nullptr, key);
    EXPECT_EQ(1, WriteStringValue(key, L"saf", L"1"));
    EXPECT_EQ(1, CloseKey(key));

    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, Key, 0, KEY_READ, &probe));
    RegCloseKey(probe);

    key = OpenOrCreateKey(HKEY_CURRENT_USER, Key); // opens the existing key
    ASSERT_NE(nullptr, key);
    wchar_t text[260] = L"";
    EXPECT_EQ(1, ReadStringValue(key, L"saf", text));
    EXPECT_STREQ(L"1", text);
    EXPECT_EQ(1, CloseKey(key));
}

TEST_F(RegistryTest, WritesRegSzWithTheTerminatorCounted)
{
    HKEY key = OpenOrCreateKey(nullptr, Key);
    ASSERT_NE(nullptr, key);
    EXPECT_EQ(1, WriteStringValue(key, L"FileSize", L"0"));
    EXPECT_EQ(1, WriteStringValue(key, L"Empty", L""));
    CloseKey(key);

    DWORD type = 0;
    std::vector<BYTE> bytes;
    ASSERT_TRUE(RawValue(L"FileSize", type, bytes));
    EXPECT_EQ((DWORD)REG_SZ, type);
    ASSERT_EQ(4u, bytes.size()); // "0" and its terminator
    EXPECT_EQ(0, memcmp(bytes.data(), L"0", 4));
    ASSERT_TRUE(RawValue(L"Empty", type, bytes));
    // An empty string is stored as its terminator alone, one 2-byte character.
    EXPECT_EQ(2u, bytes.size());
}

TEST_F(RegistryTest, MissingValueLeavesTheBufferUntouched)
{
    HKEY key = OpenOrCreateKey(nullptr, Key);
    ASSERT_NE(nullptr, key);
    wchar_t text[260] = L"unchanged";
    EXPECT_EQ(0, ReadStringValue(key, L"hrom", text));
    EXPECT_STREQ(L"unchanged", text);
    CloseKey(key);
}

TEST_F(RegistryTest, ReadsAnyTypeAndTerminatesWhatTheRegistryHolds)
{
    // Stored without a terminator, of another type, and exactly as large as the read buffer.
    PutRaw(L"NoTerminator", REG_BINARY, L"ab", 4);
    // The bytes are 31 00 00 00 in memory, so the text ends itself after one character.
    DWORD number = 0x31; // L"1" in its first two bytes
    PutRaw(L"Number", REG_DWORD, &number, sizeof(number));
    // 260 characters of 2 bytes are exactly the 520 bytes stored below.
    std::wstring full(260, L'x');
    PutRaw(L"Full", REG_BINARY, full.data(), 520);
    std::wstring tooLong(300, L'y');
    // 301 characters with the terminator make 602 bytes, more than the 520 that the reader
    // accepts.
    PutRaw(L"TooLong", REG_SZ, tooLong.c_str(), (DWORD)(2 * (tooLong.size() + 1)));

    HKEY key = OpenOrCreateKey(nullptr, Key);
    ASSERT_NE(nullptr, key);
    wchar_t text[260];
    EXPECT_EQ(1, ReadStringValue(key, L"NoTerminator", text));
    EXPECT_STREQ(L"ab", text);
    EXPECT_EQ(1, ReadStringValue(key, L"Number", text));
    EXPECT_STREQ(L"1", text);

    // A 520-byte value without terminator: the output stays terminated inside its 260 characters.
    wchar_t guarded[262];
    // Two marker characters behind the 260 show whether the reader writes past its output.
    guarded[260] = L'G';
    guarded[261] = L'G';
    EXPECT_EQ(1, ReadStringValue(key, L"Full", guarded));
    // The terminator takes the place of the last character, so 259 of the 260 remain.
    EXPECT_EQ(259u, wcslen(guarded));
    EXPECT_EQ(L'G', guarded[260]);

    // Larger than the read buffer: not read.
    StringCchCopyW(text, 260, L"kept");
    EXPECT_EQ(0, ReadStringValue(key, L"TooLong", text));
    EXPECT_STREQ(L"kept", text);
    CloseKey(key);
}

TEST_F(RegistryTest, DeleteUserKeyRemovesTheKey)
{
    HKEY key = OpenOrCreateKey(nullptr, Key);
    ASSERT_NE(nullptr, key);
    CloseKey(key);
    DeleteUserKey(Key);
    HKEY probe;
    // The handle was closed first, so a successful open here could only mean that the key still
    // exists.
    EXPECT_NE(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, Key, 0, KEY_READ, &probe));
}

} // namespace
