// Paths, names and folders derived from the captions of a real tree.
#include "main_window_fixture.h"

#include "tree/captions.h"
#include "tree/items.h"

namespace {

// Builds a small set of files on a throw-away device, starts the real main window on it and
// compares what the tree code derives from an item's caption with the name, path or folder
// expected. The tests look items up by exact caption, so a file is found under its text with the
// size suffix, and they expand a folder before looking for its children. The helpers below turn
// one query into a string and check its return value on the way. PathRules works on plain buffers
// and needs no window.
class Paths : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first and Start last, because the tree is filled from the device
        // as it stands when Start runs.
        MainWindowTest::SetUp();
        // 3072 bytes are 3 * 1024, so the caption ends in " (3 KB)" after a name that has
        // parentheses of its own.
        AddFile(dev, L"\\report (final).txt", std::string(3072, 'r'));
        AddFile(dev, L"\\Backup (old)\\notes.txt", "n");
        AddFile(dev, L"\\Windows\\Fonts\\a.txt", std::string(2048, 'a'));
        AddFolder(dev, L"\\Windows\\Empty");
        AddFile(dev, L"\\Windows\\Files only\\x.txt", "x");
        // This folder has the same caption as the root, which must not make its path collapse to
        // the root's.
        AddFile(dev, L"\\Temp\\My Device\\deep.txt", "d");
        // A fatal failure inside Start leaves Start alone; the macro also ends the set-up, so no
        // test body runs without a tree.
        ASSERT_NO_FATAL_FAILURE(Start());
    }

    std::wstring PathOf(HTREEITEM item)
    {
        wchar_t path[260];
        int length = GetItemPath(TreeWindow, item, path, ARRAYSIZE(path));
        // The length excludes the terminator. A refused path gives 0 and an empty text, which
        // passes here and is caught by the caller's comparison.
        EXPECT_EQ(length, (int)wcslen(path));
        return path;
    }
    std::wstring FolderOfSelection(HTREEITEM item)
    {
        // GetSelectionFolder takes no item and works from the selection, so the item has to be
        // selected first.
        TreeView_SelectItem(TreeWindow, item);
        // The preset text makes a call that writes nothing stand out, since its length would have
        // to be 9.
        wchar_t folder[260] = L"unchanged";
        int length = GetSelectionFolder(TreeWindow, folder, ARRAYSIZE(folder));
        EXPECT_EQ(length, (int)wcslen(folder));
        return folder;
    }
    std::wstring SelectedName(HTREEITEM item)
    {
        // GetSelectedName takes just a buffer, so the item under test must become the selection.
        TreeView_SelectItem(TreeWindow, item);
        wchar_t name[260];
        EXPECT_GT(GetSelectedName(name, ARRAYSIZE(name)), 0);
        return name;
    }
    std::wstring PatternOf(HTREEITEM item)
    {
        wchar_t pattern[260];
        // The result is a success flag, not a length: 1 here, 0 when the pattern does not fit.
        EXPECT_EQ(BuildFolderPattern(TreeWindow, item, pattern, ARRAYSIZE(pattern)), 1);
        return pattern;
    }
};

TEST_F(Paths, TheRootIsTheRootFolder)
{
    HTREEITEM root = TreeView_GetRoot(TreeWindow);
    EXPECT_EQ(PathOf(root), L"\\");
    // The root keeps its caption as its name although its path is a lone backslash, so its path is
    // not made from the caption.
    EXPECT_EQ(SelectedName(root), L"My Device");
    EXPECT_EQ(PatternOf(root), L"\\*.*");
    EXPECT_EQ(FolderOfSelection(root), L"\\");
}

TEST_F(Paths, FileCaptionsLoseOnlyTheirSizeSuffix)
{
    HTREEITEM report = ChildNamed(nullptr, L"report (final).txt (3 KB)");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(SelectedName(report), L"report (final).txt");
    EXPECT_EQ(PathOf(report), L"\\report (final).txt");
    // A file answers with the folder that holds it, a folder with itself.
    EXPECT_EQ(FolderOfSelection(report), L"\\");

    HTREEITEM backup = ChildNamed(nullptr, L"Backup (old)");
    ASSERT_NE(backup, nullptr);
    // "(old)" is no size, so nothing is removed even though the caption ends in a parenthesis.
    EXPECT_EQ(SelectedName(backup), L"Backup (old)");
    EXPECT_EQ(PathOf(backup), L"\\Backup (old)");
    EXPECT_EQ(FolderOfSelection(backup), L"\\Backup (old)");
    EXPECT_EQ(PatternOf(backup), L"\\Backup (old)\\*.*");

    // Without sizes the whole caption is the name, parentheses and all.
    CaptionSizesShown = 0;
    wchar_t name[260];
    ItemNameFromCaption(L"report (final).txt (3 KB)", 1, name, ARRAYSIZE(name));
    EXPECT_STREQ(name, L"report (final).txt (3 KB)");
    // The global is put back before the table, whose first rows expect their suffix to be removed.
    CaptionSizesShown = 1;
    // A suffix counts when it holds a number and a unit: "(KB)" has no number and stays. "(3 KB)"
    // alone stays too, as removing it would leave an empty name.
    struct Case {
        const wchar_t *caption, *name;
    } cases[] = {
        {L"a.txt (1 bytes)", L"a.txt"},       {L"a.txt (1.5 MB)", L"a.txt"},
        {L"a.txt (1024.0 KB)", L"a.txt"},     {L"a (b) (c)", L"a (b) (c)"},
        {L"a.txt (KB)", L"a.txt (KB)"},       {L"(3 KB)", L"(3 KB)"},
    };
    for (const Case &c : cases) {
        ItemNameFromCaption(c.caption, 1, name, ARRAYSIZE(name));
        EXPECT_STREQ(name, c.name) << c.caption;
    }
}

TEST_F(Paths, NestedItemsAndTheirFolders)
{
    HTREEITEM windows = ChildNamed(nullptr, L"Windows");
    ASSERT_NE(windows, nullptr);
    UserExpand(windows);
    HTREEITEM fonts = ChildNamed(windows, L"Fonts");
    ASSERT_NE(fonts, nullptr);
    UserExpand(fonts);
    HTREEITEM file = ChildNamed(fonts, L"a.txt (2 KB)");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(PathOf(file), L"\\Windows\\Fonts\\a.txt");
    EXPECT_EQ(FolderOfSelection(file), L"\\Windows\\Fonts");
    EXPECT_EQ(FolderOfSelection(fonts), L"\\Windows\\Fonts");
    EXPECT_EQ(PatternOf(fonts), L"\\Windows\\Fonts\\*.*");
    wchar_t selected[260];
    TreeView_SelectItem(TreeWindow, file);
    // The result is the length: 8 for "\Windows", 6 for "\Fonts" and 6 for "\a.txt" make 20.
    EXPECT_EQ(GetSelectedPath(selected, ARRAYSIZE(selected)), 20);
    EXPECT_STREQ(selected, L"\\Windows\\Fonts\\a.txt");
}

TEST_F(Paths, AFolderCalledMyDeviceDeeperDownIsAnOrdinaryFolder)
{
    HTREEITEM temp = ChildNamed(nullptr, L"Temp");
    UserExpand(temp);
    HTREEITEM inner = ChildNamed(temp, L"My Device");
    ASSERT_NE(inner, nullptr);
    UserExpand(inner);
    HTREEITEM deep = ChildNamed(inner, L"deep.txt (1 bytes)");
    ASSERT_NE(deep, nullptr);
    // The caption stands for the root just at the top of the tree; further down it is an ordinary
    // part of the path.
    EXPECT_EQ(PathOf(deep), L"\\Temp\\My Device\\deep.txt");
    EXPECT_EQ(PatternOf(inner), L"\\Temp\\My Device\\*.*");
}

TEST_F(Paths, NoSelection)
{
    TreeView_SelectItem(TreeWindow, nullptr);
    // Starting from "x" shows that the empty result was really written.
    wchar_t text[260] = L"x";
    EXPECT_EQ(GetSelectedPath(text, ARRAYSIZE(text)), 0);
    EXPECT_STREQ(text, L"");
    EXPECT_EQ(GetSelectedName(text, ARRAYSIZE(text)), 0);
    // Without a selection the folder falls back to the root, hence length 1 and not 0.
    EXPECT_EQ(GetSelectionFolder(TreeWindow, text, ARRAYSIZE(text)), 1);
    EXPECT_STREQ(text, L"\\");
}

TEST_F(Paths, APathTooLongForItsBufferIsRefusedNotCut)
{
    HTREEITEM windows = ChildNamed(nullptr, L"Windows");
    UserExpand(windows);
    HTREEITEM fonts = ChildNamed(windows, L"Fonts");
    // Ten places hold nine characters and the terminator, while "\Windows\Fonts" needs fourteen
    // characters.
    wchar_t small[10] = L"x";
    EXPECT_EQ(GetItemPath(TreeWindow, fonts, small, ARRAYSIZE(small)), 0);
    EXPECT_STREQ(small, L"");
    EXPECT_EQ(BuildFolderPattern(TreeWindow, fonts, small, ARRAYSIZE(small)), 0);
}

TEST_F(Paths, ALongFileNameWhoseSizeWouldNotFitTheCaptionIsShownWithoutIt)
{
    // 255 characters: the path fits, the caption with " (2 KB)" would not fit a 260 buffer.
    std::wstring name = std::wstring(251, L'l') + L".txt";
    // The suffix " (2 KB)" adds 7 characters to 255, which makes 262; the path needs 256 and the
    // terminator.
    AddFile(dev, L"\\" + name, std::string(2048, 'l'));
    HTREEITEM root = TreeView_GetRoot(TreeWindow);
    // The file was added after Start, so the root is closed and opened again to have its children
    // read anew.
    UserCollapse(root);
    UserExpand(root);
    HTREEITEM file = ChildNamed(nullptr, name);
    ASSERT_NE(file, nullptr) << "captioned without its size";
    EXPECT_EQ(PathOf(file), L"\\" + name);
    EXPECT_EQ(SelectedName(file), name);

    // Sizes off and on again: the caption stays whole.
    Settings.ShowFileSize = 0;
    // RecaptionTree is given the same flag as the setting, so captions and setting agree after
    // both passes.
    RecaptionTree(root, 0, L"My Device");
    Settings.ShowFileSize = 1;
    RecaptionTree(root, 1, L"My Device");
    EXPECT_EQ(ViewOf(file).caption, name);
    EXPECT_EQ(PathOf(file), L"\\" + name);
    // A short name does carry its suffix after the round trip, so the long one is an exception and
    // not the rule.
    EXPECT_NE(ChildNamed(nullptr, L"report (final).txt (3 KB)"), nullptr);
}

TEST(PathRules, EnsureTrailingBackslash)
{
    // An existing backslash is not doubled, an empty path becomes the root, and the root's caption
    // is left alone in either letter case.
    struct Case {
        const wchar_t *in, *out;
    } cases[] = {{L"\\Windows", L"\\Windows\\"}, {L"\\", L"\\"}, {L"My Device", L"My Device"},
                 {L"my device", L"my device"},   {L"", L"\\"},   {L"\\A\\", L"\\A\\"}};
    for (const Case &c : cases) {
        wchar_t path[260];
        StringCchCopyW(path, ARRAYSIZE(path), c.in);
        EnsureTrailingBackslash(path, ARRAYSIZE(path));
        EXPECT_STREQ(path, c.out) << c.in;
    }
    // The three places are taken by "ab" and its terminator, so a backslash would need a fourth.
    wchar_t full[3] = L"ab";
    EnsureTrailingBackslash(full, ARRAYSIZE(full)); // no room: unchanged, nothing overrun
    EXPECT_STREQ(full, L"ab");
}

TEST_F(Paths, FolderHasEntriesAndTheQueriesOfPaths)
{
    // With 0 as second argument files count as entries; with 1 just sub-folders do, so a folder
    // holding a single file gives 1 and then 0.
    EXPECT_EQ(FolderHasEntries(L"\\Windows\\Files only", 0), 1);
    EXPECT_EQ(FolderHasEntries(L"\\Windows\\Files only", 1), 0);
    EXPECT_EQ(FolderHasEntries(L"\\Windows\\Empty", 0), 0);
    EXPECT_EQ(FolderHasEntries(L"\\Windows\\Empty", 1), 0);
    EXPECT_EQ(FolderHasEntries(L"\\Windows", 1), 1);
    EXPECT_EQ(FolderHasEntries(L"\\", 1), 1);
    EXPECT_EQ(FolderHasEntries(L"", 0), 0);
    EXPECT_EQ(FolderHasEntries(L"\\Missing", 0), 0);

    EXPECT_NE(IsFolderPath(L"\\Windows\\Fonts"), 0u);
    EXPECT_EQ(IsFolderPath(L"\\Windows\\Fonts\\a.txt"), 0u);
    EXPECT_EQ(IsFolderPath(L"\\Missing"), 0u);
    EXPECT_EQ(GetPathFileSize(L"\\Windows\\Fonts\\a.txt"), 2048u);
    // A missing file reads as size 0, so this result alone cannot tell it from an empty file.
    EXPECT_EQ(GetPathFileSize(L"\\Missing.txt"), 0u);
}

TEST_F(Paths, MarkParentExpandableGivesAButtonOnlyWhereNoneIs)
{
    HTREEITEM windows = ChildNamed(nullptr, L"Windows");
    UserExpand(windows);
    HTREEITEM empty = ChildNamed(windows, L"Empty");
    ASSERT_NE(empty, nullptr);
    ASSERT_EQ(ViewOf(empty).children, 0);
    AddFile(dev, L"\\Windows\\Empty\\new.txt", "n");
    HTREEITEM added = InsertTreeItem(TreeWindow, L"new.txt", empty, 1, L"\\Windows\\Empty\\", 0, 0);
    ASSERT_NE(added, nullptr);
    // The control gives a parent its button by itself when a child goes in: take it away again,
    // so that only MarkParentExpandable can bring it back.
    TVITEMW data = {};
    data.mask = TVIF_CHILDREN;
    data.hItem = empty;
    data.cChildren = 0;
    ASSERT_TRUE(TreeView_SetItem(TreeWindow, &data));
    ASSERT_EQ(ViewOf(empty).children, 0);
    // The call takes the child and changes its parent, so the new item is passed and the flag of
    // "Empty" is checked.
    MarkParentExpandable(TreeWindow, added);
    EXPECT_EQ(ViewOf(empty).children, 1);
    MarkParentExpandable(TreeWindow, added);
    EXPECT_EQ(ViewOf(empty).children, 1);
    EXPECT_EQ(ItemHasEntries(empty, 0), 1);
    MarkParentExpandable(TreeWindow, nullptr); // nothing to do, and no crash
}

} // namespace
