// Cut, Copy, Paste, Paste Shortcut and Delete through the real main window: the files on the
// device, the tree items, the paste commands' enabling and the messages.
#include "main_window_fixture.h"

#include "fileops/clipboard.h"
#include "resources/resource.h"
#include "tree/captions.h"
#include "tree/items.h"

namespace {

using Captions = std::vector<std::wstring>;

// Each test adds any extra files, calls Start, and then drives the window by selecting items and
// sending command ids. Results are read from three sides: the files, the tree's items and the
// dialogs recorded in script.
class Commands : public MainWindowTest {
protected:
    // A member rather than a local of Answer, because the dialogs are recorded in it while later
    // commands run and are read at the end of a test.
    DialogScript script;

    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The clipboard is a global, so an earlier test's cut or copy would otherwise still be
        // there and enable Paste at the start.
        FileClipboard = {L"", L"", ClipboardEmpty, nullptr};
        AddFile(dev, L"\\Docs\\a.txt", "hello");
        AddFile(dev, L"\\Docs\\b.txt", "bb");
        AddFile(dev, L"\\Docs\\Sub\\s.txt", "s");
        AddFile(dev, L"\\Target\\t.txt", "t");
        AddFolder(dev, L"\\Empty");
        AddFile(dev, L"\\Windows\\calc.exe", "MZ");
        AddFile(dev, L"\\Windows\\notes.txt", "n");
        // A file marked as ROM can be copied but not moved away or deleted. The tests of partial
        // moves and deletions rely on calc.exe resisting while notes.txt beside it does not.
        AddRom(dev, L"\\Windows\\calc.exe", true);
        CommitRom(dev);
    }
    void TearDown() override
    {
        // Scripting ends before the base class takes the window down and before the script member
        // is destroyed.
        EndDialogScript();
        MainWindowTest::TearDown();
    }
    void Answer(std::vector<DialogAnswer> answers)
    {
        // Starting from a new script also drops the dialogs seen so far, so Messages and
        // script.seen cover only what follows the latest Answer.
        script = DialogScript();
        script.answers = std::move(answers);
        BeginDialogScript(script);
    }
    // SendMessageW returns only after the command has been handled, so the dialogs it showed are
    // recorded by then. The high word 0 is what a menu choice sends.
    static void Command(int id) { SendMessageW(MainWindow, WM_COMMAND, MAKEWPARAM(id, 0), 0); }
    // Selects the item at captions and runs the command on it.
    static void On(const std::vector<std::wstring> &captions, int id)
    {
        // An empty path stands for the root, which is how the tests write On({}, ...). A failed
        // assertion here leaves On only; the calling test goes on.
        HTREEITEM item = captions.empty() ? TreeView_GetRoot(TreeWindow) : ItemAt(captions);
        ASSERT_NE(item, nullptr) << captions.back();
        // The commands take their source or destination from the selection, so the item must be
        // selected before the command is sent.
        TreeView_SelectItem(TreeWindow, item);
        Command(id);
        PumpMessages();
    }
    static HTREEITEM Open(const std::vector<std::wstring> &captions)
    {
        HTREEITEM item = ItemAt(captions);
        EXPECT_NE(item, nullptr);
        // An item that is already expanded is left as it is, so a test may call Open on a folder
        // whatever its state.
        if (item && !ViewOf(item).expanded)
            UserExpand(item);
        return item;
    }
    static std::string Read(const wchar_t *path)
    {
        HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        // The marker keeps a file that cannot be opened apart from an empty one, which reads as
        // "".
        if (file == INVALID_HANDLE_VALUE)
            return "<missing>";
        char buffer[512];
        DWORD got = 0;
        ReadFile(file, buffer, sizeof(buffer), &got, nullptr);
        CloseHandle(file);
        // The length is passed because ReadFile adds no terminator. Up to 512 bytes are compared,
        // plenty for the few characters the tests write.
        return std::string(buffer, got);
    }
    static bool Exists(const wchar_t *path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }
    // Paste is offered in the menu and as a button, and Paste Shortcut in the menu. The three must
    // agree: a mismatch fails the test and counts as disabled.
    static bool PasteEnabled()
    {
        HMENU edit = (HMENU)SendMessageW(MenuBar, SHCMBM_GETSUBMENU, 0, IDM_EDIT_BUTTON);
        // For a command that is not in the menu GetMenuState returns -1, which has the MF_GRAYED
        // bit set, so a missing command reads as disabled.
        bool paste = !(GetMenuState(edit, IDM_PASTE, MF_BYCOMMAND) & MF_GRAYED);
        bool shortcut = !(GetMenuState(edit, IDM_PASTE_SHORTCUT, MF_BYCOMMAND) & MF_GRAYED);
        bool button = (SendMessageW(MenuBar, TB_GETSTATE, IDM_PASTE, 0) & TBSTATE_ENABLED) != 0;
        EXPECT_EQ(paste, shortcut);
        EXPECT_EQ(paste, button);
        return paste && shortcut && button;
    }
    // The messages shown, as "caption: text".
    std::vector<std::wstring> Messages() const
    {
        std::vector<std::wstring> texts;
        for (const SeenDialog &seen : script.seen)
            texts.push_back(seen.caption + L": " + seen.text);
        return texts;
    }
};

TEST_F(Commands, CopyEnablesThePasteCommandsAndPasteLandsInTheSelectedFilesFolder)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_FALSE(PasteEnabled());
    Open({L"Docs"});
    // Files are found by their full caption, size included: "hello" is five characters, hence "(5
    // bytes)".
    On({L"Docs", L"a.txt (5 bytes)"}, IDM_COPY);
    EXPECT_TRUE(PasteEnabled());
    EXPECT_STREQ(FileClipboard.Name, L"a.txt");
    EXPECT_STREQ(FileClipboard.Path, L"\\Docs\\a.txt");
    EXPECT_EQ(FileClipboard.ClipboardMode, ClipboardCopy);

    // No answers are prepared since no dialog is expected; one that appeared would be recorded and
    // caught by the last check of the test.
    Answer({});
    Open({L"Target"});
    // The selected item is a file, so the destination is the folder holding it, \Target.
    On({L"Target", L"t.txt (1 bytes)"}, IDM_PASTE);
    EXPECT_EQ(Read(L"\\Target\\a.txt"), "hello");
    // The new item takes its sorted place, before t.txt, and is not simply added at the end.
    EXPECT_EQ(ChildCaptions(ItemAt({L"Target"})), (Captions{L"a.txt (5 bytes)", L"t.txt (1 bytes)"}));
    EXPECT_EQ(Read(L"\\Docs\\a.txt"), "hello");

    // Into its own folder: replaced by itself, no second item, no question.
    On({L"Target", L"t.txt (1 bytes)"}, IDM_PASTE);
    EXPECT_EQ(ChildCaptions(ItemAt({L"Target"})), (Captions{L"a.txt (5 bytes)", L"t.txt (1 bytes)"}));
    // A copy stays on the clipboard after a paste, so the same a.txt can be pasted a third time,
    // now into the folder it came from.
    On({L"Docs", L"b.txt (2 bytes)"}, IDM_PASTE);
    EXPECT_EQ(ChildCaptions(ItemAt({L"Docs"})), (Captions{L"Sub", L"a.txt (5 bytes)", L"b.txt (2 bytes)"}));
    EXPECT_EQ(Read(L"\\Docs\\a.txt"), "hello");
    // The streamed part is evaluated only when the check fails, and then there is at least one
    // message to index.
    EXPECT_TRUE(script.seen.empty()) << Messages()[0];
}

TEST_F(Commands, CutAndPasteIntoACollapsedFolder)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Open({L"Docs"});
    On({L"Docs", L"a.txt (5 bytes)"}, IDM_CUT);
    EXPECT_EQ(FileClipboard.ClipboardMode, ClipboardMove);
    EXPECT_EQ(FileClipboard.CutItem, ItemAt({L"Docs", L"a.txt (5 bytes)"}));
    // The starting point for the check below: an empty folder shows no expand button.
    EXPECT_EQ(ViewOf(ItemAt({L"Empty"})).children, 0);

    On({L"Empty"}, IDM_PASTE);
    EXPECT_EQ(Read(L"\\Empty\\a.txt"), "hello");
    EXPECT_FALSE(Exists(L"\\Docs\\a.txt"));
    EXPECT_EQ(ItemAt({L"Docs", L"a.txt (5 bytes)"}), nullptr);
    // The move deleted the item the clipboard pointed to, so the handle must be gone with it.
    EXPECT_EQ(FileClipboard.CutItem, nullptr);
    ItemView empty = ViewOf(ItemAt({L"Empty"}));
    EXPECT_EQ(empty.children, 1) << "the folder gains its expand button";
    EXPECT_FALSE(empty.expanded);
    // A collapsed folder gets only its button. The item for a.txt is made when the folder is
    // expanded, so the paste must not insert one, or it could appear twice.
    EXPECT_EQ(TreeView_GetChild(TreeWindow, ItemAt({L"Empty"})), nullptr);
    UserExpand(ItemAt({L"Empty"}));
    EXPECT_EQ(ChildCaptions(ItemAt({L"Empty"})), (Captions{L"a.txt (5 bytes)"}));

    // The second Paste after one Cut finds the source gone: it says so and changes nothing.
    Answer({});
    // Counted before the failing paste, so an item wrongly added to Target or removed elsewhere
    // shows up as a difference.
    size_t items = TreeView_GetCount(TreeWindow);
    On({L"Target"}, IDM_PASTE);
    EXPECT_FALSE(Exists(L"\\Target\\a.txt"));
    EXPECT_EQ(TreeView_GetCount(TreeWindow), items);
    EXPECT_EQ(Messages(), (std::vector<std::wstring>{L"Warning: Cannot move file."}));
}

TEST_F(Commands, TheCutItemIsFoundAgainAfterItsFolderWasRebuiltOrCollapsed)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Open({L"Docs"});
    Open({L"Target"});
    // A refresh rebuilds every item: the cut file's old item is gone, its new one stands for it.
    On({L"Docs", L"b.txt (2 bytes)"}, IDM_CUT);
    // The clipboard's item handle does not survive this, so the following paste has to find the
    // item to remove by other means than the old handle.
    Command(IDM_REFRESH);
    PumpMessages();
    On({L"Target", L"t.txt (1 bytes)"}, IDM_PASTE);
    EXPECT_EQ(Read(L"\\Target\\b.txt"), "bb");
    // b.txt must be gone from Docs although its item is not the one that was selected for Cut.
    EXPECT_EQ(ChildCaptions(ItemAt({L"Docs"})), (Captions{L"Sub", L"a.txt (5 bytes)"}));
    EXPECT_EQ(ChildCaptions(ItemAt({L"Target"})), (Captions{L"b.txt (2 bytes)", L"t.txt (1 bytes)"}));

    // Cut, then its folder collapsed: no item to remove, but the folder's button follows what
    // it still holds, and the other items all stay.
    On({L"Target", L"b.txt (2 bytes)"}, IDM_CUT);
    UserCollapse(ItemAt({L"Target"}));
    // Taken after the collapse, when the item for b.txt is already gone. The paste therefore has
    // nothing to remove, and Empty is collapsed and gains no child item, so the count must not
    // move.
    size_t items = TreeView_GetCount(TreeWindow);
    On({L"Empty"}, IDM_PASTE);
    EXPECT_EQ(Read(L"\\Empty\\b.txt"), "bb");
    EXPECT_EQ(TreeView_GetCount(TreeWindow), items);
    // t.txt is still in the folder, so the button stays. Once t.txt is moved away too, the same
    // check gives 0.
    EXPECT_EQ(ViewOf(ItemAt({L"Target"})).children, 1);
    Open({L"Target"});
    On({L"Target", L"t.txt (1 bytes)"}, IDM_CUT);
    UserCollapse(ItemAt({L"Target"}));
    On({L"Empty"}, IDM_PASTE);
    EXPECT_EQ(ViewOf(ItemAt({L"Target"})).children, 0) << "the emptied folder loses its button";
    // Docs was open all along and took no part in these moves; removing a wrong item in place of
    // the missing one would show here.
    EXPECT_EQ(ChildCaptions(ItemAt({L"Docs"})), (Captions{L"Sub", L"a.txt (5 bytes)"}));
}

TEST_F(Commands, MovingTheLastItemOfAFolderAndAFolderIntoAnExpandedOne)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Open({L"Target"});
    On({L"Target", L"t.txt (1 bytes)"}, IDM_CUT);
    Open({L"Docs"});
    On({L"Docs", L"Sub"}, IDM_PASTE);
    EXPECT_EQ(Read(L"\\Docs\\Sub\\t.txt"), "t");
    ItemView target = ViewOf(ItemAt({L"Target"}));
    // Target was expanded when its last file left. Besides losing the button it must go back to
    // the closed picture, since there is nothing left to show as open.
    EXPECT_EQ(target.children, 0);
    EXPECT_EQ(target.image, ClosedFolderPicture);

    On({L"Docs", L"Sub"}, IDM_CUT);
    On({L"Target"}, IDM_PASTE); // collapsed and empty: gains its button
    EXPECT_EQ(Read(L"\\Target\\Sub\\t.txt"), "t");
    EXPECT_EQ(ItemAt({L"Docs", L"Sub"}), nullptr);
    Open({L"Target"});
    On({L"Target", L"Sub"}, IDM_CUT);
    // The selected file's folder is \Docs, which is expanded, so Sub must appear at once and be
    // sorted ahead of the files.
    On({L"Docs", L"a.txt (5 bytes)"}, IDM_PASTE); // a file's folder, expanded
    EXPECT_EQ(ChildCaptions(ItemAt({L"Docs"})), (Captions{L"Sub", L"a.txt (5 bytes)", L"b.txt (2 bytes)"}));
    EXPECT_EQ(Read(L"\\Docs\\Sub\\t.txt"), "t");
    EXPECT_FALSE(Exists(L"\\Target\\Sub"));
}

TEST_F(Commands, PasteWithTheRootSelectedAndACopyOfTheRoot)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Open({L"Docs"});
    On({L"Docs", L"a.txt (5 bytes)"}, IDM_COPY);
    // With the root selected the destination path is the root itself, and the file must land as
    // \a.txt.
    On({}, IDM_PASTE);
    EXPECT_EQ(Read(L"\\a.txt"), "hello");
    EXPECT_NE(ChildNamed(nullptr, L"a.txt (5 bytes)"), nullptr);

    // The root cannot be copied: no "My Device" item appears anywhere, and the user is told.
    Answer({});
    On({}, IDM_COPY);
    // Copying the root is accepted at this point and even enables Paste; the refusal comes when it
    // is pasted.
    EXPECT_STREQ(FileClipboard.Path, L"\\");
    EXPECT_TRUE(PasteEnabled());
    // Saved so the refused paste can be shown to leave the folder's items exactly as they were.
    Captions before = ChildCaptions(ItemAt({L"Docs"}));
    On({L"Docs", L"b.txt (2 bytes)"}, IDM_PASTE);
    EXPECT_EQ(ChildCaptions(ItemAt({L"Docs"})), before);
    EXPECT_FALSE(Exists(L"\\Docs\\My Device"));
    EXPECT_EQ(Messages(), (std::vector<std::wstring>{L"Warning: Cannot copy file."}));

    // Nor moved: Cut of the root remembers no item to remove.
    On({}, IDM_CUT);
    EXPECT_EQ(FileClipboard.CutItem, nullptr);
}

TEST_F(Commands, AFolderPastedIntoItsOwnSubFolderIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Open({L"Docs"});
    Open({L"Docs", L"Sub"});
    // Two default answers, one for each of the two warnings expected: one from the copy, one from
    // the move.
    Answer({{}, {}});
    size_t items = TreeView_GetCount(TreeWindow);
    On({L"Docs"}, IDM_COPY);
    On({L"Docs", L"Sub"}, IDM_PASTE);
    On({L"Docs"}, IDM_CUT);
    // Selecting s.txt makes \Docs\Sub the destination, which lies inside the cut \Docs. The check
    // must look at the resulting folder and not only at the selected item.
    On({L"Docs", L"Sub", L"s.txt (1 bytes)"}, IDM_PASTE);
    EXPECT_EQ(Messages(), (std::vector<std::wstring>{L"Warning: Cannot copy a folder into itself.",
                                                    L"Warning: Cannot move a folder into itself."}));
    EXPECT_FALSE(Exists(L"\\Docs\\Sub\\Docs"));
    EXPECT_EQ(Read(L"\\Docs\\a.txt"), "hello");
    EXPECT_EQ(TreeView_GetCount(TreeWindow), items);

    // Pasted into the folder it is in already: nothing happens and nothing is said.
    On({}, IDM_PASTE);
    // The move of \Docs into the root it is already in does nothing, so the cut is not used up and
    // still points to the item.
    EXPECT_EQ(FileClipboard.CutItem, ItemAt({L"Docs"}));
    On({L"Docs"}, IDM_COPY);
    On({}, IDM_PASTE);
    EXPECT_EQ(Read(L"\\Docs\\a.txt"), "hello");
    EXPECT_EQ(TreeView_GetCount(TreeWindow), items);
    // Still the two warnings from above: the pastes into the same place added none.
    EXPECT_EQ(script.seen.size(), 2u);
}

TEST_F(Commands, AFolderPastedOntoTheFolderThatHoldsItIsRefused)
{
    // Three folders named Docs inside each other, with different text in the two x.txt files, so
    // that an overwritten one can be recognised.
    AddFile(dev, L"\\Docs\\Docs\\x.txt", "outer");
    AddFile(dev, L"\\Docs\\Docs\\Docs\\x.txt", "inner");
    ASSERT_NO_FATAL_FAILURE(Start());
    Open({L"Docs"});
    size_t items = TreeView_GetCount(TreeWindow);
    Answer({{}, {}});
    On({L"Docs", L"Docs"}, IDM_COPY);
    // \Docs\Docs pasted into the root would have \Docs as its target, the folder that holds it.
    // Merging would put the inner x.txt over the outer one while the source is still being read.
    On({}, IDM_PASTE);
    On({L"Docs", L"Docs"}, IDM_CUT);
    On({}, IDM_PASTE);
    EXPECT_EQ(Messages(), (std::vector<std::wstring>{L"Warning: Cannot copy a folder into itself.",
                                                    L"Warning: Cannot move a folder into itself."}));
    EXPECT_EQ(Read(L"\\Docs\\Docs\\x.txt"), "outer");
    EXPECT_EQ(Read(L"\\Docs\\Docs\\Docs\\x.txt"), "inner");
    // The first file such a merge would create, so its absence shows that the refusal came before
    // anything was written.
    EXPECT_FALSE(Exists(L"\\Docs\\x.txt"));
    EXPECT_EQ(TreeView_GetCount(TreeWindow), items);
}

TEST_F(Commands, AFolderPastedOntoOneOfItsNameShowsTheMergedContents)
{
    // The destination already has a Sub with a file of its own, so the paste has to merge the two
    // folders and keep old.txt.
    AddFile(dev, L"\\Target\\Sub\\old.txt", "o");
    AddFolder(dev, L"\\Empty\\Sub");
    ASSERT_NO_FATAL_FAILURE(Start());
    Open({L"Docs"});
    Open({L"Target"});
    Open({L"Target", L"Sub"});
    On({L"Docs", L"Sub"}, IDM_COPY);
    On({L"Target", L"t.txt (1 bytes)"}, IDM_PASTE);
    EXPECT_EQ(Read(L"\\Target\\Sub\\s.txt"), "s");
    // The merge reuses the existing Sub item; a second one of the same name would show here.
    EXPECT_EQ(ChildCaptions(ItemAt({L"Target"})), (Captions{L"Sub", L"t.txt (1 bytes)"}));
    // This folder was expanded before the paste, so its shown items have to be brought up to date
    // with the file that arrived.
    EXPECT_EQ(ChildCaptions(ItemAt({L"Target", L"Sub"})), (Captions{L"old.txt (1 bytes)", L"s.txt (1 bytes)"}));

    // Moved onto an empty folder of its name that showed no button: it gains one.
    Open({L"Empty"});
    EXPECT_EQ(ViewOf(ItemAt({L"Empty", L"Sub"})).children, 0);
    On({L"Docs", L"Sub"}, IDM_CUT);
    On({L"Empty"}, IDM_PASTE);
    EXPECT_EQ(Read(L"\\Empty\\Sub\\s.txt"), "s");
    EXPECT_EQ(ChildCaptions(ItemAt({L"Empty"})), (Captions{L"Sub"}));
    // Sub itself was not selected and existed before; its button must still follow the file that
    // the move put into it.
    EXPECT_EQ(ViewOf(ItemAt({L"Empty", L"Sub"})).children, 1);
    EXPECT_EQ(ItemAt({L"Docs", L"Sub"}), nullptr);
}

TEST_F(Commands, AFileAndAFolderOfOneNameAreNeverPastedOntoEachOther)
{
    // Target gets the opposite kind under each name: a file where Docs has the folder Sub, and a
    // folder where Docs has the file b.txt. Both directions of the clash are tried with copy and
    // with move.
    AddFile(dev, L"\\Target\\Sub", "a file");
    AddFolder(dev, L"\\Target\\b.txt");
    AddFile(dev, L"\\Target\\b.txt\\inner.txt", "i");
    ASSERT_NO_FATAL_FAILURE(Start());
    Open({L"Docs"});
    Open({L"Docs", L"Sub"});
    Open({L"Target"});
    Open({L"Target", L"b.txt"});
    // Saved once before the loop. No case may change anything, so the same lists hold after all of
    // them.
    Captions docs = ChildCaptions(ItemAt({L"Docs"})), target = ChildCaptions(ItemAt({L"Target"}));
    struct Case {
        std::vector<std::wstring> source;
        int command;
        const wchar_t *message;
    } cases[] = {
        {{L"Docs", L"Sub"}, IDM_COPY, L"Warning: Cannot copy file."},
        {{L"Docs", L"Sub"}, IDM_CUT, L"Warning: Cannot move file."},
        {{L"Docs", L"b.txt (2 bytes)"}, IDM_COPY, L"Warning: Cannot copy file."},
        {{L"Docs", L"b.txt (2 bytes)"}, IDM_CUT, L"Warning: Cannot move file."},
    };
    for (const Case &c : cases) {
        // Resets the recorded dialogs, so each case is compared with its own single warning.
        Answer({});
        // Each case puts its own source on the clipboard, so it does not depend on what the
        // refused paste before it left there.
        On(c.source, c.command);
        On({L"Target"}, IDM_PASTE);
        EXPECT_EQ(Messages(), (std::vector<std::wstring>{c.message})) << c.source.back();
    }
    EXPECT_EQ(Read(L"\\Docs\\Sub\\s.txt"), "s");
    EXPECT_EQ(Read(L"\\Docs\\b.txt"), "bb");
    EXPECT_EQ(Read(L"\\Target\\Sub"), "a file");
    EXPECT_EQ(Read(L"\\Target\\b.txt\\inner.txt"), "i");
    EXPECT_EQ(ChildCaptions(ItemAt({L"Docs"})), docs);
    EXPECT_EQ(ChildCaptions(ItemAt({L"Docs", L"Sub"})), (Captions{L"s.txt (1 bytes)"}));
    EXPECT_EQ(ChildCaptions(ItemAt({L"Target"})), target);
    // The folder in the way must also keep its expanded state, which a needless removal and
    // rebuild of its item would lose.
    EXPECT_TRUE(ViewOf(ItemAt({L"Target", L"b.txt"})).expanded);
}

TEST_F(Commands, APartialFolderMoveShowsWhatEachPlaceHolds)
{
    // \Windows\calc.exe is in ROM: it is copied but stays at the source.
    ASSERT_NO_FATAL_FAILURE(Start());
    Open({L"Windows"});
    // The whole folder is cut, so one command meets both a file that can move and one that cannot.
    On({L"Windows"}, IDM_CUT);
    Open({L"Target"});
    Answer({});
    On({L"Target", L"t.txt (1 bytes)"}, IDM_PASTE);
    EXPECT_EQ(Messages(), (std::vector<std::wstring>{
                              L"Warning: Some files could not be moved. They are still in their folder."}));
    EXPECT_EQ(Read(L"\\Target\\Windows\\notes.txt"), "n");
    EXPECT_EQ(Read(L"\\Windows\\calc.exe"), "MZ");
    // notes.txt has really moved, while calc.exe keeps the source folder alive. The outcome is
    // neither a full move nor a refusal, and both places need their items corrected.
    EXPECT_FALSE(Exists(L"\\Windows\\notes.txt"));
    EXPECT_EQ(ChildCaptions(ItemAt({L"Target"})), (Captions{L"Windows", L"t.txt (1 bytes)"}));
    HTREEITEM windows = ItemAt({L"Windows"});
    ASSERT_NE(windows, nullptr);
    // The source item stays, still expanded, and lists only what was left behind.
    EXPECT_TRUE(ViewOf(windows).expanded);
    EXPECT_EQ(ChildCaptions(windows), (Captions{L"calc.exe (2 bytes)"}));
}

TEST_F(Commands, PasteShortcutMakesAQuotedTargetInTheSelectedFolder)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Open({L"Docs"});
    On({L"Docs", L"a.txt (5 bytes)"}, IDM_COPY);
    On({L"Target"}, IDM_PASTE_SHORTCUT); // collapsed
    wchar_t target[MAX_PATH] = L"";
    ASSERT_TRUE(SHGetShortcutTarget(L"\\Target\\a.txt.lnk", target, MAX_PATH));
    // The quotes are part of the stored target; they keep a path with spaces together as one
    // argument.
    EXPECT_STREQ(target, L"\"\\Docs\\a.txt\"");
    EXPECT_EQ(ViewOf(ItemAt({L"Target"})).children, 1);
    EXPECT_EQ(ViewOf(ItemAt({L"Target"})).image, ClosedFolderPicture);
    // Target is collapsed, so the shortcut gets no item yet, and the button was already there
    // because of t.txt.
    EXPECT_EQ(TreeView_GetChild(TreeWindow, ItemAt({L"Target"})), nullptr);

    // Expanded, with a file selected: the item appears in that file's folder.
    On({L"Docs", L"b.txt (2 bytes)"}, IDM_PASTE_SHORTCUT);
    // The size of a shortcut file depends on how the system writes it, so the expected caption is
    // built from the real size rather than written out.
    DWORD size = GetPathFileSize(L"\\Docs\\a.txt.lnk");
    EXPECT_GT(size, 0u);
    wchar_t sizeText[32];
    FormatSizeText(size, SizeInParentheses, sizeText, ARRAYSIZE(sizeText));
    EXPECT_EQ(ChildCaptions(ItemAt({L"Docs"})),
              (Captions{L"Sub", L"a.txt (5 bytes)", std::wstring(L"a.txt.lnk ") + sizeText, L"b.txt (2 bytes)"}));

    // A shortcut that cannot be written (into a ROM file's name) is reported.
    Answer({});
    // Pasting a.txt as a shortcut into \Windows would write a.txt.lnk; the name is taken by a ROM
    // file beforehand so that this fails.
    AddFile(dev, L"\\Windows\\a.txt.lnk", "x");
    AddRom(dev, L"\\Windows\\a.txt.lnk", false);
    CommitRom(dev);
    On({L"Windows"}, IDM_PASTE_SHORTCUT);
    EXPECT_EQ(Messages(), (std::vector<std::wstring>{L"Warning: Cannot create shortcut."}));
}

TEST_F(Commands, DeleteAsksAndRemovesOnlyWhatIsGone)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Open({L"Docs"});
    // Answers are used in order: the first delete is declined and must change nothing, the second
    // is confirmed.
    Answer({{IDNO}, {IDYES}});
    On({L"Docs", L"b.txt (2 bytes)"}, IDM_DELETE);
    EXPECT_EQ(Read(L"\\Docs\\b.txt"), "bb");
    EXPECT_NE(ItemAt({L"Docs", L"b.txt (2 bytes)"}), nullptr);
    On({L"Docs", L"b.txt (2 bytes)"}, IDM_DELETE);
    EXPECT_FALSE(Exists(L"\\Docs\\b.txt"));
    EXPECT_EQ(ItemAt({L"Docs", L"b.txt (2 bytes)"}), nullptr);
    ASSERT_EQ(script.seen.size(), 2u);
    EXPECT_EQ(script.seen[0].caption, L"Warning");
    // The question names the file itself, without the size that its caption carries.
    EXPECT_EQ(script.seen[0].text, L"Are you sure you want to delete 'b.txt' ?");
    EXPECT_EQ(script.seen[0].buttons, (std::vector<int>{IDYES, IDNO}));

    // A whole folder, then the last item of another: it loses its button and its open picture.
    Answer({{IDYES}, {IDYES}});
    On({L"Docs", L"Sub"}, IDM_DELETE);
    EXPECT_FALSE(Exists(L"\\Docs\\Sub"));
    Open({L"Target"});
    On({L"Target", L"t.txt (1 bytes)"}, IDM_DELETE);
    // Target was expanded when its only file was deleted, so both its button and its open picture
    // have to be reset.
    ItemView target = ViewOf(ItemAt({L"Target"}));
    EXPECT_EQ(target.children, 0);
    EXPECT_EQ(target.image, ClosedFolderPicture);
    EXPECT_EQ(script.seen.size(), 2u);

    // The root is never deleted, and nothing is asked.
    Answer({});
    // An empty script would still record a question, so the check below proves that none was
    // shown.
    On({}, IDM_DELETE);
    EXPECT_TRUE(script.seen.empty());
}

TEST_F(Commands, WhatResistsDeletionKeepsItsItemAndIsReported)
{
    AddFile(dev, L"\\Storage Card\\c.txt", "c");
    ASSERT_NO_FATAL_FAILURE(Start());
    Open({L"Windows"});
    // The answers come in pairs: Yes to the question, then OK to the warning that follows. The
    // questions are thus at seen[0] and seen[2], the warnings at seen[1] and seen[3].
    Answer({{IDYES}, {IDOK}, {IDYES}, {IDOK}});
    On({L"Windows", L"calc.exe (2 bytes)"}, IDM_DELETE);
    EXPECT_TRUE(Exists(L"\\Windows\\calc.exe"));
    EXPECT_NE(ItemAt({L"Windows", L"calc.exe (2 bytes)"}), nullptr);

    On({L"Windows"}, IDM_DELETE);
    EXPECT_TRUE(Exists(L"\\Windows\\calc.exe"));
    // Deleting the folder does not stop at the file that resists: notes.txt goes although calc.exe
    // cannot, which is why the second warning speaks of some files.
    EXPECT_FALSE(Exists(L"\\Windows\\notes.txt"));
    ASSERT_EQ(script.seen.size(), 4u);
    EXPECT_EQ(script.seen[1].caption + L": " + script.seen[1].text, L"Warning: Cannot delete file.");
    EXPECT_EQ(script.seen[3].caption + L": " + script.seen[3].text, L"Warning: Some files could not be deleted.");
    // The folder stays and shows what is left.
    HTREEITEM windows = ItemAt({L"Windows"});
    ASSERT_NE(windows, nullptr);
    EXPECT_TRUE(ViewOf(windows).expanded);
    EXPECT_EQ(ChildCaptions(windows), (Captions{L"calc.exe (2 bytes)"}));

    // The card's own folder stays when all it held is gone: closed, without a button.
    Open({L"Storage Card"});
    // One question and one warning again: the card's folder cannot be removed even though its only
    // file can.
    Answer({{IDYES}, {IDOK}});
    On({L"Storage Card"}, IDM_DELETE);
    EXPECT_FALSE(Exists(L"\\Storage Card\\c.txt"));
    ItemView card = ViewOf(ItemAt({L"Storage Card"}));
    // The item survives with nothing beneath it, so it must look like any empty folder and not
    // stay open with a button that leads nowhere.
    EXPECT_EQ(card.children, 0);
    EXPECT_FALSE(card.expanded);
    EXPECT_EQ(card.image, ClosedFolderPicture);
}

} // namespace
