// The find history in the registry.
//
// The FindL key is deleted before each save and the FindF key is not: a "FindString1" of the
// patterns stays from an earlier save when a later one writes only "FindString0". Stored
// histories rely on that, so it stays.
#include "find/history.h"

#include "shell/registry.h"
#include "shell/settings.h"

namespace {

const int TextChars = 260;

void Debug(const wchar_t *text)
{
    wchar_t line[TextChars + 8];
    StringCchPrintfW(line, ARRAYSIZE(line), L"%s\r\n", text);
    OutputDebugStringW(line);
}

void HistoryKeyPath(const wchar_t *key, wchar_t *path, size_t cchPath)
{
    StringCchPrintfW(path, cchPath, L"%s\\%s", SettingsKeyPath, key);
}

// Inserts the key's values at the top of the list; false when the key cannot be had.
bool LoadList(const wchar_t *keyName, HWND list)
{
    wchar_t path[TextChars];
    HistoryKeyPath(keyName, path, ARRAYSIZE(path));
    HKEY key = OpenOrCreateKey(HKEY_CURRENT_USER, path);
    if (!key)
        return false;
    Debug(path);
    DWORD values = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                         nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
        for (DWORD i = 0; i < values; ++i) {
            wchar_t name[32], text[TextChars];
            StringCchPrintfW(name, ARRAYSIZE(name), L"FindString%d", (int)i);
            Debug(name);
            Debug(path);
            if (ReadStringValue(key, name, text))
                ComboBox_InsertString(list, 0, text);
        }
    }
    CloseKey(key);
    return true;
}

// Entry i into text; false when there is none or it is longer than a history text.
bool ReadEntry(HWND list, int i, wchar_t *text)
{
    int length = ComboBox_GetLBTextLen(list, i);
    if (length == CB_ERR || length >= TextChars)
        return false;
    return ComboBox_GetLBText(list, i, text) != CB_ERR;
}

// Deletes the empty entries among the first n, answering the new n. After a deletion the index
// still moves on, so the entry that moved up into the place is not looked at.
int DeleteEmptyEntries(HWND list, int n)
{
    for (int i = 0; i < n; ++i) {
        wchar_t text[TextChars];
        if (ReadEntry(list, i, text) && text[0] == L'\0') {
            ComboBox_DeleteString(list, i);
            --n;
        }
    }
    return n;
}

// Writes the first entries (two at most) as "FindString%d" until the one that stopAt accepts.
void SaveEntries(HKEY key, HWND list, int n, bool (*stopAt)(const wchar_t *))
{
    int m = n < 3 ? n : 2;
    for (int j = 0; j < m; ++j) {
        wchar_t text[TextChars];
        bool read = ReadEntry(list, j, text);
        if (read)
            Debug(text);
        if (read && stopAt(text))
            break;
        if (read) {
            wchar_t name[32];
            StringCchPrintfW(name, ARRAYSIZE(name), L"FindString%d", j);
            WriteStringValue(key, name, text);
        }
    }
}

bool IsBrowseEntry(const wchar_t *text) { return _wcsicmp(text, L"Browse...") == 0; }
bool IsEmptyEntry(const wchar_t *text) { return text[0] == L'\0'; }

} // namespace

void LoadFindHistory(HWND lookIn, HWND named)
{
    ComboBox_InsertString(lookIn, 0, L"");
    ComboBox_InsertString(named, 0, L"");
    if (!LoadList(L"FindL", lookIn))
        return; // and the patterns are not loaded either
    LoadList(L"FindF", named);
}

int SaveFindHistory(HWND lookIn, HWND named)
{
    wchar_t path[TextChars];
    HistoryKeyPath(L"FindL", path, ARRAYSIZE(path));
    DeleteUserKey(path);
    Debug(path);
    HKEY key = OpenOrCreateKey(HKEY_CURRENT_USER, path);
    if (!key)
        return 0;
    int n = ComboBox_GetCount(lookIn);
    n = DeleteEmptyEntries(lookIn, n < 3 ? n : 3);
    SaveEntries(key, lookIn, n, IsBrowseEntry);
    CloseKey(key);

    HistoryKeyPath(L"FindF", path, ARRAYSIZE(path));
    key = OpenOrCreateKey(HKEY_CURRENT_USER, path);
    if (!key)
        return 0;
    n = DeleteEmptyEntries(named, ComboBox_GetCount(named));
    SaveEntries(key, named, n, IsEmptyEntry);
    CloseKey(key);
    return 1;
}
