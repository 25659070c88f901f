// Handheld shortcut files: the number of characters of the target, "#", then the target text,
// as in 23#"\Windows\iexplore.exe". The text is stored in the ANSI code page when it fits, in
// UTF-8 otherwise, so no character of a target is lost.
#include "shell_internal.h"

#include <string>

#define SHORTCUT_MAX_BYTES 4096 // far more than any target of MAX_PATH characters needs

DWORD SHCreateShortcut(LPCWSTR szShortcut, LPCWSTR szTarget)
{
    if (!szShortcut || !szTarget || !*szShortcut || !*szTarget) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    size_t length = 0;
    if (FAILED(StringCchLengthW(szTarget, MAX_PATH, &length))) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    wchar_t head[16];
    StringCchPrintfW(head, ARRAYSIZE(head), L"%u#", (unsigned)length);
    std::wstring text = std::wstring(head) + szTarget;

    // A UTF-8 ANSI code page takes neither the flag nor the lossiness check: write UTF-8 then.
    UINT codePage = CP_UTF8;
    if (GetACP() != CP_UTF8) {
        BOOL lossy = FALSE;
        int fits = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), (int)text.size(), nullptr, 0,
                                       nullptr, &lossy);
        if (fits > 0 && !lossy)
            codePage = CP_ACP;
    }
    int n = WideCharToMultiByte(codePage, codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS, text.c_str(),
                                (int)text.size(), nullptr, 0, nullptr, nullptr);
    std::string bytes(n > 0 ? n : 0, '\0');
    if (n <= 0 || !WideCharToMultiByte(codePage, codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS, text.c_str(),
                                       (int)text.size(), &bytes[0], n, nullptr, nullptr)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return FALSE;
    }

    HANDLE file = CeCreateFileW(szShortcut, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD written = 0;
    BOOL ok = WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr) && written == bytes.size();
    DWORD error = GetLastError();
    CloseHandle(file);
    if (!ok) {
        CeDeleteFileW(szShortcut); // a half-written shortcut would point somewhere else
        SetLastError(error ? error : ERROR_WRITE_FAULT);
        return FALSE;
    }
    return TRUE;
}

// The text of a shortcut file as wide characters: UTF-8 when it is valid UTF-8, else ANSI.
static BOOL Decode(const std::string &bytes, std::wstring &text)
{
    for (UINT codePage : {(UINT)CP_UTF8, (UINT)CP_ACP}) {
        DWORD flags = codePage == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
        int n = MultiByteToWideChar(codePage, flags, bytes.data(), (int)bytes.size(), nullptr, 0);
        if (n <= 0)
            continue;
        text.assign(n, L'\0');
        if (MultiByteToWideChar(codePage, flags, bytes.data(), (int)bytes.size(), &text[0], n) == n)
            return TRUE;
    }
    return FALSE;
}

BOOL SHGetShortcutTarget(LPCWSTR szShortcut, LPWSTR szTarget, int cchMax)
{
    if (!szShortcut || !szTarget || cchMax <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    szTarget[0] = 0;
    HANDLE file = CeCreateFileW(szShortcut, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    std::string bytes(SHORTCUT_MAX_BYTES, '\0');
    DWORD got = 0;
    BOOL read = ReadFile(file, &bytes[0], (DWORD)bytes.size(), &got, nullptr);
    CloseHandle(file);
    bytes.resize(read ? got : 0);

    std::wstring text;
    if (bytes.empty() || !Decode(bytes, text)) {
        SetLastError(ERROR_BAD_FORMAT);
        return FALSE;
    }
    // The count: decimal digits up to "#".
    size_t i = 0;
    unsigned long count = 0;
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9' && i < 6)
        count = count * 10 + (text[i++] - L'0');
    if (i == 0 || i >= text.size() || text[i] != L'#' || count == 0 || count >= MAX_PATH ||
        text.size() - (i + 1) < count) {
        SetLastError(ERROR_BAD_FORMAT);
        return FALSE;
    }
    // What follows the counted characters (a line end some writers add) is not part of the target.
    std::wstring target = text.substr(i + 1, count);
    if (target.find(L'\0') != std::wstring::npos) {
        SetLastError(ERROR_BAD_FORMAT);
        return FALSE;
    }
    if (FAILED(StringCchCopyW(szTarget, (size_t)cchMax, target.c_str()))) {
        szTarget[0] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    return TRUE;
}
