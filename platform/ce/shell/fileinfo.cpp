// SHGetFileInfo on device paths: answered by the desktop shell for the file's place in the
// image, with the handheld's own answers where they differ (folders are of type "Folder", names
// are the device's).
#include "shell_internal.h"

BOOL CeShellDesktopPath(LPCWSTR devicePath, LPWSTR out, size_t cchOut)
{
    wchar_t host[32768];
    if (!CeStoreHostPath(devicePath, host, ARRAYSIZE(host)))
        return FALSE;
    const wchar_t *plain = host;
    if (wcsncmp(host, L"\\\\?\\UNC\\", 8) == 0) {
        plain = host + 6; // keep one "\" of "UNC\" and make it "\\server\share"
        if (FAILED(StringCchPrintfW(out, cchOut, L"\\%s", plain)) || wcslen(out) >= MAX_PATH) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return FALSE;
        }
        return TRUE;
    }
    if (wcsncmp(host, L"\\\\?\\", 4) == 0)
        plain = host + 4;
    if (wcslen(plain) >= MAX_PATH || FAILED(StringCchCopyW(out, cchOut, plain))) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    return TRUE;
}

// The name the device shows for a path: its last part, "My Device" for the root.
static void DeviceDisplayName(LPCWSTR path, LPWSTR out, size_t cch)
{
    const wchar_t *name = wcsrchr(path, L'\\');
    name = name ? name + 1 : path;
    StringCchCopyW(out, cch, *name ? name : L"My Device");
}

DWORD_PTR CeSHGetFileInfoW(LPCWSTR pszPath, DWORD dwFileAttributes, SHFILEINFOW *psfi, UINT cbFileInfo, UINT uFlags)
{
    if (!pszPath || !*pszPath || (uFlags & SHGFI_PIDL) || (psfi && cbFileInfo < sizeof(SHFILEINFOW))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (uFlags & SHGFI_USEFILEATTRIBUTES) {
        // Nothing on the disk is looked at: the name (or just its extension) and the attributes
        // given are all there is.
        const wchar_t *name = wcsrchr(pszPath, L'\\');
        name = name ? name + 1 : pszPath;
        DWORD_PTR r = SHGetFileInfoW(*name ? name : L"folder", dwFileAttributes, psfi, cbFileInfo, uFlags);
        if (r && psfi && (uFlags & SHGFI_TYPENAME) && (dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            StringCchCopyW(psfi->szTypeName, ARRAYSIZE(psfi->szTypeName), L"Folder");
        return r;
    }
    DWORD attributes = CeGetFileAttributesW(pszPath);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return 0;
    wchar_t host[MAX_PATH];
    if (!CeShellDesktopPath(pszPath, host, ARRAYSIZE(host)))
        return 0;
    DWORD_PTR r = SHGetFileInfoW(host, 0, psfi, cbFileInfo, uFlags);
    if (r && psfi) {
        if ((uFlags & SHGFI_TYPENAME) && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            StringCchCopyW(psfi->szTypeName, ARRAYSIZE(psfi->szTypeName), L"Folder");
        if (uFlags & SHGFI_DISPLAYNAME)
            DeviceDisplayName(pszPath, psfi->szDisplayName, ARRAYSIZE(psfi->szDisplayName));
    }
    return r;
}
