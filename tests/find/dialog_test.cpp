// The Find dialog with the real main window: its criteria, the search it starts and stops, and
// the actions on the results.
#include "find_fixture.h"

#include "fileops/clipboard.h"
#include "find/finddialog.h"
#include "find/results.h"
#include "properties/properties.h"
#include "resources/find_ids.h"
#include "resources/properties_ids.h"
#include "shell/startup.h"
#include "tree/expand.h"

namespace {

using Entries = std::vector<std::wstring>;

// Base SetUp runs first, then four small files are added ahead of any Start() call, so a test can
// still add its own files before the main window starts. The one-byte contents matter: the tests
// look for tree captions such as "top.txt (1 bytes)", and the six bytes of note.txt are read back
// from the viewer.
class FindDialog : public FindTest {
protected:
    void SetUp() override
    {
        FindTest::SetUp();
        AddFile(dev, L"\\top.txt", "t");
        AddFile(dev, L"\\Windows\\a.txt", "a");
        AddFile(dev, L"\\Windows\\Fonts\\f.ttf", "f");
        AddFile(dev, L"\\My Documents\\note.txt", "a note");
    }
};

void SelectRow(int row)
{
    // The result actions are called with the page, the list and a command but no row number, so a
    // test selects the row here before it runs an action.
    HWND list = FindControl(IDC_RESULTS);
    ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// The row of the results whose name is `name`; -1 when there is none.
int RowNamed(const std::wstring &name)
{
    auto rows = ResultRows();
    // The comparison is exact, case included, and with two rows of the same name the upper one
    // wins.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i][0] == name)
            return (int)i;
    return -1;
}

void Search(const wchar_t *lookIn, const wchar_t *named)
{
    // The texts go into the edit parts of the boxes, as if typed; the drop-down lists are not
    // touched by this. ClickFind returns after the search has ended, so rows and status can be
    // read directly after this call.
    SetWindowTextW(FindControl(IDC_LOOK_IN), lookIn);
    SetWindowTextW(FindControl(IDC_NAMED), named);
    ClickFind();
}

std::wstring Status()
{
    return TextOfWindow(FindControl(IDC_FIND_STATUS));
}

// The folder offered on opening follows the selected tree item: a folder gives its own path, a
// file gives the folder that holds it, and the root as well as a file in the root give "My
// Device".
TEST_F(FindDialog, LookInStartsFromTheTreeSelection)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // The table below looks up a.txt as a tree item under Windows, so that folder is opened first.
    UserExpand(ItemAt({L"Windows"}));
    struct Case {
        HTREEITEM item;
        const wchar_t *lookIn;
    } cases[] = {
        {TreeView_GetRoot(TreeWindow), L"My Device"},
        {ItemAt({L"Windows"}), L"\\Windows"},
        {ItemAt({L"Windows", L"a.txt (1 bytes)"}), L"\\Windows"},
        {ItemAt({L"top.txt (1 bytes)"}), L"My Device"},
    };
    for (const Case &c : cases) {
        ASSERT_NE(c.item, nullptr) << c.lookIn;
        // The selection has to be made before the dialog opens, because the text is checked as it
        // stands on opening; hence one new dialog for every case.
        TreeView_SelectItem(TreeWindow, c.item);
        RunFindDialog([&](HWND) { EXPECT_EQ(TextOfWindow(FindControl(IDC_LOOK_IN)), c.lookIn); });
    }
}

TEST_F(FindDialog, MyDeviceSearchesTheRootAndEmptyNamedMeansEverything)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    RunFindDialog([](HWND) {
        Search(L"My Device", L"top.txt");
        // The modified cell is copied from the row itself, since the file's time is not fixed
        // here. The comparison therefore checks the first three cells and that there is exactly
        // one row.
        EXPECT_EQ(ResultRows(), (std::vector<Entries>{{L"top.txt", L"", L" 1 bytes", ResultRows()[0][3]}}));
        EXPECT_EQ(Status(), L"1 file(s) found");
        EXPECT_EQ(ComboEntries(FindControl(IDC_LOOK_IN))[0], L"") << "the root adds no history entry";
        // The trailing blanks and the tab are part of the test: the entry added to the list must
        // be the trimmed path with one backslash at its end. The empty pattern finds folders as
        // well as files, and the status counts both.
        Search(L"\\Windows  \t", L"");
        EXPECT_EQ(ResultRows().size(), 3u) << "Fonts, a.txt and f.ttf below \\Windows\\";
        EXPECT_EQ(ComboEntries(FindControl(IDC_LOOK_IN))[0], L"\\Windows\\");
        EXPECT_EQ(Status(), L"3 file(s) found");
    });
}

TEST_F(FindDialog, TheSizeNumberIsCheckedAndKilobytesAreMultiplied)
{
    // Three sizes one byte apart around 3 * 1024 = 3072 give a different count for each
    // comparison: exactly 3 KB finds one file, at least 3 KB finds two. A text without digits
    // counts like 0 and sets no limit, so all three are found.
    AddFile(dev, L"\\s3071.bin", std::string(3071, 's'));
    AddFile(dev, L"\\s3072.bin", std::string(3072, 's'));
    AddFile(dev, L"\\s3073.bin", std::string(3073, 's'));
    ASSERT_NO_FATAL_FAILURE(Start());
    // One answer is enough for the whole table, as "2.5" is the one text that is refused with a
    // message box.
    DialogAnswer ok;
    ok.button = IDOK;
    auto seen = RunFindDialog([](HWND) {
        struct Case {
            const wchar_t *text;
            bool kilobytes;
            const wchar_t *comparison;
            int rows; // -1: refused, no search
        } cases[] = {
            {L"2.5", false, L"", -1}, {L"abc", false, L"", 3}, {L"0", false, L"", 3}, {L"3", true, L"", 1},
            {L"3072", false, L"", 1}, {L"3", true, L"At least", 2},
            // More bytes than 32 bits hold (4194304 KB would wrap to 0): nothing is that large,
            // everything is smaller.
            {L"4194304", true, L"At least", 0}, {L"4194304", true, L"At most", 3},
            {L"5000000", true, L"At least", 0},
        };
        for (const Case &c : cases) {
            HWND comparison = FindControl(IDC_SIZE_COMPARISON);
            ComboBox_SetCurSel(comparison, ComboBox_FindStringExact(comparison, -1, c.comparison));
            // Old rows are removed so that the count belongs to this case. The status gets a
            // marker text that a search replaces with its "file(s) found" line; if the marker is
            // still there afterwards, no search ran.
            ListView_DeleteAllItems(FindControl(IDC_RESULTS));
            SetWindowTextW(FindControl(IDC_FIND_STATUS), L"before");
            SetWindowTextW(FindControl(IDC_SIZE_VALUE), c.text);
            // Sets the one radio button and clears the other, so the unit of the case before does
            // not carry over.
            CheckRadioButton(FindDatePage, IDC_UNIT_BYTES, IDC_UNIT_KB, c.kilobytes ? IDC_UNIT_KB : IDC_UNIT_BYTES);
            Search(L"My Device", L"*.bin");
            if (c.rows < 0) {
                EXPECT_EQ(Status(), L"before") << c.text << ": no search";
            } else {
                EXPECT_EQ((int)ResultRows().size(), c.rows) << c.text << " " << c.comparison;
                // A count of one could also come from a neighbour that is one byte off, so the
                // name is checked too.
                if (c.rows == 1) {
                    EXPECT_EQ(ResultRows()[0][0], L"s3072.bin");
                }
            }
        }
    }, IDCANCEL, {ok});
    // Entry 0 is the Find dialog itself and entry 1 the message box, so two entries must exist
    // before entry 1 is read. The exact count comes last, so that the checks of the box still run
    // when there were too many.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[1].caption, L"Find Files");
    EXPECT_EQ(seen[1].text, L"You must specify a valid number.");
    EXPECT_EQ(MessageBoxIconOf(seen[1]), (UINT)MB_ICONHAND);
    EXPECT_EQ(seen.size(), 2u) << "one message box only";
}

TEST_F(FindDialog, TabsShowOnePageAndAllFilesSwitchesTheDatePickers)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    RunFindDialog([](HWND dialog) {
        HWND tabs = FindControl(IDC_FIND_TAB);
        EXPECT_TRUE(IsWindowVisible(FindNamePage));
        EXPECT_FALSE(IsWindowVisible(FindDatePage));
        TabCtrl_SetCurSel(tabs, 1);
        // TabCtrl_SetCurSel moves the selection without sending TCN_SELCHANGE, so the notification
        // is built by hand and sent to the dialog; without it the pages would not be switched.
        NMHDR change = {tabs, IDC_FIND_TAB, (UINT)TCN_SELCHANGE};
        SendMessageW(dialog, WM_NOTIFY, IDC_FIND_TAB, (LPARAM)&change);
        EXPECT_FALSE(IsWindowVisible(FindNamePage));
        EXPECT_TRUE(IsWindowVisible(FindDatePage));
        EXPECT_EQ(TextOfWindow(FindControl(IDC_SIZE_VALUE)), L"0");
        EXPECT_EQ(ComboEntries(FindControl(IDC_SIZE_COMPARISON)), (Entries{L"", L"At least", L"At most"}));
        EXPECT_EQ(IsDlgButtonChecked(FindDatePage, IDC_INCLUDE_SUBFOLDERS), BST_CHECKED);
        // The flag is the state expected after each click: the first click makes both pickers
        // usable, the second disables them again.
        for (bool enabled : {true, false}) {
            SendMessageW(FindControl(IDC_ALL_FILES), BM_CLICK, 0, 0);
            EXPECT_EQ(IsWindowEnabled(FindControl(IDC_DATE_FROM)) != 0, enabled);
            EXPECT_EQ(IsWindowEnabled(FindControl(IDC_DATE_TO)) != 0, enabled);
        }
    });
}

TEST_F(FindDialog, TheDatePickersBoundTheSearch)
{
    // The range set below runs from 20 December 2003 to 10 January 2004. The 31st of December lies
    // inside it and the 20th of January outside. As the range crosses a year's end, comparing days
    // or months on their own would give a wrong answer: 31 is greater than 10, yet a.txt must be
    // found.
    ASSERT_NO_FATAL_FAILURE(SetWriteDate(L"\\Windows\\a.txt", 2003, 12, 31));
    ASSERT_NO_FATAL_FAILURE(SetWriteDate(L"\\My Documents\\note.txt", 2004, 1, 20));
    ASSERT_NO_FATAL_FAILURE(Start());
    RunFindDialog([](HWND) {
        // This click enables the date pickers; the search is bounded by them from then on.
        SendMessageW(FindControl(IDC_ALL_FILES), BM_CLICK, 0, 0);
        // The third member of SYSTEMTIME is the day of the week, which is why a 0 stands between
        // month and day.
        SYSTEMTIME from = {2003, 12, 0, 20}, to = {2004, 1, 0, 10};
        DateTime_SetSystemtime(FindControl(IDC_DATE_FROM), GDT_VALID, &from);
        DateTime_SetSystemtime(FindControl(IDC_DATE_TO), GDT_VALID, &to);
        Search(L"My Device", L"*.txt");
        ASSERT_EQ(ResultRows().size(), 1u);
        EXPECT_EQ(ResultRows()[0][0], L"a.txt");
    });
}

TEST_F(FindDialog, FindTurnsIntoStopWhileASearchRuns)
{
    // 40 folders with 100 files each make 4000 files, enough work for the second click to arrive
    // before the search is through.
    AddManyFiles(dev, 40, 100);
    ASSERT_NO_FATAL_FAILURE(Start());
    RunFindDialog([](HWND) {
        HWND button = FindControl(IDC_FIND_BUTTON);
        SetWindowTextW(FindControl(IDC_LOOK_IN), L"My Device");
        // The button is clicked directly and not through ClickFind, which would wait for the end
        // of the search and so miss the "Stop" state.
        SendMessageW(button, BM_CLICK, 0, 0);
        EXPECT_EQ(TextOfWindow(button), L"Stop");
        EXPECT_FALSE(CeShellSipIsUp()) << "a search lowers the input panel";
        SendMessageW(button, BM_CLICK, 0, 0);
        // Both conditions are needed: the counter tells that the search itself has ended, the
        // label that the dialog has taken note of it.
        ASSERT_TRUE(WaitUntil([&] { return TextOfWindow(button) == L"Find" && RunningSearches == 0; }));
        PumpMessages();
        size_t rows = ResultRows().size();
        EXPECT_LT(rows, 4000u) << "stopped early";
        // A stopped search still reports its end, and the number shown must match the rows that
        // really arrived.
        EXPECT_EQ(Status(), std::to_wstring(rows) + L" file(s) found");
    });
}

TEST_F(FindDialog, ASearchLeftBehindWritesNothingIntoTheNextDialog)
{
    // The search has to be still running when the first dialog closes. The last argument of that
    // RunFindDialog call, false, skips the wait for its end, so the second dialog can open while
    // the old search winds down.
    AddManyFiles(dev, 40, 100);
    ASSERT_NO_FATAL_FAILURE(Start());
    RunFindDialog([](HWND) {
        SetWindowTextW(FindControl(IDC_LOOK_IN), L"My Device");
        SendMessageW(FindControl(IDC_FIND_BUTTON), BM_CLICK, 0, 0);
    }, IDCANCEL, {}, false);
    // Taken before the next search begins, so this is the number of the closed dialog's search and
    // differs from the one the second dialog works with.
    LONG leftBehind = SearchGeneration;
    RunFindDialog([&](HWND) {
        Search(L"\\Temp", L"*.*");
        // What a late search of the closed dialog would still send.
        FoundEntry entry = {L"\\F0\\", L"late.txt", 1, 0, {}};
        // The batch and its entry are locals of this body. That is enough because SendMessageW
        // returns after the page has handled the message.
        FoundBatch batch = {1, &entry};
        SendMessageW(FindNamePage, FindFoundMessage, (WPARAM)leftBehind, (LPARAM)&batch);
        SendMessageW(FindNamePage, FindDoneMessage, (WPARAM)leftBehind, 4000);
        // Both late messages must be dropped by their number: no row, no 4000 in the status, and
        // no record counted for a row that was never added.
        EXPECT_EQ(ResultRows().size(), 0u);
        EXPECT_EQ(Status(), L"0 file(s) found");
        EXPECT_EQ(FindResultCount, 0);
    });
}

TEST_F(FindDialog, FindTargetSelectsTheFileInTheMainTreeAndCloses)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // The second round starts with the root collapsed, which leaves the root as the tree's single
    // item. The target's item no longer exists then, so the action has to open the path down to it
    // again.
    for (bool collapsedRoot : {false, true}) {
        if (collapsedRoot) {
            UserCollapse(TreeView_GetRoot(TreeWindow));
            ASSERT_EQ(TreeView_GetCount(TreeWindow), 1u);
        }
        RunFindDialog([](HWND) {
            Search(L"My Device", L"f.ttf");
            ASSERT_EQ(ResultRows().size(), 1u);
            SelectRow(0);
            // This action closes the dialog on its own. RunFindDialog notices that the window has
            // gone and posts no further close command.
            RunResultAction(FindNamePage, FindControl(IDC_RESULTS), IDM_FIND_TARGET);
        });
        EXPECT_EQ(FindDialogWindow, nullptr) << "the dialog closed";
        EXPECT_EQ(SelectedCaption(), L"f.ttf (1 bytes)") << collapsedRoot;
        // The caption alone would also fit a file of the same name and size elsewhere, so the
        // parent item is compared too.
        EXPECT_EQ(TreeView_GetParent(TreeWindow, TreeView_GetSelection(TreeWindow)), ItemAt({L"Windows", L"Fonts"}));
        EXPECT_EQ(ViewOf(TreeView_GetRoot(TreeWindow)).image, 5);
    }
    // A file in the root.
    RunFindDialog([](HWND) {
        Search(L"My Device", L"top.txt");
        SelectRow(0);
        RunResultAction(FindNamePage, FindControl(IDC_RESULTS), IDM_FIND_TARGET);
    });
    EXPECT_EQ(SelectedCaption(), L"top.txt (1 bytes)");
}

TEST_F(FindDialog, CopyPutsTheRowOnTheProgramsClipboard)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    FileClipboard.ClipboardMode = ClipboardEmpty;
    // A made-up handle that is compared but not used as an item here. It plays an earlier cut,
    // which Copy has to forget by setting the handle back to null.
    FileClipboard.CutItem = (HTREEITEM)1;
    RunFindDialog([](HWND) {
        Search(L"My Device", L"note.txt");
        SelectRow(0);
        RunResultAction(FindNamePage, FindControl(IDC_RESULTS), IDM_RESULT_COPY);
    });
    EXPECT_STREQ(FileClipboard.Path, L"\\My Documents\\note.txt");
    EXPECT_STREQ(FileClipboard.Name, L"note.txt");
    EXPECT_EQ(FileClipboard.ClipboardMode, ClipboardCopy);
    EXPECT_EQ(FileClipboard.CutItem, nullptr);
}

TEST_F(FindDialog, OpenStartsTheFileWithItsProgram)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    RunFindDialog([](HWND) {
        Search(L"My Device", L"note.txt");
        SelectRow(0);
        RunResultAction(FindNamePage, FindControl(IDC_RESULTS), IDM_RESULT_OPEN);
    });
    HWND viewer = nullptr;
    wchar_t text[64] = L"";
    // The program needs time to start and to load the file, so the window, its edit control and a
    // text that is not empty are polled together for up to 15 seconds. An edit control that is
    // still empty counts as not ready.
    EXPECT_TRUE(WaitUntil([&] {
        viewer = FindWindowW(nullptr, L"note.txt");
        HWND edit = viewer ? GetDlgItem(viewer, 1) : nullptr;
        DWORD_PTR got = 0;
        // The timeout keeps a viewer that does not answer from blocking the test.
        return edit && SendMessageTimeoutW(edit, WM_GETTEXT, ARRAYSIZE(text), (LPARAM)text, SMTO_ABORTIFHUNG,
                                           1000, &got) && got > 0;
    }, 15000));
    EXPECT_STREQ(text, L"a note");
    if (viewer)
        PostMessageW(viewer, WM_CLOSE, 0, 0);
}

TEST_F(FindDialog, DeleteRemovesTheRowOnlyWhenTheEntryIsGone)
{
    AddFile(dev, L"\\Temp\\gone.txt");
    AddFile(dev, L"\\Temp\\kept.txt");
    AddFile(dev, L"\\Temp\\Old\\inner.txt");
    AddFile(dev, L"\\Temp\\rom.txt");
    // Marks the file as part of the ROM, so that deleting it fails even after the user has said
    // yes.
    AddRom(dev, L"\\Temp\\rom.txt", false);
    CommitRom(dev);
    ASSERT_NO_FATAL_FAILURE(Start());
    DialogAnswer yes, no, ok;
    yes.button = IDYES;
    no.button = IDNO;
    ok.button = IDOK;
    auto seen = RunFindDialog([](HWND) {
        Search(L"\\Temp", L"*.*");
        // The five rows are the three files, the folder Old and inner.txt within it.
        ASSERT_EQ(ResultRows().size(), 5u);
        struct Case {
            const wchar_t *name;
            bool rowStays;
        } cases[] = {{L"gone.txt", false}, {L"kept.txt", true}, {L"rom.txt", true}, {L"Old", false}};
        for (const Case &c : cases) {
            // The row is looked up anew for every case, because a deleted row moves the ones below
            // it up.
            int row = RowNamed(c.name);
            ASSERT_GE(row, 0) << c.name;
            SelectRow(row);
            RunResultAction(FindNamePage, FindControl(IDC_RESULTS), IDM_RESULT_DELETE);
            EXPECT_EQ(RowNamed(c.name) >= 0, c.rowStays) << c.name;
        }
        // Deleting Old takes away its own row and no other: inner.txt is gone from the disk by
        // now, but its row stays.
        EXPECT_EQ(ResultRows().size(), 3u) << "inner.txt, kept.txt and rom.txt";
    }, IDCANCEL, {yes, no, yes, ok, yes});
    // The entries are the Find dialog, the questions for gone.txt, kept.txt and rom.txt, the error
    // for rom.txt, and the question for Old. The answers yes, no, yes, ok, yes follow the same
    // order from entry 1 on.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[1].text, L"Are you sure you want to delete 'gone.txt' ?");
    EXPECT_EQ(seen[1].caption, L"Warning");
    EXPECT_EQ(seen[4].text, L"Cannot delete file.") << "the ROM file resisted";
    EXPECT_EQ(seen[5].text, L"Are you sure you want to delete 'Old' ?");
    EXPECT_EQ(GetFileAttributesW(L"\\Temp\\gone.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesW(L"\\Temp\\kept.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesW(L"\\Temp\\rom.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW(L"\\Temp\\Old"), INVALID_FILE_ATTRIBUTES) << "with all it held";
}

TEST_F(FindDialog, PropertiesShowsTheFoundFileOverThePage)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // The action lambda captures nothing, so what it reads must have static storage. Statics
    // outlive a run of the test, hence the reset of the owner below.
    static HWND owner;
    static std::wstring name, location;
    owner = nullptr;
    DialogAnswer look;
    look.action = [](HWND properties) {
        owner = GetWindow(properties, GW_OWNER);
        name = TextOfWindow(GetDlgItem(properties, IDC_PROP_NAME));
        location = TextOfWindow(GetDlgItem(properties, IDC_PROP_LOCATION));
        // Posted and not sent, so the dialog closes after this action has returned.
        PostMessageW(properties, WM_COMMAND, IDOK, 0);
    };
    HWND dialog = nullptr;
    auto seen = RunFindDialog([&](HWND find) {
        dialog = find;
        Search(L"My Device", L"note.txt");
        SelectRow(0);
        RunResultAction(FindNamePage, FindControl(IDC_RESULTS), IDM_RESULT_PROPERTIES);
    }, IDCANCEL, {look});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].caption, L"Properties");
    EXPECT_EQ(owner, dialog) << "opened over the Name page, owned by its top-level window";
    EXPECT_EQ(name, L"note.txt");
    EXPECT_EQ(location, L"\\My Documents");
    EXPECT_STREQ(PropertiesPath, L"\\My Documents\\note.txt");
}

// The context menu itself: a tap on the list with a row selected, answered from the keyboard.
TEST_F(FindDialog, ATapOnTheResultsOpensTheirMenu)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // The timer callback must be a plain function pointer, so its lambda cannot capture, and the
    // entries are collected in a static.
    static std::vector<std::wstring> entries;
    entries.clear();
    RunFindDialog([](HWND) {
        Search(L"My Device", L"note.txt");
        SelectRow(0);
        // Inside the menu's loop: read the entries, then choose the third (Copy).
        SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR id, DWORD) {
            KillTimer(nullptr, id);
            // "#32768" is the window class the system uses for menus, and MN_GETHMENU asks such a
            // window for its menu handle.
            HWND menuWindow = FindWindowW(L"#32768", nullptr);
            HMENU menu = menuWindow ? (HMENU)SendMessageW(menuWindow, MN_GETHMENU, 0, 0) : nullptr;
            for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
                wchar_t text[64] = L"";
                GetMenuStringW(menu, i, text, ARRAYSIZE(text), MF_BYPOSITION);
                entries.push_back(std::to_wstring(GetMenuItemID(menu, i)) + L" " + text);
            }
            // The arrow key skips separators, so three steps down pass Find Target and Open and
            // end on Copy.
            for (UINT key : {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN})
                PostMessageW(menuWindow, WM_KEYDOWN, key, 0);
        });
        // Cleared first, so that the same path left by another test cannot make the last check
        // pass.
        FileClipboard.Path[0] = L'\0';
        NMHDR click = {FindControl(IDC_RESULTS), IDC_RESULTS, (UINT)NM_CLICK};
        SendMessageW(FindNamePage, WM_NOTIFY, IDC_RESULTS, (LPARAM)&click);
    });
    // A separator has the number 0 and no text, so it shows up here as "0 ".
    EXPECT_EQ(entries, (Entries{L"8601 Find Target", L"0 ", L"8602 Open", L"0 ", L"8603 Copy", L"8605 Delete",
                                L"0 ", L"8606 Properties"}));
    EXPECT_STREQ(FileClipboard.Path, L"\\My Documents\\note.txt");
}

} // namespace
