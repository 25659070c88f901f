// The handheld's file functions over the device image, with its results and error codes where
// they differ from the desktop's: no "." and ".." in enumerations, ERROR_NO_MORE_FILES for a
// folder without a match, ROM entries marked and unchangeable, the storage card marked as
// mounted storage with a free space of its own.
#include "store_internal.h"

#include <new>

namespace {

const DWORD kFindMagic = 0x4D4F5246; // marks a live find handle of ours

struct StoreFind {
    DWORD magic;
    HANDLE host;
    std::wstring folder; // device folder of the entries
};

bool IsDots(const WIN32_FIND_DATAW &d)
{
    return wcscmp(d.cFileName, L".") == 0 || wcscmp(d.cFileName, L"..") == 0;
}

std::wstring Join(const std::wstring &folder, LPCWSTR name)
{
    return folder == L"\\" ? folder + name : folder + L"\\" + name;
}

// The folder part of a device pattern ("\a\*.txt" -> "\a", "\*" -> "\").
std::wstring FolderOf(const std::wstring &device)
{
    size_t cut = device.rfind(L'\\');
    return cut == 0 ? std::wstring(L"\\") : device.substr(0, cut);
}

void FixUp(StoreFind *f, WIN32_FIND_DATAW *data)
{
    data->dwFileAttributes = StoreDeviceAttributes(Join(f->folder, data->cFileName), data->dwFileAttributes);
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

bool MapBoth(LPCWSTR path, std::wstring &device, std::wstring &host)
{
    return StoreNormalise(path, device) && StoreMap(device.c_str(), host);
}

// Total bytes of the files at and below a host folder.
ULONGLONG HostTreeBytes(const std::wstring &host)
{
    ULONGLONG total = 0;
    WIN32_FIND_DATAW d;
    HANDLE h = ::FindFirstFileW((host + L"\\*").c_str(), &d);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    do {
        if (IsDots(d))
            continue;
        if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            total += HostTreeBytes(host + L"\\" + d.cFileName);
        else
            total += ((ULONGLONG)d.nFileSizeHigh << 32) | d.nFileSizeLow;
    } while (::FindNextFileW(h, &d));
    ::FindClose(h);
    return total;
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
    std::wstring folder = FolderOf(device);
    std::wstring hostFolder;
    StoreMap(folder.c_str(), hostFolder);

    HANDLE h = ::FindFirstFileW(host.c_str(), data);
    while (h != INVALID_HANDLE_VALUE && IsDots(*data)) {
        if (!::FindNextFileW(h, data)) {
            ::FindClose(h);
            h = INVALID_HANDLE_VALUE;
        }
    }
    if (h == INVALID_HANDLE_VALUE) {
        SetLastError(HostIsFolder(hostFolder) ? ERROR_NO_MORE_FILES : ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    StoreFind *f = new (std::nothrow) StoreFind{kFindMagic, h, folder};
    if (!f) {
        ::FindClose(h);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    FixUp(f, data);
    return (HANDLE)f;
}

BOOL CeFindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data)
{
    StoreFind *f = (StoreFind *)find;
    if (!f || find == INVALID_HANDLE_VALUE || f->magic != kFindMagic || !data) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    do {
        if (!::FindNextFileW(f->host, data)) {
            SetLastError(ERROR_NO_MORE_FILES);
            return FALSE;
        }
    } while (IsDots(*data));
    FixUp(f, data);
    return TRUE;
}

BOOL CeFindClose(HANDLE find)
{
    StoreFind *f = (StoreFind *)find;
    if (!f || find == INVALID_HANDLE_VALUE || f->magic != kFindMagic) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    ::FindClose(f->host);
    f->magic = 0;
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
    StoreArchiveSet(device, before != INVALID_FILE_ATTRIBUTES && (before & FILE_ATTRIBUTE_DIRECTORY),
                    (attributes & FILE_ATTRIBUTE_ARCHIVE) != 0);
    return TRUE;
}

BOOL CeCopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists)
{
    std::wstring fromDev, fromHost, toDev, toHost;
    if (!MapBoth(from, fromDev, fromHost) || !MapBoth(to, toDev, toHost))
        return FALSE;
    if (Unchangeable(toDev, false))
        return FALSE;
    if (!::CopyFileW(fromHost.c_str(), toHost.c_str(), failIfExists))
        return FALSE;
    StoreArchiveCarry(fromDev, toDev, true); // the copy takes the source's attributes
    return TRUE;
}

BOOL CeMoveFileW(LPCWSTR from, LPCWSTR to)
{
    std::wstring fromDev, fromHost, toDev, toHost;
    if (!MapBoth(from, fromDev, fromHost) || !MapBoth(to, toDev, toHost))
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
    if (!::MoveFileExW(fromHost.c_str(), toHost.c_str(), MOVEFILE_COPY_ALLOWED))
        return FALSE;
    StoreArchiveCarry(fromDev, toDev, false);
    return TRUE;
}

BOOL CeDeleteFileW(LPCWSTR path)
{
    std::wstring device, host;
    if (!MapBoth(path, device, host) || Unchangeable(device, false))
        return FALSE;
    if (!::DeleteFileW(host.c_str()))
        return FALSE;
    StoreArchiveForget(device);
    return TRUE;
}

BOOL CeCreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security)
{
    std::wstring device, host;
    if (!MapBoth(path, device, host))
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
    StoreArchiveForget(device);
    return TRUE;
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
            ULONGLONG onCard = HostTreeBytes(cardHost);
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
    if (!MapBoth(path, device, host))
        return INVALID_HANDLE_VALUE;
    bool writes = (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA | DELETE)) ||
                  disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
    if (writes && Unchangeable(device, false))
        return INVALID_HANDLE_VALUE;
    HANDLE h = ::CreateFileW(host.c_str(), access, share, security, disposition, flags, templateFile);
    if (h != INVALID_HANDLE_VALUE && writes)
        StoreArchiveForget(device); // a written file is archived again
    return h;
}
