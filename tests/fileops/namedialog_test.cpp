// The New Folder / Rename dialog (105) through the real main window: its two modes, what it
// shows, the tree items it updates and its refusals.
#include "main_window_fixture.h"

#include "fileops/namedialog.h"
#include "resources/fileops_ids.h"
#include "resources/resource.h"
#include "tree/captions.h"
#include "tree/expand.h"
#include "tree/items.h"

namespace {

using Captions = std::vector<std::wstring>;

// What the dialog showed while it was open.
struct DialogView {
    // The three strings are read before the script types anything, so edit holds what the dialog
    // itself put into its field.
    std::wstring title, prompt, edit;
    bool sipUp = false;
    // In screen coordinates, as GetWindowRect gives them; the centring check has to convert the
    // client area to match.
    RECT rect = {};
};

// The buffer starts empty, so a window without text gives an empty string; anything longer than
// 399 characters is cut.
std::wstring TextOf(HWND window)
{
    wchar_t text[400] = L"";
    GetWindowTextW(window, text, ARRAYSIZE(text));
    return text;
}

class NameDialog : public MainWindowTest {
protected:
    // A member rather than a local of Run, because Messages() reads script.seen after Run has
    // returned. Entry 0 is the name dialog, later entries are the messages that followed it.
    DialogScript script;
    DialogView view;
    bool hiddenUnderMessage = false; // the dialog was hidden when its message showed

    // The device is filled before a test calls Start(), so the main window finds these entries
    // when it opens. The contents fix the captions the tests look up: "hello" makes "a.txt (5
    // bytes)", "bb" makes "b.txt (2 bytes)".
    void SetUp() override
    {
        MainWindowTest::SetUp();
        AddFile(dev, L"\\Docs\\a.txt", "hello");
        AddFile(dev, L"\\Docs\\b.txt", "bb");
        AddFolder(dev, L"\\Docs\\Sub");
        AddFolder(dev, L"\\Empty");
        AddFile(dev, L"\\Windows\\calc.exe", "MZ");
        AddRom(dev, L"\\Windows\\calc.exe", true);
        CommitRom(dev);
    }
    // The script ends before the window and device go. Run has normally ended it already, so
    // ending it twice must stay harmless.
    void TearDown() override
    {
        EndDialogScript();
        MainWindowTest::TearDown();
    }
    // Runs the command on the item at captions; the dialog gets `text` and `button`, and every
    // message after it is answered with OK.
    void Run(const std::vector<std::wstring> &captions, int command, const std::wstring &text, int button = IDOK)
    {
        // An empty list stands for the root. Other items must already be in the tree, so tests
        // expand the parent first. If the item is not found, only Run is left: the test goes on
        // with the script and view of the run before.
        HTREEITEM item = captions.empty() ? TreeView_GetRoot(TreeWindow) : ItemAt(captions);
        ASSERT_NE(item, nullptr);
        TreeView_SelectItem(TreeWindow, item);
        // A fresh script drops the windows seen by the previous run, which Messages() would
        // otherwise report again.
        script = DialogScript();
        DialogAnswer answer;
        answer.action = [this, text, button](HWND dialog) {
            view.title = TextOf(dialog);
            view.prompt = TextOf(GetDlgItem(dialog, IDC_NAME_PROMPT));
            view.edit = TextOf(GetDlgItem(dialog, IDC_NAME_EDIT));
            view.sipUp = CeShellSipIsUp() != FALSE;
            GetWindowRect(dialog, &view.rect);
            // Must come after the reads above, or view.edit would hold the typed text instead of
            // the initial one.
            SetDlgItemTextW(dialog, IDC_NAME_EDIT, text.c_str());
            // Posted rather than sent, so the button is handled after this action has returned and
            // not inside it.
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        };
        DialogAnswer message;
        message.action = [this](HWND box) {
            // IsWindowVisible is also false for a window that no longer exists, so a dialog
            // destroyed before its message would count as hidden too.
            hiddenUnderMessage = !script.seen.empty() && !IsWindowVisible(script.seen[0].window);
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        };
        hiddenUnderMessage = false;
        script.answers = {answer, message};
        BeginDialogScript(script);
        // The script stays active until the messages left in the queue are pumped, so a box that
        // opens late is still answered and recorded.
        SendMessageW(MainWindow, WM_COMMAND, MAKEWPARAM(command, 0), 0);
        PumpMessages();
        EndDialogScript();
    }
    std::vector<std::wstring> Messages() const
    {
        std::vector<std::wstring> texts;
        // Starts at 1 to pass over the name dialog. A box titled "Warning" with the text "Cannot
        // create directory." becomes "Warning: Cannot create directory."; with no message the list
        // is empty.
        for (size_t i = 1; i < script.seen.size(); ++i)
            texts.push_back(script.seen[i].caption + L": " + script.seen[i].text);
        return texts;
    }
    static bool IsFolder(const wchar_t *path)
    {
        DWORD attributes = GetFileAttributesW(path);
        // INVALID_FILE_ATTRIBUTES has every bit set, so testing the directory bit alone would take
        // a missing path for a folder.
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }
};

TEST_F(NameDialog, NewFolderShowsItsPromptCentredWithTheInputPanel)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Run({}, IDM_NEW_FOLDER, L"Fresh");
    EXPECT_EQ(view.title, L"New Folder");
    EXPECT_EQ(view.prompt, L"Enter the name of the new folder:");
    EXPECT_EQ(view.edit, L"");
    EXPECT_TRUE(view.sipUp);
    EXPECT_FALSE(CeShellSipIsUp()) << "the panel goes down with the dialog";
    RECT client;
    GetClientRect(MainWindow, &client);
    POINT origin = {0, 0};
    ClientToScreen(MainWindow, &origin);
    int width = view.rect.right - view.rect.left, height = view.rect.bottom - view.rect.top;
    // Centred on the client area, not on the whole window. With a client 240 wide and a dialog 200
    // wide, the left edge is 20 to the right of the client's origin.
    EXPECT_EQ(view.rect.left, origin.x + (client.right - width) / 2);
    EXPECT_EQ(view.rect.top, origin.y + (client.bottom - height) / 2);

    // With the root selected: "\Fresh", shown under the expanded root.
    EXPECT_TRUE(IsFolder(L"\\Fresh"));
    EXPECT_NE(ChildNamed(nullptr, L"Fresh"), nullptr);
    EXPECT_EQ(ChildCaptions(TreeView_GetRoot(TreeWindow)), (Captions{L"Docs", L"Empty", L"Fresh", L"Windows"}));
    EXPECT_EQ(Messages(), Captions{});
}

TEST_F(NameDialog, NewFolderInACollapsedOrAnExpandedFolder)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // A collapsed folder without children gains its button; its item comes with the expansion.
    Run({L"Empty"}, IDM_NEW_FOLDER, L"Inner");
    EXPECT_TRUE(IsFolder(L"\\Empty\\Inner"));
    // The flag only draws the button. The child item itself must still be absent, as the next
    // check shows.
    EXPECT_EQ(ViewOf(ItemAt({L"Empty"})).children, 1);
    EXPECT_EQ(TreeView_GetChild(TreeWindow, ItemAt({L"Empty"})), nullptr);

    // A file selected in an expanded folder: the new folder goes beside it, folders first.
    UserExpand(ItemAt({L"Docs"}));
    Run({L"Docs", L"b.txt (2 bytes)"}, IDM_NEW_FOLDER, L"Zed");
    EXPECT_TRUE(IsFolder(L"\\Docs\\Zed"));
    // "Zed" stands before "a.txt" although it sorts after it by letter, because folders come
    // before files.
    EXPECT_EQ(ChildCaptions(ItemAt({L"Docs"})), (Captions{L"Sub", L"Zed", L"a.txt (5 bytes)", L"b.txt (2 bytes)"}));
    EXPECT_EQ(ViewOf(ItemAt({L"Docs", L"Zed"})).image, ClosedFolderPicture);
}

TEST_F(NameDialog, NewFolderRefusalsSayCannotCreateDirectory)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    UserExpand(ItemAt({L"Docs"}));
    Captions before = ChildCaptions(ItemAt({L"Docs"}));
    // Empty, taken, a path into another folder, a character no name holds.
    for (const wchar_t *name : {L"", L"a.txt", L"Sub\\Inner", L"a:b"}) {
        Run({L"Docs"}, IDM_NEW_FOLDER, name);
        // Exactly one message for each refusal; a second box would make the list longer and fail
        // here.
        EXPECT_EQ(Messages(), (Captions{L"Warning: Cannot create directory."})) << name;
        EXPECT_TRUE(hiddenUnderMessage) << name;
    }
    EXPECT_FALSE(IsFolder(L"\\Docs\\Sub\\Inner"));
    EXPECT_EQ(ChildCaptions(ItemAt({L"Docs"})), before);
    EXPECT_EQ(ViewOf(ItemAt({L"Empty"})).children, 0);

    // Cancel changes nothing and says nothing.
    Run({L"Docs"}, IDM_NEW_FOLDER, L"Never", IDCANCEL);
    EXPECT_FALSE(IsFolder(L"\\Docs\\Never"));
    EXPECT_EQ(Messages(), Captions{});
}

TEST_F(NameDialog, RenameShowsTheBareNameAndTheCaptionBecomesTheNewName)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    UserExpand(ItemAt({L"Docs"}));
    Run({L"Docs", L"a.txt (5 bytes)"}, IDM_RENAME, L"c.txt");
    EXPECT_EQ(view.title, L"Rename a.txt to :");
    EXPECT_EQ(view.prompt, L"Rename a.txt to :");
    EXPECT_EQ(view.edit, L"a.txt");
    EXPECT_TRUE(view.sipUp);
    EXPECT_FALSE(CeShellSipIsUp());
    EXPECT_EQ(Messages(), Captions{});
    EXPECT_EQ(GetFileAttributesW(L"\\Docs\\a.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesW(L"\\Docs\\c.txt"), INVALID_FILE_ATTRIBUTES);
    // The bare new name, though sizes are shown; the next sort places it by that name.
    EXPECT_EQ(ChildCaptions(ItemAt({L"Docs"})), (Captions{L"Sub", L"c.txt", L"b.txt (2 bytes)"}));
    // The renamed item first keeps the old place of "a.txt", ahead of "b.txt"; only this sort
    // moves it behind.
    SortChildren(TreeWindow, ItemAt({L"Docs"}));
    EXPECT_EQ(ChildCaptions(ItemAt({L"Docs"})), (Captions{L"Sub", L"b.txt (2 bytes)", L"c.txt"}));

    // A folder too.
    Run({L"Empty"}, IDM_RENAME, L"Full");
    EXPECT_TRUE(IsFolder(L"\\Full"));
    EXPECT_NE(ChildNamed(nullptr, L"Full"), nullptr);
}

TEST_F(NameDialog, ANewNameEndingLikeASizeKeepsNamingTheFile)
{
    // With sizes shown, a bare caption "x (2 KB)" would read as the file "x" of 2 KB.
    ASSERT_NO_FATAL_FAILURE(Start());
    UserExpand(ItemAt({L"Docs"}));
    Run({L"Docs", L"a.txt (5 bytes)"}, IDM_RENAME, L"x (2 KB)");
    EXPECT_EQ(Messages(), Captions{});
    EXPECT_NE(GetFileAttributesW(L"\\Docs\\x (2 KB)"), INVALID_FILE_ATTRIBUTES);
    // The size of the file, 5 bytes, is added after the new name. Taking one size off the end then
    // leaves "x (2 KB)", which is the real name.
    HTREEITEM renamed = ItemAt({L"Docs", L"x (2 KB) (5 bytes)"});
    ASSERT_NE(renamed, nullptr) << "the caption carries its size";
    TreeView_SelectItem(TreeWindow, renamed);
    wchar_t path[MAX_PATH] = L"";
    // Reads the path back from the caption, which shows that only the last bracket is taken as a
    // size.
    GetSelectedPath(path, ARRAYSIZE(path));
    EXPECT_STREQ(path, L"\\Docs\\x (2 KB)");

    // "y.txt" does not end like a size, so this rename goes back to the bare caption.
    Run({L"Docs", L"x (2 KB) (5 bytes)"}, IDM_RENAME, L"y.txt");
    EXPECT_EQ(view.edit, L"x (2 KB)");
    EXPECT_EQ(Messages(), Captions{});
    EXPECT_NE(GetFileAttributesW(L"\\Docs\\y.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(ItemAt({L"Docs", L"y.txt"}), nullptr);
}

TEST_F(NameDialog, RenameRefusalsLeaveFileAndCaption)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    UserExpand(ItemAt({L"Docs"}));
    UserExpand(ItemAt({L"Windows"}));
    struct Case {
        std::vector<std::wstring> item;
        const wchar_t *name;
    } cases[] = {
        {{L"Docs", L"a.txt (5 bytes)"}, L"b.txt"},      // taken
        {{L"Docs", L"a.txt (5 bytes)"}, L""},           // empty
        {{L"Docs", L"a.txt (5 bytes)"}, L"Sub\\a.txt"}, // a path into another folder
        {{L"Windows", L"calc.exe (2 bytes)"}, L"x.exe"}, // in ROM
        {{}, L"Phone"},                                  // the root
    };
    // No case may change anything, so the captions of the later cases still find their items and
    // the checks after the loop cover all of them.
    for (const Case &c : cases) {
        Run(c.item, IDM_RENAME, c.name);
        EXPECT_EQ(Messages(), (Captions{L"Warning: Cannot rename file name."})) << c.name;
        EXPECT_TRUE(hiddenUnderMessage) << c.name;
    }
    EXPECT_EQ(ChildCaptions(ItemAt({L"Docs"})), (Captions{L"Sub", L"a.txt (5 bytes)", L"b.txt (2 bytes)"}));
    EXPECT_EQ(GetFileAttributesW(L"\\Docs\\Sub\\a.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesW(L"\\Docs\\a.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesW(L"\\Windows\\calc.exe"), INVALID_FILE_ATTRIBUTES);
    // The root's caption is a label and not a file name, so a refused rename must leave it alone
    // too.
    EXPECT_EQ(ViewOf(TreeView_GetRoot(TreeWindow)).caption, L"My Device");
}

} // namespace
