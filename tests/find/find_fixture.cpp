// Helpers of the Find tests.
#include "find_fixture.h"

#include "find/finddialog.h"
#include "find/results.h"
#include "resources/dialog_ids.h"
#include "resources/find_ids.h"
#include "shell/dialogs.h"

namespace {

LRESULT CALLBACK SinkProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The sink is null until CreateSink has stored the pointer, so messages sent while the window
    // is being created go to the default handling.
    SearchSink *sink = (SearchSink *)GetWindowLongPtrW(window, GWLP_USERDATA);
    if (sink && message == FindFoundMessage) {
        const FoundBatch *batch = (const FoundBatch *)lParam;
        for (int i = 0; i < batch->count; ++i) {
            // Folder and name are copied into strings of the sink while the message is handled, so
            // no row points into the batch later. The folder gets a closing backslash where it
            // lacks one: "" and "top.txt" become "\top.txt", while "\A\" stays as it is.
            std::wstring folder = batch->entries[i].folder;
            if (folder.empty() || folder.back() != L'\\')
                folder += L"\\";
            sink->rows.push_back(folder + batch->entries[i].name);
        }
        if (sink->onFirstRows) {
            // The function is moved out before it is called. The member is already empty while it
            // runs, so further rows that arrive during the call or later do not start it again.
            std::function<void()> once;
            once.swap(sink->onFirstRows);
            once();
        }
        return 1;
    }
    if (sink && message == FindDoneMessage) {
        sink->doneCount = (int)lParam;
        return 1;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

void CreateSink(SearchSink &sink)
{
    WNDCLASSW type = {};
    type.lpfnWndProc = SinkProc;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = L"FindTestSink";
    // From the second sink on this call fails because the class exists already; the result is
    // ignored, since the first registration stays in force.
    RegisterClassW(&type);
    // A message-only window: it is never shown and just receives what is sent to it.
    sink.window = CreateWindowExW(0, L"FindTestSink", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  type.hInstance, nullptr);
    // The window keeps the address of the caller's sink, so the sink must not move or go out of
    // scope before DestroySink.
    SetWindowLongPtrW(sink.window, GWLP_USERDATA, (LONG_PTR)&sink);
}

void DestroySink(SearchSink &sink)
{
    if (sink.window)
        DestroyWindow(sink.window);
    // Cleared so that a second call does nothing.
    sink.window = nullptr;
}

SearchRequest *SinkRequest(SearchSink &sink, const wchar_t *pattern, const wchar_t *folder)
{
    SearchRequest *request = NewSearchRequest(pattern, folder);
    request->page = sink.window;
    // The new number is taken from BeginSearch for every request, so two requests do not share
    // one.
    request->generation = BeginSearch();
    // An asterisk is the one character looked for: "*.txt" sets the flag, "a.txt" leaves it clear.
    request->hasWildcard = wcschr(pattern, L'*') != nullptr;
    request->includeSubfolders = 1;
    return request;
}

void SetWriteDate(const wchar_t *devicePath, int year, int month, int day)
{
    HANDLE file = CreateFileW(devicePath, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // A fatal failure leaves this helper but not the test that called it, which is why callers
    // wrap the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << devicePath;
    SYSTEMTIME date = {};
    date.wYear = (WORD)year;
    date.wMonth = (WORD)month;
    date.wDay = (WORD)day;
    // Noon keeps the calendar day the same when the time is shifted by less than twelve hours.
    date.wHour = 12;
    FILETIME time;
    SystemTimeToFileTime(&date, &time);
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &time));
    CloseHandle(file);
}

std::vector<SeenDialog> RunFindDialog(const std::function<void(HWND)> &body, int close,
                                      std::vector<DialogAnswer> nested, bool waitForSearches)
{
    DialogScript script;
    DialogAnswer first;
    // The Find dialog takes the first answer of the script; the nested answers follow in the order
    // in which the body opens its dialogs. The lambda refers to body and close, which stay alive
    // because this function does not return before the dialog has closed.
    first.action = [&](HWND dialog) {
        body(dialog);
        // The body may have closed the dialog itself, so the close command is posted just when
        // this same dialog is still open.
        if (IsWindow(dialog) && FindDialogWindow == dialog)
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(close, BN_CLICKED), 0);
    };
    script.answers.push_back(first);
    for (DialogAnswer &answer : nested)
        script.answers.push_back(answer);
    // The script has to be in place before the next call, which runs the dialog modally and
    // returns after it has closed.
    BeginDialogScript(script);
    RunResourceDialog(MainWindow, IDD_FIND, FindDialogProc);
    EndDialogScript();
    // A search still running was stopped by the closing; let it end before the next test step.
    if (waitForSearches)
        WaitUntil([] { return RunningSearches == 0; });
    return script.seen;
}

HWND FindControl(int id)
{
    // GetDlgItem finds direct children only, so both pages and the dialog are asked in turn. A
    // window that does not exist is skipped, and an id found nowhere gives null.
    for (HWND parent : {FindNamePage, FindDatePage, FindDialogWindow}) {
        if (HWND control = parent ? GetDlgItem(parent, id) : nullptr)
            return control;
    }
    return nullptr;
}

void ClickFind()
{
    SendMessageW(GetDlgItem(FindNamePage, IDC_FIND_BUTTON), BM_CLICK, 0, 0);
    // The counter and the label are both checked, because the search can end before the dialog has
    // restored its button. When the dialog refuses the criteria no search starts, both conditions
    // hold already and the wait ends at once.
    WaitUntil([] {
        return RunningSearches == 0 &&
               TextOfWindow(GetDlgItem(FindNamePage, IDC_FIND_BUTTON)) == L"Find";
    });
    PumpMessages();
}

std::wstring TextOfWindow(HWND window)
{
    // A longer text is cut to 299 characters.
    wchar_t text[300] = L"";
    GetWindowTextW(window, text, ARRAYSIZE(text));
    return text;
}

std::vector<std::wstring> ComboEntries(HWND combo)
{
    std::vector<std::wstring> entries;
    int count = ComboBox_GetCount(combo);
    for (int i = 0; i < count; ++i) {
        wchar_t text[300] = L"";
        ComboBox_GetLBText(combo, i, text);
        entries.push_back(text);
    }
    return entries;
}

std::vector<std::vector<std::wstring>> ResultRows()
{
    std::vector<std::vector<std::wstring>> rows;
    HWND list = GetDlgItem(FindNamePage, IDC_RESULTS);
    int count = ListView_GetItemCount(list);
    for (int row = 0; row < count; ++row) {
        std::vector<std::wstring> cells;
        for (int column = 0; column < 4; ++column) {
            wchar_t text[300] = L"";
            ListView_GetItemText(list, row, column, text, ARRAYSIZE(text));
            cells.push_back(text);
        }
        rows.push_back(cells);
    }
    return rows;
}

void FindTest::SetUp()
{
    MainWindowTest::SetUp();
    // These are globals of the program, so a value left by an earlier test would carry over
    // without the reset.
    StopRequested = 0;
    FindResultCount = 0;
}

void FindTest::TearDown()
{
    // Checked while the main window still exists, after the test has closed its dialogs: a count
    // above 0 means that rows went away without their records.
    EXPECT_EQ(FindResultCount, 0) << "every row's record is released with its row";
    MainWindowTest::TearDown();
}

void AddManyFiles(TestDevice &dev, int folders, int filesEach)
{
    // With 40 and 100 the files run from \F0\file0.txt to \F39\file99.txt.
    for (int f = 0; f < folders; ++f)
        for (int i = 0; i < filesEach; ++i)
            AddFile(dev, L"\\F" + std::to_wstring(f) + L"\\file" + std::to_wstring(i) + L".txt");
}
