// Opening the selected item with a double tap, the Run dialog, and Send and Receive through the
// infrared program, each through the real main window and the device programs of the build.
#include "app_fixture.h"
#include "items.h"

#include "fileops/launch.h"
#include "resources/dialog_ids.h"
#include "resources/launch_ids.h"
#include "resources/resource.h"
#include "shell/appstate.h"

#include <string>
#include <vector>

namespace {

std::wstring BuildProgram(const wchar_t *name)
{
    wchar_t bin[MAX_PATH] = L"";
    GetEnvironmentVariableW(L"TARNWICK_BIN", bin, MAX_PATH);
    std::wstring path = std::wstring(bin) + L"\\device\\" + name;
    for (wchar_t &c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

// The text a device program shows in its window of that title ("" when none shows in time).
std::wstring ProgramText(const wchar_t *title, DWORD timeoutMs = 15000)
{
    wchar_t text[512] = L"";
    // The window and its control are looked up afresh on each try, because the program may still
    // be starting. The wait's own result is dropped: after a timeout the buffer is still empty,
    // and that is what the caller gets.
    WaitUntil([&] {
        HWND window = FindWindowW(nullptr, title);
        HWND edit = window ? GetDlgItem(window, 1) : nullptr;
        DWORD_PTR got = 0; // another process's control: GetWindowText would not ask it
        // An edit that exists but is still empty counts as not ready, hence got > 0. A program
        // that hangs costs at most a second per try.
        return edit && SendMessageTimeoutW(edit, WM_GETTEXT, ARRAYSIZE(text), (LPARAM)text, SMTO_ABORTIFHUNG, 1000,
                                           &got) && got > 0;
    }, timeoutMs);
    return text;
}

// Ends the device programs that show a window of one of these titles.
void EndPrograms(const std::vector<std::wstring> &titles)
{
    for (const std::wstring &title : titles) {
        // Several windows can carry the same title, for instance when a document was opened twice,
        // so the search repeats until none is found.
        while (HWND window = FindWindowW(nullptr, title.c_str())) {
            DWORD id = 0;
            GetWindowThreadProcessId(window, &id);
            HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
            // Without this break a process that cannot be opened would keep its window, and the
            // loop would find it forever.
            if (!process)
                break;
            TerminateProcess(process, 0);
            WaitForSingleObject(process, 5000);
            CloseHandle(process);
            // Waits for the window itself to go, so that the next search does not come upon the
            // window of a process already ended.
            WaitUntil([&] { return !IsWindow(window); }, 2000);
        }
    }
}

// Common ground of the launch tests. Populate lays out documents, shortcuts and the two programs;
// a test then calls Start, picks an item with Select and acts through DoubleTap or Command.
// Started programs are separate processes, so their results are read from their windows with
// ProgramText. A test that opens a document of another name must add its title to programTitles,
// or TearDown leaves that program running.
class LaunchTest : public AppTest {
protected:
    // Windows the started programs show: their documents' names, and the infrared program's.
    std::vector<std::wstring> programTitles = {L"Infrared", L"a b.txt", L"notes.txt"};

    void Populate() override
    {
        AppTest::Populate();
        AddFile(device, L"\\My Documents\\a b.txt", "two words");
        AddFile(device, L"\\My Documents\\notes.txt", "the viewer shows this");
        AddFile(device, L"\\My Documents\\orphan.tnwnone", "no program opens this");
        AddFolder(device, L"\\Temp");
        AddShortcut(L"\\Windows\\Documents.lnk", L"\"\\My Documents\"");
        AddShortcut(L"\\Windows\\Temp.lnk", L"\\Temp");
        // The program is quoted but its parameter is not, although it holds a space: all that
        // follows the closing quote has to reach the program as one path.
        AddShortcut(L"\\Windows\\Viewer.lnk", L"\"\\Windows\\pword.exe\" \\My Documents\\a b.txt");
        AddShortcut(L"\\Windows\\Lost.lnk", L"\"\\Nowhere\"");
        for (const wchar_t *program : {L"pword.exe", L"irsquirt.exe"})
            // Not the device's CopyFileW: the program comes from the build, outside the image.
            ASSERT_TRUE(CopyFileExW(BuildProgram(program).c_str(),
                                    HostPathOf(device, std::wstring(L"\\Windows\\") + program).c_str(), nullptr,
                                    nullptr, nullptr, 0))
                << "the build's device programs are missing";
    }
    void TearDown() override
    {
        // The programs run from the copies under the device's \Windows, and a running program
        // keeps its file in use, so they are ended before the base class tears down.
        EndPrograms(programTitles);
        AppTest::TearDown();
    }
    // A handheld shortcut file, as the shell writes one.
    void AddShortcut(const std::wstring &path, const std::wstring &target)
    {
        // The text is the target's length, a # and the target, quotes counted: "\My Documents" in
        // its quotes has 15 characters and gives 15#"\My Documents", while \Temp gives 5#\Temp.
        std::wstring text = std::to_wstring(target.size()) + L"#" + target;
        AddFile(device, path, Narrow(text));
    }

    HTREEITEM Child(HTREEITEM parent, const std::wstring &name) { return ChildStartingWith(parent, name); }
    HTREEITEM ExpandedFolder(const wchar_t *name)
    {
        HTREEITEM folder = Child(nullptr, name);
        Expand(folder);
        return folder;
    }
    void Select(HTREEITEM item)
    {
        // A failure here leaves only Select; the calling test goes on with the old selection.
        ASSERT_NE(nullptr, item);
        TreeView_SelectItem(TreeWindow, item);
    }
    // A double tap on the selected item, as the tree reports it; the posted go-to message is
    // handled before this returns.
    LRESULT DoubleTap()
    {
        // The notification names no item, so the main window has to work from the tree's
        // selection. Select must come first.
        NMHDR header = {TreeWindow, IDC_MAIN_TREE, (UINT)NM_DBLCLK};
        LRESULT result = SendMessageW(MainWindow, WM_NOTIFY, IDC_MAIN_TREE, (LPARAM)&header);
        PumpMessages(50);
        return result;
    }
    // Sent, not posted: when the command opens a modal dialog, this returns only after the dialog
    // has closed.
    void Command(int id) { SendMessageW(MainWindow, WM_COMMAND, MAKEWPARAM(id, 0), 0); }
};

TEST_F(LaunchTest, DoubleTapOnAShortcutToAFolderOpensTheTreeThere)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    HTREEITEM windows = ExpandedFolder(L"Windows");
    struct Case {
        const wchar_t *shortcut;
        const wchar_t *folder;
    } cases[] = {
        {L"Documents.lnk", L"\\My Documents"},
        {L"Temp.lnk", L"\\Temp"}, // a target written without quotes is the whole text
    };
    for (const Case &c : cases) {
        Select(Child(windows, c.shortcut));
        DialogScript script;
        BeginDialogScript(script);
        DoubleTap();
        EndDialogScript();
        EXPECT_EQ(c.folder, SelectedPath()) << Narrow(c.shortcut);
        // GoToFolderPath is a character buffer, so its text is compared; the line above compares
        // by content already because SelectedPath gives a string.
        EXPECT_STREQ(c.folder, GoToFolderPath);
        EXPECT_TRUE(script.seen.empty()) << "nothing is launched for " << Narrow(c.shortcut);
    }
}

TEST_F(LaunchTest, DoubleTapOpensDocumentsAndShortcutsToPrograms)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    HTREEITEM documents = ExpandedFolder(L"My Documents");
    HTREEITEM notes = Child(documents, L"notes.txt");
    Select(notes);
    DoubleTap();
    EXPECT_EQ(L"the viewer shows this", ProgramText(L"notes.txt"));
    EXPECT_EQ(notes, TreeView_GetSelection(TreeWindow));

    // The shortcut itself is opened and the shell starts its target with the target's parameters.
    HTREEITEM windows = ExpandedFolder(L"Windows");
    HTREEITEM viewer = Child(windows, L"Viewer.lnk");
    Select(viewer);
    DoubleTap();
    EXPECT_EQ(L"two words", ProgramText(L"a b.txt"));
    EXPECT_EQ(viewer, TreeView_GetSelection(TreeWindow)) << "the tree stays where it is";
}

TEST_F(LaunchTest, DoubleTapOnFoldersAndTheRootLeavesThemToTheTree)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ExpandedFolder(L"My Documents");
    for (HTREEITEM item : {Root(), Child(nullptr, L"My Documents"), Child(nullptr, L"Temp")}) {
        Select(item);
        std::wstring before = SelectedPath();
        // Emptied first, so that any path found here afterwards must come from this double tap.
        GoToFolderPath[0] = L'\0';
        DialogScript script;
        BeginDialogScript(script);
        // Zero tells the tree to go on with its own handling of the double tap, which is to expand
        // or collapse the item.
        EXPECT_EQ(0, DoubleTap());
        PumpMessages(300);
        EndDialogScript();
        EXPECT_TRUE(script.seen.empty()) << Narrow(before);
        EXPECT_EQ(before, SelectedPath());
        EXPECT_STREQ(L"", GoToFolderPath);
    }
    EXPECT_EQ(nullptr, FindWindowW(nullptr, L"Infrared"));
}

TEST_F(LaunchTest, WhatCannotBeOpenedIsExplained)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    HTREEITEM documents = ExpandedFolder(L"My Documents");
    HTREEITEM windows = ExpandedFolder(L"Windows");
    AddFile(device, L"\\My Documents\\gone.txt", "");
    // The reset drops the child items, so that expanding again lists the folder anew, now with
    // gone.txt. It also makes older handles under this folder invalid, which is why the cases
    // below look up their items only after this.
    TreeView_Expand(TreeWindow, documents, TVE_COLLAPSE | TVE_COLLAPSERESET);
    Expand(documents);
    HTREEITEM gone = Child(documents, L"gone.txt");
    ASSERT_NE(nullptr, gone);
    ASSERT_TRUE(DeleteFileW(L"\\My Documents\\gone.txt")); // behind the program's back

    struct Case {
        HTREEITEM item;
        const wchar_t *caption; // of the one message box
        const wchar_t *text;    // its text begins so
        UINT icon;
    } cases[] = {
        {Child(documents, L"orphan.tnwnone"), L"orphan.tnwnone",
         L"There is no application associated with orphan.tnwnone, Run the application first, then open this "
         L"file from within the application.",
         MB_ICONHAND},
        // The shell's own messages: the file is gone, or the shortcut leads nowhere.
        {gone, L"Error", L"Cannot open \\My Documents\\gone.txt.", MB_ICONHAND},
        {Child(windows, L"Lost.lnk"), L"Error", L"Cannot open \\Nowhere.", MB_ICONHAND},
    };
    for (const Case &c : cases) {
        Select(c.item);
        DialogScript script;
        script.answers.resize(1);
        BeginDialogScript(script);
        DoubleTap();
        // The box may come up after DoubleTap has returned, so it is waited for. The further
        // pumping gives a second, unwanted box time to show and fail the count of one.
        WaitUntil([&] { return !script.seen.empty(); }, 3000);
        PumpMessages(100);
        EndDialogScript();
        ASSERT_EQ(1u, script.seen.size()) << Narrow(c.caption);
        EXPECT_EQ(c.caption, script.seen[0].caption);
        EXPECT_EQ(c.text, script.seen[0].text.substr(0, wcslen(c.text)));
        EXPECT_EQ(c.icon, MessageBoxIconOf(script.seen[0]));
    }
}

// Runs dialog 107 through the Run command: edits are filled, the dialog's look is recorded,
// then OK or Cancel is pressed.
struct RunDialogSeen {
    std::wstring title, application, parameters;
    // In screen coordinates.
    RECT rect = {};
    // Starts as true, so that a dialog that never opened cannot pass for one that hid the button.
    bool doneButton = true;
    size_t typedApplication = 0, typedParameters = 0; // what the edits keep of a long text typed in
};

class RunTest : public LaunchTest {
protected:
    // Opens the dialog with the Run command and returns what it showed before anything was filled
    // in. With no application given, the path the dialog put there itself is what runs; the
    // parameters are overwritten in any case, by default with nothing.
    RunDialogSeen Run(int button, const std::wstring *application = nullptr, const std::wstring &parameters = L"")
    {
        RunDialogSeen seen;
        DialogScript script;
        DialogAnswer answer;
        // Runs while the dialog is open and writes to seen by reference, which holds because
        // Command does not return before the dialog has closed.
        answer.action = [&](HWND dialog) {
            wchar_t text[300] = L"";
            GetWindowTextW(dialog, text, ARRAYSIZE(text));
            seen.title = text;
            GetDlgItemTextW(dialog, IDC_RUN_APPLICATION, text, ARRAYSIZE(text));
            seen.application = text;
            GetDlgItemTextW(dialog, IDC_RUN_PARAMETERS, text, ARRAYSIZE(text));
            seen.parameters = text;
            GetWindowRect(dialog, &seen.rect);
            for (auto edit : {std::make_pair(IDC_RUN_APPLICATION, &seen.typedApplication),
                              std::make_pair(IDC_RUN_PARAMETERS, &seen.typedParameters)}) {
                HWND control = GetDlgItem(dialog, edit.first);
                std::wstring before(300, L'\0');
                // Cut to the length really read, which also drops the spare zeros of the buffer.
                before.resize(GetWindowTextW(control, &before[0], 300));
                std::wstring typed(300, L'x');
                // Selects the whole text so that the 300 characters replace it instead of adding
                // to it. 300 is more than either edit accepts, so the length left over is the
                // edit's own limit.
                SendMessageW(control, EM_SETSEL, 0, -1);
                SendMessageW(control, EM_REPLACESEL, TRUE, (LPARAM)typed.c_str());
                *edit.second = (size_t)GetWindowTextLengthW(control);
                // The old text is put back, because a run without a given application depends on
                // the path the dialog came with.
                SetWindowTextW(control, before.c_str());
            }
            RECT ok;
            seen.doneButton = CeShellOkRect(&ok) != FALSE;
            if (application)
                SetDlgItemTextW(dialog, IDC_RUN_APPLICATION, application->c_str());
            SetDlgItemTextW(dialog, IDC_RUN_PARAMETERS, parameters.c_str());
            // Posted, so that the dialog handles the button only after this action has returned
            // and is not closed underneath it.
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), (LPARAM)GetDlgItem(dialog, button));
        };
        script.answers.push_back(answer);
        BeginDialogScript(script);
        Command(IDM_RUN);
        EndDialogScript();
        EXPECT_EQ(1u, script.seen.size());
        return seen;
    }
};

TEST_F(RunTest, OpensWithTheSelectedPathInTheMiddleOfTheWindowAndRunsIt)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Select(Child(ExpandedFolder(L"My Documents"), L"notes.txt"));
    RunDialogSeen seen = Run(IDOK);
    EXPECT_EQ(L"Run", seen.title);
    EXPECT_EQ(L"\\My Documents\\notes.txt", seen.application);
    EXPECT_EQ(L"", seen.parameters);
    EXPECT_FALSE(seen.doneButton) << "the navigation bar's ok is hidden";
    // The edits keep what is handed over: 259 and 49 characters.
    EXPECT_EQ(259u, seen.typedApplication);
    EXPECT_EQ(49u, seen.typedParameters);
    RECT client;
    GetClientRect(MainWindow, &client);
    // Turns both corners of the client area into screen coordinates, to match the dialog's
    // rectangle.
    MapWindowPoints(MainWindow, nullptr, (POINT *)&client, 2);
    int width = seen.rect.right - seen.rect.left, height = seen.rect.bottom - seen.rect.top;
    // Half of the spare width lies to the left: a client area 240 wide and a dialog 200 wide give
    // an offset of 20. The height works the same way.
    EXPECT_EQ((client.right - client.left - width) / 2, seen.rect.left - client.left);
    EXPECT_EQ((client.bottom - client.top - height) / 2, seen.rect.top - client.top);
    // No parameters: the document itself is opened.
    EXPECT_EQ(L"the viewer shows this", ProgramText(L"notes.txt"));
}

TEST_F(RunTest, RunsAProgramWithItsParametersAndCancelRunsNothing)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Select(Root());
    std::wstring viewer = L"\\Windows\\pword.exe";
    RunDialogSeen seen = Run(IDCANCEL, &viewer, L"\\My Documents\\a b.txt");
    EXPECT_EQ(L"\\", seen.application) << "the root's path";
    // Time for a wrongly started program to show its window before its absence is checked.
    PumpMessages(1000);
    EXPECT_EQ(nullptr, FindWindowW(nullptr, L"a b.txt"));

    // The same input with OK does open the document, so the missing window above is due to Cancel
    // and not to a bad path.
    Run(IDOK, &viewer, L"\\My Documents\\a b.txt");
    EXPECT_EQ(L"two words", ProgramText(L"a b.txt"));
}

TEST_F(RunTest, ADocumentNoProgramOpensIsExplainedUnderItsName)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Select(Root());
    std::wstring orphan = L"\\My Documents\\orphan.tnwnone";
    DialogScript script;
    DialogAnswer run;
    run.button = IDOK;
    run.edits = {{IDC_RUN_APPLICATION, orphan}};
    // The first answer is for the Run dialog, the second for the message box that follows, which
    // is therefore seen[1].
    script.answers = {run, DialogAnswer()};
    BeginDialogScript(script);
    Command(IDM_RUN);
    EndDialogScript();
    ASSERT_EQ(2u, script.seen.size());
    EXPECT_EQ(L"orphan.tnwnone", script.seen[1].caption);
    EXPECT_EQ(L"There is no application associated with orphan.tnwnone, Run the application first, then open "
              L"this file from within the application.",
              script.seen[1].text);
}

TEST_F(LaunchTest, SendHandsTheWholePathToTheInfraredProgramAndReceiveNone)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Select(Child(ExpandedFolder(L"My Documents"), L"a b.txt"));
    Command(IDM_SEND);
    std::wstring text = ProgramText(L"Infrared");
    // Position 0 means the window's text begins this way; what follows Align is left open. The
    // path arrives whole despite its space.
    EXPECT_EQ(0u, text.find(L"Sending\r\n\r\n\\My Documents\\a b.txt\r\n\r\nAlign")) << Narrow(text);
    // Ended after each step, or the next ProgramText could find this window and read its old text.
    EndPrograms({L"Infrared"});

    Select(Root());
    Command(IDM_SEND);
    text = ProgramText(L"Infrared");
    EXPECT_EQ(0u, text.find(L"Sending\r\n\r\n\\\r\n\r\nA folder")) << Narrow(text);
    EndPrograms({L"Infrared"});

    Command(IDM_RECEIVE);
    text = ProgramText(L"Infrared");
    EXPECT_EQ(0u, text.find(L"Receiving\r\n")) << Narrow(text);
    EndPrograms({L"Infrared"});

    // Nothing selected: nothing is sent.
    TreeView_SelectItem(TreeWindow, nullptr);
    Command(IDM_SEND);
    // When all is well this wait runs its full length, hence the short limit instead of the usual
    // 15 seconds.
    EXPECT_EQ(L"", ProgramText(L"Infrared", 1500));
}

} // namespace
