// Browse For Folder: its own tree of folders only, the folder it answers, and the Look in entry
// the Find dialog makes of it.
#include "find_fixture.h"

#include "find/finddialog.h"
#include "resources/find_ids.h"
#include "shell/dialogs.h"
#include "tree/browse.h"
#include "tree/items.h"

namespace {

using Entries = std::vector<std::wstring>;

// The device holds files beside folders at the root and in \Windows, so a file slipping into the
// folder tree would show. Unlike the name dialog's tests, SetUp starts the main window itself,
// after the entries exist.
class Browse : public FindTest {
protected:
    void SetUp() override
    {
        FindTest::SetUp();
        AddFile(dev, L"\\top.txt");
        AddFile(dev, L"\\Windows\\a.txt");
        AddFile(dev, L"\\Windows\\Fonts\\f.ttf");
        AddFile(dev, L"\\My Documents\\note.txt"); // files only
        AddFolder(dev, L"\\Temp");
        ASSERT_NO_FATAL_FAILURE(Start());
    }
};

// children is the tree's button flag, not a count: 0 means no button, 1 means there is something
// to expand.
struct BrowseItem {
    std::wstring caption;
    int image = -1, children = -1;
};

// Lists the direct children in display order and expands nothing, so a folder that was never
// opened gives an empty list.
std::vector<BrowseItem> Children(HWND tree, HTREEITEM parent)
{
    std::vector<BrowseItem> items;
    for (HTREEITEM child = TreeView_GetChild(tree, parent); child; child = TreeView_GetNextSibling(tree, child)) {
        wchar_t text[260] = L"";
        TVITEMW data = {};
        data.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_CHILDREN;
        data.hItem = child;
        data.pszText = text;
        data.cchTextMax = ARRAYSIZE(text);
        TreeView_GetItem(tree, &data);
        items.push_back({text, data.iImage, data.cChildren});
    }
    return items;
}

// i moves in step with child, so entry i of the list describes that very item. The first match
// wins; without one the answer is null.
HTREEITEM ChildOf(HWND tree, HTREEITEM parent, const wchar_t *caption)
{
    int i = 0;
    for (HTREEITEM child = TreeView_GetChild(tree, parent); child; child = TreeView_GetNextSibling(tree, child), ++i)
        if (Children(tree, parent)[i].caption == caption)
            return child;
    return nullptr;
}

// Runs the dialog; inside it, body gets the tree and answers the button to press.
INT_PTR RunBrowse(const std::function<int(HWND)> &body)
{
    DialogScript script;
    DialogAnswer answer;
    // Capturing by reference is sound because the dialog is modal: body and the script outlive
    // every call of this action.
    answer.action = [&](HWND dialog) {
        int button = body(GetDlgItem(dialog, IDC_BROWSE_TREE));
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    };
    script.answers.push_back(answer);
    BeginDialogScript(script);
    INT_PTR result = RunResourceDialog(MainWindow, IDD_BROWSE_FOLDER, BrowseFolderDialogProc);
    EndDialogScript();
    return result;
}

TEST_F(Browse, TheRootOpensWithFoldersOnly)
{
    int mainItems = TreeView_GetCount(TreeWindow);
    RunBrowse([](HWND tree) -> int {
        HTREEITEM root = TreeView_GetRoot(tree);
        EXPECT_TRUE(TreeView_GetItemState(tree, root, TVIS_EXPANDED) & TVIS_EXPANDED);
        std::vector<BrowseItem> top = Children(tree, root);
        EXPECT_EQ(top.size(), 3u) << "no files";
        // ASSERT macros return void and cannot be used in a lambda that returns int. The early
        // return keeps the indexing below inside the vector and still closes the dialog.
        if (top.size() != 3)
            return IDCANCEL;
        EXPECT_EQ(top[0].caption, L"My Documents");
        EXPECT_EQ(top[0].children, 0) << "a folder with files only has no button";
        EXPECT_EQ(top[1].caption, L"Temp");
        EXPECT_EQ(top[1].children, 0);
        EXPECT_EQ(top[2].caption, L"Windows");
        EXPECT_EQ(top[2].children, 1);
        HTREEITEM windows = ChildOf(tree, root, L"Windows");
        // The plus and minus keys act on the selected item, so the folder is selected before they
        // are sent.
        TreeView_SelectItem(tree, windows);
        SendMessageW(tree, WM_KEYDOWN, VK_ADD, 0);
        std::vector<BrowseItem> inside = Children(tree, windows);
        EXPECT_EQ(inside.size(), 1u);
        if (inside.size() != 1)
            return IDCANCEL;
        EXPECT_EQ(inside[0].caption, L"Fonts");
        EXPECT_EQ(inside[0].children, 0);
        // Collapsing discards the folder's items; they come back on the next expansion.
        SendMessageW(tree, WM_KEYDOWN, VK_SUBTRACT, 0);
        EXPECT_EQ(Children(tree, windows).size(), 0u);
        SendMessageW(tree, WM_KEYDOWN, VK_ADD, 0);
        EXPECT_EQ(Children(tree, windows).size(), 1u);
        SendMessageW(tree, WM_KEYDOWN, VK_SUBTRACT, 0);
        return IDCANCEL;
    });
    EXPECT_EQ((int)TreeView_GetCount(TreeWindow), mainItems) << "the main tree is not touched";
    UserExpand(ItemAt({L"Windows"}));
    EXPECT_EQ(ChildCaptions(ItemAt({L"Windows"})), (std::vector<std::wstring>{L"Fonts", L"a.txt (0 bytes)"}))
        << "the main tree still shows files";
}

TEST_F(Browse, OkAnswersTheFolderWithATrailingBackslashAndCancelNothing)
{
    // BrowseFolderPath is shared and outlives the dialog. A known text put there first shows that
    // Cancel does not write to it.
    StringCchCopyW(BrowseFolderPath, ARRAYSIZE(BrowseFolderPath), L"unchanged");
    EXPECT_EQ(RunBrowse([](HWND) { return IDCANCEL; }), IDCANCEL);
    EXPECT_STREQ(BrowseFolderPath, L"unchanged");
    EXPECT_EQ(RunBrowse([](HWND tree) {
        TreeView_SelectItem(tree, TreeView_GetRoot(tree));
        return IDOK;
    }), IDOK);
    // The root is already a backslash and gets no second one, while "\Windows" becomes
    // "\Windows\".
    EXPECT_STREQ(BrowseFolderPath, L"\\");
    RunBrowse([](HWND tree) {
        TreeView_SelectItem(tree, ChildOf(tree, TreeView_GetRoot(tree), L"Windows"));
        return IDOK;
    });
    EXPECT_STREQ(BrowseFolderPath, L"\\Windows\\");
    RunBrowse([](HWND tree) {
        HTREEITEM windows = ChildOf(tree, TreeView_GetRoot(tree), L"Windows");
        // The item for "Fonts" exists only once its parent is expanded. Without this, ChildOf
        // would answer null and the selection would be cleared.
        TreeView_Expand(tree, windows, TVE_EXPAND);
        TreeView_SelectItem(tree, ChildOf(tree, windows, L"Fonts"));
        return IDOK;
    });
    EXPECT_STREQ(BrowseFolderPath, L"\\Windows\\Fonts\\");
}

// Chooses "Browse..." in the Look in list as a user does.
void ChooseBrowse()
{
    HWND lookIn = FindControl(IDC_LOOK_IN);
    SendMessageW(FindNamePage, WM_COMMAND, MAKEWPARAM(IDC_LOOK_IN, CBN_DROPDOWN), (LPARAM)lookIn);
    // Setting the selection by code sends no notification to the parent, so the one for a finished
    // choice is sent by hand below.
    ComboBox_SetCurSel(lookIn, ComboBox_FindStringExact(lookIn, -1, L"Browse..."));
    SendMessageW(FindNamePage, WM_COMMAND, MAKEWPARAM(IDC_LOOK_IN, CBN_SELENDOK), (LPARAM)lookIn);
    // The callers read the entry straight after this returns, so pending messages are handled
    // first.
    PumpMessages(100);
}

TEST_F(Browse, TheFindDialogTakesTheChosenFolderOrPutsBackItsEntry)
{
    DialogAnswer cancel;
    cancel.button = IDCANCEL;
    DialogAnswer chooseWindows;
    chooseWindows.action = [](HWND dialog) {
        HWND tree = GetDlgItem(dialog, IDC_BROWSE_TREE);
        TreeView_SelectItem(tree, ChildOf(tree, TreeView_GetRoot(tree), L"Windows"));
        // The same as MAKEWPARAM(IDOK, BN_CLICKED), since BN_CLICKED is 0.
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    };
    auto seen = RunFindDialog([](HWND) {
        HWND lookIn = FindControl(IDC_LOOK_IN);
        EXPECT_EQ(TextOfWindow(lookIn), L"My Device");
        ChooseBrowse(); // cancelled
        EXPECT_EQ(TextOfWindow(lookIn), L"My Device");
        // Text and list index are checked separately, as the box could show the old text while
        // "Browse..." was still selected.
        EXPECT_EQ(ComboBox_GetCurSel(lookIn), ComboBox_FindStringExact(lookIn, -1, L"My Device"));
        ChooseBrowse(); // \Windows
        EXPECT_EQ(TextOfWindow(lookIn), L"\\Windows\\");
        EXPECT_EQ(ComboEntries(lookIn), (Entries{L"", L"Browse...", L"My Device", L"\\Windows\\"}));
        ClickFind();
        // Three rows for what \Windows holds, sub-folders included: "a.txt", "Fonts" and "f.ttf".
        EXPECT_EQ(ResultRows().size(), 3u);
    }, IDCANCEL, {cancel, chooseWindows});
    // The Find dialog comes first, then the cancelled and the confirmed browse dialogs, which take
    // the two answers in that order.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].caption, L"Browse For Folder");
}

} // namespace
