// The folder content counter: its totals and texts, the long paths it does not enter, and the
// stop of a count by its dialog or by the next count.
#include "properties_fixture.h"

#include "host_files.h"
#include "properties/contentcounter.h"
#include "properties/properties.h"
#include "resources/properties_ids.h"
#include "shell/appstate.h"

namespace {

// Every text a control was given, in order, while the watch is on.
struct TextWatch {
    static std::map<HWND, std::vector<std::wstring>> texts;
    static std::map<HWND, WNDPROC> procedures;
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_SETTEXT && lParam)
            texts[window].push_back((const wchar_t *)lParam);
        return CallWindowProcW(procedures[window], window, message, wParam, lParam);
    }
    static void Watch(HWND control)
    {
        texts[control].clear();
        procedures[control] = (WNDPROC)SetWindowLongPtrW(control, GWLP_WNDPROC, (LONG_PTR)Procedure);
    }
};
std::map<HWND, std::vector<std::wstring>> TextWatch::texts;
std::map<HWND, WNDPROC> TextWatch::procedures;

std::wstring TextOf(HWND window, int id)
{
    wchar_t text[100] = L"";
    GetDlgItemTextW(window, id, text, ARRAYSIZE(text));
    return text;
}

// The number of files in a counts text ("12 files, 0 folder" gives 12).
int FilesIn(const std::wstring &counts)
{
    return counts.empty() ? -1 : _wtoi(counts.c_str());
}

// Files and folders of a counts text together ("12 files, 3 folders" gives 15).
int EntriesIn(const std::wstring &counts)
{
    int files = 0, folders = 0;
    if (swscanf(counts.c_str(), L"%d file%*[s], %d folder", &files, &folders) == 2 ||
        swscanf(counts.c_str(), L"%d file, %d folder", &files, &folders) == 2)
        return files + folders;
    return -1;
}

// A window with the three lines the counter writes, for counts that no dialog closes.
HWND MakeTarget()
{
    HWND target = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    for (int id : {IDC_PROP_SIZE, IDC_PROP_CONTAINS, IDC_PROP_ROMSIZE})
        CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, target, (HMENU)(INT_PTR)id,
                        GetModuleHandleW(nullptr), nullptr);
    return target;
}

// A count long enough to watch it grow with writes coalesced, and one long enough to stop in its
// middle with a write after every entry.
const int ManyFiles = 20000;
const int LongCountFiles = 5000;

class CounterTest : public PropertiesTest {};

} // namespace

TEST_F(CounterTest, TotalsAndTextsOfSmallFolders)
{
    AddFolder(dev, L"\\Empty");
    AddFile(dev, L"\\One\\hundred.txt", std::string(100, 'h'));
    AddFolder(dev, L"\\Two\\a");
    AddFolder(dev, L"\\Two\\b");
    AddFile(dev, L"\\Windows\\core.dll", std::string(3000, 'c'));
    AddFile(dev, L"\\Windows\\logo.bmp", std::string(1100, 'b'));
    AddFile(dev, L"\\Windows\\plain.txt", std::string(50, 'p'));
    AddFile(dev, L"\\Windows\\Fonts\\hidden.ttf", std::string(10, 't'));
    AddRom(dev, L"\\Windows\\core.dll", true);
    AddRom(dev, L"\\Windows\\logo.bmp", false);
    CommitRom(dev);
    ASSERT_TRUE(SetFileAttributesW(L"\\Windows\\Fonts\\hidden.ttf", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    ASSERT_TRUE(SetFileAttributesW(L"\\Windows\\Fonts", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY));

    struct Case {
        const wchar_t *path, *size, *contains, *romSize;
    } cases[] = {
        {L"\\Empty", L"0 byte", L"0 file, 0 folder", L"0 byte"},
        {L"\\One", L"100 bytes", L"1 file, 0 folder", L""},
        // No file: the size line keeps the dialog's own text.
        {L"\\Two", L"0 bytes", L"0 file, 2 folders", L""},
        // ROM files count in both lines; hidden and system entries count like any other.
        {L"\\Windows", L"4.1 KB", L"4 files, 1 folder", L"4.0 KB"},
        // The root: "\*.*" and "\Windows", never "\\".
        {L"\\", L"4.2 KB", L"5 files, 7 folders", L"4.0 KB"},
    };
    // Written after every entry, or coalesced: the texts at the end are the same.
    for (DWORD interval : {0u, 30u}) {
        ContentWriteInterval = interval;
        for (const Case &c : cases) {
            PropertiesView view = OpenPath(c.path);
            EXPECT_EQ(c.size, view[IDC_PROP_SIZE].text) << c.path << " interval " << interval;
            EXPECT_EQ(c.contains, view[IDC_PROP_CONTAINS].text) << c.path << " interval " << interval;
            EXPECT_EQ(c.romSize, view[IDC_PROP_ROMSIZE].text) << c.path << " interval " << interval;
        }
    }
}

TEST_F(CounterTest, TotalsAbove4GBDoNotWrap)
{
    AddFolder(dev, L"\\Big");
    // One file above 4 GB by itself, and a sum above it: 5 GB + 1 GB.
    AddSparseFile(L"\\Big\\one.bin", 5ull << 30);
    AddSparseFile(L"\\Big\\two.bin", 1ull << 30);
    AddRom(dev, L"\\Big\\two.bin", false);
    AddRom(dev, L"\\Big\\one.bin", false);
    CommitRom(dev);
    PropertiesView view = OpenPath(L"\\Big");
    EXPECT_EQ(L"6144 MB", view[IDC_PROP_SIZE].text);
    EXPECT_EQ(L"6144 MB", view[IDC_PROP_ROMSIZE].text);
    EXPECT_EQ(L"2 files, 0 folder", view[IDC_PROP_CONTAINS].text);
}

TEST_F(CounterTest, FolderWhosePathOrPatternWouldPass259CharactersIsCountedNotEntered)
{
    // 251 characters: its own pattern (255) fits.
    std::wstring deep = L"\\" + std::wstring(250, L'd');
    ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr)) << GetLastError();
    ASSERT_TRUE(WriteHostFile(deep, L"y.txt", "12345"));
    // 259 characters: the path fits, its pattern would not.
    std::wstring full = deep + L"\\bcdefgh";
    ASSERT_EQ(259u, full.size());
    ASSERT_TRUE(CreateDirectoryW(full.c_str(), nullptr)) << GetLastError();
    ASSERT_TRUE(WriteHostFile(full, L"x.txt", std::string(2000, 'x')));
    // A folder whose own path would be 262 characters: the store cannot name it, the host can.
    ASSERT_TRUE(MakeHostFolder(deep, L"0123456789"));
    ASSERT_TRUE(WriteHostFile(deep, L"0123456789\\z.txt", "z"));
    PropertiesView view = OpenPath(deep);
    EXPECT_EQ(L"5 bytes", view[IDC_PROP_SIZE].text);
    EXPECT_EQ(L"1 file, 2 folders", view[IDC_PROP_CONTAINS].text);
}

TEST_F(CounterTest, TextsGrowDuringALongCountAndEndExact)
{
    AddManyFiles(L"\\Many", ManyFiles);
    for (DWORD interval : {30u, 0u}) {
        ContentWriteInterval = interval;
        HWND contains = nullptr;
        DWORD started = 0, elapsed = 0;
        PropertiesView view = OpenPath(L"\\Many", IDCANCEL, [&](HWND dialog) {
            contains = GetDlgItem(dialog, IDC_PROP_CONTAINS);
            TextWatch::Watch(contains);
            started = GetTickCount();
            EXPECT_TRUE(WaitForCounts(60000));
            elapsed = GetTickCount() - started;
            PumpMessages();
        }, false);
        const std::vector<std::wstring> &seen = TextWatch::texts[contains];
        ASSERT_GE(seen.size(), 3u) << "the user sees the totals grow, interval " << interval;
        for (size_t i = 1; i < seen.size(); ++i)
            EXPECT_LT(EntriesIn(seen[i - 1]), EntriesIn(seen[i])) << seen[i - 1] << " then " << seen[i];
        EXPECT_EQ(L"20000 files, 100 folders", seen.back());
        EXPECT_EQ(L"20000 files, 100 folders", view[IDC_PROP_CONTAINS].text);
        EXPECT_EQ(L"195.3 KB", view[IDC_PROP_SIZE].text);
        if (interval)
            EXPECT_LE(seen.size(), elapsed / interval + 2) << "at most one write per interval";
        else
            EXPECT_GT(seen.size(), (size_t)ManyFiles / 2) << "a write after every entry";
    }
}

TEST_F(CounterTest, StopRequestedEndsTheCountAtItsNextEntry)
{
    AddManyFiles(L"\\Many", LongCountFiles);
    ContentWriteInterval = 0;
    HWND target = MakeTarget();
    ASSERT_TRUE(StartContentCount(target, L"\\Many"));
    EXPECT_EQ(0, StopRequested) << "a start clears a pending stop";
    ASSERT_TRUE(WaitUntil([&] { return FilesIn(TextOf(target, IDC_PROP_CONTAINS)) >= 100; }, 20000));
    InterlockedExchange(&StopRequested, 1);
    EXPECT_TRUE(WaitForCounts());
    PumpMessages();
    std::wstring last = TextOf(target, IDC_PROP_CONTAINS);
    EXPECT_LT(FilesIn(last), LongCountFiles) << last;
    PumpMessages(100);
    EXPECT_EQ(last, TextOf(target, IDC_PROP_CONTAINS)) << "nothing is written after the stop";
    DestroyWindow(target);
}

TEST_F(CounterTest, NextCountStopsThePreviousOneAndKeepsItsOwnTotals)
{
    AddManyFiles(L"\\Many", LongCountFiles);
    AddFile(dev, L"\\Small\\hundred.txt", std::string(100, 'h'));
    AddFolder(dev, L"\\Small\\sub");
    ContentWriteInterval = 0;
    HWND first = MakeTarget(), second = MakeTarget();
    ASSERT_TRUE(StartContentCount(first, L"\\Many"));
    ASSERT_TRUE(WaitUntil([&] { return FilesIn(TextOf(first, IDC_PROP_CONTAINS)) >= 100; }, 20000));
    // The next start clears StopRequested; the first count still ends, and writes no more.
    ASSERT_TRUE(StartContentCount(second, L"\\Small"));
    EXPECT_TRUE(WaitForCounts());
    PumpMessages();
    std::wstring last = TextOf(first, IDC_PROP_CONTAINS);
    EXPECT_LT(FilesIn(last), LongCountFiles) << last;
    EXPECT_EQ(L"1 file, 1 folder", TextOf(second, IDC_PROP_CONTAINS));
    EXPECT_EQ(L"100 bytes", TextOf(second, IDC_PROP_SIZE));
    DestroyWindow(first);
    DestroyWindow(second);
}

TEST_F(CounterTest, ClosingTheDialogDuringALongCountEndsItAndTheNextDialogCountsAlone)
{
    AddManyFiles(L"\\Many", LongCountFiles);
    AddFile(dev, L"\\Small\\hundred.txt", std::string(100, 'h'));
    AddFolder(dev, L"\\Small\\sub");
    ContentWriteInterval = 0;
    // Closed while the count is still in its first thousand entries.
    PropertiesView first = OpenPath(L"\\Many", IDCANCEL, [](HWND dialog) {
        EXPECT_TRUE(WaitUntil([&] { return FilesIn(TextOf(dialog, IDC_PROP_CONTAINS)) >= 100; }, 20000));
    }, false);
    EXPECT_LT(FilesIn(first[IDC_PROP_CONTAINS].text), LongCountFiles);
    EXPECT_EQ(1, StopRequested);
    // At once the next dialog, on a small folder: its own totals only.
    PropertiesView second = OpenPath(L"\\Small");
    EXPECT_EQ(L"100 bytes", second[IDC_PROP_SIZE].text);
    EXPECT_EQ(L"1 file, 1 folder", second[IDC_PROP_CONTAINS].text);
    EXPECT_EQ(L"", second[IDC_PROP_ROMSIZE].text);
    EXPECT_EQ(0, ContentCountsRunning) << "the first count ended with its dialog";
}
