// The Properties dialog (110): what the device knows of one item, and its four ordinary
// attributes. Folders (the root and the storage card too) have their contents totalled by the
// content counter while the dialog is open.
#include "properties/properties.h"

#include "properties/contentcounter.h"
#include "resources/properties_ids.h"
#include "shell/appstate.h"
#include "shell/dialogs.h"
#include "tree/captions.h"
#include "tree/items.h"

bool PropertiesFromFind;
wchar_t PropertiesPath[260];

namespace {

const wchar_t StorageCardPath[] = L"\\Storage Card";

// The icon of the item shown, drawn on paint; the dialog is modal, so there is one at a time.
HICON ItemIcon;

struct AttributeBox {
    int id;
    DWORD bit;
};
const AttributeBox AttributeBoxes[] = {
    {IDC_PROP_TEMPORARY, FILE_ATTRIBUTE_TEMPORARY}, {IDC_PROP_SYSTEM, FILE_ATTRIBUTE_SYSTEM},
    {IDC_PROP_READONLY, FILE_ATTRIBUTE_READONLY},   {IDC_PROP_HIDDEN, FILE_ATTRIBUTE_HIDDEN},
    {IDC_PROP_ARCHIVE, FILE_ATTRIBUTE_ARCHIVE},     {IDC_PROP_ROMMODULE, FILE_ATTRIBUTE_ROMMODULE},
    {IDC_PROP_INROM, FILE_ATTRIBUTE_INROM},         {IDC_PROP_COMPRESSED, FILE_ATTRIBUTE_COMPRESSED},
};
// The only attributes OK writes: everything else the platform lets a program change is cleared.
const AttributeBox WrittenBoxes[] = {
    {IDC_PROP_READONLY, FILE_ATTRIBUTE_READONLY}, {IDC_PROP_HIDDEN, FILE_ATTRIBUTE_HIDDEN},
    {IDC_PROP_SYSTEM, FILE_ATTRIBUTE_SYSTEM},     {IDC_PROP_ARCHIVE, FILE_ATTRIBUTE_ARCHIVE},
};

void DebugLine(const wchar_t *text)
{
    wchar_t line[MAX_PATH + 2];
    StringCchPrintfW(line, ARRAYSIZE(line), L"%s\r\n", text);
    OutputDebugStringW(line);
}

void ShowControl(HWND dialog, int id, bool shown)
{
    ShowWindow(GetDlgItem(dialog, id), shown ? SW_SHOW : SW_HIDE);
}

// The name goes after the last backslash, the folder before it ("\" for an item in the root).
void ShowNameAndLocation(HWND dialog, const wchar_t *path)
{
    const wchar_t *last = wcsrchr(path, L'\\');
    if (!last)
        return;
    SetDlgItemTextW(dialog, IDC_PROP_NAME, last + 1);
    wchar_t location[MAX_PATH] = L"\\";
    if (last != path)
        StringCchCopyNW(location, ARRAYSIZE(location), path, last - path);
    SetDlgItemTextW(dialog, IDC_PROP_LOCATION, location);
}

// The card's free space in millions of bytes, from all 64 bits of it.
void ShowCardFreeSpace(HWND dialog)
{
    ULARGE_INTEGER available;
    if (!GetDiskFreeSpaceExW(StorageCardPath, &available, nullptr, nullptr))
        return; // the "Size on ROM:" line stays
    wchar_t text[32] = L"n/a";
    if (available.QuadPart != 0)
        StringCchPrintfW(text, ARRAYSIZE(text), L"%4.1f  MB", (double)((float)available.QuadPart * 0.000001f));
    SetDlgItemTextW(dialog, IDC_PROP_FREE, text);
    ShowControl(dialog, IDC_PROP_ROMSIZE_LABEL, false);
    ShowControl(dialog, IDC_PROP_ROMSIZE, false);
    ShowControl(dialog, IDC_PROP_FREE_LABEL, true);
    ShowControl(dialog, IDC_PROP_FREE, true);
}

// The user's short date, a blank, and the user's time, of a file time in local time.
void ShowTime(HWND dialog, int id, const FILETIME &time)
{
    FILETIME local;
    SYSTEMTIME calendar;
    if (!FileTimeToLocalFileTime(&time, &local) || !FileTimeToSystemTime(&local, &calendar))
        return;
    wchar_t date[160] = L"", clock[160] = L"", text[ARRAYSIZE(date) + ARRAYSIZE(clock)];
    if (!GetDateFormatW(LOCALE_USER_DEFAULT, 0, &calendar, nullptr, date, ARRAYSIZE(date)))
        date[0] = L'\0';
    if (!GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &calendar, nullptr, clock, ARRAYSIZE(clock)))
        clock[0] = L'\0';
    StringCchPrintfW(text, ARRAYSIZE(text), L"%s %s", date, clock);
    SetDlgItemTextW(dialog, id, text);
}

// Size, type, icon and dates of the item; starts the count of a folder.
void ShowEntry(HWND dialog, const wchar_t *path, bool root, bool folder)
{
    WIN32_FIND_DATAW entry = {};
    if (!root) {
        HANDLE search = FindFirstFileW(path, &entry);
        if (search == INVALID_HANDLE_VALUE)
            return; // size, type, dates and icon stay empty
        FindClose(search);
    }
    wchar_t size[64];
    FormatSizeText(((ULONGLONG)entry.nFileSizeHigh << 32) | entry.nFileSizeLow, SizePlain, size,
                   ARRAYSIZE(size));
    SetDlgItemTextW(dialog, IDC_PROP_SIZE, size);
    if (folder) {
        DebugLine(path);
        StartContentCount(dialog, path);
    }
    SHFILEINFOW info = {};
    if (root) {
        if (SHGetFileInfoW(L"\\", 0, &info, sizeof(info), SHGFI_ICON))
            ItemIcon = info.hIcon;
        SetDlgItemTextW(dialog, IDC_PROP_TYPE, L"Folder");
        return;
    }
    if (SHGetFileInfoW(path, 0, &info, sizeof(info), SHGFI_ICON | SHGFI_TYPENAME)) {
        SetDlgItemTextW(dialog, IDC_PROP_TYPE, info.szTypeName);
        ItemIcon = info.hIcon;
    }
    ShowTime(dialog, IDC_PROP_CREATED, entry.ftCreationTime);
    ShowTime(dialog, IDC_PROP_MODIFIED, entry.ftLastWriteTime);
}

void ShowAttributes(HWND dialog, const wchar_t *path, bool store)
{
    if (store) {
        // The root and the card: nothing to change, nothing checked.
        const int changeable[] = {IDC_PROP_TEMPORARY, IDC_PROP_SYSTEM, IDC_PROP_READONLY,
                                  IDC_PROP_HIDDEN, IDC_PROP_ARCHIVE};
        for (int id : changeable)
            EnableWindow(GetDlgItem(dialog, id), FALSE);
        return;
    }
    DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || attributes == 0)
        return;
    for (const AttributeBox &box : AttributeBoxes)
        CheckDlgButton(dialog, box.id, (attributes & box.bit) ? BST_CHECKED : BST_UNCHECKED);
}

BOOL OnInitDialog(HWND dialog, HWND, LPARAM)
{
    InitFullScreenDialog(dialog);

    wchar_t path[MAX_PATH] = L"";
    bool fromFind = PropertiesFromFind;
    if (fromFind) {
        PropertiesFromFind = false;
        // A path that does not fit whole names no item: the dialog shows nothing of it rather
        // than the item its cut-off text happens to name.
        if (FAILED(StringCchCopyNW(path, ARRAYSIZE(path), PropertiesPath, ARRAYSIZE(PropertiesPath))))
            return TRUE;
    } else {
        GetSelectedPath(path, ARRAYSIZE(path));
    }
    ShowNameAndLocation(dialog, path);
    if (!path[0])
        StringCchCopyW(path, ARRAYSIZE(path), L"\\");

    bool root = wcscmp(path, L"\\") == 0;
    bool folder = root;
    if (root) {
        SetDlgItemTextW(dialog, IDC_PROP_CREATED, L"n\\a");
        SetDlgItemTextW(dialog, IDC_PROP_MODIFIED, L"n\\a");
        SetDlgItemTextW(dialog, IDC_PROP_NAME, L"My Device");
    } else if (fromFind) {
        folder = IsFolderPath(path) != 0;
    } else {
        folder = IsFolderItem(TreeView_GetSelection(TreeWindow));
    }
    bool card = wcscmp(path, StorageCardPath) == 0;
    if (card)
        ShowCardFreeSpace(dialog);
    ShowEntry(dialog, path, root, folder);
    ShowAttributes(dialog, path, root || card);
    return TRUE;
}

// Writes the four left-column attributes, and only those, to the item the dialog shows: its
// location and name as the dialog holds them.
void WriteAttributes(HWND dialog)
{
    wchar_t location[MAX_PATH] = L"", name[MAX_PATH] = L"", path[MAX_PATH];
    GetDlgItemTextW(dialog, IDC_PROP_LOCATION, location, ARRAYSIZE(location));
    GetDlgItemTextW(dialog, IDC_PROP_NAME, name, ARRAYSIZE(name));
    if (!name[0])
        return; // no item named: "\" alone is not written to
    size_t length = wcslen(location);
    bool endsInBackslash = length > 0 && location[length - 1] == L'\\';
    if (FAILED(StringCchPrintfW(path, ARRAYSIZE(path), endsInBackslash ? L"%s%s" : L"%s\\%s", location, name)))
        return;
    DWORD attributes = 0;
    for (const AttributeBox &box : WrittenBoxes)
        if (IsDlgButtonChecked(dialog, box.id) == BST_CHECKED)
            attributes |= box.bit;
    SetFileAttributesW(path, attributes); // a refusal (ROM) is not reported
}

void OnCommand(HWND dialog, int id, HWND, UINT)
{
    switch (id) {
    case IDOK:
        if (IsWindowEnabled(GetDlgItem(dialog, IDC_PROP_READONLY)))
            WriteAttributes(dialog);
        InterlockedExchange(&StopRequested, 1);
        EndDialog(dialog, 1);
        break;
    case IDCANCEL:
        InterlockedExchange(&StopRequested, 1);
        EndDialog(dialog, 2);
        break;
    }
}

void OnPaint(HWND dialog)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(dialog, &paint);
    if (ItemIcon)
        DrawIconEx(dc, 5, 5, ItemIcon, 0, 0, 0, nullptr, DI_NORMAL);
    EndPaint(dialog, &paint);
}

void OnDestroy(HWND)
{
    // However the dialog goes, a count still running for it ends at its next entry.
    StopContentCount();
    if (ItemIcon) {
        DestroyIcon(ItemIcon);
        ItemIcon = nullptr;
    }
}

} // namespace

INT_PTR CALLBACK PropertiesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return HANDLE_WM_INITDIALOG(dialog, wParam, lParam, OnInitDialog);
    case WM_COMMAND:
        HANDLE_WM_COMMAND(dialog, wParam, lParam, OnCommand);
        return FALSE;
    case WM_PAINT:
        HANDLE_WM_PAINT(dialog, wParam, lParam, OnPaint);
        return FALSE;
    case WM_DESTROY:
        HANDLE_WM_DESTROY(dialog, wParam, lParam, OnDestroy);
        return FALSE;
    }
    return FALSE;
}
