// The results list on its own: cells, the order of a header tap, the shortened texts and the
// records of rows whose list has gone.
#include "find_fixture.h"

#include "find/results.h"

namespace {

// Tests the list without the main window or the dialog. It does not derive from FindTest, so it
// resets the record counter itself and checks in TearDown that every row's record was released.
class Results : public ::testing::Test {
protected:
    HWND owner = nullptr, list = nullptr;
    void SetUp() override
    {
        FindResultCount = 0;
        owner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 240, 200, nullptr, nullptr, nullptr, nullptr);
        list = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | LVS_REPORT | LVS_SINGLESEL, 0, 0, 240, 200,
                               owner, nullptr, nullptr, nullptr);
        InsertResultColumns(list);
    }
    void TearDown() override
    {
        // The owner is no dialog: it does not hand LVN_DELETEITEM on, so release the rows here.
        for (int row = 0, n = ListView_GetItemCount(list); row < n; ++row) {
            // Builds by hand the notification a list sends when a row is deleted. The record hangs
            // on the row's lParam, which is why the item is read with LVIF_PARAM, and this has to
            // happen before the window is destroyed.
            NMLISTVIEW deleted = {};
            LVITEMW item = {};
            item.mask = LVIF_PARAM;
            item.iItem = row;
            ListView_GetItem(list, &item);
            deleted.lParam = item.lParam;
            FindResultDeleted(&deleted);
        }
        DestroyWindow(owner);
        EXPECT_EQ(FindResultCount, 0);
    }
    std::wstring Cell(int row, int column)
    {
        wchar_t text[300] = L"";
        ListView_GetItemText(list, row, column, text, ARRAYSIZE(text));
        return text;
    }
    // Reads the first column from top to bottom, so a test can compare the sort order in one step.
    std::vector<std::wstring> Names()
    {
        std::vector<std::wstring> names;
        for (int row = 0, n = ListView_GetItemCount(list); row < n; ++row)
            names.push_back(Cell(row, 0));
        return names;
    }
};

FILETIME Time(int year, int month, int day)
{
    SYSTEMTIME date = {};
    date.wYear = (WORD)year;
    date.wMonth = (WORD)month;
    date.wDay = (WORD)day;
    // An hour after noon and a minute and second below ten show whether the cell uses the 12-hour
    // clock and pads with zeros: 13:05:09 becomes 1:05:09 PM.
    date.wHour = 13;
    date.wMinute = 5;
    date.wSecond = 9;
    FILETIME time;
    SystemTimeToFileTime(&date, &time);
    return time;
}

TEST_F(Results, CellsOfARow)
{
    FILETIME time = Time(2004, 5, 1);
    // The sizes sit around the change of unit: 1023 stays in bytes, 1536 / 1024 gives 1.5 KB, and
    // 2048 gives 2 KB without a decimal. A folder shows a blank size whatever number it comes
    // with. The location loses its closing backslash, so the root becomes an empty cell.
    struct Case {
        const wchar_t *folder, *name;
        DWORD size;
        int isFolder;
        const wchar_t *location, *sizeCell;
    } cases[] = {
        {L"\\My Documents\\", L"half.txt", 1536, 0, L"\\My Documents", L" 1.5 KB"},
        {L"\\My Documents\\", L"two.txt", 2048, 0, L"\\My Documents", L" 2 KB"},
        {L"\\A\\B\\", L"small.txt", 1023, 0, L"\\A\\B", L" 1023 bytes"},
        {L"", L"top.txt", 5, 0, L"", L" 5 bytes"},
        {L"\\", L"Windows", 4096, 1, L"", L" "},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(AddFindResult(list, c.folder, c.name, c.size, c.isFolder, &time), 1);
        int row = ListView_GetItemCount(list) - 1;
        EXPECT_EQ(Cell(row, 0), c.name);
        EXPECT_EQ(Cell(row, 1), c.location) << c.name;
        EXPECT_EQ(Cell(row, 2), c.sizeCell) << c.name;
        EXPECT_EQ(Cell(row, 3), L"5/1/2004 1:05:09 PM") << "the machines run in UTC";
    }
    // A row may come without a time; its cell is then empty.
    AddFindResult(list, L"", L"timeless", 1, 0, nullptr);
    EXPECT_EQ(Cell(ListView_GetItemCount(list) - 1, 3), L"");
    // The five rows of the table and the one without a time.
    EXPECT_EQ(FindResultCount, 6);
}

TEST_F(Results, ARowWithoutItsListLeavesNoRecord)
{
    FILETIME time = Time(2004, 5, 1);
    HWND gone = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | LVS_REPORT, 0, 0, 10, 10, owner, nullptr,
                                nullptr, nullptr);
    // The handle is kept after the window has gone, like a search that reports to a closed dialog.
    // Adding must answer 0 for it and for null, and leave no record behind.
    DestroyWindow(gone);
    EXPECT_EQ(AddFindResult(gone, L"\\A\\", L"late.txt", 10, 0, &time), 0);
    EXPECT_EQ(AddFindResult(nullptr, L"\\A\\", L"late.txt", 10, 0, &time), 0);
    EXPECT_EQ(FindResultCount, 0);
}

TEST_F(Results, HeaderTapsSortAscendingThenDescendingWithTheNameBreakingTies)
{
    FILETIME early = Time(2003, 1, 1), middle = Time(2004, 1, 1), late = Time(2005, 1, 1);
    AddFindResult(list, L"\\B\\", L"b.txt", 10, 0, &late);
    AddFindResult(list, L"\\A\\", L"c.txt", 10, 0, &early);
    AddFindResult(list, L"\\A\\", L"a.txt", 30, 0, &late);
    AddFindResult(list, L"\\C\\", L"B.txt", 20, 0, &middle);
    // The sort state is global, so it is set here. With column 0 as the last one sorted upwards,
    // the first tap on it turns the order round.
    SortAscending = 1;
    LastSortColumn = 0;
    struct Tap {
        int column;
        std::vector<std::wstring> expected;
    } taps[] = {
        {0, {L"c.txt", L"B.txt", L"b.txt", L"a.txt"}}, // the list counts as sorted by name already
        {0, {L"a.txt", L"b.txt", L"B.txt", L"c.txt"}},
        {2, {L"b.txt", L"c.txt", L"B.txt", L"a.txt"}},
        {2, {L"a.txt", L"B.txt", L"c.txt", L"b.txt"}},
        {1, {L"a.txt", L"c.txt", L"b.txt", L"B.txt"}},
        {1, {L"B.txt", L"b.txt", L"c.txt", L"a.txt"}},
        {3, {L"c.txt", L"B.txt", L"a.txt", L"b.txt"}},
        {2, {L"b.txt", L"c.txt", L"B.txt", L"a.txt"}}, // another column: ascending again
    };
    // The taps build on one another, so the order of the table matters. A repeated column reverses
    // the whole order, ties included: sizes 10, 10, 20, 30 give b, c, B, a and then a, B, c, b.
    for (const Tap &tap : taps) {
        ResultsColumnClick(list, tap.column);
        EXPECT_EQ(Names(), tap.expected) << "column " << tap.column << ", ascending " << SortAscending;
    }
}

TEST_F(Results, TextsTooWideEndInDotsAndKeepOneCharacter)
{
    HDC dc = GetDC(list);
    // The widths depend on the font, so one font is selected for measuring and cutting alike; the
    // old one is put back before the context is released.
    HFONT font = (HFONT)SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    const wchar_t *name = L"A rather long document name.txt";
    SIZE full;
    GetTextExtentPoint32W(dc, name, lstrlenW(name), &full);
    // The limit itself still counts as fitting: text width plus margin equals the width given, and
    // nothing is cut.
    EXPECT_EQ(FitTextToWidth(dc, name, full.cx + 4, 4), name) << "fits exactly with the margin";
    EXPECT_EQ(FitTextToWidth(dc, L"", 0, 4)[0], L'\0');
    std::wstring cut = FitTextToWidth(dc, name, full.cx / 2, 4);
    ASSERT_GT(cut.size(), 4u);
    EXPECT_EQ(cut.substr(cut.size() - 3), L"...");
    // What stands before the dots must be an unchanged beginning of the name.
    std::wstring kept = cut.substr(0, cut.size() - 3);
    EXPECT_EQ(std::wstring(name).substr(0, kept.size()), kept);
    SIZE shown;
    GetTextExtentPoint32W(dc, cut.c_str(), (int)cut.size(), &shown);
    // The dots and the margin count towards the width, not just the characters kept.
    EXPECT_LE(shown.cx + 4, full.cx / 2);
    // The width of 3 is less than the margin of 4, so nothing could fit; one character and the
    // dots are returned all the same.
    EXPECT_EQ(std::wstring(FitTextToWidth(dc, name, 3, 4)), L"A...") << "never less than one character";
    // A text of 300 characters has to be cut down to a single one as well.
    std::wstring longest(300, L'w');
    EXPECT_EQ(std::wstring(FitTextToWidth(dc, longest.c_str(), 1, 0)), L"w...");
    SelectObject(dc, font);
    ReleaseDC(list, dc);
}

} // namespace
