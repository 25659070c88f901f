// The device image: which host folder is the object store, the path mapping in both
// directions, the ROM list and the capacities the device configures.
#include "store_internal.h"

#include <strsafe.h>

#include <mutex>
#include <vector>

namespace {

// Process-wide state of the store: set once (or by a test between tests), then only read.
struct StoreState {
    std::wstring device;     // host folder of the device
    std::wstring image;      // host folder of "\" (device\store)
    std::wstring imageFinal; // the image as the host names it with links resolved ("\\?\..." form)
    RomTable rom;            // upper-cased device path -> ROM flags
    ULONGLONG storeCapacity = 0, cardCapacity = 0;
    std::wstring problem;    // why the device cannot be used, when it cannot
    bool loaded = false;
};
StoreState g_store;
std::once_flag g_envOnce;

const wchar_t kCardRoot[] = L"\\STORAGE CARD";
// A ROM list beyond this size is no ROM list (and is not read into memory).
const size_t kRomListLimit = 16 * 1024 * 1024;
// The largest capacity taken: it still fits every signed 64-bit count of bytes.
const ULONGLONG kCapacityLimit = 0x7FFFFFFFFFFFFFFFull;

std::wstring StripTrailingSlashes(std::wstring p)
{
    while (p.size() > 3 && (p.back() == L'\\' || p.back() == L'/'))
        p.pop_back();
    return p;
}

std::wstring SystemText(DWORD error)
{
    wchar_t text[256] = L"";
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                             ARRAYSIZE(text), nullptr);
    while (n > 0 && (text[n - 1] == L'\r' || text[n - 1] == L'\n' || text[n - 1] == L' ' || text[n - 1] == L'.'))
        text[--n] = 0;
    wchar_t line[320];
    StringCchPrintfW(line, ARRAYSIZE(line), n ? L"error %lu: %ls" : L"error %lu", error, text);
    return line;
}

// Reads "rom.txt". A device without one has nothing in ROM; a list that is there but cannot be
// read, or is no UTF-8 text, stops the device (false, with the problem set): a guess would leave
// ROM entries unprotected.
bool ReadRomList(const std::wstring &folder, RomTable &rom, std::wstring &problem)
{
    rom.clear();
    std::wstring path = folder + L"\\rom.txt";
    std::string bytes;
    std::wstring reason;
    if (!StoreReadFile(path, bytes, kRomListLimit)) {
        DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return true;
        reason = error == ERROR_FILE_TOO_LARGE ? L"it is larger than 16 MB" : SystemText(error);
    } else if (StoreParseRomList(bytes, rom, reason)) {
        return true;
    }
    rom.clear();
    problem = L"the ROM list " + path + L" cannot be read (" + reason +
              L"); the device stops and its programs do not start until the list is mended";
    return false;
}

bool LoadRomList(const std::wstring &folder)
{
    return ReadRomList(folder, g_store.rom, g_store.problem);
}

// A program started on a device whose ROM list is damaged ends before it shows anything, as a
// handheld with a damaged ROM starts no programs. (The device itself is loaded on first need.)
bool StopOnDamagedRomList()
{
    wchar_t folder[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(L"CE_DEVICE_DIR", folder, MAX_PATH);
    RomTable rom;
    std::wstring problem;
    if (n > 0 && n < MAX_PATH && !ReadRomList(StripTrailingSlashes(folder), rom, problem)) {
        StoreReport(problem);
        ExitProcess(CE_STORE_STOPPED_EXIT_CODE);
    }
    return true;
}
const bool g_checkedAtStart = StopOnDamagedRomList();

// One capacity of "device.ini": a whole number of bytes. Anything else is reported and ignored.
ULONGLONG ReadCapacity(const std::wstring &ini, LPCWSTR section)
{
    wchar_t text[64] = L"";
    DWORD n = GetPrivateProfileStringW(section, L"Capacity", L"", text, ARRAYSIZE(text), ini.c_str());
    std::wstring value(text, n);
    while (!value.empty() && (value.back() == L' ' || value.back() == L'\t'))
        value.pop_back();
    if (value.empty())
        return 0;
    ULONGLONG capacity = 0;
    bool good = n < ARRAYSIZE(text) - 2; // a value the buffer cut is no number we know
    for (wchar_t c : value) {
        if (c < L'0' || c > L'9' || capacity > (kCapacityLimit - (c - L'0')) / 10) {
            good = false;
            break;
        }
        capacity = capacity * 10 + (c - L'0');
    }
    if (good && capacity > 0)
        return capacity;
    wchar_t line[400];
    StringCchPrintfW(line, ARRAYSIZE(line),
                     L"device.ini [%ls] Capacity=%ls%ls is no capacity (a whole number of bytes from 1 to %llu); it is "
                     L"ignored and the %ls reports its host's free space",
                     section, value.c_str(), good ? L"" : (n >= ARRAYSIZE(text) - 2 ? L"..." : L""), kCapacityLimit,
                     wcscmp(section, L"Card") == 0 ? L"card" : L"store");
    StoreReport(line);
    return 0;
}

// The host's name of an open entry with every link resolved. `volume` ("\\?\Z:") stands in
// front of a name the host gives without its drive.
bool HandleFinalPath(HANDLE h, std::wstring &path, const std::wstring &volume = std::wstring())
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (int tries = 0; tries < 3; ++tries) {
        DWORD n = GetFinalPathNameByHandleW(h, &buffer[0], (DWORD)buffer.size(), FILE_NAME_NORMALIZED);
        if (n == 0)
            break;
        if (n < buffer.size()) {
            path.assign(buffer.c_str(), n);
            return true;
        }
        buffer.assign(n + 1, L'\0');
    }
    // The host answers ERROR_MORE_DATA for any name of MAX_PATH or more, whatever the buffer; the
    // file's own name (links resolved as well, without the drive) has no such limit.
    if (GetLastError() != ERROR_MORE_DATA || volume.empty())
        return false;
    std::vector<BYTE> info(sizeof(FILE_NAME_INFO) + 32768 * sizeof(wchar_t));
    FILE_NAME_INFO *name = (FILE_NAME_INFO *)info.data();
    if (!GetFileInformationByHandleEx(h, FileNameInfo, name, (DWORD)info.size()))
        return false;
    path = volume + std::wstring(name->FileName, name->FileNameLength / sizeof(wchar_t));
    return true;
}

// Opens an entry (file or folder) for nothing but questions about it.
HANDLE OpenForQuestions(const std::wstring &host)
{
    return ::CreateFileW(host.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

BOOL SetDevice(LPCWSTR hostFolder);

void LoadFromEnvironment()
{
    wchar_t folder[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(L"CE_DEVICE_DIR", folder, MAX_PATH);
    if (n > 0 && n < MAX_PATH && !SetDevice(folder) && !g_store.problem.empty()) {
        // A program started on a device that cannot be used does not start at all.
        StoreReport(g_store.problem);
        ExitProcess(CE_STORE_STOPPED_EXIT_CODE);
    }
}

void EnsureLoaded()
{
    if (!g_store.loaded)
        std::call_once(g_envOnce, LoadFromEnvironment);
}

BOOL SetDevice(LPCWSTR hostFolder)
{
    g_store = StoreState();
    g_store.loaded = true;
    StoreArchiveLoad(L"");
    if (!hostFolder || !*hostFolder) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    std::wstring folder = StripTrailingSlashes(hostFolder);
    if (folder.compare(0, 4, L"\\\\?\\") == 0)
        folder.erase(0, 4);
    std::wstring image = folder + L"\\store";
    DWORD attrs = ::GetFileAttributesW(image.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES || !(attrs & FILE_ATTRIBUTE_DIRECTORY)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    HANDLE h = OpenForQuestions(L"\\\\?\\" + image);
    std::wstring imageFinal;
    bool named = h != INVALID_HANDLE_VALUE && HandleFinalPath(h, imageFinal);
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
    if (!named) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (!LoadRomList(folder)) {
        SetLastError(ERROR_FILE_CORRUPT);
        return FALSE;
    }
    g_store.device = folder;
    g_store.image = image;
    g_store.imageFinal = StripTrailingSlashes(imageFinal);
    std::wstring ini = folder + L"\\device.ini";
    g_store.storeCapacity = ReadCapacity(ini, L"Store");
    g_store.cardCapacity = ReadCapacity(ini, L"Card");
    StoreArchiveLoad(folder);
    return TRUE;
}

} // namespace

BOOL CeStoreSetDevice(LPCWSTR hostFolder)
{
    std::call_once(g_envOnce, [] {}); // an explicit choice wins over the environment
    return SetDevice(hostFolder);
}

LPCWSTR CeStoreDeviceError(void)
{
    EnsureLoaded();
    return g_store.problem.c_str();
}

LPCWSTR CeStoreDeviceFolder(void)
{
    EnsureLoaded();
    return g_store.device.c_str();
}

LPCWSTR CeStoreImageRoot(void)
{
    EnsureLoaded();
    return g_store.image.c_str();
}

bool StoreNormalise(LPCWSTR devicePath, std::wstring &device, bool allowWildcards)
{
    if (!devicePath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    switch (StoreCheckPath(devicePath, allowWildcards, device)) {
    case PathGood:
        return true;
    case PathTooLong:
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    default:
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
}

bool StoreMap(LPCWSTR devicePath, std::wstring &host, bool allowWildcards)
{
    std::wstring device;
    if (!StoreNormalise(devicePath, device, allowWildcards))
        return false;
    EnsureLoaded();
    if (g_store.image.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    host = L"\\\\?\\" + g_store.image;
    if (device != L"\\")
        host += device;
    return true;
}

BOOL CeStoreHostPath(LPCWSTR devicePath, LPWSTR host, size_t cchHost)
{
    std::wstring mapped;
    if (!StoreMap(devicePath, mapped))
        return FALSE;
    if (FAILED(StringCchCopyW(host, cchHost, mapped.c_str()))) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    return TRUE;
}

BOOL CeStoreDevicePath(LPCWSTR hostPath, LPWSTR device, size_t cchDevice)
{
    EnsureLoaded();
    if (!hostPath || g_store.image.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    std::wstring host(hostPath);
    if (host.compare(0, 4, L"\\\\?\\") == 0)
        host.erase(0, 4);
    for (wchar_t &c : host)
        if (c == L'/')
            c = L'\\';
    const std::wstring &root = g_store.image;
    if (host.size() < root.size() || CompareStringOrdinal(host.c_str(), (int)root.size(), root.c_str(),
                                                         (int)root.size(), TRUE) != CSTR_EQUAL ||
        (host.size() > root.size() && host[root.size()] != L'\\')) {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    std::wstring rest = host.substr(root.size());
    if (rest.empty())
        rest = L"\\";
    std::wstring normal;
    if (!StoreNormalise(rest.c_str(), normal))
        return FALSE;
    if (FAILED(StringCchCopyW(device, cchDevice, normal.c_str()))) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    return TRUE;
}

DWORD CeStoreRomFlags(LPCWSTR devicePath)
{
    std::wstring device;
    if (!StoreNormalise(devicePath, device))
        return 0;
    EnsureLoaded();
    return StoreRomFlagsOf(g_store.rom, StoreUpper(device));
}

bool StoreIsCardRoot(const std::wstring &device)
{
    return StoreUpper(device) == kCardRoot;
}

bool StoreIsOnCard(const std::wstring &device)
{
    std::wstring u = StoreUpper(device);
    return u == kCardRoot || StoreIsBelow(u, kCardRoot);
}

bool StoreRomBelow(const std::wstring &device)
{
    EnsureLoaded();
    return StoreRomBelowOf(g_store.rom, StoreUpper(device));
}

ULONGLONG StoreCapacity(LPCWSTR section)
{
    EnsureLoaded();
    return wcscmp(section, L"Card") == 0 ? g_store.cardCapacity : g_store.storeCapacity;
}

namespace {

bool SameText(const std::wstring &a, size_t n, const std::wstring &b)
{
    return a.size() >= n && b.size() >= n &&
           CompareStringOrdinal(a.c_str(), (int)n, b.c_str(), (int)n, TRUE) == CSTR_EQUAL;
}

// How an open host handle differs from the image's entry of a device path.
enum EntryMatch { EntryItself, EntryOther, EntryFolderOther };

// With links, also a reparse point or a second name (which needs a handle that may read attributes).
EntryMatch MatchEntry(HANDLE h, const std::wstring &device, bool links)
{
    std::wstring final;
    FILE_ATTRIBUTE_TAG_INFO tag = {};
    FILE_STANDARD_INFO standard = {};
    // The image's own name is short: its drive serves for the deep names the host gives without.
    std::wstring volume = g_store.imageFinal.substr(0, g_store.imageFinal.find(L'\\', 4));
    if (!HandleFinalPath(h, final, volume) ||
        (links && (!GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag) ||
                   !GetFileInformationByHandleEx(h, FileStandardInfo, &standard, sizeof standard))))
        return EntryFolderOther;
    std::wstring expected = g_store.imageFinal + (device == L"\\" ? L"" : device);
    size_t folder = expected.rfind(L'\\');
    if (!SameText(final, folder + 1, expected) || final.find(L'\\', folder + 1) != std::wstring::npos)
        return EntryFolderOther;
    // A reparse point, or a file with a second name elsewhere (a hard link), leads out.
    bool link = (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) || (!standard.Directory && standard.NumberOfLinks > 1);
    return final.size() == expected.size() && SameText(final, final.size(), expected) && !link ? EntryItself
                                                                                              : EntryOther;
}

} // namespace

bool StoreHandleIsEntry(HANDLE h, const std::wstring &device)
{
    return MatchEntry(h, device, false) == EntryItself;
}

bool StoreConfine(const std::wstring &device, bool creating)
{
    EnsureLoaded();
    if (g_store.image.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    // From the entry up to the deepest part that exists: that part must be the image's entry of
    // exactly these names. The host would also take short names and follow links.
    std::wstring part = device;
    for (;;) {
        HANDLE h = OpenForQuestions(L"\\\\?\\" + g_store.image + (part == L"\\" ? L"" : part));
        if (h != INVALID_HANDLE_VALUE) {
            EntryMatch match = MatchEntry(h, part, true);
            CloseHandle(h);
            if (match == EntryItself)
                return true;
            SetLastError(part != device || match == EntryFolderOther ? ERROR_PATH_NOT_FOUND
                         : creating                                ? ERROR_ACCESS_DENIED
                                                                   : ERROR_FILE_NOT_FOUND);
            return false;
        }
        DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND && error != ERROR_DIRECTORY &&
            error != ERROR_INVALID_NAME)
            return false; // the host cannot say what the path names: nothing is done through it
        if (part == L"\\") {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return false;
        }
        part = StoreFolderOf(part);
    }
}

DWORD StoreDeviceAttributes(const std::wstring &device, DWORD hostAttributes)
{
    // 0x40 and 0x2000 mean other things on the desktop; on the handheld they are ROM marks.
    DWORD attrs = hostAttributes & ~(FILE_ATTRIBUTE_INROM | FILE_ATTRIBUTE_ROMMODULE | FILE_ATTRIBUTE_TEMPORARY);
    attrs = StoreArchiveApply(device, attrs);
    attrs |= CeStoreRomFlags(device.c_str());
    if ((attrs & FILE_ATTRIBUTE_DIRECTORY) && StoreIsCardRoot(device))
        attrs |= FILE_ATTRIBUTE_TEMPORARY;
    return attrs;
}

DWORD CeGetModuleFileNameW(HMODULE module, LPWSTR name, DWORD cchName)
{
    wchar_t host[MAX_PATH * 2];
    DWORD n = ::GetModuleFileNameW(module, host, ARRAYSIZE(host));
    if (n == 0 || n >= ARRAYSIZE(host) || !name || cchName == 0)
        return 0;
    wchar_t device[MAX_PATH];
    LPCWSTR result = CeStoreDevicePath(host, device, ARRAYSIZE(device)) ? device : host;
    // Cut to the buffer as the platform does: the count excludes the terminator.
    if (FAILED(StringCchCopyW(name, cchName, result))) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return cchName;
    }
    return (DWORD)wcslen(name);
}

void StoreReport(const std::wstring &text)
{
    std::wstring line = L"device: " + text + L"\r\n";
    ::OutputDebugStringW(line.c_str());
    std::string bytes = StoreEncodeUtf8(line);
    DWORD written;
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (err && err != INVALID_HANDLE_VALUE)
        WriteFile(err, bytes.data(), (DWORD)bytes.size(), &written, nullptr);
}

bool StoreReadFile(const std::wstring &hostPath, std::string &bytes, size_t limit)
{
    bytes.clear();
    HANDLE h = ::CreateFileW(hostPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_PATH_NOT_FOUND)
            SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    char chunk[65536];
    DWORD got = 0;
    bool good = true;
    for (;;) {
        if (!::ReadFile(h, chunk, sizeof chunk, &got, nullptr)) {
            good = false;
            break;
        }
        if (got == 0)
            break;
        if (bytes.size() + got > limit) {
            SetLastError(ERROR_FILE_TOO_LARGE);
            good = false;
            break;
        }
        bytes.append(chunk, got);
    }
    DWORD error = GetLastError();
    ::CloseHandle(h);
    SetLastError(error);
    return good;
}

std::wstring StoreUpper(const std::wstring &s)
{
    std::wstring u(s);
    if (!u.empty())
        CharUpperBuffW(&u[0], (DWORD)u.size());
    return u;
}
