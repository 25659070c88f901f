// The folder content counter.
#include "properties/contentcounter.h"

#include "resources/properties_ids.h"
#include "shell/appstate.h"
#include "tree/captions.h"

#include <new>

// Totals a folder tree on a worker thread and keeps three lines of a dialog up to date meanwhile.
// StartContentCount fills a ContentCount and hands it to the thread; CountFolderContents then
// recurses through the folders, adding to that one record and polling for a stop at each entry.
// Changed lines are written at a limited rate, and the thread writes what is still pending before
// it frees the record. Advancing the generation is what makes an older count stale.
volatile LONG ContentCountGeneration;
volatile LONG ContentCountsRunning;
DWORD ContentWriteInterval = 30;

namespace {

// These values index LineControls as well as lastWrite and pending in ContentCount, whose size of
// 3 must match LineCount.
enum Line { SizeLine, ContainsLine, RomLine, LineCount };
const int LineControls[LineCount] = {IDC_PROP_SIZE, IDC_PROP_CONTAINS, IDC_PROP_ROMSIZE};

void DebugLine(const wchar_t *text)
{
    wchar_t line[MAX_PATH + 2];
    StringCchPrintfW(line, ARRAYSIZE(line), L"%s\r\n", text);
    OutputDebugStringW(line);
}

// The flag alone would not do, because the next start clears it; an outdated generation stays
// outdated.
bool Stopped(const ContentCount *count)
{
    return StopRequested || count->generation != ContentCountGeneration;
}

// Sets the control's text while this count is current and its dialog still has the control.
void WriteControl(const ContentCount *count, int id, const wchar_t *text)
{
    if (count->generation != ContentCountGeneration)
        return;
    HWND control = GetDlgItem(count->dialog, id);
    if (control && IsWindow(control))
        SetWindowTextW(control, text);
}

// Formats the totals as they stand now, so one late write covers all the changes held back before
// it.
void WriteLine(ContentCount *count, int line, DWORD now)
{
    wchar_t text[64];
    switch (line) {
    case SizeLine:
        FormatSizeText(count->bytes, SizePlain, text, ARRAYSIZE(text));
        break;
    case ContainsLine:
        FormatCountsText(count->files, count->folders, text, ARRAYSIZE(text));
        break;
    default:
        FormatSizeText(count->romBytes, SizePlain, text, ARRAYSIZE(text));
        break;
    }
    WriteControl(count, LineControls[line], text);
    count->lastWrite[line] = now;
    count->pending[line] = false;
}

// Each write crosses to the dialog's thread; a line that changes faster than the interval is
// written at most once per interval, and what is left over when the count completes.
void LineChanged(ContentCount *count, int line)
{
    count->pending[line] = true;
    DWORD now = GetTickCount();
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 gives 32,
    // which passes an interval of 30.
    if (ContentWriteInterval == 0 || now - count->lastWrite[line] >= ContentWriteInterval)
        WriteLine(count, line, now);
}

} // namespace

void FormatCountsText(DWORD files, DWORD folders, wchar_t *text, size_t cchText)
{
    StringCchPrintfW(text, cchText, L"%lu file%s, %lu folder%s", files, files > 1 ? L"s" : L"",
                     folders, folders > 1 ? L"s" : L"");
}

// Works depth first. After a stop, the innermost call breaks out and each caller sees the same
// stop at its own next entry, so every search handle is closed on the way up.
int CountFolderContents(ContentCount *count, const wchar_t *path, int topLevel)
{
    if (topLevel) {
        count->files = count->folders = 0;
        count->bytes = count->romBytes = 0;
    }
    size_t length = wcslen(path);
    bool endsInBackslash = length > 0 && path[length - 1] == L'\\';
    wchar_t pattern[MAX_PATH];
    bool fits = SUCCEEDED(StringCchPrintfW(pattern, ARRAYSIZE(pattern),
                                           endsInBackslash ? L"%s*.*" : L"%s\\*.*", path));
    DebugLine(path);
    WIN32_FIND_DATAW entry;
    HANDLE search = INVALID_HANDLE_VALUE;
    if (fits) {
        DebugLine(pattern);
        search = FindFirstFileW(pattern, &entry);
        if (search == INVALID_HANDLE_VALUE && GetLastError() != ERROR_NO_MORE_FILES)
            DebugLine(L"FindFirstFile returned invalid handle.");
    }
    if (search == INVALID_HANDLE_VALUE) {
        // With no entry, no line ever becomes pending, so the thread's last write would show
        // nothing; the zeros are written here. A sub-folder that yields nothing leaves the totals
        // alone.
        if (topLevel) {
            wchar_t counts[64];
            FormatCountsText(count->files, count->folders, counts, ARRAYSIZE(counts));
            WriteControl(count, IDC_PROP_SIZE, L"0 byte");
            WriteControl(count, IDC_PROP_ROMSIZE, L"0 byte");
            WriteControl(count, IDC_PROP_CONTAINS, counts);
        }
        return 0;
    }
    do {
        DebugLine(entry.cFileName);
        if (Stopped(count))
            break;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            ++count->folders;
            LineChanged(count, ContainsLine);
            wchar_t child[MAX_PATH];
            if (SUCCEEDED(StringCchPrintfW(child, ARRAYSIZE(child), endsInBackslash ? L"%s%s" : L"%s\\%s",
                                           path, entry.cFileName))) {
                DebugLine(child);
                CountFolderContents(count, child, 0);
            }
        } else {
            ULONGLONG size = ((ULONGLONG)entry.nFileSizeHigh << 32) | entry.nFileSizeLow;
            ++count->files;
            count->bytes += size;
            LineChanged(count, SizeLine);
            LineChanged(count, ContainsLine);
            // A file in ROM counts in both sums, so the ROM size is a part of the full size.
            if (entry.dwFileAttributes & (FILE_ATTRIBUTE_INROM | FILE_ATTRIBUTE_ROMMODULE)) {
                count->romBytes += size;
                LineChanged(count, RomLine);
            }
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return 0;
}

DWORD WINAPI ContentCounterThread(LPVOID request)
{
    ContentCount *count = (ContentCount *)request;
    wchar_t path[MAX_PATH];
    StringCchCopyW(path, ARRAYSIZE(path), count->path);
    CountFolderContents(count, path, 1);
    // Three files read within 5 ms write "1 file, 0 folder" at the first and leave the rest
    // pending; this loop then writes "3 files, 0 folder". A stopped count drops its pending lines.
    if (!Stopped(count)) {
        DWORD now = GetTickCount();
        for (int line = 0; line < LineCount; ++line)
            if (count->pending[line])
                WriteLine(count, line, now);
    }
    delete count;
    InterlockedDecrement(&ContentCountsRunning);
    return 0;
}

int StartContentCount(HWND dialog, const wchar_t *folderPath)
{
    ContentCount *count = new (std::nothrow) ContentCount();
    if (!count)
        return 0;
    // Refused before the generation advances, so a path that is too long leaves an earlier count
    // running.
    if (FAILED(StringCchCopyW(count->path, ARRAYSIZE(count->path), folderPath))) {
        delete count;
        return 0;
    }
    count->dialog = dialog;
    // The generation must advance before the flag is cleared; otherwise an older count could find
    // neither sign of a stop and carry on.
    count->generation = InterlockedIncrement(&ContentCountGeneration);
    InterlockedExchange(&StopRequested, 0);
    // Raised before the thread exists, since the thread may finish and lower it before
    // CreateThread returns.
    InterlockedIncrement(&ContentCountsRunning);
    HANDLE thread = CreateThread(nullptr, 0, ContentCounterThread, count, 0, nullptr);
    // Without a thread the record still belongs here. Once one has started, count must not be
    // touched, as the thread may already have freed it.
    if (!thread) {
        InterlockedDecrement(&ContentCountsRunning);
        delete count;
        return 0;
    }
    CloseHandle(thread);
    return 1;
}

// Leaves StopRequested alone, so a file search that also watches the flag goes on. Returns without
// waiting for the thread.
void StopContentCount()
{
    InterlockedIncrement(&ContentCountGeneration);
}
