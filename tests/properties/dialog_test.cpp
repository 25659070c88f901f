// The Properties dialog: the four kinds of item, both ways of opening it, the attribute boxes
// and what OK and Cancel write.
#include "properties_fixture.h"

#include "host_files.h"

#include "properties/properties.h"
#include "resources/properties_ids.h"

#include <algorithm>

namespace {

// The pixels of a rectangle of a device context, row by row.
std::vector<COLORREF> Pixels(HDC source, int x, int y, int w, int h)
{
    // Row order is fixed, so two results can be compared with == as long as both calls pass the
    // same w and h.
    std::vector<COLORREF> pixels;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            pixels.push_back(GetPixel(source, x + i, y + j));
    return pixels;
}

// True when the dialog shows exactly `icon` with its top-left corner at client 5,5.
bool ShowsIconAt5x5(HWND dialog, HICON icon)
{
    ICONINFO info = {};
    if (!GetIconInfo(icon, &info))
        return false;
    // GetIconInfo hands out new copies of the mask and colour bitmaps, which is why both are
    // deleted here once the size is known. The icon itself stays with the caller.
    BITMAP bm = {};
    GetObjectW(info.hbmMask, sizeof(bm), &bm);
    // An icon without a colour bitmap keeps two masks stacked in hbmMask, so its bitmap is twice
    // as high as the icon: 32 by 64 means a 32 by 32 icon.
    int w = bm.bmWidth, h = info.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
    DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);

    // RDW_UPDATENOW makes the dialog and its children paint before the call returns; without it
    // the copy below could catch a window that is not yet drawn.
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    HDC window = GetDC(dialog);
    // The dialog as it is, copied out; and the same background with the icon drawn on it.
    HDC shown = CreateCompatibleDC(window), expected = CreateCompatibleDC(window);
    // Ten extra pixels leave a margin of 5 on each side of the icon: a 32 by 32 icon gets a 42 by
    // 42 bitmap.
    HBITMAP shownBits = CreateCompatibleBitmap(window, w + 10, h + 10);
    HBITMAP expectedBits = CreateCompatibleBitmap(window, w + 10, h + 10);
    HGDIOBJ oldShown = SelectObject(shown, shownBits), oldExpected = SelectObject(expected, expectedBits);
    BitBlt(shown, 0, 0, w + 10, h + 10, window, 0, 0, SRCCOPY);
    // The background colour is sampled at 0,0, outside the icon that starts at 5,5, so the
    // comparison does not depend on the system colours.
    HBRUSH background = CreateSolidBrush(GetPixel(shown, 0, 0));
    RECT all = {0, 0, w + 10, h + 10};
    FillRect(expected, &all, background);
    DeleteObject(background);
    // Zero width and height without DI_DEFAULTSIZE draw the icon at its own size, the w by h that
    // is compared below.
    DrawIconEx(expected, 5, 5, icon, 0, 0, 0, nullptr, DI_NORMAL);
    // An icon that draws nothing would leave both copies plain and equal. In a plain area the
    // block at 0,0 also equals the one at 5,5, so the second comparison turns that case into
    // false.
    bool same = Pixels(shown, 5, 5, w, h) == Pixels(expected, 5, 5, w, h) &&
                Pixels(shown, 5, 5, w, h) != Pixels(shown, 0, 0, w, h) /* something is drawn */;
    // A bitmap cannot be deleted while it is selected into a device context, so the old ones go
    // back first.
    SelectObject(shown, oldShown);
    SelectObject(expected, oldExpected);
    DeleteObject(shownBits);
    DeleteObject(expectedBits);
    DeleteDC(shown);
    DeleteDC(expected);
    ReleaseDC(dialog, window);
    return same;
}

// Gives each test the same small device: five files, and the folders My Documents, Work, Windows
// and Storage Card. The expected sizes and counts in the tests are sums over this tree, so a file
// added or resized here changes them.
class PropertiesDialogTest : public PropertiesTest {
protected:
    void SetUp() override
    {
        PropertiesTest::SetUp();
        AddFile(dev, L"\\readme.txt", std::string(1536, 'r'));
        AddFile(dev, L"\\My Documents\\notes.txt", "hello");
        AddFile(dev, L"\\My Documents\\Work\\plan.txt", std::string(2048, 'p'));
        AddFile(dev, L"\\Windows\\core.dll", std::string(3000, 'c'));
        AddFile(dev, L"\\Windows\\logo.bmp", std::string(1100, 'b'));
        AddFolder(dev, L"\\Storage Card");
        // The last argument separates the two kinds of ROM entry: core.dll is expected to show
        // both the ROM module and the in-ROM box checked, logo.bmp only the in-ROM one.
        AddRom(dev, L"\\Windows\\core.dll", true);
        AddRom(dev, L"\\Windows\\logo.bmp", false);
        CommitRom(dev);
    }
};

} // namespace

TEST_F(PropertiesDialogTest, RootFromTheTreeIsMyDeviceWithNoDatesAndNoAttributes)
{
    // A failed ASSERT inside Start only leaves Start; this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(Start());
    // With no captions OpenSelected walks nowhere and selects the root item of the tree.
    PropertiesView view = OpenSelected({});
    ASSERT_TRUE(view.opened);
    // Full screen below the navigation bar, which offers "ok".
    EXPECT_EQ(0, view.rect.left);
    EXPECT_EQ(26, view.rect.top);
    EXPECT_EQ(240, view.rect.right);
    EXPECT_EQ(294, view.rect.bottom);
    EXPECT_TRUE(view.doneButton);
    EXPECT_EQ(L"My Device", view[IDC_PROP_NAME].text);
    EXPECT_EQ(L"\\", view[IDC_PROP_LOCATION].text);
    EXPECT_EQ(L"Folder", view[IDC_PROP_TYPE].text);
    EXPECT_EQ(L"n\\a", view[IDC_PROP_CREATED].text);
    EXPECT_EQ(L"n\\a", view[IDC_PROP_MODIFIED].text);
    // 1536 + 5 + 2048 + 3000 + 1100 bytes in 5 files; 4 folders; 4100 of them in ROM.
    EXPECT_EQ(L"7.5 KB", view[IDC_PROP_SIZE].text);
    EXPECT_EQ(L"5 files, 4 folders", view[IDC_PROP_CONTAINS].text);
    EXPECT_EQ(L"4.0 KB", view[IDC_PROP_ROMSIZE].text);
    EXPECT_TRUE(view[IDC_PROP_ROMSIZE_LABEL].visible);
    EXPECT_FALSE(view[IDC_PROP_FREE_LABEL].visible);
    EXPECT_FALSE(view[IDC_PROP_FREE].visible);
    for (int id : {IDC_PROP_READONLY, IDC_PROP_ARCHIVE, IDC_PROP_SYSTEM, IDC_PROP_HIDDEN, IDC_PROP_TEMPORARY}) {
        EXPECT_FALSE(view[id].enabled) << id;
        EXPECT_FALSE(view[id].checked) << id;
    }
    EXPECT_FALSE(view[IDC_PROP_INROM].visible);
}

// Free space counts in millions, not in units of 1024: 32000000 bytes give 32.0. The number is
// padded to four characters, hence the blank before 5.0, and two blanks stand before MB.
TEST_F(PropertiesDialogTest, StorageCardShowsItsFreeSpaceInPlaceOfTheRomLine)
{
    struct Case {
        const wchar_t *capacity;
        size_t used;      // bytes of a file on the card
        const wchar_t *free;
    } cases[] = {
        {L"32000000", 0, L"32.0  MB"},
        {L"5000000", 0, L" 5.0  MB"},
        // Above 4 GB: all 64 bits of it, not the low 32 (1705.0 MB).
        {L"6000000000", 0, L"6000.0  MB"},
        {L"100", 100, L"n/a"},
    };
    for (const Case &c : cases) {
        SetDeviceConfig(dev, L"Card", L"Capacity", c.capacity);
        // The full card has to be the last case, because its file stays on the card: 100 bytes of
        // capacity less 100 used leave 0, which is shown as n/a.
        if (c.used)
            AddFile(dev, L"\\Storage Card\\full.bin", std::string(c.used, 'f'));
        PropertiesView view = OpenPath(L"\\Storage Card", IDOK);
        EXPECT_EQ(c.free, view[IDC_PROP_FREE].text) << c.capacity;
        EXPECT_TRUE(view[IDC_PROP_FREE].visible);
        EXPECT_TRUE(view[IDC_PROP_FREE_LABEL].visible);
        EXPECT_EQ(L"Free      :", view[IDC_PROP_FREE_LABEL].text);
        EXPECT_FALSE(view[IDC_PROP_ROMSIZE].visible);
        EXPECT_FALSE(view[IDC_PROP_ROMSIZE_LABEL].visible);
        EXPECT_EQ(L"Storage Card", view[IDC_PROP_NAME].text);
        EXPECT_EQ(L"\\", view[IDC_PROP_LOCATION].text);
        EXPECT_EQ(L"Folder", view[IDC_PROP_TYPE].text);
        // Temporary is not in this list, since the store sets that mark on the card's folder and
        // its box would be checked.
        for (int id : {IDC_PROP_READONLY, IDC_PROP_ARCHIVE, IDC_PROP_SYSTEM, IDC_PROP_HIDDEN}) {
            EXPECT_FALSE(view[id].enabled) << id;
            EXPECT_FALSE(view[id].checked) << id;
        }
    }
}

TEST_F(PropertiesDialogTest, StorageCardWithoutFreeSpaceAnswerKeepsTheRomLine)
{
    // No card folder: GetDiskFreeSpaceExW fails.
    ASSERT_TRUE(RemoveHostFolder(L"\\Storage Card"));
    PropertiesView view = OpenPath(L"\\Storage Card");
    EXPECT_TRUE(view[IDC_PROP_ROMSIZE_LABEL].visible);
    EXPECT_FALSE(view[IDC_PROP_FREE].visible);
    // ReadDialog also takes the text of hidden controls, so the caption that no number has
    // replaced can still be checked.
    EXPECT_EQ(L"FreeSpace  :", view[IDC_PROP_FREE].text);
    // Not found: size, type and dates stay empty, no count.
    EXPECT_EQ(L"", view[IDC_PROP_SIZE].text);
    EXPECT_EQ(L"", view[IDC_PROP_TYPE].text);
    EXPECT_EQ(L"", view[IDC_PROP_CONTAINS].text);
    EXPECT_EQ(L"", view[IDC_PROP_MODIFIED].text);
}

TEST_F(PropertiesDialogTest, FilesShowNameLocationSizeTypeDatesAndIcon)
{
    // 1 May 2004, 13:05:09 UTC: the machines run in UTC with the en-US short formats.
    ASSERT_TRUE(SetHostWriteTime(L"\\My Documents\\Work\\plan.txt", {2004, 5, 6, 1, 13, 5, 9, 0}));
    struct Case {
        std::wstring path, name, location, size;
    } cases[] = {
        {L"\\readme.txt", L"readme.txt", L"\\", L"1.5 KB"},
        {L"\\My Documents\\Work\\plan.txt", L"plan.txt", L"\\My Documents\\Work", L"2 KB"},
        {L"\\Windows\\logo.bmp", L"logo.bmp", L"\\Windows", L"1.1 KB"},
    };
    for (const Case &c : cases) {
        SHFILEINFOW info = {};
        ASSERT_TRUE(SHGetFileInfoW(c.path.c_str(), 0, &info, sizeof(info), SHGFI_ICON | SHGFI_TYPENAME));
        bool iconShown = false;
        // The icon can only be compared while the dialog is alive, so it is done in the callback
        // and the result kept in iconShown. The handle from SHGetFileInfoW belongs to the test and
        // must last until OpenPath returns.
        PropertiesView view = OpenPath(c.path, IDCANCEL, [&](HWND dialog) { iconShown = ShowsIconAt5x5(dialog, info.hIcon); });
        DestroyIcon(info.hIcon);
        EXPECT_EQ(c.name, view[IDC_PROP_NAME].text);
        EXPECT_EQ(c.location, view[IDC_PROP_LOCATION].text);
        // An exact multiple of the unit has no decimals: 2048 bytes are 2 KB, while 1536 give 1.5
        // KB and 1100 (1.07) give 1.1 KB.
        EXPECT_EQ(c.size, view[IDC_PROP_SIZE].text) << c.path;
        EXPECT_EQ(info.szTypeName, view[IDC_PROP_TYPE].text);
        // Without this check, two empty strings would satisfy the comparison with the shell's type
        // name.
        EXPECT_NE(L"", view[IDC_PROP_TYPE].text);
        EXPECT_TRUE(iconShown) << c.path;
        // A file has no contents to count.
        EXPECT_EQ(L"", view[IDC_PROP_CONTAINS].text);
        EXPECT_EQ(L"", view[IDC_PROP_ROMSIZE].text);
        EXPECT_NE(L"", view[IDC_PROP_CREATED].text);
    }
    PropertiesView plan = OpenPath(L"\\My Documents\\Work\\plan.txt");
    EXPECT_EQ(L"5/1/2004 1:05:09 PM", plan[IDC_PROP_MODIFIED].text);
}

// 5368709120 is 5120 times 1048576, and its low 32 bits alone would read as 1024 MB, so the last
// case shows that the upper half of the size is used. It also shows that MB is the largest unit at
// this size.
TEST_F(PropertiesDialogTest, SizeLineFollowsTheSizeTextRuleUpPast4GB)
{
    struct Case {
        ULONGLONG size;
        const wchar_t *text;
    } cases[] = {
        {1023, L"1023 bytes"}, {3 * 1048576ull, L"3 MB"}, {5368709120ull, L"5120 MB"},
    };
    for (const Case &c : cases) {
        AddSparseFile(L"\\sized.bin", c.size);
        PropertiesView view = OpenPath(L"\\sized.bin");
        EXPECT_EQ(c.text, view[IDC_PROP_SIZE].text) << c.size;
    }
}

// In the second case the file starts as System and Read-only; the clicks switch Archive on and
// Read-only off, so System and Archive are written. The bit that was not clicked has to survive.
TEST_F(PropertiesDialogTest, AttributeBoxesShowTheBitsAndOkWritesOnlyTheLeftColumn)
{
    struct Case {
        const wchar_t *path;
        DWORD set;                 // attributes given before opening
        std::vector<int> checked;  // boxes shown checked
        std::vector<int> click;    // boxes the user toggles
        DWORD written;             // attributes after OK
    } cases[] = {
        {L"\\My Documents\\notes.txt", FILE_ATTRIBUTE_HIDDEN, {IDC_PROP_HIDDEN}, {IDC_PROP_READONLY},
         FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY},
        {L"\\readme.txt", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY,
         {IDC_PROP_SYSTEM, IDC_PROP_READONLY}, {IDC_PROP_ARCHIVE, IDC_PROP_READONLY},
         FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(SetFileAttributesW(c.path, c.set));
        // OpenPath reads the dialog before it runs this callback, so the view holds the boxes as
        // they opened, and the clicks show up only in the attributes read after OK.
        PropertiesView view = OpenPath(c.path, IDOK, [&](HWND dialog) {
            for (int id : c.click)
                SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
        });
        for (int id : {IDC_PROP_READONLY, IDC_PROP_ARCHIVE, IDC_PROP_SYSTEM, IDC_PROP_HIDDEN, IDC_PROP_TEMPORARY,
                       IDC_PROP_COMPRESSED, IDC_PROP_ROMMODULE, IDC_PROP_INROM}) {
            bool expected = std::find(c.checked.begin(), c.checked.end(), id) != c.checked.end();
            EXPECT_EQ(expected, view[id].checked) << c.path << " box " << id;
        }
        for (int id : {IDC_PROP_READONLY, IDC_PROP_ARCHIVE, IDC_PROP_SYSTEM, IDC_PROP_HIDDEN})
            EXPECT_TRUE(view[id].enabled) << id;
        for (int id : {IDC_PROP_TEMPORARY, IDC_PROP_COMPRESSED, IDC_PROP_ROMMODULE})
            EXPECT_FALSE(view[id].enabled) << id;
        EXPECT_EQ(c.written, AttributesOf(c.path)) << c.path;
    }
}

// The store marks only the card's folder Temporary; named in other letters it is an ordinary
// folder to the dialog, which shows the mark and lets the left column change.
TEST_F(PropertiesDialogTest, TemporaryShowsCheckedAndCannotChange)
{
    // Opened with the default Cancel, so the enabled left column is only looked at and nothing is
    // written to the card's folder.
    PropertiesView view = OpenPath(L"\\storage card");
    EXPECT_TRUE(view[IDC_PROP_TEMPORARY].checked);
    EXPECT_FALSE(view[IDC_PROP_TEMPORARY].enabled);
    EXPECT_TRUE(view[IDC_PROP_READONLY].enabled);
    EXPECT_FALSE(view[IDC_PROP_FREE].visible);
}

TEST_F(PropertiesDialogTest, CancelWritesNothing)
{
    // One click would add a bit and the other would remove one, so a write in either direction
    // changes the value checked at the end.
    ASSERT_TRUE(SetFileAttributesW(L"\\readme.txt", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_SYSTEM));
    OpenPath(L"\\readme.txt", IDCANCEL, [](HWND dialog) {
        SendMessageW(GetDlgItem(dialog, IDC_PROP_HIDDEN), BM_CLICK, 0, 0);
        SendMessageW(GetDlgItem(dialog, IDC_PROP_ARCHIVE), BM_CLICK, 0, 0);
    });
    EXPECT_EQ((DWORD)(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_SYSTEM), AttributesOf(L"\\readme.txt"));
}

TEST_F(PropertiesDialogTest, RomFileShowsItsRomBitsAndOkIsRefusedQuietly)
{
    DWORD before = AttributesOf(L"\\Windows\\core.dll");
    // Makes sure the set-up really produced a ROM module; otherwise the boxes below would fail for
    // a reason outside the dialog.
    ASSERT_TRUE(before & FILE_ATTRIBUTE_ROMMODULE);
    // Hidden is toggled before OK, so there is a change to refuse. Open also expects the result of
    // OK and exactly one dialog, so an error box would fail the test.
    PropertiesView view = OpenPath(L"\\Windows\\core.dll", IDOK, [](HWND dialog) {
        SendMessageW(GetDlgItem(dialog, IDC_PROP_HIDDEN), BM_CLICK, 0, 0);
    });
    EXPECT_TRUE(view[IDC_PROP_ROMMODULE].checked);
    EXPECT_TRUE(view[IDC_PROP_INROM].checked);
    // The in-ROM box carries its check mark while hidden; checked and visible are read separately.
    EXPECT_FALSE(view[IDC_PROP_INROM].visible);
    EXPECT_EQ(before, AttributesOf(L"\\Windows\\core.dll"));
    PropertiesView file = OpenPath(L"\\Windows\\logo.bmp");
    EXPECT_FALSE(file[IDC_PROP_ROMMODULE].checked);
    EXPECT_TRUE(file[IDC_PROP_INROM].checked);
}

TEST_F(PropertiesDialogTest, SelectedTreeItemsThroughTheCommand)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // A file: OK writes its attributes to the path the dialog rebuilt.
    PropertiesFromFind = true; // a flag left over from the Find results is not used
    // The stale path names another existing file on purpose: if the dialog used it, the name below
    // would be wrong and readme.txt would become read-only.
    StringCchCopyW(PropertiesPath, ARRAYSIZE(PropertiesPath), L"\\readme.txt");
    // A file's caption in the tree carries its size, while the name line and the rebuilt path must
    // have plan.txt alone.
    PropertiesView file = OpenSelected({L"My Documents", L"Work", L"plan.txt (2 KB)"}, IDOK, [](HWND dialog) {
        SendMessageW(GetDlgItem(dialog, IDC_PROP_READONLY), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(L"plan.txt", file[IDC_PROP_NAME].text);
    EXPECT_EQ(L"\\My Documents\\Work", file[IDC_PROP_LOCATION].text);
    EXPECT_EQ(L"", file[IDC_PROP_CONTAINS].text);
    EXPECT_TRUE(AttributesOf(L"\\My Documents\\Work\\plan.txt") & FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(AttributesOf(L"\\readme.txt") & FILE_ATTRIBUTE_READONLY);

    // A folder: counted.
    PropertiesView folder = OpenSelected({L"My Documents"});
    EXPECT_EQ(L"My Documents", folder[IDC_PROP_NAME].text);
    EXPECT_EQ(L"Folder", folder[IDC_PROP_TYPE].text);
    // 2053 / 1024 is 2.005, so a decimal is shown here, unlike the 2 KB of plan.txt, which is an
    // exact multiple.
    EXPECT_EQ(L"2.0 KB", folder[IDC_PROP_SIZE].text); // 5 + 2048 bytes
    EXPECT_EQ(L"2 files, 1 folder", folder[IDC_PROP_CONTAINS].text);
    EXPECT_NE(L"", folder[IDC_PROP_MODIFIED].text);
}

TEST_F(PropertiesDialogTest, FoundPathWorksWithAnyOwner)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // The Find results' owner is a page of the Find dialog: any window will do.
    HWND page = CreateWindowExW(0, L"STATIC", L"page", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, MainWindow,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, page);
    StringCchCopyW(PropertiesPath, ARRAYSIZE(PropertiesPath), L"\\My Documents\\notes.txt");
    PropertiesFromFind = true;
    // Open is called directly because OpenPath passes no owner; path and flag are therefore set by
    // hand above.
    PropertiesView view = Open(page, IDOK, [page](HWND dialog) {
        EXPECT_EQ(page, GetWindow(dialog, GW_OWNER));
        EXPECT_FALSE(IsWindowEnabled(page)) << "the owner waits while the dialog is open";
        SendMessageW(GetDlgItem(dialog, IDC_PROP_SYSTEM), BM_CLICK, 0, 0);
    });
    EXPECT_FALSE(PropertiesFromFind);
    EXPECT_EQ(L"notes.txt", view[IDC_PROP_NAME].text);
    EXPECT_EQ(L"\\My Documents", view[IDC_PROP_LOCATION].text);
    EXPECT_EQ(L"5 bytes", view[IDC_PROP_SIZE].text);
    EXPECT_TRUE(AttributesOf(L"\\My Documents\\notes.txt") & FILE_ATTRIBUTE_SYSTEM);
    // A found folder is a folder whatever the tree shows.
    PropertiesView folder = OpenPath(L"\\My Documents\\Work");
    // Zero takes the singular form, "0 folder"; the plural is expected from two on.
    EXPECT_EQ(L"1 file, 0 folder", folder[IDC_PROP_CONTAINS].text);
    // A path that names nothing: empty lines, no count; OK writes nowhere.
    PropertiesView missing = OpenPath(L"\\My Documents\\gone.txt", IDOK);
    EXPECT_EQ(L"gone.txt", missing[IDC_PROP_NAME].text);
    EXPECT_EQ(L"", missing[IDC_PROP_SIZE].text);
    EXPECT_EQ(L"", missing[IDC_PROP_TYPE].text);
    // INVALID_FILE_ATTRIBUTES means the path still names nothing, so OK did not create the file
    // either.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, AttributesOf(L"\\My Documents\\gone.txt"));
    DestroyWindow(page);
}
