// The object store as the device program sees it.
#define CE_HOST_SIDE
#include "ce_store.h"
#include "harness/harness.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Gives each test a fresh device with a small known tree, and removes it afterwards. The Windows
// folder holds the three cases the ROM tests need: calc.exe is a ROM module, fonts.txt a plain ROM
// file and ram.txt an ordinary file. File sizes matter as well: the free space test adds them up,
// so a file added or resized here changes the sums expected there.
class Store : public ::testing::Test {
protected:
    TestDevice dev;
    void SetUp() override
    {
        CreateTestDevice(dev);
        AddFolder(dev, L"\\Windows");
        AddFile(dev, L"\\Windows\\calc.exe", "MZ");
        AddFile(dev, L"\\Windows\\fonts.txt", "rom text");
        AddFile(dev, L"\\Windows\\ram.txt", "ram");
        AddFolder(dev, L"\\My Documents\\Empty");
        AddFile(dev, L"\\My Documents\\a.txt", "hello");
        AddFolder(dev, L"\\Storage Card");
        AddFile(dev, L"\\Storage Card\\card.txt", std::string(1000, 'x'));
        // The last argument chooses the kind of ROM entry: true gives a module, false a plain
        // file. The entries take effect with CommitRom, which therefore comes last.
        AddRom(dev, L"\\Windows\\calc.exe", true);
        AddRom(dev, L"\\Windows\\fonts.txt", false);
        CommitRom(dev);
    }
    void TearDown() override { DestroyTestDevice(dev); }

    // Collects the names matching a pattern in a set, so tests do not depend on the order of
    // enumeration. The optional error receives the last error of the call that ended the search:
    // the first find if it failed, otherwise the final CeFindNextFileW. An empty result can come
    // from either way.
    static std::set<std::wstring> List(const wchar_t *pattern, DWORD *error = nullptr)
    {
        std::set<std::wstring> names;
        WIN32_FIND_DATAW d;
        HANDLE h = CeFindFirstFileW(pattern, &d);
        if (h == INVALID_HANDLE_VALUE) {
            if (error)
                *error = GetLastError();
            return names;
        }
        do
            names.insert(d.cFileName);
        while (CeFindNextFileW(h, &d));
        // Read before CeFindClose, which may set a last error of its own.
        if (error)
            *error = GetLastError();
        EXPECT_TRUE(CeFindClose(h));
        return names;
    }
    static DWORD Attrs(const wchar_t *path) { return CeGetFileAttributesW(path); }
    // Asks the host file system directly, past the store's own functions, so a test can tell a
    // real change from one the store merely reports. It is true for folders as well as files.
    bool HostExists(const wchar_t *path) { return GetFileAttributesW(HostPathOf(dev, path).c_str()) != INVALID_FILE_ATTRIBUTES; }
};

TEST_F(Store, MapsDevicePathsBothWays)
{
    wchar_t host[MAX_PATH * 2], back[MAX_PATH];
    ASSERT_TRUE(CeStoreHostPath(L"\\My Documents\\a.txt", host, ARRAYSIZE(host)));
    // The store returns the long-path form, while HostPathOf gives the plain path, so the prefix
    // is added for the comparison.
    EXPECT_EQ(std::wstring(L"\\\\?\\") + HostPathOf(dev, L"\\My Documents\\a.txt"), host);
    ASSERT_TRUE(CeStoreDevicePath(host, back, ARRAYSIZE(back)));
    EXPECT_STREQ(L"\\My Documents\\a.txt", back);

    // The root has no name after its backslash; it must come back as a single backslash and not as
    // an empty string.
    ASSERT_TRUE(CeStoreHostPath(L"\\", host, ARRAYSIZE(host)));
    ASSERT_TRUE(CeStoreDevicePath(host, back, ARRAYSIZE(back)));
    EXPECT_STREQ(L"\\", back);

    // Without the long-path prefix and with a trailing backslash, too.
    std::wstring plain = HostPathOf(dev, L"\\Windows") + L"\\";
    ASSERT_TRUE(CeStoreDevicePath(plain.c_str(), back, ARRAYSIZE(back)));
    EXPECT_STREQ(L"\\Windows", back);

    // A host path beside the image (same prefix, other folder) is no device path.
    std::wstring beside = dev.folder + L"\\storex\\a.txt";
    EXPECT_FALSE(CeStoreDevicePath(beside.c_str(), back, ARRAYSIZE(back)));
    EXPECT_FALSE(CeStoreDevicePath(L"C:\\windows\\win.ini", back, ARRAYSIZE(back)));

    // Eight characters cannot hold the result; the call must fail with an error and not hand back
    // a shortened path.
    wchar_t tiny[8];
    EXPECT_FALSE(CeStoreHostPath(L"\\My Documents\\a.txt", tiny, ARRAYSIZE(tiny)));
    EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
}

TEST_F(Store, RefusesPathsThatLeaveTheImage)
{
    AddFile(dev, L"\\..\\outside.txt", "x"); // a file beside the image that must stay unreachable
    // One backslash and 259 letters make 260 characters, one more than the longest usable path.
    std::wstring longPath = L"\\" + std::wstring(259, L'a');
    // A path that is already in host form must be refused too, even though it points at a file
    // inside the image.
    std::wstring hostForm = HostPathOf(dev, L"\\My Documents\\a.txt");
    struct {
        std::wstring path;
        DWORD error;
    } cases[] = {
        {L"\\..\\outside.txt", ERROR_INVALID_NAME},
        {L"\\My Documents\\..\\..\\outside.txt", ERROR_INVALID_NAME},
        {L"\\My Documents\\.\\a.txt", ERROR_INVALID_NAME},
        {L"C:\\windows\\win.ini", ERROR_INVALID_NAME},
        {L"\\C:\\windows", ERROR_INVALID_NAME},
        {hostForm, ERROR_INVALID_NAME},
        {L"\\\\server\\share\\a.txt", ERROR_INVALID_NAME},
        {L"My Documents\\a.txt", ERROR_INVALID_NAME},
        {L"/etc/passwd", ERROR_INVALID_NAME},
        {L"\\My Documents/../../outside.txt", ERROR_INVALID_NAME},
        {L"\\My Documents\\\\a.txt", ERROR_INVALID_NAME},
        {L"", ERROR_INVALID_NAME},
        {longPath, ERROR_FILENAME_EXCED_RANGE},
    };
    for (auto &c : cases) {
        // The trace message is a narrow stream, so the path is narrowed character by character,
        // which is enough for the ASCII paths in the table.
        SCOPED_TRACE(testing::Message() << "path: " << std::string(c.path.begin(), c.path.end()));
        // Clears the last error, so that a value left by the previous row cannot pass for this
        // row's result.
        SetLastError(0);
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, Attrs(c.path.c_str()));
        EXPECT_EQ(c.error, GetLastError());
        WIN32_FIND_DATAW d;
        EXPECT_EQ(INVALID_HANDLE_VALUE, CeFindFirstFileW(c.path.c_str(), &d));
        EXPECT_EQ(c.error, GetLastError());
        EXPECT_FALSE(CeDeleteFileW(c.path.c_str()));
        EXPECT_FALSE(CeCopyFileW(L"\\My Documents\\a.txt", c.path.c_str(), FALSE));
        EXPECT_FALSE(CeCreateDirectoryW(c.path.c_str(), nullptr));
        EXPECT_EQ(INVALID_HANDLE_VALUE,
                  CeCreateFileW(c.path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    }
    // The file still being there shows two things: the delete calls did not reach it, and the
    // refusals above were not just reports of a missing file.
    EXPECT_TRUE(GetFileAttributesW((dev.folder + L"\\outside.txt").c_str()) != INVALID_FILE_ATTRIBUTES);

    // 259 characters is the longest usable path.
    std::wstring longest = L"\\" + std::wstring(258, L'b');
    // No such file exists, so the query still fails. What counts is that the reason is no longer
    // the length: 1 + 258 = 259 characters pass that check.
    SetLastError(0);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, Attrs(longest.c_str()));
    EXPECT_NE((DWORD)ERROR_FILENAME_EXCED_RANGE, GetLastError());
}

TEST_F(Store, EnumeratesWithoutDotsAndWithTheHandheldsErrors)
{
    EXPECT_EQ((std::set<std::wstring>{L"Windows", L"My Documents", L"Storage Card"}), List(L"\\*"));
    // The pattern *.* must also match a name without a dot, here the folder Empty.
    EXPECT_EQ((std::set<std::wstring>{L"a.txt", L"Empty"}), List(L"\\My Documents\\*.*"));
    EXPECT_EQ((std::set<std::wstring>{L"fonts.txt", L"ram.txt"}), List(L"\\Windows\\*.txt"));

    DWORD error = 0;
    // An empty folder and a pattern without a match both give ERROR_NO_MORE_FILES, where the
    // desktop's FindFirstFileW reports ERROR_FILE_NOT_FOUND for a pattern without a match. A
    // missing folder, or a file used as a folder, gives ERROR_PATH_NOT_FOUND instead.
    EXPECT_TRUE(List(L"\\My Documents\\Empty\\*", &error).empty());
    EXPECT_EQ((DWORD)ERROR_NO_MORE_FILES, error);
    EXPECT_TRUE(List(L"\\Windows\\*.zzz", &error).empty());
    EXPECT_EQ((DWORD)ERROR_NO_MORE_FILES, error);
    EXPECT_TRUE(List(L"\\Missing\\*", &error).empty());
    EXPECT_EQ((DWORD)ERROR_PATH_NOT_FOUND, error);
    EXPECT_TRUE(List(L"\\My Documents\\a.txt\\*", &error).empty());
    EXPECT_EQ((DWORD)ERROR_PATH_NOT_FOUND, error);

    // The end of an enumeration is ERROR_NO_MORE_FILES too.
    List(L"\\Windows\\*", &error);
    EXPECT_EQ((DWORD)ERROR_NO_MORE_FILES, error);

    WIN32_FIND_DATAW d;
    EXPECT_FALSE(CeFindNextFileW(INVALID_HANDLE_VALUE, &d));
    EXPECT_FALSE(CeFindClose(INVALID_HANDLE_VALUE));
}

TEST_F(Store, MarksRomEntriesAndTheStorageCard)
{
    // Bits in set must be present and bits in clear must be absent; a bit named in neither column
    // is not checked. The second row spells the first path in other case, so the ROM lookup has to
    // ignore case. The temporary mark belongs to the card's folder itself and not to the files on
    // it.
    struct {
        const wchar_t *path;
        DWORD set, clear;
    } cases[] = {
        {L"\\Windows\\calc.exe", FILE_ATTRIBUTE_INROM | FILE_ATTRIBUTE_ROMMODULE, 0},
        {L"\\windows\\CALC.EXE", FILE_ATTRIBUTE_INROM | FILE_ATTRIBUTE_ROMMODULE, 0},
        {L"\\Windows\\fonts.txt", FILE_ATTRIBUTE_INROM, FILE_ATTRIBUTE_ROMMODULE},
        {L"\\Windows\\ram.txt", 0, FILE_ATTRIBUTE_INROM | FILE_ATTRIBUTE_ROMMODULE},
        {L"\\Windows", FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_INROM | FILE_ATTRIBUTE_TEMPORARY},
        {L"\\Storage Card", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY, FILE_ATTRIBUTE_INROM},
        {L"\\Storage Card\\card.txt", 0, FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_DIRECTORY},
        {L"\\", FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_TEMPORARY},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "attributes of " << c.path);
        DWORD a = Attrs(c.path);
        ASSERT_NE(INVALID_FILE_ATTRIBUTES, a);
        // Comparing with the whole of c.set demands every bit of it: for calc.exe, INROM without
        // ROMMODULE would fail.
        EXPECT_EQ(c.set, a & c.set);
        EXPECT_EQ(0u, a & c.clear);
    }
    // Enumeration reports the same marks.
    WIN32_FIND_DATAW d;
    HANDLE h = CeFindFirstFileW(L"\\Windows\\calc.exe", &d);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    EXPECT_EQ((DWORD)(FILE_ATTRIBUTE_INROM | FILE_ATTRIBUTE_ROMMODULE),
              d.dwFileAttributes & (FILE_ATTRIBUTE_INROM | FILE_ATTRIBUTE_ROMMODULE));
    CeFindClose(h);
    // In the fixture's root this pattern matches just the card's folder, so the first result is
    // the one to examine.
    h = CeFindFirstFileW(L"\\Storage*", &d);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    EXPECT_TRUE(d.dwFileAttributes & FILE_ATTRIBUTE_TEMPORARY);
    CeFindClose(h);
}

TEST_F(Store, RefusesEveryChangeToRom)
{
    AddFolder(dev, L"\\Temp");
    // Each row holds a call to be refused, and the loop expects the same outcome from all of them:
    // FALSE with ERROR_ACCESS_DENIED. The card's folder is in the table too: although it is not
    // ROM, it can be neither moved nor removed.
    struct {
        const char *what;
        std::function<BOOL()> change;
    } cases[] = {
        {"delete", [] { return CeDeleteFileW(L"\\Windows\\calc.exe"); }},
        {"move", [] { return CeMoveFileW(L"\\Windows\\calc.exe", L"\\Temp\\calc.exe"); }},
        {"rename", [] { return CeMoveFileW(L"\\Windows\\fonts.txt", L"\\Windows\\f.txt"); }},
        {"attributes", [] { return CeSetFileAttributesW(L"\\Windows\\fonts.txt", FILE_ATTRIBUTE_HIDDEN); }},
        {"overwrite by copy", [] { return CeCopyFileW(L"\\My Documents\\a.txt", L"\\Windows\\fonts.txt", FALSE); }},
        {"overwrite by open", [] {
             // Nothing is written, so the refusal has to come from the open itself, on account of
             // GENERIC_WRITE.
             HANDLE h = CeCreateFileW(L"\\Windows\\fonts.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
             if (h != INVALID_HANDLE_VALUE)
                 CloseHandle(h);
             // Turns the handle into the success value the table expects, so a refused open counts
             // as FALSE like the other calls.
             return (BOOL)(h != INVALID_HANDLE_VALUE);
         }},
        {"move the folder holding ROM", [] { return CeMoveFileW(L"\\Windows", L"\\Win2"); }},
        {"move the card", [] { return CeMoveFileW(L"\\Storage Card", L"\\Card"); }},
        {"remove the card", [] { return CeRemoveDirectoryW(L"\\Storage Card"); }},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        SetLastError(0);
        EXPECT_FALSE(c.change());
        EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
    }
    // A call could report failure and still have changed something, so the host's files are
    // checked as well, both the sources and the targets.
    EXPECT_TRUE(HostExists(L"\\Windows\\calc.exe"));
    EXPECT_TRUE(HostExists(L"\\Windows\\fonts.txt"));
    EXPECT_FALSE(HostExists(L"\\Temp\\calc.exe"));
    EXPECT_FALSE(HostExists(L"\\Win2"));
    EXPECT_EQ(0u, Attrs(L"\\Windows\\fonts.txt") & FILE_ATTRIBUTE_HIDDEN);

    // Reading and copying out of ROM is allowed.
    EXPECT_TRUE(CeCopyFileW(L"\\Windows\\fonts.txt", L"\\Temp\\fonts.txt", TRUE));
    // Being in ROM belongs to the listed path and not to the contents, so the copy is an ordinary
    // file.
    EXPECT_EQ(0u, Attrs(L"\\Temp\\fonts.txt") & FILE_ATTRIBUTE_INROM);
    HANDLE h = CeCreateFileW(L"\\Windows\\fonts.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(INVALID_HANDLE_VALUE, h);
    CloseHandle(h);
}

TEST_F(Store, FileFunctionsWorkOnOrdinaryEntries)
{
    EXPECT_TRUE(CeCreateDirectoryW(L"\\My Documents\\New", nullptr));
    // The same call twice: the second must fail with ERROR_ALREADY_EXISTS and not pass quietly
    // over the existing folder.
    EXPECT_FALSE(CeCreateDirectoryW(L"\\My Documents\\New", nullptr));
    EXPECT_EQ((DWORD)ERROR_ALREADY_EXISTS, GetLastError());

    EXPECT_TRUE(CeCopyFileW(L"\\My Documents\\a.txt", L"\\My Documents\\New\\b.txt", TRUE));
    // The last argument TRUE means fail if the target exists, and b.txt was made by the call
    // above.
    EXPECT_FALSE(CeCopyFileW(L"\\My Documents\\a.txt", L"\\My Documents\\New\\b.txt", TRUE));
    EXPECT_EQ((DWORD)ERROR_FILE_EXISTS, GetLastError());
    EXPECT_FALSE(CeCopyFileW(L"\\My Documents\\none.txt", L"\\My Documents\\New\\c.txt", FALSE));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());

    EXPECT_TRUE(CeMoveFileW(L"\\My Documents\\New\\b.txt", L"\\My Documents\\c.txt"));
    EXPECT_TRUE(HostExists(L"\\My Documents\\c.txt"));
    EXPECT_FALSE(HostExists(L"\\My Documents\\New\\b.txt"));
    // A folder cannot be moved into a folder below itself.
    EXPECT_FALSE(CeMoveFileW(L"\\My Documents", L"\\My Documents\\New\\Inside"));

    // Moving a folder between the store and the card (another volume on a handheld) works.
    EXPECT_TRUE(CeMoveFileW(L"\\My Documents\\New", L"\\Storage Card\\New"));
    EXPECT_TRUE(HostExists(L"\\Storage Card\\New"));

    // The folder still holds a.txt, c.txt and Empty, and a folder with entries must not be
    // removed. Empty goes in the next call because nothing is in it.
    EXPECT_FALSE(CeRemoveDirectoryW(L"\\My Documents"));
    EXPECT_TRUE(CeRemoveDirectoryW(L"\\My Documents\\Empty"));
    EXPECT_TRUE(CeDeleteFileW(L"\\My Documents\\c.txt"));
    EXPECT_FALSE(CeDeleteFileW(L"\\My Documents\\c.txt"));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
}

TEST_F(Store, OrdinaryAttributesAreRealAndPersist)
{
    const DWORD four = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
    // INROM is passed along with the four real attributes to show that a program cannot mark a
    // file as ROM: the next check finds the four set and INROM absent.
    ASSERT_TRUE(CeSetFileAttributesW(L"\\My Documents\\a.txt", four | FILE_ATTRIBUTE_INROM));
    EXPECT_EQ(four, Attrs(L"\\My Documents\\a.txt") & (four | FILE_ATTRIBUTE_INROM));
    EXPECT_FALSE(CeDeleteFileW(L"\\My Documents\\a.txt")); // read-only
    // Another look from a fresh load of the device sees the same.
    ASSERT_TRUE(CeStoreSetDevice(dev.folder.c_str()));
    EXPECT_EQ(four, Attrs(L"\\My Documents\\a.txt") & four);
    // Setting 0 clears all four bits, read-only among them, which is what lets the delete below
    // succeed.
    ASSERT_TRUE(CeSetFileAttributesW(L"\\My Documents\\a.txt", 0));
    EXPECT_EQ(0u, Attrs(L"\\My Documents\\a.txt") & four);
    EXPECT_TRUE(CeDeleteFileW(L"\\My Documents\\a.txt"));
}

TEST_F(Store, ArchiveBitFollowsTheEntry)
{
    // Ask this about existing paths: INVALID_FILE_ATTRIBUTES has all its bits set, so a missing
    // entry would read as archived.
    auto archived = [](const wchar_t *p) { return (CeGetFileAttributesW(p) & FILE_ATTRIBUTE_ARCHIVE) != 0; };
    // Sets the two entries opposite to each other, the file without the bit and the folder with
    // it. Later steps can then tell a carried bit from a default one.
    ASSERT_TRUE(CeSetFileAttributesW(L"\\My Documents\\a.txt", FILE_ATTRIBUTE_NORMAL));
    ASSERT_TRUE(CeSetFileAttributesW(L"\\My Documents\\Empty", FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_FALSE(archived(L"\\My Documents\\a.txt"));
    EXPECT_TRUE(archived(L"\\My Documents\\Empty"));
    EXPECT_FALSE(archived(L"\\Windows"));

    // Enumeration agrees, and so does the next session on this device.
    WIN32_FIND_DATAW d;
    HANDLE h = CeFindFirstFileW(L"\\My Documents\\a.txt", &d);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    EXPECT_EQ(0u, d.dwFileAttributes & FILE_ATTRIBUTE_ARCHIVE);
    CeFindClose(h);
    // Selecting the same device folder again stands for a new session, so the cleared bit has to
    // come from what was saved with the device.
    ASSERT_TRUE(CeStoreSetDevice(dev.folder.c_str()));
    EXPECT_FALSE(archived(L"\\My Documents\\a.txt"));

    // A copy takes the source's bit; a move carries it, the folder's entries with it.
    ASSERT_TRUE(CeCopyFileW(L"\\My Documents\\a.txt", L"\\My Documents\\Empty\\copy.txt", TRUE));
    EXPECT_FALSE(archived(L"\\My Documents\\Empty\\copy.txt"));
    // The folder is archived and the file in it is not, so both states must arrive under the new
    // path.
    ASSERT_TRUE(CeMoveFileW(L"\\My Documents\\Empty", L"\\Moved"));
    EXPECT_TRUE(archived(L"\\Moved"));
    EXPECT_FALSE(archived(L"\\Moved\\copy.txt"));

    // Writing a file archives it again; a new entry of an old name starts afresh.
    HANDLE w = CeCreateFileW(L"\\Moved\\copy.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, w);
    CloseHandle(w);
    EXPECT_TRUE(archived(L"\\Moved\\copy.txt"));
    // This a.txt had its bit cleared above. The new file of the same name must not inherit that,
    // so the saved state has to go with the deleted entry.
    ASSERT_TRUE(CeDeleteFileW(L"\\My Documents\\a.txt"));
    AddFile(dev, L"\\My Documents\\a.txt", "new");
    EXPECT_TRUE(archived(L"\\My Documents\\a.txt"));
}

TEST_F(Store, ARenameThatChangesOnlyTheCaseRenames)
{
    // Clears the archive bit first, because a newly made file has it set; a rename that lost the
    // bit's state would show up as archived.
    ASSERT_TRUE(CeSetFileAttributesW(L"\\My Documents\\a.txt", FILE_ATTRIBUTE_NORMAL));
    // A file and a folder, each only in other case; the archive bit stays with the entry.
    ASSERT_TRUE(CeMoveFileW(L"\\My Documents\\a.txt", L"\\My Documents\\A.TXT"));
    ASSERT_TRUE(CeMoveFileW(L"\\My Documents\\Empty", L"\\My Documents\\EMPTY"));
    // The set compares names exactly, so a name left in its old case would fail here although path
    // lookup ignores case.
    EXPECT_EQ(List(L"\\My Documents\\*.*"), (std::set<std::wstring>{L"A.TXT", L"EMPTY"}));
    EXPECT_EQ(0u, Attrs(L"\\My Documents\\A.TXT") & FILE_ATTRIBUTE_ARCHIVE);
    ASSERT_TRUE(CeStoreSetDevice(dev.folder.c_str()));
    EXPECT_EQ(0u, Attrs(L"\\My Documents\\a.txt") & FILE_ATTRIBUTE_ARCHIVE) << "the bit survives a new session";
}

TEST_F(Store, StorageCardHasItsOwnFreeSpace)
{
    // Capacities are given in the device's configuration as decimal text, in bytes.
    SetDeviceConfig(dev, L"Card", L"Capacity", L"65536");
    SetDeviceConfig(dev, L"Store", L"Capacity", L"1048576");
    ULARGE_INTEGER avail, total, freeBytes;
    ASSERT_TRUE(CeGetDiskFreeSpaceExW(L"\\Storage Card", &avail, &total, &freeBytes));
    EXPECT_EQ(65536u, total.QuadPart);
    // The one file on the card is card.txt with 1000 bytes, which leaves 65536 - 1000 = 64536.
    EXPECT_EQ(65536u - 1000u, freeBytes.QuadPart);
    EXPECT_EQ(freeBytes.QuadPart, avail.QuadPart);

    ASSERT_TRUE(CeGetDiskFreeSpaceExW(L"\\My Documents", &avail, &total, &freeBytes));
    EXPECT_EQ(1048576u, total.QuadPart);
    // The store's use counts every file outside the card: 2 + 8 + 3 + 5 bytes.
    EXPECT_EQ(1048576u - 18u, freeBytes.QuadPart);

    // Without a configured capacity the card reports its host file system.
    SetDeviceConfig(dev, L"Card", L"Capacity", nullptr);
    ASSERT_TRUE(CeGetDiskFreeSpaceExW(L"\\Storage Card\\", &avail, &total, &freeBytes));
    EXPECT_GT(total.QuadPart, 65536u);

    // A missing folder and a host path are both refused, so neither gets the figures of the host's
    // drive.
    EXPECT_FALSE(CeGetDiskFreeSpaceExW(L"\\Missing", &avail, &total, &freeBytes));
    EXPECT_FALSE(CeGetDiskFreeSpaceExW(L"C:\\", &avail, &total, &freeBytes));
}

TEST(StoreWithoutDevice, RefusesEverything)
{
    // Selects no device. The selection outlives a test, so it is cleared here and not assumed to
    // be clear.
    CeStoreSetDevice(nullptr);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, CeGetFileAttributesW(L"\\Windows"));
    WIN32_FIND_DATAW d;
    EXPECT_EQ(INVALID_HANDLE_VALUE, CeFindFirstFileW(L"\\*", &d));
    // This device is never created, so there is nothing to destroy at the end.
    TestDevice none;
    none.folder = L"C:\\no-such-device-folder";
    EXPECT_FALSE(CeStoreSetDevice(none.folder.c_str()));
}

TEST(StoreRomList, SkipsDamagedLines)
{
    TestDevice dev;
    CreateTestDevice(dev);
    AddFile(dev, L"\\a.exe", "MZ");
    AddFile(dev, L"\\b.txt", "b");
    // Writes the list's text directly, to get lines in it that should not count. Of the six, just
    // the second is a usable entry; the others are a comment, an unknown kind, a path without a
    // leading backslash, a kind without a path and an empty line.
    dev.rom = L"# comment\r\nmodule \\a.exe\r\nbogus \\b.txt\r\nfile ..\\..\\etc\r\nfile\r\n\r\n";
    CommitRom(dev);
    EXPECT_EQ((DWORD)(FILE_ATTRIBUTE_INROM | FILE_ATTRIBUTE_ROMMODULE), CeStoreRomFlags(L"\\a.exe"));
    // The file exists and the list names it, so 0 shows that the unknown kind made its line be
    // skipped.
    EXPECT_EQ(0u, CeStoreRomFlags(L"\\b.txt"));
    DestroyTestDevice(dev);
}

} // namespace
