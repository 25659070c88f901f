// Where the partner device is and whether it is connected (see device_link.h).
#include "device_link.h"

#include <strsafe.h>

namespace {

// A host file system path as the desktop sees it: "C:\..." as it stands, "/..." through Wine's
// own mapping when the services run under Wine.
BOOL DesktopPath(const wchar_t *path, wchar_t *out, size_t cch)
{
    if (!path[0])
        return FALSE;
    // Anything not starting with a slash is copied unchanged, and a path too long for the caller's
    // buffer fails instead of being cut.
    if (path[0] != L'/')
        return SUCCEEDED(StringCchCopyW(out, cch, path));
    typedef WCHAR *(CDECL * ToDos)(const char *);
    // Only Wine's kernel32 exports this function, so it is looked up at run time; on Windows the
    // lookup gives null and a "/..." path is refused.
    ToDos toDos = (ToDos)(void *)GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name");
    if (!toDos)
        return FALSE;
    char unix[MAX_PATH * 2];
    if (!WideCharToMultiByte(CP_UTF8, 0, path, -1, unix, sizeof unix, nullptr, nullptr))
        return FALSE;
    WCHAR *dos = toDos(unix);
    if (!dos)
        return FALSE;
    BOOL ok = SUCCEEDED(StringCchCopyW(out, cch, dos));
    // Wine allocates the returned path on the process heap, so it is freed here whether or not the
    // copy fitted.
    HeapFree(GetProcessHeap(), 0, dos);
    return ok;
}

BOOL FromEnvironment(const wchar_t *name, const wchar_t *suffix, wchar_t *folder, size_t cch)
{
    wchar_t value[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(name, value, MAX_PATH);
    // An unset or empty variable gives 0, and a value that does not fit gives the size it needs,
    // so both are refused before the suffix is added.
    if (!n || n >= MAX_PATH || FAILED(StringCchCatW(value, MAX_PATH, suffix)))
        return FALSE;
    return DesktopPath(value, folder, cch);
}

} // namespace

BOOL FindDeviceFolder(wchar_t *folder, size_t cch)
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Tarnwick\\Device Services", 0, KEY_READ, &key) == ERROR_SUCCESS) {
        wchar_t value[MAX_PATH] = {};
        // One character less than the buffer is offered, so the zeroed last element still
        // terminates data stored without a terminator.
        DWORD type = 0, bytes = sizeof value - sizeof(wchar_t);
        LONG status = RegQueryValueExW(key, L"Device", nullptr, &type, (BYTE *)value, &bytes);
        RegCloseKey(key);
        // A non-empty string value is final: if its path cannot be converted, the environment is
        // not tried.
        if (status == ERROR_SUCCESS && type == REG_SZ && value[0])
            return DesktopPath(value, folder, cch);
    }
    // The first source that yields a usable path wins.
    return FromEnvironment(L"TARNWICK_DEVICE", L"", folder, cch) ||
           FromEnvironment(L"XDG_DATA_HOME", L"/tarnwick/device", folder, cch) ||
           FromEnvironment(L"HOME", L"/.local/share/tarnwick/device", folder, cch);
}

BOOL IsDeviceConnected(const wchar_t *folder)
{
    wchar_t path[MAX_PATH];
    if (FAILED(StringCchPrintfW(path, MAX_PATH, L"%ls\\store", folder)))
        return FALSE;
    DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return FALSE;
    if (FAILED(StringCchPrintfW(path, MAX_PATH, L"%ls\\connected", folder)))
        return FALSE;
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}
