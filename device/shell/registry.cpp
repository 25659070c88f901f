// Registry access of the options and the find history.
#include "shell/registry.h"

namespace {

// Failures go to the debug output only; the user is never told.
void DebugStatus(const wchar_t *what, const wchar_t *name, LONG status)
{
    wchar_t line[320];
    StringCchPrintfW(line, ARRAYSIZE(line), L"%s %s failed: %ld\r\n", what, name ? name : L"", status);
    OutputDebugStringW(line);
}

} // namespace

HKEY OpenOrCreateKey(HKEY root, const wchar_t *subKey)
{
    if (!root)
        root = HKEY_CURRENT_USER;
    HKEY key = nullptr;
    LONG status = RegOpenKeyExW(root, subKey, 0, KEY_ALL_ACCESS, &key);
    if (status == ERROR_SUCCESS)
        return key;
    DWORD disposition = 0;
    status = RegCreateKeyExW(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                             &key, &disposition);
    if (status == ERROR_SUCCESS)
        return key;
    DebugStatus(L"RegCreateKeyEx", subKey, status);
    return nullptr;
}

int ReadStringValue(HKEY key, const wchar_t *valueName, wchar_t *output)
{
    // 520 bytes plus one spare character that always stays zero: a stored string of the full
    // 520 bytes without a terminator still ends inside the buffer.
    wchar_t data[261] = {};
    DWORD size = 520;
    DWORD type = 0;
    LONG status = RegQueryValueExW(key, valueName, nullptr, &type, (BYTE *)data, &size);
    if (status != ERROR_SUCCESS)
        return 0;
    StringCchCopyW(output, 260, data);
    return 1;
}

int WriteStringValue(HKEY key, const wchar_t *valueName, const wchar_t *text)
{
    DWORD bytes = (DWORD)(2 * (wcslen(text) + 1));
    LONG status = RegSetValueExW(key, valueName, 0, REG_SZ, (const BYTE *)text, bytes);
    if (status != ERROR_SUCCESS) {
        DebugStatus(L"RegSetValueEx", valueName, status);
        return 0;
    }
    return 1;
}

int CloseKey(HKEY key)
{
    return RegCloseKey(key) == ERROR_SUCCESS ? 1 : 0;
}

void DeleteUserKey(const wchar_t *subKey)
{
    RegDeleteKeyW(HKEY_CURRENT_USER, subKey);
}
