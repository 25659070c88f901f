// Tree items and the paths derived from their captions.
#include "tree/items.h"

#include "shell/appstate.h"
#include "shell/settings.h"
#include "tree/captions.h"

// Turns tree items into file system paths and back-end records that tell files from folders. The
// tree control holds each item's caption and a pointer to its record; paths are not stored but
// rebuilt on demand by climbing from an item to the root and putting each name in front. File
// captions may carry a size text, which has to come off before a caption can serve as a name. The
// path builders feed the functions that query the disk, and those that build a path answer 0 when
// it does not fit. The two counters follow the making and release of records.
int ItemRecordCount;
// Only ever goes up, whereas ItemRecordCount drops again with each release.
int ItemRecordsMade;

namespace {

const wchar_t RootCaption[] = L"My Device";

// Reads caption and record of an item; false when the control cannot give them.
bool ReadItem(HWND tree, HTREEITEM item, wchar_t *caption, wchar_t **record)
{
    TVITEMW data = {};
    data.mask = TVIF_TEXT | TVIF_PARAM;
    data.hItem = item;
    data.pszText = caption;
    data.cchTextMax = TreePathChars;
    caption[0] = L'\0';
    if (!TreeView_GetItem(tree, &data))
        return false;
    // The pointer is the item's own record, not a copy: it is good only until the item is deleted
    // and must not be released by the caller.
    if (record)
        *record = (wchar_t *)data.lParam;
    return true;
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// True when text (of length n) is a size text of FormatSizeText: "N bytes", "N KB", "N.N KB",
// "N MB" or "N.N MB".
bool IsSizeText(const wchar_t *text, size_t n)
{
    size_t i = 0;
    while (i < n && IsDigit(text[i]))
        ++i;
    // At least one digit must lead, so " KB" alone is no size text.
    if (i == 0)
        return false;
    const wchar_t *unit = text + i;
    size_t rest = n - i;
    if (rest == 6 && wcsncmp(unit, L" bytes", 6) == 0)
        return true;
    // Exactly one decimal digit is skipped: "1.5 MB" leaves " MB" and matches, "1.25 MB" leaves "5
    // MB" and does not.
    if (rest >= 2 && unit[0] == L'.' && IsDigit(unit[1])) {
        unit += 2;
        rest -= 2;
    }
    return rest == 3 && (wcsncmp(unit, L" KB", 3) == 0 || wcsncmp(unit, L" MB", 3) == 0);
}

// Puts piece in front of path (of length `length`); false when the result would not fit.
bool Prepend(wchar_t *path, size_t cchPath, size_t &length, const wchar_t *piece)
{
    size_t pieceLength = wcslen(piece);
    // The extra 1 is the terminator. On refusal path and length are still unchanged.
    if (length + pieceLength + 1 > cchPath)
        return false;
    // The ranges overlap, hence memmove; length + 1 carries the terminator along.
    memmove(path + pieceLength, path, (length + 1) * sizeof(wchar_t));
    memcpy(path, piece, pieceLength * sizeof(wchar_t));
    length += pieceLength;
    return true;
}

} // namespace

// The record is the caption plus one kind digit, "1" for a folder and "0" for a file: "Docs"
// becomes "Docs1". Sorting compares these records, so the digit must stay the last character. The
// item that gets the record gives it back through TreeItemDeleted.
wchar_t *NewItemRecord(const wchar_t *caption, int folder)
{
    size_t length = wcslen(caption);
    // Two characters beyond the caption: the kind digit and the terminator.
    wchar_t *record = (wchar_t *)LocalAlloc(LMEM_FIXED, (length + 2) * sizeof(wchar_t));
    if (!record)
        return nullptr;
    memcpy(record, caption, length * sizeof(wchar_t));
    record[length] = folder ? L'1' : L'0';
    record[length + 1] = L'\0';
    ++ItemRecordCount;
    ++ItemRecordsMade;
    return record;
}

void ReleaseItemRecord(wchar_t *record)
{
    if (!record)
        return;
    LocalFree(record);
    --ItemRecordCount;
}

// Null and empty records count as not a file.
int IsFileRecord(const wchar_t *record)
{
    if (!record || !record[0])
        return 0;
    return record[wcslen(record) - 1] == L'0';
}

// Takes off one suffix at most. "a.txt (12 KB)" gives "a.txt", while "Report (2)" stays whole
// because "2" has no unit.
void StripSizeSuffix(const wchar_t *caption, wchar_t *name, size_t cchName)
{
    size_t length = wcslen(caption);
    if (length > 0 && caption[length - 1] == L')') {
        // The suffix is " (" size ")": look for the last " (" and check what it holds.
        for (size_t open = length - 1; open >= 2; --open) {
            if (caption[open - 1] == L'(' && caption[open - 2] == L' ') {
                if (IsSizeText(caption + open, length - 1 - open)) {
                    StringCchCopyNW(name, cchName, caption, open - 2);
                    return;
                }
                // Only the last " (" can start the suffix, so an earlier one belongs to the name.
                break;
            }
        }
    }
    StringCchCopyW(name, cchName, caption);
}

void ItemNameFromCaption(const wchar_t *caption, int isFile, wchar_t *name, size_t cchName)
{
    // Folder captions are taken as they are, so a folder called "Old (5 KB)" keeps its full name.
    if (isFile && CaptionSizesShown)
        StripSizeSuffix(caption, name, cchName);
    else
        StringCchCopyW(name, cchName, caption);
}

// Builds the path from the item upwards: "a.txt", then "Docs\a.txt", then "\Docs\a.txt". A null
// item means the selection. With no selection, or when the path does not fit, the answer is 0 and
// path is empty.
int GetItemPath(HWND tree, HTREEITEM item, wchar_t *path, size_t cchPath)
{
    if (cchPath == 0)
        return 0;
    path[0] = L'\0';
    if (!item)
        item = TreeView_GetSelection(tree);
    size_t length = 0;
    bool first = true;
    for (; item; item = TreeView_GetParent(tree, item), first = false) {
        wchar_t caption[TreePathChars], *record = nullptr;
        if (!ReadItem(tree, item, caption, &record))
            continue;
        // One more than a caption's buffer, for the backslash added below.
        wchar_t piece[TreePathChars + 1];
        // The top-level item is the root "\", whatever its caption; a folder that happens to
        // be called "My Device" deeper down is an ordinary folder.
        if (!TreeView_GetParent(tree, item)) {
            StringCchCopyW(piece, ARRAYSIZE(piece), L"\\");
        } else {
            // Only the starting item can be a file; its ancestors are folders, whose captions
            // carry no size text.
            ItemNameFromCaption(caption, first && IsFileRecord(record), piece, TreePathChars);
            // The starting item gets no backslash, so a folder's path ends in its name.
            if (length > 0)
                StringCchCatW(piece, ARRAYSIZE(piece), L"\\");
        }
        if (!Prepend(path, cchPath, length, piece)) {
            path[0] = L'\0';
            return 0;
        }
    }
    return (int)length;
}

int GetSelectedPath(wchar_t *path, size_t cchPath)
{
    return GetItemPath(TreeWindow, nullptr, path, cchPath);
}

int GetSelectedName(wchar_t *name, size_t cchName)
{
    if (cchName)
        name[0] = L'\0';
    HTREEITEM item = TreeView_GetSelection(TreeWindow);
    wchar_t caption[TreePathChars], *record = nullptr;
    if (!item || !ReadItem(TreeWindow, item, caption, &record))
        return 0;
    ItemNameFromCaption(caption, IsFileRecord(record), name, cchName);
    // This is the caption's length, size text included: for "a.txt (12 KB)" it is 13, though name
    // holds 5 characters.
    return (int)wcslen(caption);
}

// Gives the folder a new entry would belong to: the selected folder itself, or the one holding the
// selected file. No selection counts as the root.
int GetSelectionFolder(HWND tree, wchar_t *folder, size_t cchFolder)
{
    if (cchFolder == 0)
        return 0;
    HTREEITEM selection = TreeView_GetSelection(tree);
    if (selection && selection == TreeView_GetRoot(tree)) {
        StringCchCopyW(folder, cchFolder, L"\\");
        return 1;
    }
    wchar_t path[TreePathChars];
    if (GetItemPath(tree, selection, path, ARRAYSIZE(path)) <= 0) {
        StringCchCopyW(folder, cchFolder, L"\\");
    } else {
        SHFILEINFOW info = {};
        if (SHGetFileInfoW(path, 0, &info, sizeof(info), SHGFI_TYPENAME)) {
            if (_wcsicmp(info.szTypeName, L"Folder") == 0) {
                StringCchCopyW(folder, cchFolder, path);
            } else {
                wchar_t *last = wcsrchr(path, L'\\');
                // "\Docs\a.txt" is cut to "\Docs". For "\a.txt" the only backslash is the root
                // itself and has to stay.
                if (last && last != path)
                    *last = L'\0';
                else
                    path[1] = L'\0'; // directly in the root
                StringCchCopyW(folder, cchFolder, path);
            }
        }
    }
    size_t length = 0;
    if (FAILED(StringCchLengthW(folder, cchFolder, &length))) {
        folder[0] = L'\0';
        return 0;
    }
    return (int)length;
}

void EnsureTrailingBackslash(wchar_t *path, size_t cchPath)
{
    // The root's caption is not a path and is left alone; an empty path, by contrast, becomes "\".
    if (_wcsicmp(path, RootCaption) == 0)
        return;
    size_t length = wcslen(path);
    if (length == 0 || path[length - 1] != L'\\')
        StringCchCatW(path, cchPath, L"\\");
}

// Makes the search pattern for a folder item, such as "\Docs\*.*". PopulateFolderAt cuts the last
// three characters off again to get the folder path, so the pattern must end in "*.*". Captions
// are used unstripped, which is right for folders only.
int BuildFolderPattern(HWND tree, HTREEITEM item, wchar_t *pattern, size_t cchPattern)
{
    if (cchPattern == 0)
        return 0;
    pattern[0] = L'\0';
    size_t length = 0;
    for (HTREEITEM at = item; at; at = TreeView_GetParent(tree, at)) {
        wchar_t caption[TreePathChars];
        // An ancestor that cannot be read fails the whole pattern, since a path lacking one level
        // would name another folder.
        if (!ReadItem(tree, at, caption, nullptr))
            return 0;
        wchar_t piece[TreePathChars + 1];
        if (!TreeView_GetParent(tree, at))
            StringCchCopyW(piece, ARRAYSIZE(piece), L"\\");
        else
            StringCchPrintfW(piece, ARRAYSIZE(piece), at == item ? L"%s" : L"%s\\", caption);
        if (!Prepend(pattern, cchPattern, length, piece)) {
            pattern[0] = L'\0';
            return 0;
        }
    }
    // The root's pattern is "\" so far and must not become "\\*.*".
    HRESULT fits = length == 1 ? StringCchCatW(pattern, cchPattern, L"*.*")
                               : StringCchCatW(pattern, cchPattern, L"\\*.*");
    if (FAILED(fits)) {
        pattern[0] = L'\0';
        return 0;
    }
    return 1;
}

int FolderHasEntries(const wchar_t *folderPath, int foldersOnly)
{
    if (!folderPath || !folderPath[0])
        return 0;
    wchar_t pattern[TreePathChars];
    size_t length = wcslen(folderPath);
    // A path that already ends in a backslash, such as the root, must not get a second one.
    const wchar_t *format = folderPath[length - 1] == L'\\' ? L"%s*.*" : L"%s\\*.*";
    if (FAILED(StringCchPrintfW(pattern, ARRAYSIZE(pattern), format, folderPath)))
        return 0;
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(pattern, &entry);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    int found = 0;
    do {
        if (!foldersOnly || (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            found = 1;
            break;
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return found;
}

// A null item tests the selection, as GetItemPath resolves it.
int ItemHasEntries(HTREEITEM item, int foldersOnly)
{
    wchar_t path[TreePathChars];
    if (!GetItemPath(TreeWindow, item, path, ARRAYSIZE(path)))
        return 0;
    return FolderHasEntries(path, foldersOnly);
}

// Gives the parent its expand button back after PopulateFolderAt found the folder empty and set
// its child count to 0. Top-level items have no parent and are ignored.
void MarkParentExpandable(HWND tree, HTREEITEM item)
{
    if (!item)
        return;
    HTREEITEM parent = TreeView_GetParent(tree, item);
    if (!parent)
        return;
    TVITEMW data = {};
    data.mask = TVIF_CHILDREN;
    data.hItem = parent;
    if (TreeView_GetItem(tree, &data) && data.cChildren == 0) {
        data.cChildren = 1;
        TreeView_SetItem(tree, &data);
    }
}

DWORD IsFolderPath(const wchar_t *path)
{
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(path, &entry);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    FindClose(search);
    // The answer is the attribute bit, not 1, so test it for nonzero.
    return entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
}

DWORD GetPathFileSize(const wchar_t *path)
{
    // Zeroed so that a path that is not found reads as size 0.
    WIN32_FIND_DATAW entry = {};
    HANDLE search = FindFirstFileW(path, &entry);
    if (search != INVALID_HANDLE_VALUE)
        FindClose(search);
    // The low 32 bits only, the same part of the size that PopulateFolderAt hands to new items.
    return entry.nFileSizeLow;
}
