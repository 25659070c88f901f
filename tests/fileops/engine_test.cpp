// The file operation engine on small devices: copies, merges, moves with their retry, deletions,
// ROM entries, and the walks' limits (own sub-tree, paths at the 259-character edge).
#include "harness/harness.h"

#include "fileops/engine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Engine : public ::testing::Test {
protected:
    TestDevice dev;
    void SetUp() override { CreateTestDevice(dev); }
    void TearDown() override { DestroyTestDevice(dev); }

    // Entries are read and written through the object store, as the program sees them.
    static bool Exists(const std::wstring &path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
    static DWORD Attributes(const std::wstring &path) { return GetFileAttributesW(path.c_str()); }
    static std::string Read(const std::wstring &path)
    {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return "<missing>";
        std::string bytes;
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got)
            bytes.append(buffer, got);
        CloseHandle(file);
        return bytes;
    }
    // Writes a file through the store (paths beyond the host's 260 characters included).
    static void Write(const std::wstring &path, const std::string &bytes)
    {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
        DWORD done = 0;
        WriteFile(file, bytes.data(), (DWORD)bytes.size(), &done, nullptr);
        CloseHandle(file);
    }
};

TEST_F(Engine, CopyOfAFileReportsAReplacedTargetWithError80)
{
    AddFile(dev, L"\\a.txt", "new");
    AddFile(dev, L"\\Docs\\a.txt", "old text");
    AddFolder(dev, L"\\Empty");

    EXPECT_EQ(CopyItem(L"\\a.txt", L"\\Empty\\a.txt"), 1);
    EXPECT_EQ(LastCopyError, 0u);
    EXPECT_EQ(Read(L"\\Empty\\a.txt"), "new");

    // The existing file is replaced without a question; the result and the error say so.
    EXPECT_EQ(CopyItem(L"\\a.txt", L"\\Docs\\a.txt"), 0);
    EXPECT_EQ(LastCopyError, (DWORD)ERROR_FILE_EXISTS);
    EXPECT_EQ(Read(L"\\Docs\\a.txt"), "new");
    EXPECT_EQ(LastCopyFailures, 0u);

    // Any other failure answers 1 and leaves the error.
    EXPECT_EQ(CopyItem(L"\\missing.txt", L"\\Empty\\m.txt"), 1);
    EXPECT_EQ(LastCopyError, (DWORD)ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(LastCopyFailures, 1u);
    EXPECT_FALSE(Exists(L"\\Empty\\m.txt"));
}

TEST_F(Engine, ACopyOntoItselfLeavesTheFileAsItWas)
{
    AddFile(dev, L"\\Docs\\Notes.txt", "keep these bytes");
    ASSERT_TRUE(SetFileAttributesW(L"\\Docs\\Notes.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY));
    DWORD before = Attributes(L"\\Docs\\Notes.txt");

    // Named in another case, as a user may type it: still the same file.
    EXPECT_EQ(CopyItem(L"\\Docs\\Notes.txt", L"\\DOCS\\notes.TXT"), 0);
    EXPECT_EQ(LastCopyError, (DWORD)ERROR_FILE_EXISTS);
    EXPECT_EQ(Read(L"\\Docs\\Notes.txt"), "keep these bytes");
    EXPECT_EQ(Attributes(L"\\Docs\\Notes.txt"), before);

    // A folder onto itself: nothing to do, nothing lost.
    EXPECT_EQ(CopyItem(L"\\Docs", L"\\Docs"), 1);
    EXPECT_EQ(Read(L"\\Docs\\Notes.txt"), "keep these bytes");
    EXPECT_EQ(LastCopyFailures, 0u);
}

TEST_F(Engine, AReplaceThatFailsIsAFailureNotAReplacement)
{
    AddFile(dev, L"\\a.txt", "new");
    AddFile(dev, L"\\Docs\\a.txt", "in use");
    AddFile(dev, L"\\Windows\\a.txt", "rom");
    AddRom(dev, L"\\Windows\\a.txt", false);
    CommitRom(dev);
    // Held open without sharing: the target exists, but the replacing copy is refused.
    HANDLE inUse = CreateFileW(L"\\Docs\\a.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(inUse, INVALID_HANDLE_VALUE);

    struct Case {
        const wchar_t *target;
        DWORD error;
    } cases[] = {{L"\\Docs\\a.txt", ERROR_SHARING_VIOLATION}, {L"\\Windows\\a.txt", ERROR_ACCESS_DENIED}};
    for (const Case &c : cases) {
        EXPECT_EQ(CopyItem(L"\\a.txt", c.target), 1) << c.target;
        EXPECT_EQ(LastCopyError, c.error) << c.target;
        EXPECT_EQ(LastCopyFailures, 1u) << c.target;
    }
    CloseHandle(inUse);
    EXPECT_EQ(Read(L"\\Docs\\a.txt"), "in use");
    EXPECT_EQ(Read(L"\\Windows\\a.txt"), "rom");
}

TEST_F(Engine, FolderCopiesMakeEmptyFoldersAndMergeIntoExistingOnes)
{
    AddFolder(dev, L"\\Empty");
    AddFile(dev, L"\\Src\\same.txt", "from source");
    AddFile(dev, L"\\Src\\new.txt", "n");
    AddFile(dev, L"\\Src\\Sub\\Deep\\d.txt", "d");
    AddFolder(dev, L"\\Src\\Sub\\Hollow");
    AddFile(dev, L"\\Dst\\Src\\same.txt", "old");
    AddFile(dev, L"\\Dst\\Src\\theirs.txt", "t");
    AddFile(dev, L"\\Dst\\Src\\Sub\\other.txt", "o");

    EXPECT_EQ(CopyItem(L"\\Empty", L"\\Copy of Empty"), 1);
    EXPECT_TRUE(Attributes(L"\\Copy of Empty") & FILE_ATTRIBUTE_DIRECTORY);
    WIN32_FIND_DATAW entry;
    EXPECT_EQ(FindFirstFileW(L"\\Copy of Empty\\*.*", &entry), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_FILES);

    EXPECT_EQ(CopyItem(L"\\Src", L"\\Dst\\Src"), 1);
    EXPECT_EQ(LastCopyFailures, 0u);
    EXPECT_EQ(Read(L"\\Dst\\Src\\same.txt"), "from source");
    EXPECT_EQ(Read(L"\\Dst\\Src\\new.txt"), "n");
    EXPECT_EQ(Read(L"\\Dst\\Src\\theirs.txt"), "t");
    EXPECT_EQ(Read(L"\\Dst\\Src\\Sub\\other.txt"), "o");
    EXPECT_EQ(Read(L"\\Dst\\Src\\Sub\\Deep\\d.txt"), "d");
    EXPECT_TRUE(Attributes(L"\\Dst\\Src\\Sub\\Hollow") & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(Read(L"\\Src\\same.txt"), "from source"); // a copy leaves the source
}

TEST_F(Engine, PathsInsideAFolderCompareByWholeComponentsIgnoringCase)
{
    struct Case {
        const wchar_t *path, *folder;
        bool inside;
    } cases[] = {
        {L"\\A", L"\\A", true},         {L"\\A\\B", L"\\A", true},    {L"\\a\\b\\c", L"\\A\\B", true},
        {L"\\AB", L"\\A", false},       {L"\\AB\\A", L"\\A", false},  {L"\\A", L"\\A\\B", false},
        {L"\\B\\A", L"\\A", false},     {L"\\Anything", L"\\", true}, {L"\\A\\", L"\\A", true},
        {L"\\A\\B", L"\\A\\", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsPathInTree(c.path, c.folder), c.inside) << c.path << " in " << c.folder;
}

TEST_F(Engine, AFolderIsNeverCopiedOrMovedIntoItsOwnSubTree)
{
    AddFile(dev, L"\\A\\a.txt", "a");
    AddFolder(dev, L"\\A\\B");
    AddFolder(dev, L"\\AB");

    EXPECT_EQ(CopyItem(L"\\A", L"\\a\\B\\A"), 1);
    EXPECT_EQ(LastCopyFailures, 1u);
    EXPECT_FALSE(Exists(L"\\A\\B\\A"));
    EXPECT_FALSE(MoveItem(L"\\A", L"\\A\\B\\A"));
    EXPECT_FALSE(MoveItem(L"\\A", L"\\A")); // a move onto itself would delete what it copied
    EXPECT_FALSE(Exists(L"\\A\\B\\A"));
    EXPECT_EQ(Read(L"\\A\\a.txt"), "a");

    // "\AB" is a neighbour, not a sub-folder.
    EXPECT_TRUE(MoveItem(L"\\A", L"\\AB\\A"));
    EXPECT_EQ(Read(L"\\AB\\A\\a.txt"), "a");
    EXPECT_TRUE(Attributes(L"\\AB\\A\\B") & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(Exists(L"\\A"));
}

TEST_F(Engine, AFolderIsNeverCopiedOrMovedOntoTheFolderThatHoldsIt)
{
    // \A\A onto \A: its sub-folder \A\A\A would be copied onto \A\A, the source itself,
    // replacing the source's own files before they are copied.
    AddFile(dev, L"\\A\\A\\x.txt", "outer");
    AddFile(dev, L"\\A\\A\\A\\x.txt", "inner");
    for (int move = 0; move < 2; ++move) {
        if (move)
            EXPECT_FALSE(MoveItem(L"\\A\\A", L"\\A"));
        else
            EXPECT_EQ(CopyItem(L"\\A\\A", L"\\A"), 1);
        EXPECT_EQ(Read(L"\\A\\A\\x.txt"), "outer") << move;
        EXPECT_EQ(Read(L"\\A\\A\\A\\x.txt"), "inner") << move;
        EXPECT_FALSE(Exists(L"\\A\\x.txt")) << move;
    }
    EXPECT_EQ(LastCopyFailures, 1u);
}

TEST_F(Engine, AnEntryWhosePathWouldPassTheLimitIsSkippedAndReported)
{
    // Target folder of 240 characters: its child "\" + name fits up to 259 characters.
    std::wstring deep = L"\\" + std::wstring(120, L'd') + L"\\" + std::wstring(119, L'e');
    ASSERT_EQ(deep.size(), 241u);
    ASSERT_TRUE(CreateDirectoryW(deep.substr(0, 121).c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr));
    std::wstring fits(17, L'f'), tooLong(18, L'g');       // 241 + 1 + 17 = 259, + 18 = 260
    AddFile(dev, L"\\Src\\" + fits, "fits");
    AddFile(dev, L"\\Src\\" + tooLong, "too long");
    AddFile(dev, L"\\Src\\short.txt", "s");

    EXPECT_EQ(CopyItem(L"\\Src", (deep + L"\\Src").c_str()), 1);
    // deep\Src is 245 characters: "fits" there is 263 long, too; only short.txt goes.
    EXPECT_EQ(LastCopyFailures, 2u);
    EXPECT_EQ(Read(deep + L"\\Src\\short.txt"), "s");

    // Straight into deep: 259 characters are copied, 260 are not built at all.
    EXPECT_EQ(CopyItem((L"\\Src\\" + fits).c_str(), (deep + L"\\" + fits).c_str()), 1);
    EXPECT_EQ(Read(deep + L"\\" + fits), "fits");
    EXPECT_EQ(CopyItem(L"\\Src", deep.c_str()), 1);
    EXPECT_EQ(LastCopyFailures, 1u);
    EXPECT_EQ(Read(deep + L"\\short.txt"), "s");

    // A move of such a tree moves what fits and leaves the rest with its folder.
    EXPECT_FALSE(MoveItem(L"\\Src", deep.c_str()));
    EXPECT_EQ(Read(L"\\Src\\" + tooLong), "too long");
    EXPECT_FALSE(Exists(L"\\Src\\short.txt"));

    // An empty folder too deep for its search pattern ("\*.*" passes 259) is still removed.
    std::wstring hollow = deep + L"\\" + std::wstring(14, L'h');
    ASSERT_EQ(hollow.size(), 256u);
    ASSERT_TRUE(CreateDirectoryW(hollow.c_str(), nullptr));
    EXPECT_FALSE(MoveItem(hollow.c_str(), L"\\Hollow"));
    EXPECT_TRUE(Exists(hollow)) << "a folder that cannot be searched is not moved";
    DeletePath(hollow.c_str(), TRUE);
    EXPECT_FALSE(Exists(hollow));
}

TEST_F(Engine, DeletesRemoveNestedTreesAndReadOnlyFiles)
{
    AddFile(dev, L"\\Tree\\a.txt", "a");
    AddFile(dev, L"\\Tree\\One\\Two\\Three\\deep.txt", "d");
    AddFile(dev, L"\\Tree\\One\\b.txt", "b");
    AddFolder(dev, L"\\Tree\\One\\Empty");
    AddFile(dev, L"\\Tree\\One\\locked.txt", "l");
    ASSERT_TRUE(SetFileAttributesW(L"\\Tree\\One\\locked.txt", FILE_ATTRIBUTE_READONLY));
    AddFile(dev, L"\\ro1.txt", "1");
    AddFile(dev, L"\\ro2.txt", "2");
    ASSERT_TRUE(SetFileAttributesW(L"\\ro1.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(SetFileAttributesW(L"\\ro2.txt", FILE_ATTRIBUTE_READONLY));

    DeletePath(L"\\Tree", TRUE);
    EXPECT_FALSE(Exists(L"\\Tree"));

    EXPECT_NE(DeleteItem(L"\\ro1.txt"), 0);
    EXPECT_FALSE(Exists(L"\\ro1.txt"));
    DeletePath(L"\\ro2.txt", FALSE);
    EXPECT_FALSE(Exists(L"\\ro2.txt"));

    // A file in use resists both attempts and keeps the attributes the second one cleared.
    AddFile(dev, L"\\busy.txt", "b");
    ASSERT_TRUE(SetFileAttributesW(L"\\busy.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    DWORD busyBefore = Attributes(L"\\busy.txt");
    HANDLE inUse = CreateFileW(L"\\busy.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(inUse, INVALID_HANDLE_VALUE);
    DeletePath(L"\\busy.txt", FALSE);
    CloseHandle(inUse);
    EXPECT_EQ(Attributes(L"\\busy.txt"), busyBefore);

    // DeleteFolderTree without removing the folder itself empties it.
    AddFile(dev, L"\\Keep\\x\\y.txt", "y");
    DeleteFolderTree(L"\\Keep", FALSE);
    EXPECT_TRUE(Attributes(L"\\Keep") & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(Exists(L"\\Keep\\x"));
}

TEST_F(Engine, RomEntriesResistDeleteAndMoveAndKeepTheirFolders)
{
    AddFile(dev, L"\\Windows\\calc.exe", "MZ");
    AddFile(dev, L"\\Windows\\Sub\\fonts.txt", "rom");
    AddFile(dev, L"\\Windows\\Sub\\ram.txt", "ram");
    AddFile(dev, L"\\Windows\\ram2.txt", "ram");
    AddRom(dev, L"\\Windows\\calc.exe", true);
    AddRom(dev, L"\\Windows\\Sub\\fonts.txt", false);
    CommitRom(dev);
    DWORD before = Attributes(L"\\Windows\\calc.exe");

    DeletePath(L"\\Windows\\calc.exe", FALSE);
    EXPECT_EQ(Attributes(L"\\Windows\\calc.exe"), before);
    EXPECT_EQ(DeleteItem(L"\\Windows\\calc.exe"), 0);
    EXPECT_FALSE(MoveItem(L"\\Windows\\calc.exe", L"\\calc.exe"));
    EXPECT_FALSE(Exists(L"\\calc.exe"));

    // A folder holding ROM files: the move copies all, deletes what it can, and reports failure.
    EXPECT_FALSE(MoveItem(L"\\Windows", L"\\Moved"));
    EXPECT_EQ(Read(L"\\Moved\\Sub\\fonts.txt"), "rom");
    EXPECT_EQ(Read(L"\\Moved\\ram2.txt"), "ram");
    EXPECT_EQ(Read(L"\\Windows\\Sub\\fonts.txt"), "rom");
    EXPECT_EQ(Read(L"\\Windows\\calc.exe"), "MZ");
    EXPECT_FALSE(Exists(L"\\Windows\\ram2.txt"));
    EXPECT_FALSE(Exists(L"\\Windows\\Sub\\ram.txt"));

    DeletePath(L"\\Moved", TRUE);
    EXPECT_FALSE(Exists(L"\\Moved"));
    DeletePath(L"\\Windows", TRUE);
    EXPECT_EQ(Read(L"\\Windows\\Sub\\fonts.txt"), "rom");
    EXPECT_TRUE(Exists(L"\\Windows\\calc.exe"));
}

TEST_F(Engine, AFolderMoveDeletesOnlyWhatWasCopied)
{
    AddFile(dev, L"\\Src\\ok.txt", "ok");
    AddFile(dev, L"\\Src\\Sub\\blocked.txt", "mine");
    AddFile(dev, L"\\Src\\Sub\\fine.txt", "fine");
    AddFile(dev, L"\\Src\\Other\\o.txt", "o");
    // The target holds a ROM file of the same name, which no copy can replace.
    AddFile(dev, L"\\Dst\\Src\\Sub\\blocked.txt", "rom");
    AddRom(dev, L"\\Dst\\Src\\Sub\\blocked.txt", false);
    CommitRom(dev);

    EXPECT_FALSE(MoveItem(L"\\Src", L"\\Dst\\Src"));
    EXPECT_EQ(Read(L"\\Src\\Sub\\blocked.txt"), "mine"); // nothing lost
    EXPECT_EQ(Read(L"\\Dst\\Src\\Sub\\blocked.txt"), "rom");
    EXPECT_EQ(Read(L"\\Dst\\Src\\ok.txt"), "ok");
    EXPECT_EQ(Read(L"\\Dst\\Src\\Sub\\fine.txt"), "fine");
    EXPECT_EQ(Read(L"\\Dst\\Src\\Other\\o.txt"), "o");
    EXPECT_FALSE(Exists(L"\\Src\\ok.txt"));
    EXPECT_FALSE(Exists(L"\\Src\\Sub\\fine.txt"));
    EXPECT_FALSE(Exists(L"\\Src\\Other"));
}

TEST_F(Engine, AFolderMovedOntoAFileOfItsNameLosesNothing)
{
    // The target name is taken by a file: no folder can be made there, so nothing is copied and
    // nothing may leave the source.
    AddFile(dev, L"\\Src\\a.txt", "a");
    AddFile(dev, L"\\Src\\Sub\\b.txt", "b");
    AddFile(dev, L"\\Dst\\Src", "a file");

    EXPECT_FALSE(MoveItem(L"\\Src", L"\\Dst\\Src"));
    EXPECT_EQ(Read(L"\\Src\\a.txt"), "a");
    EXPECT_EQ(Read(L"\\Src\\Sub\\b.txt"), "b");
    EXPECT_EQ(Read(L"\\Dst\\Src"), "a file");

    // An empty folder is not lost either.
    AddFolder(dev, L"\\Hollow");
    AddFile(dev, L"\\Dst\\Hollow", "a file");
    EXPECT_FALSE(MoveItem(L"\\Hollow", L"\\Dst\\Hollow"));
    EXPECT_TRUE(Attributes(L"\\Hollow") & FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(Engine, MovesOfFilesAndReadOnlyEntries)
{
    AddFile(dev, L"\\a.txt", "a");
    AddFile(dev, L"\\b.txt", "b");
    AddFile(dev, L"\\Docs\\b.txt", "other b");
    AddFile(dev, L"\\RO\\inner.txt", "i");
    ASSERT_TRUE(SetFileAttributesW(L"\\b.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(SetFileAttributesW(L"\\RO", FILE_ATTRIBUTE_READONLY));

    EXPECT_TRUE(MoveItem(L"\\a.txt", L"\\Docs\\a.txt"));
    EXPECT_EQ(Read(L"\\Docs\\a.txt"), "a");
    EXPECT_FALSE(Exists(L"\\a.txt"));

    // A moved file never replaces one: both stay, and the failed retry gives back the
    // attributes it cleared.
    DWORD before = Attributes(L"\\b.txt");
    EXPECT_FALSE(MoveItem(L"\\b.txt", L"\\Docs\\b.txt"));
    EXPECT_EQ(Read(L"\\Docs\\b.txt"), "other b");
    EXPECT_EQ(Attributes(L"\\b.txt"), before);

    // A read-only folder resists the removal of the first attempt; the retry clears it.
    EXPECT_TRUE(MoveItem(L"\\RO", L"\\Docs\\RO"));
    EXPECT_EQ(Read(L"\\Docs\\RO\\inner.txt"), "i");
    EXPECT_FALSE(Exists(L"\\RO"));
}

} // namespace
