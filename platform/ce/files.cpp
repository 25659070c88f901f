// The handheld's file functions over the device image, with its results and error codes where
// they differ from the desktop's: no "." and ".." in enumerations, ERROR_NO_MORE_FILES for a
// folder without a match, ROM entries marked and unchangeable, the storage card marked as
// mounted storage with a free space of its own.
#include "store_internal.h"

#include <map>
#include <new>

namespace {

struct StoreFind {
    HANDLE host;
    std::wstring folder;  // device folder of the entries
    std::wstring pattern; // upper-cased last component of the pattern
    bool marks;           // the folder holds ROM entries, archive records or the card
};

// Live find handles by their number. A number is never given out twice, so a closed or foreign
// handle is told from every live one without touching memory it might point to.
SRWLOCK g_findLock = SRWLOCK_INIT;
std::map<ULONG_PTR, StoreFind *> g_finds;
ULONG_PTR g_lastFind = 0xCE000000;

// The walk behind a configured volume's use stops here (the answer is then a lower bound).
const int kWalkDepth = 64;
const ULONGLONG kWalkEntries = 1000000;

bool IsDots(const WIN32_FIND_DATAW &d)
{
    return wcscmp(d.cFileName, L".") == 0 || wcscmp(d.cFileName, L"..") == 0;
}

// Host entries the handheld has no name for, or that lead outside the image, enumerate as nothing:
// "." and "..", links and other reparse points, and names ending in a blank or a dot.
bool Unlisted(const WIN32_FIND_DATAW &d)
{
    if (IsDots(d) || (d.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return true;
    size_t n = wcsnlen(d.cFileName, MAX_PATH);
    return n == 0 || d.cFileName[n - 1] == L' ' || d.cFileName[n - 1] == L'.';
}

std::wstring Join(const std::wstring &folder, LPCWSTR name)
{
    return folder == L"\\" ? folder + name : folder + L"\\" + name;
}

// Reads host entries until one the handheld shows; false at the end.
bool NextShown(StoreFind *f, WIN32_FIND_DATAW *data, bool first)
{
    for (bool have = first; have || ::FindNextFileW(f->host, data); have = false) {
        if (Unlisted(*data))
            continue;
        // The host matches patterns against short names too; the handheld only has the long one.
        if (f->pattern != L"*" && f->pattern != L"*.*" && !StoreNameMatches(StoreUpper(data->cFileName), f->pattern))
            continue;
        data->cAlternateFileName[0] = 0;
        // Only folders that hold marked entries cost a lookup per entry.
        DWORD host = data->dwFileAttributes;
        data->dwFileAttributes = f->marks ? StoreDeviceAttributes(Join(f->folder, data->cFileName), host)
                                          : host & ~(FILE_ATTRIBUTE_INROM | FILE_ATTRIBUTE_ROMMODULE | FILE_ATTRIBUTE_TEMPORARY);
        return true;
    }
    return false;
}

bool HostIsFolder(const std::wstring &host)
{
    DWORD a = ::GetFileAttributesW(host.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Refuses a change to a ROM entry (or to a folder holding one), or to the card's mount point.
bool Unchangeable(const std::wstring &device, bool wholeTree)
{
    if (CeStoreRomFlags(device.c_str()) || StoreIsCardRoot(device) || device == L"\\" ||
        (wholeTree && StoreRomBelow(device))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return true;
    }
    return false;
}

// A device path, its host path, and the check that the host entry is the one its names say.
bool MapBoth(LPCWSTR path, std::wstring &device, std::wstring &host, bool creating = false)
{
    return StoreNormalise(path, device) && StoreMap(device.c_str(), host) && StoreConfine(device, creating);
}

// Total bytes of the files at and below a host folder. Links are not followed, and the walk is
// bounded in depth and in entries.
ULONGLONG HostTreeBytes(const std::wstring &host, int depth, ULONGLONG &budget)
{
    ULONGLONG total = 0;
    WIN32_FIND_DATAW d;
    HANDLE h = ::FindFirstFileW((host + L"\\*").c_str(), &d);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    do {
        if (IsDots(d) || (d.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        if (budget == 0)
            break;
        --budget;
        if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (depth < kWalkDepth)
                total += HostTreeBytes(host + L"\\" + d.cFileName, depth + 1, budget);
        } else {
            total += ((ULONGLONG)d.nFileSizeHigh << 32) | d.nFileSizeLow;
        }
    } while (::FindNextFileW(h, &d));
    ::FindClose(h);
    return total;
}

ULONGLONG HostTreeBytes(const std::wstring &host)
{
    ULONGLONG budget = kWalkEntries;
    return HostTreeBytes(host, 0, budget);
}

// The live find of a handle, with the lock held shared until ReleaseFind; null for any other.
StoreFind *AcquireFind(HANDLE find)
{
    AcquireSRWLockShared(&g_findLock);
    auto it = g_finds.find((ULONG_PTR)find);
    if (it != g_finds.end())
        return it->second;
    ReleaseSRWLockShared(&g_findLock);
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

void ReleaseFind()
{
    ReleaseSRWLockShared(&g_findLock);
}

} // namespace

HANDLE CeFindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data)
{
    std::wstring device, host;
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (!StoreNormalise(pattern, device, true) || !StoreMap(device.c_str(), host, true))
        return INVALID_HANDLE_VALUE;
    if (device == L"\\") { // the root itself is no entry of any folder
        SetLastError(ERROR_NO_MORE_FILES);
        return INVALID_HANDLE_VALUE;
    }
    std::wstring folder = StoreFolderOf(device);
    std::wstring hostFolder;
    StoreMap(folder.c_str(), hostFolder);
    if (!StoreConfine(folder, false)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    StoreArchiveRefresh();

    StoreFind *f = new (std::nothrow) StoreFind{INVALID_HANDLE_VALUE, folder, StoreUpper(device.substr(device.rfind(L'\\') + 1)),
                                                folder == L"\\" || StoreRomBelow(folder) || StoreArchiveBelow(folder)};
    if (!f) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    f->host = ::FindFirstFileW(host.c_str(), data);
    if (f->host == INVALID_HANDLE_VALUE || !NextShown(f, data, true)) {
        if (f->host != INVALID_HANDLE_VALUE)
            ::FindClose(f->host);
        delete f;
        SetLastError(HostIsFolder(hostFolder) ? ERROR_NO_MORE_FILES : ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    AcquireSRWLockExclusive(&g_findLock);
    g_lastFind += 4;
    ULONG_PTR id = g_lastFind;
    g_finds[id] = f;
    ReleaseSRWLockExclusive(&g_findLock);
    return (HANDLE)id;
}

BOOL CeFindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data)
{
    StoreFind *f = AcquireFind(find);
    if (!f)
        return FALSE;
    BOOL found = FALSE;
    if (!data)
        SetLastError(ERROR_INVALID_PARAMETER);
    else if (!(found = NextShown(f, data, false)))
        SetLastError(ERROR_NO_MORE_FILES);
    ReleaseFind();
    return found;
}

BOOL CeFindClose(HANDLE find)
{
    AcquireSRWLockExclusive(&g_findLock);
    auto it = g_finds.find((ULONG_PTR)find);
    StoreFind *f = it == g_finds.end() ? nullptr : it->second;
    if (f)
        g_finds.erase(it);
    ReleaseSRWLockExclusive(&g_findLock);
    if (!f) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    ::FindClose(f->host);
    delete f;
    return TRUE;
}

DWORD CeGetFileAttributesW(LPCWSTR path)
{
    std::wstring device, host;
    if (!MapBoth(path, device, host))
        return INVALID_FILE_ATTRIBUTES;
    if (device == L"\\")
        return FILE_ATTRIBUTE_DIRECTORY;
    DWORD a = ::GetFileAttributesW(host.c_str());
    if (a == INVALID_FILE_ATTRIBUTES)
        return a;
    StoreArchiveRefresh();
    return StoreDeviceAttributes(device, a);
}

BOOL CeSetFileAttributesW(LPCWSTR path, DWORD attributes)
{
    std::wstring device, host;
    if (!MapBoth(path, device, host) || Unchangeable(device, false))
        return FALSE;
    // The ROM and mount marks belong to the store, not to the entry.
    attributes &= ~(FILE_ATTRIBUTE_INROM | FILE_ATTRIBUTE_ROMMODULE | FILE_ATTRIBUTE_TEMPORARY |
                    FILE_ATTRIBUTE_DIRECTORY);
    DWORD before = ::GetFileAttributesW(host.c_str());
    if (!::SetFileAttributesW(host.c_str(), attributes ? attributes : FILE_ATTRIBUTE_NORMAL))
        return FALSE;
    if (!StoreArchiveSet(device, before != INVALID_FILE_ATTRIBUTES && (before & FILE_ATTRIBUTE_DIRECTORY),
                         (attributes & FILE_ATTRIBUTE_ARCHIVE) != 0)) {
        // Without its record the change is not made at all.
        DWORD error = GetLastError();
        if (before != INVALID_FILE_ATTRIBUTES)
            ::SetFileAttributesW(host.c_str(), before & ~FILE_ATTRIBUTE_DIRECTORY);
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

BOOL CeCopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists)
{
    std::wstring fromDev, fromHost, toDev, toHost;
    if (!MapBoth(from, fromDev, fromHost) || !MapBoth(to, toDev, toHost, true))
        return FALSE;
    if (Unchangeable(toDev, false))
        return FALSE;
    if (!::CopyFileW(fromHost.c_str(), toHost.c_str(), failIfExists))
        return FALSE;
    return StoreArchiveCarry(fromDev, toDev, true); // the copy takes the source's attributes
}

namespace {

// The host takes a new spelling of the same name for no change at all: the entry goes through a
// free name of its folder. The archive list keys entries by their upper-case path, so it keeps
// the entry's bit as it is.
BOOL RenameCaseOnly(const std::wstring &fromHost, const std::wstring &toHost)
{
    for (int n = 0; n < 100; ++n) {
        std::wstring step = fromHost + L".~" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(n);
        if (!::MoveFileExW(fromHost.c_str(), step.c_str(), 0)) {
            DWORD error = GetLastError();
            if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
                continue;
            return FALSE;
        }
        if (::MoveFileExW(step.c_str(), toHost.c_str(), 0))
            return TRUE;
        DWORD error = GetLastError();
        ::MoveFileExW(step.c_str(), fromHost.c_str(), 0);
        SetLastError(error);
        return FALSE;
    }
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
}

} // namespace

BOOL CeMoveFileW(LPCWSTR from, LPCWSTR to)
{
    std::wstring fromDev, fromHost, toDev, toHost;
    if (!MapBoth(from, fromDev, fromHost) || !MapBoth(to, toDev, toHost, true))
        return FALSE;
    if (Unchangeable(fromDev, true) || Unchangeable(toDev, false))
        return FALSE;
    // A folder cannot go inside itself.
    if (toDev.size() > fromDev.size() && toDev[fromDev.size()] == L'\\' &&
        CompareStringOrdinal(toDev.c_str(), (int)fromDev.size(), fromDev.c_str(), (int)fromDev.size(), TRUE) ==
            CSTR_EQUAL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (fromDev != toDev && CompareStringOrdinal(fromDev.c_str(), -1, toDev.c_str(), -1, TRUE) == CSTR_EQUAL)
        return RenameCaseOnly(fromHost, toHost);
    if (!::MoveFileExW(fromHost.c_str(), toHost.c_str(), MOVEFILE_COPY_ALLOWED))
        return FALSE;
    return StoreArchiveCarry(fromDev, toDev, false);
}

BOOL CeDeleteFileW(LPCWSTR path)
{
    std::wstring device, host;
    if (!MapBoth(path, device, host) || Unchangeable(device, false))
        return FALSE;
    if (!::DeleteFileW(host.c_str()))
        return FALSE;
    return StoreArchiveForget(device);
}

BOOL CeCreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security)
{
    std::wstring device, host;
    if (!MapBoth(path, device, host, true))
        return FALSE;
    if (device == L"\\" || CeStoreRomFlags(device.c_str())) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    return ::CreateDirectoryW(host.c_str(), security);
}

BOOL CeRemoveDirectoryW(LPCWSTR path)
{
    std::wstring device, host;
    if (!MapBoth(path, device, host) || Unchangeable(device, true))
        return FALSE;
    if (!::RemoveDirectoryW(host.c_str()))
        return FALSE;
    return StoreArchiveForget(device);
}

BOOL CeGetDiskFreeSpaceExW(LPCWSTR path, PULARGE_INTEGER freeToCaller, PULARGE_INTEGER total,
                           PULARGE_INTEGER totalFree)
{
    std::wstring device, host;
    if (!path || !*path)
        path = L"\\";
    if (!MapBoth(path, device, host))
        return FALSE;
    bool card = StoreIsOnCard(device);
    std::wstring volume;
    StoreMap(card ? L"\\Storage Card" : L"\\", volume);
    if (!HostIsFolder(host)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    ULONGLONG capacity = StoreCapacity(card ? L"Card" : L"Store");
    ULARGE_INTEGER avail, size, free;
    if (capacity) {
        // A configured volume: its size is the capacity, its use what lies in its folder
        // (the store's use leaves out the card, which is a volume of its own).
        ULONGLONG used = HostTreeBytes(volume);
        if (!card) {
            std::wstring cardHost;
            StoreMap(L"\\Storage Card", cardHost);
            ULONGLONG onCard = StoreConfine(L"\\Storage Card", false) ? HostTreeBytes(cardHost) : 0;
            used = used > onCard ? used - onCard : 0;
        }
        size.QuadPart = capacity;
        free.QuadPart = used >= capacity ? 0 : capacity - used;
        avail = free;
    } else if (!::GetDiskFreeSpaceExW((volume + L"\\").c_str(), &avail, &size, &free)) {
        return FALSE;
    }
    if (freeToCaller)
        *freeToCaller = avail;
    if (total)
        *total = size;
    if (totalFree)
        *totalFree = free;
    return TRUE;
}

HANDLE CeCreateFileW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                     DWORD disposition, DWORD flags, HANDLE templateFile)
{
    std::wstring device, host;
    bool creates = disposition == CREATE_NEW || disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
    if (!MapBoth(path, device, host, creates))
        return INVALID_HANDLE_VALUE;
    // Only reading leaves an entry as it is: every other right (writing data, attributes, times,
    // extended attributes, security, deleting, or the most the host grants) and deletion on close
    // could change it.
    const DWORD reading = GENERIC_READ | GENERIC_EXECUTE | FILE_READ_DATA | FILE_READ_EA | FILE_READ_ATTRIBUTES |
                          FILE_EXECUTE | READ_CONTROL | SYNCHRONIZE;
    bool changes = (access & ~reading) || (flags & FILE_FLAG_DELETE_ON_CLOSE) || disposition == CREATE_ALWAYS ||
                   disposition == TRUNCATE_EXISTING;
    bool absent = ::GetFileAttributesW(host.c_str()) == INVALID_FILE_ATTRIBUTES;
    if ((changes || (creates && absent)) && Unchangeable(device, false))
        return INVALID_HANDLE_VALUE;
    HANDLE h = ::CreateFileW(host.c_str(), access, share, security, disposition, flags, templateFile);
    if (h == INVALID_HANDLE_VALUE)
        return h;
    DWORD opened = GetLastError(); // ERROR_ALREADY_EXISTS for an entry that was there
    // What was opened must still be the entry itself, inside the image.
    if (!StoreHandleIsEntry(h, device)) {
        CloseHandle(h);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    bool writes = (access & (GENERIC_WRITE | GENERIC_ALL | MAXIMUM_ALLOWED | FILE_WRITE_DATA | FILE_APPEND_DATA | DELETE)) ||
                  disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
    if (writes && !StoreArchiveForget(device)) { // a written file is archived again
        DWORD error = GetLastError();
        CloseHandle(h);
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(opened);
    return h;
}
