// Helpers of the Find tests: a window that collects what a search reports, running searches on
// the test's own thread, and the Find dialog run modally with a test body inside it.
#pragma once

#include "main_window_fixture.h"

#include "find/search.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// Receives a search's rows ("\folder\name" as found, folders too) and its end.
struct SearchSink {
    HWND window = nullptr;
    std::vector<std::wstring> rows;
    int doneCount = -1; // the count reported at the end; -1 until then
    // Runs once, when the first rows arrive, while the search waits for them to be taken.
    std::function<void()> onFirstRows;
};
void CreateSink(SearchSink &sink);
void DestroySink(SearchSink &sink);

// A request to the sink with a new search number; criteria are set by the caller.
SearchRequest *SinkRequest(SearchSink &sink, const wchar_t *pattern, const wchar_t *folder);

// Sets a file's last-write time (UTC).
void SetWriteDate(const wchar_t *devicePath, int year, int month, int day);

// Runs the Find dialog as command 40007 does; body runs inside it once it shows, with extra
// answers for the dialogs that body opens. The dialog is then closed with `close` unless body
// closed it already. Answers what was seen.
// Waits afterwards until no search runs, unless told otherwise.
std::vector<SeenDialog> RunFindDialog(const std::function<void(HWND)> &body, int close = IDCANCEL,
                                      std::vector<DialogAnswer> nested = {}, bool waitForSearches = true);
// Fills a device with folders of files, enough for a search still to run when a test acts.
void AddManyFiles(TestDevice &dev, int folders, int filesEach);

// Controls of the open dialog.
HWND FindControl(int id); // on the Name page, or the Date && Size page, or the dialog
void ClickFind();         // the Find button, and waits until the search has ended
std::wstring TextOfWindow(HWND window);
std::vector<std::wstring> ComboEntries(HWND combo);
// Rows of the results list: name, location, size, modified.
std::vector<std::vector<std::wstring>> ResultRows();

// The main window on a small device, with the Find machinery reset.
class FindTest : public MainWindowTest {
protected:
    void SetUp() override;
    void TearDown() override;
};
