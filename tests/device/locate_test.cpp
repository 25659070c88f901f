// Opening the tree along a folder path and selecting the target.
#include "main_window_fixture.h"

#include "tree/expand.h"

namespace {

// Unlike the expansion tests, these open the window in SetUp, after the files are in place. Sizes
// are left on, so the expected file captions end in one.
class Locate : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        AddFile(dev, L"\\top.txt", "t");
        // 3072 bytes are 3 * 1024, hence "3 KB" in the captions below.
        AddFile(dev, L"\\Windows\\Fonts\\tahoma.ttf", std::string(3072, 't'));
        AddFile(dev, L"\\Windows\\Fonts\\arial.ttf", "a");
        AddFile(dev, L"\\Windows\\win.ini", "w");
        AddFile(dev, L"\\My Documents\\Work\\plan.txt", "p");
        AddFile(dev, L"\\My Documents\\letter.txt", "l");
        ASSERT_NO_FATAL_FAILURE(Start());
    }
    HTREEITEM Root() { return TreeView_GetRoot(TreeWindow); }
};

TEST_F(Locate, AFileDirectlyInTheRoot)
{
    LocateInTree(Root(), L"", L"top.txt", 0, 0);
    EXPECT_EQ(SelectedCaption(), L"top.txt (1 bytes)");
}

TEST_F(Locate, ANestedFileOpensEveryFolderOnTheWay)
{
    // The name is given in capitals and must still be found; the caption keeps the spelling on
    // disk.
    LocateInTree(Root(), L"\\Windows\\Fonts", L"TAHOMA.TTF", 0, 0);
    EXPECT_EQ(SelectedCaption(), L"tahoma.ttf (3 KB)");
    HTREEITEM fonts = ItemAt({L"Windows", L"Fonts"});
    EXPECT_TRUE(ViewOf(ItemAt({L"Windows"})).expanded);
    EXPECT_TRUE(ViewOf(fonts).expanded);
    EXPECT_EQ(TreeView_GetParent(TreeWindow, TreeView_GetSelection(TreeWindow)), fonts);
    // Fonts holds two files. A second fill on top of the first would show four.
    EXPECT_EQ(ChildCaptions(fonts).size(), 2u) << "each folder is filled once";
}

TEST_F(Locate, SelectFolderSelectsTheFolderItself)
{
    LocateInTree(Root(), L"\\My Documents\\Work", L"", 0, 1);
    HTREEITEM work = ItemAt({L"My Documents", L"Work"});
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(TreeView_GetSelection(TreeWindow), work);
    // The folder that is selected is also opened, so its contents are filled in.
    EXPECT_TRUE(ViewOf(work).expanded);
    EXPECT_EQ(ChildCaptions(work), (std::vector<std::wstring>{L"plan.txt (1 bytes)"}));
}

TEST_F(Locate, ASecondLocateWorksLikeTheFirstAlsoThroughCollapsedFolders)
{
    LocateInTree(Root(), L"\\Windows\\Fonts", L"arial.ttf", 0, 0);
    EXPECT_EQ(SelectedCaption(), L"arial.ttf (1 bytes)");
    // Collapsed by the user: the control no longer reports a programmatic expansion.
    UserCollapse(ItemAt({L"Windows"}));
    // Closing Windows discarded Fonts and its files too, so both levels have to be filled again on
    // the way.
    LocateInTree(Root(), L"\\Windows\\Fonts", L"tahoma.ttf", 0, 0);
    EXPECT_EQ(SelectedCaption(), L"tahoma.ttf (3 KB)");
    // Two children, the folder Fonts and win.ini, show that nothing was filled twice.
    EXPECT_EQ(ChildCaptions(ItemAt({L"Windows"})).size(), 2u);
    EXPECT_EQ(ChildCaptions(ItemAt({L"Windows", L"Fonts"})).size(), 2u);
    // Here the folder is already open from the call before, and the target lies beside the opened
    // subfolder.
    LocateInTree(Root(), L"\\Windows", L"win.ini", 0, 0);
    EXPECT_EQ(SelectedCaption(), L"win.ini (1 bytes)");
}

TEST_F(Locate, AVanishedFolderStopsAtTheLastOneThatExists)
{
    HTREEITEM windows = ItemAt({L"Windows"});
    UserExpand(windows);
    // A known selection outside the path, so that any change made by the failed search would show.
    TreeView_SelectItem(TreeWindow, windows);
    // The file goes first because RemoveDirectoryW removes only empty folders.
    ASSERT_TRUE(DeleteFileW(L"\\My Documents\\Work\\plan.txt"));
    ASSERT_TRUE(RemoveDirectoryW(L"\\My Documents\\Work"));
    LocateInTree(Root(), L"\\My Documents\\Work", L"plan.txt", 0, 0);
    HTREEITEM documents = ItemAt({L"My Documents"});
    // My Documents still exists and holds letter.txt, so it is opened before the search ends at
    // the missing Work.
    EXPECT_TRUE(ViewOf(documents).expanded);
    EXPECT_EQ(ItemAt({L"My Documents", L"Work"}), nullptr);
    EXPECT_EQ(TreeView_GetSelection(TreeWindow), windows) << "nothing else is selected";
}

} // namespace
