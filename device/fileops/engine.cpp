// The file operation engine: the order of the file-system calls, the overwrite rule, the
// attribute clearing and the retries of copies, moves and deletions.
#include "fileops/engine.h"

#include "tree/items.h"

#include <set>
#include <string>

DWORD LastCopyError;
DWORD LastCopyFailures;

namespace {

const int PathChars = 260; // MAX_PATH: 259 usable characters

// Upper-cased device paths of source entries that a folder move did not copy; the deletion
// that follows the copy leaves them (and so every folder on their path) where they are.
using KeptSet = std::set<std::wstring>;

// Set only while a folder move copies its tree.
KeptSet *KeptSources;
// Depth of CopyFolderTree calls: CopyItem starts a new count of failures only at depth 0.
int CopyDepth;

void Debug(const wchar_t *text)
{
    wchar_t line[PathChars + 8];
    StringCchPrintfW(line, ARRAYSIZE(line), L"%s\r\n", text);
    OutputDebugStringW(line);
}

std::wstring KeyOf(const wchar_t *path)
{
    std::wstring key(path);
    if (!key.empty())
        CharUpperBuffW(&key[0], (DWORD)key.size());
    return key;
}

bool IsKept(const KeptSet *kept, const wchar_t *path)
{
    return kept && kept->count(KeyOf(path)) != 0;
}

// One entry of the copy that did not happen.
void NoteFailure(const wchar_t *source)
{
    ++LastCopyFailures;
    if (KeptSources && source)
        KeptSources->insert(KeyOf(source));
}

// folder, "\", name into a buffer of PathChars (no doubled separator after the root "\");
// false, and nothing usable, when it would not fit.
bool JoinPath(const wchar_t *folder, const wchar_t *name, wchar_t *path)
{
    const wchar_t *format = wcscmp(folder, L"\\") == 0 ? L"%s%s" : L"%s\\%s";
    return SUCCEEDED(StringCchPrintfW(path, PathChars, format, folder, name));
}

bool IsDotEntry(const wchar_t *name)
{
    return wcscmp(name, L".") == 0 || wcscmp(name, L"..") == 0;
}

bool SamePath(const wchar_t *a, const wchar_t *b)
{
    return IsPathInTree(a, b) && IsPathInTree(b, a);
}

bool Exists(const wchar_t *path)
{
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

// The last error of a failed call, never 0 (a failure must not read as success).
DWORD FailureCode()
{
    DWORD error = GetLastError();
    return error ? error : ERROR_GEN_FAILURE;
}

// A file met by a tree walk: the enumeration already tells its attributes, so only a read-only
// file (which the delete would refuse) has them cleared first.
void DeleteTreeFile(const wchar_t *path, DWORD attributes)
{
    if (attributes & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path);
}

// DeleteFolderTree, leaving the entries of `kept` (none: leave nothing on purpose).
void DeleteTree(const wchar_t *path, BOOL removeSelf, const KeptSet *kept)
{
    if (IsKept(kept, path))
        return; // the move could not copy this folder at all (no target folder, no enumeration)
    wchar_t folder[PathChars], pattern[PathChars];
    if (FAILED(StringCchCopyW(folder, ARRAYSIZE(folder), path)))
        return;
    Debug(folder);
    // A folder too deep for its pattern cannot be searched; removing it still works when empty.
    WIN32_FIND_DATAW entry;
    HANDLE search = INVALID_HANDLE_VALUE;
    if (JoinPath(folder, L"*.*", pattern)) {
        Debug(pattern);
        search = FindFirstFileW(pattern, &entry);
        if (search == INVALID_HANDLE_VALUE && GetLastError() != ERROR_NO_MORE_FILES)
            Debug(L"FindFirstFile returned invalid handle.");
    }
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (IsDotEntry(entry.cFileName))
                continue;
            Debug(entry.cFileName);
            wchar_t child[PathChars];
            if (!JoinPath(folder, entry.cFileName, child) || IsKept(kept, child))
                continue; // a path that cannot be built is left, and so is its folder
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                DeleteTree(child, FALSE, kept);
                RemoveDirectoryW(child);
            } else {
                DeleteTreeFile(child, entry.dwFileAttributes);
            }
        } while (FindNextFileW(search, &entry));
        FindClose(search);
    }
    if (removeSelf)
        RemoveDirectoryW(folder);
}

// One attempt of a move: MoveFileW for a file; for a folder the copy of the tree, then the
// deletion of what was copied. True when the source is gone and nothing failed to copy.
bool MoveOnce(const wchar_t *source, const wchar_t *target)
{
    if (!IsFolderPath(source))
        return MoveFileW(source, target) != FALSE;
    KeptSet kept;
    KeptSources = &kept;
    CopyItem(source, target);
    KeptSources = nullptr;
    bool complete = LastCopyFailures == 0;
    DeleteTree(source, TRUE, &kept);
    if (!IsKept(&kept, source))
        RemoveDirectoryW(source);
    if (!complete) {
        SetLastError(LastCopyError ? LastCopyError : ERROR_GEN_FAILURE);
        return false;
    }
    if (Exists(source)) {
        SetLastError(ERROR_ACCESS_DENIED); // something in the tree resisted its deletion
        return false;
    }
    return true;
}

} // namespace

bool IsPathInTree(const wchar_t *path, const wchar_t *folder)
{
    if (!path || !folder)
        return false;
    size_t n = wcslen(folder), m = wcslen(path);
    if (n > 1 && folder[n - 1] == L'\\')
        --n;
    if (n == 0 || m < n)
        return false;
    if (n == 1 && folder[0] == L'\\')
        return path[0] == L'\\'; // the root holds everything
    if (CompareStringOrdinal(path, (int)n, folder, (int)n, TRUE) != CSTR_EQUAL)
        return false;
    return m == n || path[n] == L'\\';
}

int CopyItem(const wchar_t *source, const wchar_t *target)
{
    if (CopyDepth == 0)
        LastCopyFailures = 0;
    LastCopyError = 0;
    if (IsFolderPath(source)) {
        if (SamePath(source, target)) {
            LastCopyError = ERROR_FILE_EXISTS; // the folder is its own copy already
        } else if (IsPathInTree(target, source) || IsPathInTree(source, target)) {
            // Into its own sub-tree the walk would copy into the copy it is making; onto the
            // folder that holds it, it would copy its sub-folders over itself.
            LastCopyError = ERROR_INVALID_PARAMETER;
            NoteFailure(source);
        } else {
            CopyFolderTree(source, target);
        }
        return 1;
    }
    if (SamePath(source, target)) {
        // Replacing a file by itself: it stays as it is, with its bytes and attributes.
        LastCopyError = ERROR_FILE_EXISTS;
        return 0;
    }
    if (CopyFileW(source, target, TRUE))
        return 1;
    LastCopyError = FailureCode();
    if (LastCopyError != ERROR_FILE_EXISTS) {
        NoteFailure(source);
        return 1;
    }
    if (!CopyFileW(source, target, FALSE)) {
        // The existing target could not be replaced: the copy did not happen.
        LastCopyError = FailureCode();
        NoteFailure(source);
        return 1;
    }
    return 0;
}

void CopyFolderTree(const wchar_t *sourcePath, const wchar_t *targetPath)
{
    wchar_t source[PathChars], target[PathChars], pattern[PathChars];
    if (FAILED(StringCchCopyW(source, ARRAYSIZE(source), sourcePath)) ||
        FAILED(StringCchCopyW(target, ARRAYSIZE(target), targetPath)) ||
        !JoinPath(source, L"*.*", pattern)) {
        NoteFailure(sourcePath); // not searched, so not copied: a move leaves it
        return;
    }
    Debug(source);
    Debug(pattern);
    if (IsFolderPath(source) && !CreateDirectoryW(target, nullptr) && !IsFolderPath(target)) {
        // Neither made nor there to merge into: nothing of this folder can be copied.
        NoteFailure(source);
        return;
    }
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(pattern, &entry);
    if (search == INVALID_HANDLE_VALUE) {
        if (GetLastError() != ERROR_NO_MORE_FILES) {
            Debug(L"FindFirstFile returned invalid handle.");
            NoteFailure(source);
        }
        return;
    }
    ++CopyDepth;
    do {
        if (IsDotEntry(entry.cFileName))
            continue;
        Debug(entry.cFileName);
        wchar_t childSource[PathChars], childTarget[PathChars];
        if (!JoinPath(source, entry.cFileName, childSource)) {
            NoteFailure(nullptr); // cannot be named, so it cannot be deleted by a move either
            continue;
        }
        if (!JoinPath(target, entry.cFileName, childTarget)) {
            NoteFailure(childSource);
            continue;
        }
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            Debug(childSource);
            CopyFolderTree(childSource, childTarget);
        } else {
            CopyItem(childSource, childTarget);
        }
    } while (FindNextFileW(search, &entry));
    // An enumeration cut short has left entries unseen: the folder counts as not copied.
    if (GetLastError() != ERROR_NO_MORE_FILES)
        NoteFailure(source);
    --CopyDepth;
    FindClose(search);
}

int DeleteItem(const wchar_t *path)
{
    if (IsFolderPath(path)) {
        DeleteFolderTree(path, TRUE);
        return 1;
    }
    SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
    return DeleteFileW(path);
}

void DeleteFolderTree(const wchar_t *folder, BOOL removeSelf)
{
    DeleteTree(folder, removeSelf, nullptr);
}

void DeletePath(const wchar_t *path, BOOL isFolder)
{
    if (isFolder) {
        DeleteFolderTree(path, TRUE);
        return;
    }
    if (DeleteFileW(path))
        return;
    DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
    if (!DeleteFileW(path))
        SetFileAttributesW(path, attributes); // a file that stays keeps what it had
}

BOOL MoveItem(const wchar_t *source, const wchar_t *target)
{
    if (IsPathInTree(target, source) || IsPathInTree(source, target)) {
        // Onto itself, into its own sub-tree or onto the folder that holds it: refused before
        // anything is written (the deletion of the source would take the copy with it).
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (MoveOnce(source, target))
        return TRUE;
    DWORD error = GetLastError();
    DWORD attributes = GetFileAttributesW(source);
    bool cleared = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
                   SetFileAttributesW(source, FILE_ATTRIBUTE_NORMAL);
    if (MoveOnce(source, target))
        return TRUE;
    error = GetLastError() ? GetLastError() : error;
    if (cleared && Exists(source))
        SetFileAttributesW(source, attributes); // what stays keeps its attributes
    SetLastError(error);
    return FALSE;
}
