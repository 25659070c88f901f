// The device image: which host folder is the object store, the path mapping in both
// directions, the ROM list and the capacities the device configures.
#include "store_internal.h"

#include <strsafe.h>

#include <map>
#include <mutex>
#include <vector>

namespace {

// Process-wide state of the store: set once (or by a test between tests), then only read.
struct StoreState {
    std::wstring device;   // host folder of the device
    std::wstring image;    // host folder of "\" (device\store)
    std::map<std::wstring, DWORD> rom; // upper-cased device path -> ROM flags
    bool loaded = false;
};
StoreState g_store;
std::once_flag g_envOnce;

const wchar_t kCardRoot[] = L"\\STORAGE CARD";

std::wstring StripTrailingSlashes(std::wstring p)
{
    while (p.size() > 3 && (p.back() == L'\\' || p.back() == L'/'))
        p.pop_back();
    return p;
}

// Reads "rom.txt": one entry per line, "module <path>" or "file <path>"; '#' starts a comment.
void LoadRomList(const std::wstring &folder)
{
    g_store.rom.clear();
    std::vector<std::wstring> lines;
    StoreReadLines(folder + L"\\rom.txt", lines);
    for (const std::wstring &line : lines) {
        if (line.empty() || line[0] == L'#')
            continue;
        size_t blank = line.find(L' ');
        if (blank == std::wstring::npos)
            continue;
        std::wstring kind = line.substr(0, blank), path = line.substr(blank + 1);
        std::wstring normal;
        DWORD flags = FILE_ATTRIBUTE_INROM;
        if (kind == L"module")
            flags |= FILE_ATTRIBUTE_ROMMODULE;
        else if (kind != L"file")
            continue;
        if (StoreNormalise(path.c_str(), normal))
            g_store.rom[StoreUpper(normal)] = flags;
    }
}

BOOL SetDevice(LPCWSTR hostFolder);

void LoadFromEnvironment()
{
    wchar_t folder[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(L"CE_DEVICE_DIR", folder, MAX_PATH);
    if (n > 0 && n < MAX_PATH)
        SetDevice(folder);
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
    if (!hostFolder || !*hostFolder)
        return FALSE;
    std::wstring folder = StripTrailingSlashes(hostFolder);
    if (folder.compare(0, 4, L"\\\\?\\") == 0)
        folder.erase(0, 4);
    std::wstring image = folder + L"\\store";
    DWORD attrs = ::GetFileAttributesW(image.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES || !(attrs & FILE_ATTRIBUTE_DIRECTORY))
        return FALSE;
    g_store.device = folder;
    g_store.image = image;
    LoadRomList(folder);
    StoreArchiveLoad(folder);
    return TRUE;
}

} // namespace

BOOL CeStoreSetDevice(LPCWSTR hostFolder)
{
    std::call_once(g_envOnce, [] {}); // an explicit choice wins over the environment
    return SetDevice(hostFolder);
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
    size_t len = 0;
    if (FAILED(StringCchLengthW(devicePath, MAX_PATH, &len))) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    // Absolute device paths only: no drive letters, no "\\host\share", no relative names.
    if (len == 0 || devicePath[0] != L'\\' || (len > 1 && devicePath[1] == L'\\')) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    std::wstring path(devicePath, len);
    if (path.size() > 1 && path.back() == L'\\')
        path.pop_back();
    // Walk the components: none empty, none "." or "..", no characters a name cannot hold.
    size_t start = 1;
    while (start <= path.size() && path.size() > 1) {
        size_t end = path.find(L'\\', start);
        if (end == std::wstring::npos)
            end = path.size();
        std::wstring part = path.substr(start, end - start);
        bool last = end == path.size();
        if (part.empty() || part == L"." || part == L"..") {
            SetLastError(ERROR_INVALID_NAME);
            return false;
        }
        for (wchar_t c : part) {
            bool wild = c == L'*' || c == L'?';
            if (c < 32 || c == L':' || c == L'/' || c == L'<' || c == L'>' || c == L'"' || c == L'|' ||
                (wild && !(allowWildcards && last))) {
                SetLastError(ERROR_INVALID_NAME);
                return false;
            }
        }
        start = end + 1;
    }
    device = path;
    return true;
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
    auto it = g_store.rom.find(StoreUpper(device));
    return it == g_store.rom.end() ? 0 : it->second;
}

bool StoreIsCardRoot(const std::wstring &device)
{
    return StoreUpper(device) == kCardRoot;
}

bool StoreIsOnCard(const std::wstring &device)
{
    std::wstring u = StoreUpper(device);
    size_t n = wcslen(kCardRoot);
    return u.compare(0, n, kCardRoot) == 0 && (u.size() == n || u[n] == L'\\');
}

bool StoreRomBelow(const std::wstring &device)
{
    EnsureLoaded();
    std::wstring prefix = StoreUpper(device);
    if (prefix != L"\\")
        prefix += L'\\';
    auto it = g_store.rom.lower_bound(prefix);
    return it != g_store.rom.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

ULONGLONG StoreCapacity(LPCWSTR section)
{
    EnsureLoaded();
    if (g_store.device.empty())
        return 0;
    std::wstring ini = g_store.device + L"\\device.ini";
    wchar_t text[32] = L"";
    GetPrivateProfileStringW(section, L"Capacity", L"", text, ARRAYSIZE(text), ini.c_str());
    return wcstoull(text, nullptr, 10);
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

bool StoreReadLines(const std::wstring &hostPath, std::vector<std::wstring> &lines)
{
    lines.clear();
    HANDLE h = ::CreateFileW(hostPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    std::string bytes;
    char chunk[4096];
    DWORD got = 0;
    while (::ReadFile(h, chunk, sizeof chunk, &got, nullptr) && got > 0)
        bytes.append(chunk, got);
    ::CloseHandle(h);
    int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), (int)bytes.size(), nullptr, 0);
    std::wstring text(n, L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, bytes.data(), (int)bytes.size(), &text[0], n);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find(L'\n', pos);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        lines.push_back(line);
        pos = end + 1;
    }
    return true;
}

std::wstring StoreUpper(const std::wstring &s)
{
    std::wstring u(s);
    if (!u.empty())
        CharUpperBuffW(&u[0], (DWORD)u.size());
    return u;
}
