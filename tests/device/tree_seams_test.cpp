// The tree helpers on a tree other than the main one (as a dialog with a tree of its own uses
// them), and the release point that every item leaving a tree passes.
#include "main_window_fixture.h"

#include "fileops/clipboard.h"
#include "fileops/dragdrop.h"
#include "tree/captions.h"
#include "tree/expand.h"
#include "tree/items.h"

namespace {

using Captions = std::vector<std::wstring>;

// A window holding a second tree, routing the tree's notifications as a dialog would.
LRESULT CALLBACK SecondTreeOwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // NMTREEVIEWW begins with an NMHDR, so the code can be read through this cast whichever
    // notification arrives; the other fields are meaningful for tree view notifications alone.
    if (message == WM_NOTIFY) {
        NMTREEVIEWW *notification = (NMTREEVIEWW *)lParam;
        switch (notification->hdr.code) {
        // The helper's result must go back to the control: a nonzero answer to TVN_ITEMEXPANDINGW
        // stops the item from expanding or collapsing.
        case TVN_ITEMEXPANDINGW:
            return TreeItemExpanding(notification);
        // The control sends this after an expansion as well as after a collapse, so the helper
        // gets both and has to tell them apart by the notification's action.
        case TVN_ITEMEXPANDEDW:
            return TreeItemCollapsed(notification);
        // The control sends this once for every item removed, also while the tree itself is being
        // destroyed. The record counts checked below depend on this route.
        case TVN_DELETEITEMW:
            TreeItemDeleted(notification);
            return 0;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Puts a tree owned by a different window beside the main one. The files are added in SetUp, but a
// test calls Start and then MakeSecondTree itself, so that it can store options first and count
// the main tree's items in between.
class SecondTree : public MainWindowTest {
protected:
    // Both stay null until MakeSecondTree runs. The tree is a child of owner, so destroying owner
    // destroys the tree too.
    HWND owner = nullptr, tree = nullptr;
    HIMAGELIST images = nullptr;

    void SetUp() override
    {
        MainWindowTest::SetUp();
        AddFile(dev, L"\\Docs\\a.txt", "a");
        AddFile(dev, L"\\Docs\\setup.exe", "MZ");
        AddFile(dev, L"\\Docs\\Inner\\b.txt", "b");
        AddFile(dev, L"\\top.txt", "t");
    }
    void TearDown() override
    {
        // The window goes first: its tree still uses the image list, and the tree's delete
        // notifications call helpers that work with the main program's state, which the base
        // TearDown ends.
        if (owner)
            DestroyWindow(owner);
        // A tree view does not destroy the image list it was given, so the fixture has to.
        if (images)
            ImageList_Destroy(images);
        MainWindowTest::TearDown();
    }
    // The second tree with its own image list and its root "My Device", expanded.
    void MakeSecondTree()
    {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = SecondTreeOwnerProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"SecondTreeOwner";
        // The result is not checked because a later test in the same process finds the class
        // registered already; the window creation below shows whether the class can be used.
        RegisterClassW(&windowClass);
        owner = CreateWindowExW(0, L"SecondTreeOwner", L"second", WS_POPUP | WS_VISIBLE, 250, 0,
                                200, 300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(owner, nullptr);
        tree = CreateWindowExW(0, WC_TREEVIEWW, L"",
                               WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES |
                                   TVS_LINESATROOT,
                               0, 0, 200, 300, owner, (HMENU)1, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(tree, nullptr);
        ASSERT_EQ(CreateTreeImageList(tree, &images), 1);
        HTREEITEM root = InsertTreeItem(tree, L"My Device", nullptr, 0, L"", 1, 1);
        ASSERT_NE(root, nullptr);
        // The expansion reaches TreeItemExpanding through SecondTreeOwnerProc, and that fills the
        // root; the tests look for Docs under it right afterwards.
        TreeView_Expand(tree, root, TVE_EXPAND);
        PumpMessages();
    }
    // Finds a direct child by its exact caption, or returns nullptr. Both tests store FileSize as
    // 0, so a file is found as "a.txt" with no size after the name.
    HTREEITEM Child(HTREEITEM parent, const wchar_t *caption)
    {
        for (HTREEITEM child = TreeView_GetChild(tree, parent); child;
             child = TreeView_GetNextSibling(tree, child)) {
            wchar_t text[260] = L"";
            TVITEMW data = {};
            data.mask = TVIF_TEXT;
            data.hItem = child;
            data.pszText = text;
            data.cchTextMax = 260;
            if (TreeView_GetItem(tree, &data) && caption == std::wstring(text))
                return child;
        }
        return nullptr;
    }
    int PictureIn(HTREEITEM item)
    {
        TVITEMW data = {};
        data.mask = TVIF_IMAGE;
        data.hItem = item;
        // -99 marks an item that could not be read, such as a null one from Child. It differs from
        // -1, which the control uses for a callback image, and so fails the picture comparison.
        return TreeView_GetItem(tree, &data) ? data.iImage : -99;
    }
    // What a user's keys on the second tree do (the control reports these every time).
    void Key(HTREEITEM item, WPARAM key)
    {
        // The control applies the key to its selected item: VK_ADD expands it and VK_SUBTRACT
        // collapses it.
        TreeView_SelectItem(tree, item);
        SendMessageW(tree, WM_KEYDOWN, key, 0);
        PumpMessages();
    }
    static int MainCount() { return (int)TreeView_GetCount(TreeWindow); }
};

TEST_F(SecondTree, ExpandingAndCollapsingFillAndEmptyThatTreeOnly)
{
    StoreOption(L"FileSize", 0);
    ASSERT_NO_FATAL_FAILURE(Start());
    // Taken before the second tree exists, so later comparisons show whether work on that tree
    // touched the main one.
    int mainItems = MainCount();
    ASSERT_NO_FATAL_FAILURE(MakeSecondTree());
    HTREEITEM root = TreeView_GetRoot(tree);
    HTREEITEM docs = Child(root, L"Docs");
    ASSERT_NE(docs, nullptr);
    Key(docs, VK_ADD);
    HTREEITEM inner = Child(docs, L"Inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_NE(Child(docs, L"a.txt"), nullptr);
    Key(inner, VK_ADD);
    EXPECT_NE(Child(inner, L"b.txt"), nullptr);
    EXPECT_EQ(MainCount(), mainItems);
    // ItemRecordCount covers both trees, so it must equal the sum of their items; a leaked or
    // doubly released record would break the sum.
    EXPECT_EQ(ItemRecordCount, mainItems + (int)TreeView_GetCount(tree));

    Key(docs, VK_SUBTRACT);
    EXPECT_EQ(TreeView_GetChild(tree, docs), nullptr) << "the collapsed folder keeps its items";
    EXPECT_EQ(MainCount(), mainItems);
    EXPECT_EQ(ItemRecordCount, mainItems + (int)TreeView_GetCount(tree));
    EXPECT_NE(ChildNamed(nullptr, L"Docs"), nullptr) << "the main tree lost an item";

    // The same discard, asked for directly.
    Key(docs, VK_ADD);
    ASSERT_NE(TreeView_GetChild(tree, docs), nullptr);
    // Passing the first child discards its following siblings too: Docs has no child left
    // afterwards.
    DiscardItems(tree, TreeView_GetChild(tree, docs));
    EXPECT_EQ(TreeView_GetChild(tree, docs), nullptr);
    EXPECT_EQ(MainCount(), mainItems);

    // Destroying the tree releases every record it held.
    DestroyWindow(tree);
    // The handle is dead now; TearDown works through owner and does not need it.
    tree = nullptr;
    EXPECT_EQ(ItemRecordCount, mainItems);
}

TEST_F(SecondTree, FilesOfASecondTreeTakeNoShellIconsIntoTheMainList)
{
    StoreOption(L"FileSize", 0);
    StoreOption(L"TrueIcon", 1);
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_EQ(BaseImageCount, 18);
    int mainPictures = ImageList_GetImageCount(TreeImageList);
    ASSERT_NO_FATAL_FAILURE(MakeSecondTree());
    HTREEITEM docs = Child(TreeView_GetRoot(tree), L"Docs");
    Key(docs, VK_ADD);
    EXPECT_EQ(PictureIn(Child(docs, L"a.txt")), DocumentPicture);
    EXPECT_EQ(PictureIn(Child(docs, L"setup.exe")), ProgramPicture);
    EXPECT_EQ(PictureIn(Child(TreeView_GetRoot(tree), L"top.txt")), DocumentPicture);
    // Even with TrueIcon on, showing setup.exe in the second tree must leave the main list's count
    // as it was.
    EXPECT_EQ(ImageList_GetImageCount(TreeImageList), mainPictures);
    EXPECT_EQ(ImageList_GetImageCount(images), 6);
    Key(docs, VK_SUBTRACT);
    // The collapse deleted items that had pictures. An index from the second tree's list entered
    // here would refer to an unrelated picture in the main list, so each slot must still read 0.
    for (int slot : FreeIconSlots)
        ASSERT_EQ(slot, 0) << "a second tree's pictures are not the main list's to reuse";
}

class ReleasePoint : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        AddFile(dev, L"\\Docs\\cut.txt", "c");
        AddFile(dev, L"\\Docs\\dragged.txt", "d");
        AddFile(dev, L"\\kept.txt", "k");
    }
    void TearDown() override
    {
        // These globals hold raw item handles that would outlive the window, so they are cleared
        // before the next test can see them.
        FileClipboard = {L"", L"", ClipboardEmpty, nullptr};
        DragState = {false, nullptr, nullptr};
        MainWindowTest::TearDown();
    }
};

TEST_F(ReleasePoint, TheCutItemAndTheDragSourceAreForgottenWhenTheyLeaveTheTree)
{
    StoreOption(L"FileSize", 0);
    ASSERT_NO_FATAL_FAILURE(Start());
    HTREEITEM docs = ChildNamed(nullptr, L"Docs");
    UserExpand(docs);
    HTREEITEM kept = ChildNamed(nullptr, L"kept.txt");
    ASSERT_NE(kept, nullptr);

    // The handles are set directly, without a Cut or a drag, so the test depends only on what
    // happens when the items are deleted.
    FileClipboard.CutItem = ChildNamed(docs, L"cut.txt");
    DragState.SourceItem = ChildNamed(docs, L"dragged.txt");
    ASSERT_NE(FileClipboard.CutItem, nullptr);
    ASSERT_NE(DragState.SourceItem, nullptr);
    UserCollapse(docs);
    EXPECT_EQ(FileClipboard.CutItem, nullptr);
    EXPECT_EQ(DragState.SourceItem, nullptr);

    // Items that stay are remembered still.
    UserExpand(docs);
    // kept.txt lies directly under the root, so collapsing Docs does not delete it, and neither
    // handle may be cleared.
    FileClipboard.CutItem = DragState.SourceItem = kept;
    UserCollapse(docs);
    EXPECT_EQ(FileClipboard.CutItem, kept);
    EXPECT_EQ(DragState.SourceItem, kept);
}

} // namespace
