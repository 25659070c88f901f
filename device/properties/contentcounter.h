// The folder content counter: a worker thread that totals what lies below a folder and writes
// the running totals into the open Properties dialog (Size, Contains and Size on ROM).
#pragma once

#include "ce.h"

// One count: handed from the dialog to its thread, which owns and frees it. Each count keeps its
// own totals and its own generation, so a count that is still finishing its entry when the next
// one starts neither shares totals with it nor writes into its dialog.
struct ContentCount {
    HWND dialog;               // the Properties dialog that receives the totals
    LONG generation;           // the count is current while this equals ContentCountGeneration
    wchar_t path[MAX_PATH];    // the folder counted
    DWORD files;               // non-folder entries counted
    DWORD folders;             // folder entries counted
    ULONGLONG bytes;           // sizes of all files (64 bits: a card holds more than 4 GB)
    ULONGLONG romBytes;        // sizes of the files in ROM
    DWORD lastWrite[3];        // tick of the last write of each line (size, contains, ROM size)
    bool pending[3];           // the line changed since its last write
};

// Advanced by every start and by the dialog when it goes: a count whose generation is no longer
// the current one stops at its next entry, like one that sees StopRequested.
extern volatile LONG ContentCountGeneration;
// Counts whose thread has not yet ended.
extern volatile LONG ContentCountsRunning;
// Shortest time in milliseconds between two writes of one line of the dialog; 0 writes after
// every entry. Lines still pending are written when the count completes.
extern DWORD ContentWriteInterval;

// Starts the count of the folder for the dialog on a thread of its own (not waited for, its
// handle not kept) and clears StopRequested. Answers 1, or 0 when it could not start.
int StartContentCount(HWND dialog, const wchar_t *folderPath);
// Makes the running count, if any, stop at its next entry.
void StopContentCount();
// The thread: counts the request's folder, writes the last totals, frees the request.
DWORD WINAPI ContentCounterThread(LPVOID request);
// Counts the entries below path into the count's totals, entering sub-folders; at the top level
// the totals start from 0. A folder whose path, or search pattern, would not fit in MAX_PATH
// characters is counted but not entered.
int CountFolderContents(ContentCount *count, const wchar_t *path, int topLevel);
// "%d file%s, %d folder%s": "0 file, 0 folder", "1 file, 2 folders".
void FormatCountsText(DWORD files, DWORD folders, wchar_t *text, size_t cchText);
