// Refresh keeps the view; the folder item that a command acts on.
#include "app_fixture.h"

#include "shell/appstate.h"
#include "shell/settings.h"
#include "tree/captions.h"
#include "tree/items.h"
#include "tree/refresh.h"

namespace {

// Drives RefreshTree on a running main window and compares the tree before and after. A typical
// test lays files on the device, calls Start, opens and selects items found by caption, changes
// the disk or the settings, and refreshes. Items below the root are looked up by caption again
// afterwards, since a refresh rebuilds them and old handles no longer count. The bold mark set by
// MarkItem tells an old item from a rebuilt one. The tests share the program's own globals, such
// as TreeWindow, Settings and the image list, so each starts its own window first.
class RefreshTest : public AppTest {
protected:
    int ScrollPosition()
    {
        // Only SIF_POS is asked for, so nPos is the one result to rely on. If the call fails it
        // stays 0, which the caller's check for a position above 0 catches.
        SCROLLINFO info = {sizeof(info), SIF_POS};
        GetScrollInfo(TreeWindow, SB_VERT, &info);
        return info.nPos;
    }
};

TEST_F(RefreshTest, OpenFoldersTheSelectedFileAndTheScrollPositionComeBack)
{
    // Thirty extra files make the open Fonts folder long enough to scroll. The two-digit numbers
    // keep name order equal to number order.
    for (int i = 0; i < 30; ++i) {
        char name[64];
        snprintf(name, sizeof(name), "\\Windows\\Fonts\\font%02d.txt", i);
        AddFile(device, std::wstring(name, name + strlen(name)), "x");
    }
    ASSERT_NO_FATAL_FAILURE(Start());
    HTREEITEM windows = ChildByCaption(nullptr, L"Windows");
    // The mark is lost when the item is deleted and inserted again, so finding it missing after
    // the refresh proves a rebuild.
    MarkItem(windows);
    ASSERT_NO_FATAL_FAILURE(Expand(windows));
    HTREEITEM fonts = ChildByCaption(windows, L"Fonts");
    ASSERT_NO_FATAL_FAILURE(Expand(fonts));
    HTREEITEM file = ChildByCaption(fonts, L"font20.txt (1 bytes)");
    ASSERT_NE(nullptr, file);
    TreeView_SelectItem(TreeWindow, file);
    // This must follow the selection: selecting an item scrolls it into view and would move a
    // position set earlier.
    TreeView_SelectSetFirstVisible(TreeWindow, ChildByCaption(fonts, L"font05.txt (1 bytes)"));
    int position = ScrollPosition();
    ASSERT_GT(position, 0) << "the fixture must scroll";

    RefreshTree();

    HTREEITEM newWindows = ChildByCaption(nullptr, L"Windows");
    EXPECT_FALSE(IsMarked(newWindows));
    EXPECT_TRUE(IsExpanded(newWindows));
    HTREEITEM newFonts = ChildByCaption(newWindows, L"Fonts");
    EXPECT_TRUE(IsExpanded(newFonts));
    EXPECT_EQ(L"\\Windows\\Fonts\\font20.txt (1 bytes)", SelectedPath());
    EXPECT_EQ(position, ScrollPosition());
    EXPECT_TRUE(IsWindowVisible(TreeWindow));
    // Redrawing is on again: an invalidated tree gets painted.
    InvalidateRect(TreeWindow, nullptr, TRUE);
    // A window whose redrawing is switched off collects no update region, so a non-empty one shows
    // that drawing was switched back on.
    EXPECT_TRUE(GetUpdateRect(TreeWindow, nullptr, FALSE));
}

TEST_F(RefreshTest, RootSelectedStaysSelected)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    TreeView_SelectItem(TreeWindow, Root());
    RefreshTree();
    // Root() is asked again after the refresh, so the check holds whether or not the root item
    // itself was replaced.
    EXPECT_EQ(Root(), TreeView_GetSelection(TreeWindow));
}

TEST_F(RefreshTest, NothingSelectedStaysUnselected)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    TreeView_SelectItem(TreeWindow, nullptr);
    RefreshTree();
    EXPECT_EQ(nullptr, TreeView_GetSelection(TreeWindow));
}

TEST_F(RefreshTest, FilesMadeBehindTheProgramsBackAppearAndRootFilesStayFiles)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    HTREEITEM windows = ChildByCaption(nullptr, L"Windows");
    MarkItem(windows);
    ASSERT_NO_FATAL_FAILURE(Expand(windows));
    // These files go straight to the device while the tree is up, so the tree can learn of them
    // only from the refresh.
    AddFile(device, L"\\new.txt", "12");
    AddFile(device, L"\\Windows\\late.txt", "1");

    // The second refresh starts from a tree that was itself rebuilt. Entries added twice would
    // show up in the exact list of captions below.
    RefreshTree();
    RefreshTree();

    HTREEITEM added = ChildByCaption(nullptr, L"new.txt (2 bytes)");
    ASSERT_NE(nullptr, added);
    // The ordinary file has picture 4 and the ROM file picture 3, so the rebuilt items kept the
    // distinction.
    EXPECT_EQ(4, PictureOf(added));
    EXPECT_EQ(3, PictureOf(ChildByCaption(nullptr, L"romfile.txt (3 bytes)")));
    // Folders come first, then files, each group by name. The 1536 bytes of readme.txt are shown
    // as 1.5 KB.
    EXPECT_EQ((std::vector<std::wstring>{L"My Documents", L"Windows", L"new.txt (2 bytes)", L"readme.txt (1.5 KB)",
                                         L"romfile.txt (3 bytes)", L"sys.cpl (3 bytes)"}),
              ChildCaptions(Root()));
    HTREEITEM rebuilt = ChildByCaption(nullptr, L"Windows");
    EXPECT_TRUE(IsExpanded(rebuilt));
    EXPECT_NE(nullptr, ChildByCaption(rebuilt, L"late.txt (1 bytes)"));
    EXPECT_FALSE(IsFolderItem(added));
}

TEST_F(RefreshTest, RootFilesFollowTheFilters)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // The settings are changed in memory only, and the refresh picks them up from there.
    // ShowAllFiles at 0 drops sys.cpl; HideRomFiles at 1 drops romfile.txt, while readme.txt with
    // the same extension stays.
    Settings.ShowAllFiles = 0;
    Settings.HideRomFiles = 1;
    RefreshTree();
    EXPECT_EQ((std::vector<std::wstring>{L"My Documents", L"Windows", L"readme.txt (1.5 KB)"}), ChildCaptions(Root()));
}

TEST_F(RefreshTest, DeletedTopLevelFolderLosesItsButtonAndTheSelectionFallsBack)
{
    AddFile(device, L"\\Gone\\Deep\\x.txt", "x");
    ASSERT_NO_FATAL_FAILURE(Start());
    HTREEITEM gone = ChildByCaption(nullptr, L"Gone");
    ASSERT_NO_FATAL_FAILURE(Expand(gone));
    HTREEITEM deep = ChildByCaption(gone, L"Deep");
    ASSERT_NO_FATAL_FAILURE(Expand(deep));
    TreeView_SelectItem(TreeWindow, ChildByCaption(deep, L"x.txt (1 bytes)"));
    // RemoveDirectoryW takes only empty folders, so the removal runs from the file upwards.
    ASSERT_TRUE(DeleteFileW(L"\\Gone\\Deep\\x.txt"));
    ASSERT_TRUE(RemoveDirectoryW(L"\\Gone\\Deep"));
    ASSERT_TRUE(RemoveDirectoryW(L"\\Gone"));

    RefreshTree();

    // The item of the removed top-level folder stays in the tree, without children.
    HTREEITEM rebuilt = ChildByCaption(nullptr, L"Gone");
    ASSERT_NE(nullptr, rebuilt);
    TVITEMW tv = {};
    tv.mask = TVIF_CHILDREN;
    tv.hItem = rebuilt;
    ASSERT_TRUE(TreeView_GetItem(TreeWindow, &tv));
    // A child count of 0 is what makes the tree draw no button beside the item.
    EXPECT_EQ(0, tv.cChildren);
    EXPECT_EQ(nullptr, TreeView_GetChild(TreeWindow, rebuilt));
    // The selected file and its folder Deep are both gone, so the selection stops at the nearest
    // ancestor that still has an item.
    EXPECT_EQ(rebuilt, TreeView_GetSelection(TreeWindow));
}

TEST_F(RefreshTest, SelectionBelowAFolderThatDoesNotReopenFallsBackToItsOpenAncestor)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    HTREEITEM windows = ChildByCaption(nullptr, L"Windows");
    MarkItem(windows);
    ASSERT_NO_FATAL_FAILURE(Expand(windows));
    HTREEITEM fonts = ChildByCaption(windows, L"Fonts");
    ASSERT_NO_FATAL_FAILURE(Expand(fonts));
    TreeView_SelectItem(TreeWindow, ChildByCaption(fonts, L"f.txt (4 bytes)"));
    // Renamed behind the program's back: the caption no longer names a folder on disk.
    ASSERT_TRUE(MoveFileW(L"\\Windows\\Fonts", L"\\Windows\\Type"));

    RefreshTree();

    HTREEITEM rebuilt = ChildByCaption(nullptr, L"Windows");
    EXPECT_TRUE(IsExpanded(rebuilt));
    // Fonts can no longer be opened, so the selection ends one level higher, at the folder that
    // did reopen.
    EXPECT_EQ(L"\\Windows", SelectedPath());
    EXPECT_NE(nullptr, ChildByCaption(rebuilt, L"Type"));
}

// A folder emptied behind the program's back cannot be opened again: the reopening of its
// top-level folder ends there, the other top-level folders still reopen.
TEST_F(RefreshTest, ARefusedExpansionEndsTheReopeningOfItsTopLevelFolderOnly)
{
    // The names matter: x sorts before y, so the refusal at x comes while y is still waiting to be
    // reopened. B is there to show that the next top-level folder is unaffected.
    AddFile(device, L"\\A\\x\\f.txt", "f");
    AddFile(device, L"\\A\\y\\g.txt", "g");
    AddFile(device, L"\\B\\z\\h.txt", "h");
    ASSERT_NO_FATAL_FAILURE(Start());
    for (const wchar_t *top : {L"A", L"B"}) {
        HTREEITEM folder = ChildByCaption(nullptr, top);
        ASSERT_NO_FATAL_FAILURE(Expand(folder));
        for (HTREEITEM child = TreeView_GetChild(TreeWindow, folder); child;
             child = TreeView_GetNextSibling(TreeWindow, child))
            ASSERT_NO_FATAL_FAILURE(Expand(child));
    }
    // With its only file gone, x still exists on disk but has nothing to show, so its expansion is
    // refused.
    ASSERT_TRUE(DeleteFileW(L"\\A\\x\\f.txt"));

    RefreshTree();

    HTREEITEM a = ChildByCaption(nullptr, L"A");
    EXPECT_TRUE(IsExpanded(a));
    EXPECT_FALSE(IsExpanded(ChildByCaption(a, L"x")));
    EXPECT_FALSE(IsExpanded(ChildByCaption(a, L"y"))) << "comes after the refused x";
    HTREEITEM b = ChildByCaption(nullptr, L"B");
    EXPECT_TRUE(IsExpanded(b));
    EXPECT_TRUE(IsExpanded(ChildByCaption(b, L"z")));
}

// Folders A\s01 ... A\s55, each holding a file, all open: 56 open names under one top-level folder.
TEST_F(RefreshTest, AtMostFiftyOpenFoldersReopenInPreOrder)
{
    for (int i = 1; i <= 55; ++i) {
        wchar_t path[64];
        // Zero padding makes the tree order s01, s02 ... s55, so the running index below matches
        // the number in the caption.
        StringCchPrintfW(path, 64, L"\\A\\s%02d\\f.txt", i);
        AddFile(device, path, "f");
    }
    ASSERT_NO_FATAL_FAILURE(Start());
    HTREEITEM a = ChildByCaption(nullptr, L"A");
    ASSERT_NO_FATAL_FAILURE(Expand(a));
    for (HTREEITEM child = TreeView_GetChild(TreeWindow, a); child; child = TreeView_GetNextSibling(TreeWindow, child))
        ASSERT_NO_FATAL_FAILURE(Expand(child));

    RefreshTree();

    HTREEITEM rebuilt = ChildByCaption(nullptr, L"A");
    ASSERT_TRUE(IsExpanded(rebuilt));
    int index = 1;
    for (HTREEITEM child = TreeView_GetChild(TreeWindow, rebuilt); child;
         child = TreeView_GetNextSibling(TreeWindow, child), ++index) {
        // A itself and s01 ... s49 make the fifty.
        EXPECT_EQ(index <= 49, IsExpanded(child)) << "s" << index;
    }
    // The index starts at 1 and ends one past the last child: 55 folders give 56, so none is
    // missing although only 49 of them reopened.
    EXPECT_EQ(56, index);
}

TEST_F(RefreshTest, PerFileIconsAreTrimmedToTheVisibleItems)
{
    for (int i = 0; i < 5; ++i) {
        wchar_t path[64];
        StringCchPrintfW(path, 64, L"\\Tools\\tool%d.exe", i);
        AddFile(device, path, "MZ");
    }
    // The option is stored before Start, because the program takes its options from the key when
    // it comes up.
    PutOption(L"TrueIcon", L"1");
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_EQ(18, BaseImageCount);
    HTREEITEM tools = ChildByCaption(nullptr, L"Tools");
    ASSERT_NO_FATAL_FAILURE(Expand(tools));
    PumpMessages(); // the shown rows get their own icons once the tree has painted them
    int withTools = ImageList_GetImageCount(TreeImageList);
    ASSERT_GT(withTools, BaseImageCount) << "the programs were given their own icons";
    // Collapsing gives the picture slots back but does not shorten the image list, hence the
    // unchanged count on the next line. The shortening is left to the refresh.
    TreeView_Expand(TreeWindow, tools, TVE_COLLAPSE); // frees their pictures for reuse
    ASSERT_EQ(withTools, ImageList_GetImageCount(TreeImageList));

    RefreshTree();

    int used = 0;
    // Tools is collapsed, so only the root's children can hold icons of their own. With one such
    // child the list must have 18 + 1 = 19 images.
    for (HTREEITEM child = TreeView_GetChild(TreeWindow, Root()); child; child = TreeView_GetNextSibling(TreeWindow, child))
        if (PictureOf(child) >= BaseImageCount)
            ++used;
    EXPECT_EQ(BaseImageCount + used, ImageList_GetImageCount(TreeImageList));
    // After the trim no slot may still be noted as free, since it could point past the end of the
    // shortened list.
    for (int slot : FreeIconSlots)
        ASSERT_EQ(0, slot);
}

TEST_F(RefreshTest, ContainingFolderItemOfTheSelection)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // The comma operator clears the selection first and then asks, all within one expression.
    EXPECT_EQ(nullptr, (TreeView_SelectItem(TreeWindow, nullptr), FindContainingFolderItem()));

    TreeView_SelectItem(TreeWindow, Root());
    EXPECT_EQ(Root(), FindContainingFolderItem());

    TreeView_SelectItem(TreeWindow, ChildByCaption(nullptr, L"readme.txt (1.5 KB)"));
    EXPECT_EQ(Root(), FindContainingFolderItem());

    HTREEITEM windows = ChildByCaption(nullptr, L"Windows");
    MarkItem(windows);
    ASSERT_NO_FATAL_FAILURE(Expand(windows));
    TreeView_SelectItem(TreeWindow, ChildByCaption(windows, L"rom.txt (3 bytes)"));
    EXPECT_EQ(windows, FindContainingFolderItem());

    // A collapsed folder is its own folder and shows the closed picture, selected or not.
    HTREEITEM fonts = ChildByCaption(windows, L"Fonts");
    TreeView_SelectItem(TreeWindow, fonts);
    EXPECT_EQ(fonts, FindContainingFolderItem());
    TVITEMW tv = {};
    // Both pictures are read because the tree draws iSelectedImage for a selected item and iImage
    // otherwise.
    tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    tv.hItem = fonts;
    ASSERT_TRUE(TreeView_GetItem(TreeWindow, &tv));
    EXPECT_EQ(1, tv.iImage);
    EXPECT_EQ(1, tv.iSelectedImage);

    // An open folder keeps its pictures.
    TreeView_SelectItem(TreeWindow, windows);
    EXPECT_EQ(windows, FindContainingFolderItem());
    EXPECT_EQ(0, PictureOf(windows));
}

TEST_F(RefreshTest, ItemRecordsOfTheOldItemsAreReleased)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Expand(ChildByCaption(nullptr, L"Windows")));
    // The disk and the open folders stay the same, so the rebuilt tree needs exactly as many
    // records. Any growth over the two refreshes would be records of deleted items left behind.
    int records = ItemRecordCount;
    RefreshTree();
    RefreshTree();
    EXPECT_EQ(records, ItemRecordCount);
}

} // namespace
