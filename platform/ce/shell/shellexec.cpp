// ShellExecuteEx on device paths: the file is mapped to its place in the image and started by the
// desktop shell, which finds the program associated with a document in the device's prefix.
// Parameters are left as they are: they are device paths the started device program reads
// itself, and it sees the same device through CE_DEVICE_DIR.
#include "shell_internal.h"

#include <string>

#define HANDHELD_SEI_SIZE 60 // sizeof(SHELLEXECUTEINFO) on the handheld
#define MAX_SHORTCUT_HOPS 4

static BOOL EndsWithNoCase(const std::wstring &s, const wchar_t *tail)
{
    size_t n = wcslen(tail);
    return s.size() >= n && _wcsicmp(s.c_str() + s.size() - n, tail) == 0;
}

// A file given without a folder is looked for in \Windows, as the handheld does, also with
// ".exe" added when it has no extension.
static std::wstring ResolveFile(std::wstring file)
{
    if (file.size() >= 2 && file.front() == L'"' && file.back() == L'"')
        file = file.substr(1, file.size() - 2);
    if (file.empty() || file[0] == L'\\')
        return file;
    std::wstring inWindows = L"\\Windows\\" + file;
    if (CeGetFileAttributesW(inWindows.c_str()) != INVALID_FILE_ATTRIBUTES)
        return inWindows;
    if (file.find(L'.') == std::wstring::npos &&
        CeGetFileAttributesW((inWindows + L".exe").c_str()) != INVALID_FILE_ATTRIBUTES)
        return inWindows + L".exe";
    return L"\\" + file;
}

// A shortcut's target text: a path, quoted when it has blanks, then perhaps parameters.
static void SplitTarget(const std::wstring &target, std::wstring &file, std::wstring &parameters)
{
    if (!target.empty() && target[0] == L'"') {
        size_t close = target.find(L'"', 1);
        if (close != std::wstring::npos) {
            file = target.substr(1, close - 1);
            size_t rest = target.find_first_not_of(L' ', close + 1);
            parameters = rest == std::wstring::npos ? L"" : target.substr(rest);
            return;
        }
    }
    file = target;
    parameters.clear();
}

static void ShowError(HWND owner, DWORD error, const std::wstring &file)
{
    wchar_t text[512] = L"";
    if (!FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                        ARRAYSIZE(text), nullptr))
        StringCchPrintfW(text, ARRAYSIZE(text), L"Error %lu", error);
    std::wstring message = L"Cannot open " + file + L".\n\n" + text;
    MessageBoxW(owner, message.c_str(), L"Error", MB_OK | MB_ICONERROR);
}

BOOL CeShellExecuteExW(SHELLEXECUTEINFOW *pei)
{
    if (!pei || (pei->cbSize != HANDHELD_SEI_SIZE && pei->cbSize != sizeof(SHELLEXECUTEINFOW)) || !pei->lpFile ||
        !*pei->lpFile) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BOOL quiet = (pei->fMask & SEE_MASK_FLAG_NO_UI) != 0;
    std::wstring file = ResolveFile(pei->lpFile);
    std::wstring parameters = pei->lpParameters ? pei->lpParameters : L"";

    // A shortcut starts its target.
    for (int hop = 0; EndsWithNoCase(file, L".lnk"); hop++) {
        wchar_t target[MAX_PATH];
        if (hop == MAX_SHORTCUT_HOPS || !SHGetShortcutTarget(file.c_str(), target, ARRAYSIZE(target))) {
            DWORD error = hop == MAX_SHORTCUT_HOPS ? ERROR_CANT_RESOLVE_FILENAME : GetLastError();
            if (!quiet)
                ShowError(pei->hwnd, error, file);
            pei->hInstApp = (HINSTANCE)(INT_PTR)SE_ERR_FNF;
            SetLastError(error);
            return FALSE;
        }
        std::wstring targetParameters;
        SplitTarget(target, file, targetParameters);
        file = ResolveFile(file);
        if (!targetParameters.empty())
            parameters = targetParameters + (parameters.empty() ? L"" : L" " + parameters);
    }

    DWORD attributes = CeGetFileAttributesW(file.c_str());
    wchar_t host[MAX_PATH];
    DWORD error = 0;
    if (attributes == INVALID_FILE_ATTRIBUTES)
        error = GetLastError() ? GetLastError() : ERROR_FILE_NOT_FOUND;
    else if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        error = ERROR_NO_ASSOCIATION; // the desktop would open a folder of the host in its own explorer
    else if (!CeShellDesktopPath(file.c_str(), host, ARRAYSIZE(host)))
        error = GetLastError();
    if (error) {
        if (!quiet)
            ShowError(pei->hwnd, error, file);
        pei->hInstApp = (HINSTANCE)(INT_PTR)(error == ERROR_NO_ASSOCIATION ? SE_ERR_NOASSOC : SE_ERR_FNF);
        SetLastError(error);
        return FALSE;
    }

    wchar_t directory[MAX_PATH] = L"";
    if (pei->lpDirectory && *pei->lpDirectory && !CeShellDesktopPath(pei->lpDirectory, directory, MAX_PATH))
        directory[0] = 0;

    // Programs started from here run on the same device.
    LPCWSTR device = CeStoreDeviceFolder();
    if (device && *device)
        SetEnvironmentVariableW(L"CE_DEVICE_DIR", device);

    SHELLEXECUTEINFOW desk = {};
    desk.cbSize = sizeof desk;
    desk.fMask = pei->fMask & (SEE_MASK_FLAG_NO_UI | SEE_MASK_NOCLOSEPROCESS);
    desk.hwnd = pei->hwnd;
    desk.lpVerb = pei->lpVerb;
    desk.lpFile = host;
    desk.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    desk.lpDirectory = directory[0] ? directory : nullptr;
    desk.nShow = pei->nShow;
    BOOL ok = ShellExecuteExW(&desk);
    error = GetLastError();
    pei->hInstApp = desk.hInstApp;
    if (pei->fMask & SEE_MASK_NOCLOSEPROCESS)
        pei->hProcess = desk.hProcess;
    SetLastError(error);
    return ok;
}
