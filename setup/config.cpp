// setup.ini and the product description kest.bin, read through the platform-free parsers.
#include "setup.h"

namespace {

// The whole of a file, up to `limit` bytes, into a heap block with `extra` zero bytes after it.
char *ReadWholeFile(const char *name, DWORD limit, DWORD extra, DWORD *length)
{
    HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    LARGE_INTEGER size;
    char *data = nullptr;
    // A file over the limit returns null and leaves *length untouched. The callers' 16 MB limit
    // also keeps want + extra from overflowing.
    if (GetFileSizeEx(file, &size) && size.QuadPart <= limit) {
        DWORD want = (DWORD)size.QuadPart, got = 0;
        data = (char *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, want + extra);
        // A short read counts as failure, so callers never get a partly filled block.
        if (data && (!ReadFile(file, data, want, &got, nullptr) || got != want)) {
            HeapFree(GetProcessHeap(), 0, data);
            data = nullptr;
        }
        *length = want;
    }
    CloseHandle(file);
    return data;
}

} // namespace

void LoadIniText(void)
{
    FreeIniText();
    DWORD length = 0;
    // The one extra zero byte terminates the text. An empty setup.ini still yields a block and so
    // counts as present.
    IniText = ReadWholeFile("setup.ini", 16 * 1024 * 1024, 1, &length);
    IniPresent = IniText != nullptr;
}

void FreeIniText(void)
{
    if (IniText)
        HeapFree(GetProcessHeap(), 0, IniText);
    // Clearing the pointer makes a repeated call harmless; both LoadIniText and OnDestroy call
    // this.
    IniText = nullptr;
}

BOOL GetIniValue(char *value, size_t size, const char *key)
{
    return FindIniValue(IniText, key, value, size);
}

BOOL GetIniText(char *value, size_t size, const char *key)
{
    if (!IniPresent || !GetIniValue(value, size, key) || !value[0])
        return FALSE;
    ReplaceLineBreaks(value);
    return TRUE;
}

BOOL LoadSetupInfo(void)
{
    DWORD length = 0;
    char *data = ReadWholeFile("kest.bin", 16 * 1024 * 1024, 2, &length);
    if (!data) {
        // Clears what an earlier load may have left, so no stale product description survives a
        // failed read.
        ZeroMemory(&SetupInfo, sizeof SetupInfo);
        return FALSE;
    }
    BOOL ok = ParseSetupInfo((const uint8_t *)data, length, &SetupInfo);
    // The block goes away here, so SetupInfo must not keep pointers into it.
    HeapFree(GetProcessHeap(), 0, data);
    return ok;
}
