// Installing a product's cabinets into the device image (see appmgr_install.h).
#define CE_HOST_SIDE
#include "appmgr_install.h"

#include "ce_store.h"
#include "device_link.h"

#include <setupapi.h>
#include <strsafe.h>

#include <string>
#include <vector>

namespace {

// The caller's callback and its context bundled, so that the helpers can log with printf-style
// formats. A null callback is allowed: the line is formatted and dropped.
struct Logger {
    InstallLog log;
    void *context;
    // Lines name paths of any length: the buffer grows until the whole line fits.
    void operator()(const wchar_t *format, ...) const
    {
        std::vector<wchar_t> line(1024);
        for (;;) {
            // The argument list is started again for each try, because formatting uses it up.
            va_list args;
            va_start(args, format);
            HRESULT hr = StringCchVPrintfW(line.data(), line.size(), format, args);
            va_end(args);
            // Growth ends on success, on any other error, or near the strsafe size limit. In that
            // last case the shortened line is still logged.
            if (hr != STRSAFE_E_INSUFFICIENT_BUFFER || line.size() >= STRSAFE_MAX_CCH / 2)
                break;
            line.resize(line.size() * 2);
        }
        if (log)
            log(line.data(), context);
    }
};

std::wstring Trim(const std::wstring &s)
{
    size_t a = s.find_first_not_of(L" \t"), b = s.find_last_not_of(L" \t");
    // A string of blanks alone gives an empty result; otherwise b is at least a, so the length
    // cannot wrap.
    return a == std::wstring::npos ? L"" : s.substr(a, b - a + 1);
}

std::vector<std::wstring> SplitList(const std::wstring &s)
{
    std::vector<std::wstring> out;
    size_t pos = 0;
    for (;;) {
        size_t comma = s.find(L',', pos);
        std::wstring item = Trim(s.substr(pos, comma == std::wstring::npos ? std::wstring::npos : comma - pos));
        // Empty items are dropped: "a, b,,c" gives a, b and c, and an empty string gives an empty
        // list, which the callers treat as a missing entry.
        if (!item.empty())
            out.push_back(item);
        if (comma == std::wstring::npos)
            return out;
        pos = comma + 1;
    }
}

std::wstring Profile(const std::wstring &ini, const wchar_t *section, const wchar_t *key)
{
    wchar_t value[1024] = {};
    // A missing key and an empty one look the same to the callers, as the default is an empty
    // string.
    GetPrivateProfileStringW(section, key, L"", value, ARRAYSIZE(value), ini.c_str());
    return Trim(value);
}

// A plain name: no folder, no drive, not "." or "..". Component and cabinet names must be.
bool IsPlainName(const std::wstring &name)
{
    return !name.empty() && name != L"." && name != L".." && name.find_first_of(L"\\/:*?\"<>|") == std::wstring::npos;
}

// A relative path inside a cabinet: plain names separated by backslashes.
bool IsRelativePath(const std::wstring &path)
{
    size_t pos = 0;
    for (;;) {
        size_t cut = path.find(L'\\', pos);
        // Each piece must be a plain name. This refuses "a\..\b" for its "..", and a leading,
        // doubled or trailing backslash for the empty piece it makes.
        if (!IsPlainName(path.substr(pos, cut == std::wstring::npos ? std::wstring::npos : cut - pos)))
            return false;
        if (cut == std::wstring::npos)
            return true;
        pos = cut + 1;
    }
}

std::wstring FolderOf(const std::wstring &path)
{
    size_t cut = path.find_last_of(L"\\/");
    // The separator is not part of the result, so callers add a backslash before joining a name.
    return cut == std::wstring::npos ? L"." : path.substr(0, cut);
}

void MakeHostFolders(const std::wstring &path)
{
    // The search starts after a drive prefix such as "C:\". For "C:\a\b" it makes "C:\a", and the
    // last call makes the full path. Results are ignored because a folder may exist already; a
    // real failure shows when a file is written there.
    for (size_t cut = path.find(L'\\', 3); cut != std::wstring::npos; cut = path.find(L'\\', cut + 1))
        CreateDirectoryW(path.substr(0, cut).c_str(), nullptr);
    CreateDirectoryW(path.c_str(), nullptr);
}

void RemoveHostTree(const std::wstring &path)
{
    // Contents go first, since Windows removes only empty folders. When the folder does not exist,
    // both calls just fail, so the caller need not check.
    WIN32_FIND_DATAW d;
    HANDLE h = FindFirstFileW((path + L"\\*").c_str(), &d);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (!wcscmp(d.cFileName, L".") || !wcscmp(d.cFileName, L".."))
                continue;
            std::wstring child = path + L"\\" + d.cFileName;
            if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveHostTree(child);
            else
                DeleteFileW(child.c_str());
        } while (FindNextFileW(h, &d));
        // The search handle must be closed before the folder is removed, as it keeps the folder in
        // use.
        FindClose(h);
    }
    RemoveDirectoryW(path.c_str());
}

// The state shared between ExtractCabinet and its callback. After a successful extraction the
// caller owns the folder and must remove it; after a failed one it is already gone. When several
// names are refused, the last one is kept.
struct Extraction {
    std::wstring folder;             // temporary host folder
    std::vector<std::wstring> names; // relative names extracted
    std::wstring refused;            // a name that would leave the folder
};

// The full path of `path`, whatever its length; empty when it has none.
std::wstring FullPathOf(const wchar_t *path)
{
    // The first call gives the size with the terminator, the second the length without it. A
    // second result that is not smaller than need therefore means the path did not fit.
    DWORD need = GetFullPathNameW(path, 0, nullptr, nullptr);
    if (!need)
        return L"";
    std::wstring full(need, L'\0');
    DWORD got = GetFullPathNameW(path, need, &full[0], nullptr);
    if (!got || got >= need)
        return L"";
    full.resize(got);
    return full;
}

// The profile and cabinet functions take no path of MAX_PATH characters or more: a longer path
// of an existing file is used with its folder in short form (the file keeps its name, which is
// what a kept copy is called). Empty when even that does not fit.
std::wstring UsablePath(const std::wstring &full)
{
    // MAX_PATH counts the terminator, so at most 259 characters pass.
    if (full.size() < MAX_PATH)
        return full;
    size_t cut = full.find_last_of(L'\\');
    if (cut == std::wstring::npos)
        return L"";
    std::wstring folder = full.substr(0, cut);
    DWORD need = GetShortPathNameW(folder.c_str(), nullptr, 0);
    if (!need)
        return L"";
    std::wstring shortFolder(need, L'\0');
    DWORD got = GetShortPathNameW(folder.c_str(), &shortFolder[0], need);
    if (!got || got >= need)
        return L"";
    shortFolder.resize(got);
    // The tail starts with its backslash, so the parts join directly. A folder of 270 characters
    // with a short form of 60 and a name of 12 gives 73. Where a volume has no short names, the
    // result can stay too long and is refused.
    std::wstring usable = shortFolder + full.substr(cut);
    return usable.size() < MAX_PATH ? usable : L"";
}

UINT CALLBACK CabinetCallback(PVOID context, UINT notification, UINT_PTR param1, UINT_PTR)
{
    Extraction *x = (Extraction *)context;
    if (notification == SPFILENOTIFY_FILEINCABINET) {
        FILE_IN_CABINET_INFO_W *info = (FILE_IN_CABINET_INFO_W *)param1;
        std::wstring name = info->NameInCabinet;
        // Slashes become backslashes before the check, so "a/../b" is split into its parts and
        // refused like "a\..\b".
        for (auto &c : name)
            if (c == L'/')
                c = L'\\';
        if (!IsRelativePath(name)) {
            x->refused = info->NameInCabinet;
            return FILEOP_SKIP;
        }
        std::wstring target = x->folder + L"\\" + name;
        if (FAILED(StringCchCopyW(info->FullTargetName, ARRAYSIZE(info->FullTargetName), target.c_str())))
            return FILEOP_SKIP;
        // The file is written after this callback answers FILEOP_DOIT, so its folder must exist by
        // then.
        MakeHostFolders(FolderOf(target));
        x->names.push_back(name);
        return FILEOP_DOIT;
    }
    if (notification == SPFILENOTIFY_NEEDNEWCABINET)
        return ERROR_FILE_NOT_FOUND; // multi-part cabinets are not supported
    return NO_ERROR;
}

// Makes the folders above a device path on the device.
BOOL MakeDeviceFolders(const std::wstring &devicePath)
{
    // The search starts after the leading backslash, and the last component is left out because no
    // backslash follows it. "\Program Files\App\x.exe" makes "\Program Files" and "\Program
    // Files\App".
    for (size_t cut = devicePath.find(L'\\', 1); cut != std::wstring::npos; cut = devicePath.find(L'\\', cut + 1)) {
        std::wstring folder = devicePath.substr(0, cut);
        if (CeGetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES && !CeCreateDirectoryW(folder.c_str(), nullptr))
            return FALSE;
    }
    return TRUE;
}

// Extracts a whole cabinet into a new temporary folder; false (and the folder gone) when it cannot
// be read to its end.
bool ExtractCabinet(const std::wstring &cabinet, Extraction &x, const Logger &log)
{
    wchar_t temp[MAX_PATH], unique[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // Several cabinets can be extracted within one clock tick, so the counter keeps their folder
    // names apart. The temporary path already ends in a backslash.
    static LONG counter;
    StringCchPrintfW(unique, MAX_PATH, L"%lsappmgr-%lu-%lu-%ld", temp, GetCurrentProcessId(), GetTickCount(),
                     InterlockedIncrement(&counter));
    x.folder = unique;
    MakeHostFolders(x.folder);
    if (!SetupIterateCabinetW(cabinet.c_str(), 0, CabinetCallback, &x)) {
        // Read before anything else runs, as logging and removing the folder can change the last
        // error.
        DWORD error = GetLastError(); // a damaged cabinet may leave none
        if (error)
            log(L"Cannot read the cabinet %ls (error %lu).", cabinet.c_str(), error);
        else
            log(L"Cannot read the cabinet %ls: it is damaged.", cabinet.c_str());
        RemoveHostTree(x.folder);
        return false;
    }
    return true;
}

// A cabinet kept for a later connection must be whole: it is read through once now.
bool CheckCabinet(const std::wstring &cabinet, const Logger &log)
{
    // Extraction decompresses the whole cabinet, which is what proves it readable; the files
    // themselves are thrown away. Refused names are not reported here but when the cabinet is
    // installed.
    Extraction x;
    if (!ExtractCabinet(cabinet, x, log))
        return false;
    RemoveHostTree(x.folder);
    return true;
}

bool InstallCabinet(const std::wstring &cabinet, const std::wstring &component, const Logger &log)
{
    Extraction x;
    log(L"Extracting %ls", cabinet.c_str());
    if (!ExtractCabinet(cabinet, x, log))
        return false;
    // A refused name is reported but does not make the installation fail, unlike a file that
    // cannot be copied.
    if (!x.refused.empty())
        log(L"Skipped %ls: its name leaves the installation folder.", x.refused.c_str());
    // One failed file does not stop the others: the loop goes on and the result tells whether all
    // were copied.
    bool all = true;
    for (const auto &name : x.names) {
        std::wstring device = L"\\Program Files\\" + component + L"\\" + name;
        wchar_t host[MAX_PATH * 2];
        if (CeStoreRomFlags(device.c_str())) {
            log(L"Cannot write %ls: it is in ROM.", device.c_str());
            all = false;
            continue;
        }
        // The order matters: the folders are made on the device, then the path is mapped to the
        // host, then the file is copied there, replacing an existing one. The first failure skips
        // the rest.
        if (!MakeDeviceFolders(device) || !CeStoreHostPath(device.c_str(), host, ARRAYSIZE(host)) ||
            !CopyFileW((x.folder + L"\\" + name).c_str(), host, FALSE)) {
            log(L"Cannot copy %ls (error %lu).", device.c_str(), GetLastError());
            all = false;
            continue;
        }
        log(L"Copied %ls", device.c_str());
    }
    RemoveHostTree(x.folder);
    return all;
}

// What ReadProduct takes from the .ini. The ini path is the one from UsablePath, and folder is
// derived from it, so cabinets are looked for beside the .ini.
struct Product {
    std::wstring ini, folder, version;
    std::vector<std::wstring> components;
};

bool ReadProduct(const wchar_t *iniPath, Product &p, const Logger &log)
{
    // The profile functions look for a bare file name in the Windows folder, so the path is made
    // absolute first.
    std::wstring full = FullPathOf(iniPath);
    if (full.empty() || GetFileAttributesW(full.c_str()) == INVALID_FILE_ATTRIBUTES) {
        log(L"Cannot open %ls.", iniPath);
        return false;
    }
    p.ini = UsablePath(full);
    if (p.ini.empty()) {
        log(L"The path of %ls is too long (%lu characters).", full.c_str(), (unsigned long)full.size());
        return false;
    }
    p.folder = FolderOf(p.ini);
    p.version = Profile(p.ini, L"CEAppManager", L"Version");
    p.components = SplitList(Profile(p.ini, L"CEAppManager", L"Component"));
    if (p.components.empty()) {
        log(L"%ls names no component in [CEAppManager].", p.ini.c_str());
        return false;
    }
    // Component names become .ini sections and folder names on the device and in the queue. They
    // are all checked before the first one is installed, so one bad name refuses the product.
    for (const auto &c : p.components)
        if (!IsPlainName(c)) {
            log(L"The component name \"%ls\" is not a plain name.", c.c_str());
            return false;
        }
    return true;
}

// The cabinets of a component, as full paths beside the .ini; empty when one is missing or odd.
std::vector<std::wstring> CabinetsOf(const Product &p, const std::wstring &component, const Logger &log)
{
    // All or nothing: one unusable cabinet gives an empty list, so InstallProduct skips the
    // component instead of installing half of it.
    std::vector<std::wstring> cabinets;
    for (const auto &name : SplitList(Profile(p.ini, component.c_str(), L"CabFiles"))) {
        std::wstring path = p.folder + L"\\" + name;
        if (!IsPlainName(name) || GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
            log(L"The cabinet file %ls of %ls is missing.", name.c_str(), component.c_str());
            return std::vector<std::wstring>();
        }
        // Checked again because a cabinet's name can be longer than that of the .ini, so its path
        // may pass the limit where the other did not.
        std::wstring usable = UsablePath(path);
        if (usable.empty()) {
            log(L"The path of %ls is too long (%lu characters).", path.c_str(), (unsigned long)path.size());
            return std::vector<std::wstring>();
        }
        cabinets.push_back(usable);
    }
    if (cabinets.empty())
        log(L"%ls names no cabinet file.", component.c_str());
    return cabinets;
}

bool CopyHostFile(const std::wstring &from, const std::wstring &to)
{
    return CopyFileW(from.c_str(), to.c_str(), FALSE) != FALSE;
}

} // namespace

InstallResult InstallProduct(const wchar_t *iniPath, InstallLog logFn, void *context)
{
    Logger log{logFn, context};
    Product p;
    if (!ReadProduct(iniPath, p, log))
        return InstallFailed;
    wchar_t device[MAX_PATH];
    if (!FindDeviceFolder(device, MAX_PATH)) {
        log(L"No mobile device is set up on this computer.");
        return InstallFailed;
    }
    bool connected = IsDeviceConnected(device) && CeStoreSetDevice(device);
    // A failed component clears this flag but does not stop the next ones. InstallFailed can
    // therefore be the answer although other components were installed or kept.
    bool ok = true;
    for (const auto &component : p.components) {
        std::wstring description = Profile(p.ini, component.c_str(), L"Description");
        log(L"%ls %ls%ls%ls", component.c_str(), p.version.c_str(), description.empty() ? L"" : L" - ",
            description.c_str());
        std::vector<std::wstring> cabinets = CabinetsOf(p, component, log);
        if (cabinets.empty()) {
            ok = false;
            continue;
        }
        if (connected) {
            // The call stands left of && so that the remaining cabinets are still installed after
            // one has failed.
            for (const auto &cab : cabinets)
                ok = InstallCabinet(cab, component, log) && ok;
            continue;
        }
        bool whole = true;
        // Each cabinet is read even after a damaged one, so the log names every damaged cabinet at
        // once.
        for (const auto &cab : cabinets)
            whole = CheckCabinet(cab, log) && whole;
        if (!whole) {
            log(L"%ls is not kept for the next connection: a cabinet of it is damaged.", component.c_str());
            ok = false;
            continue;
        }
        // Kept beside the device for the next connection: the .ini with only this component.
        std::wstring queue = std::wstring(device) + L"\\pending\\" + component;
        RemoveHostTree(queue);
        MakeHostFolders(queue);
        // The copy is named after the component, like its folder, because DeliverPending builds
        // the path from the folder name alone.
        bool kept = CopyHostFile(p.ini, queue + L"\\" + component + L".ini");
        // The copy would otherwise still list the product's other components, whose cabinets are
        // not in this folder. For a product with A and B, the copy in the folder of A names just
        // A.
        WritePrivateProfileStringW(L"CEAppManager", L"Component", component.c_str(),
                                   (queue + L"\\" + component + L".ini").c_str());
        // The cabinets keep their names, so the CabFiles entry of the copied .ini still finds them
        // beside it.
        for (const auto &cab : cabinets)
            kept = CopyHostFile(cab, queue + cab.substr(cab.find_last_of(L'\\'))) && kept;
        if (kept)
            log(L"The device is not connected: %ls will be installed the next time it connects.", component.c_str());
        else
            log(L"Cannot keep %ls for the next connection (error %lu).", component.c_str(), GetLastError());
        ok = ok && kept;
    }
    if (!ok)
        return InstallFailed;
    return connected ? InstallDone : InstallQueued;
}

int DeliverPending(InstallLog logFn, void *context, int *failed)
{
    Logger log{logFn, context};
    // The count is optional and is set before the early returns, so the caller reads 0 when no
    // device is connected.
    if (failed)
        *failed = 0;
    wchar_t device[MAX_PATH];
    if (!FindDeviceFolder(device, MAX_PATH) || !IsDeviceConnected(device))
        return 0;
    std::wstring pending = std::wstring(device) + L"\\pending";
    // The names are collected before any installation, because installing removes folders from the
    // one being listed.
    std::vector<std::wstring> queued;
    WIN32_FIND_DATAW d;
    HANDLE h = FindFirstFileW((pending + L"\\*").c_str(), &d);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    do {
        if ((d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && wcscmp(d.cFileName, L".") && wcscmp(d.cFileName, L".."))
            queued.push_back(d.cFileName);
    } while (FindNextFileW(h, &d));
    FindClose(h);
    int delivered = 0;
    for (const auto &component : queued) {
        std::wstring folder = pending + L"\\" + component;
        log(L"Installing %ls, kept since the last connection", component.c_str());
        // The kept copy is removed only after a complete installation. Any other result leaves it
        // in place and adds to the failed count.
        if (InstallProduct((folder + L"\\" + component + L".ini").c_str(), logFn, context) == InstallDone) {
            RemoveHostTree(folder);
            ++delivered;
        } else {
            log(L"%ls could not be installed; it is kept for the next connection.", component.c_str());
            if (failed)
                ++*failed;
        }
    }
    // This succeeds only when the folder is empty, so components that failed stay queued.
    RemoveDirectoryW(pending.c_str());
    return delivered;
}
