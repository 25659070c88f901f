// Files written on the host side of the object store, for what the store itself cannot make:
// paths longer than it accepts, and given times.
#define CE_HOST_SIDE
#include "host_files.h"

#include "ce_store.h"

#include <strsafe.h>

namespace {

// The host path of an entry in a device folder: the folder mapped by the store, then the name.
bool HostPathIn(const std::wstring &deviceFolder, const std::wstring &name, std::wstring &path)
{
    wchar_t host[1024];
    if (!CeStoreHostPath(deviceFolder.c_str(), host, ARRAYSIZE(host)))
        return false;
    path = std::wstring(host) + L"\\" + name;
    return true;
}

} // namespace

bool MakeHostFolder(const std::wstring &deviceFolder, const std::wstring &name)
{
    std::wstring path;
    return HostPathIn(deviceFolder, name, path) && CreateDirectoryW(path.c_str(), nullptr);
}

bool RemoveHostFolder(const std::wstring &deviceFolder)
{
    wchar_t host[1024];
    return CeStoreHostPath(deviceFolder.c_str(), host, ARRAYSIZE(host)) && RemoveDirectoryW(host);
}

bool WriteHostFile(const std::wstring &deviceFolder, const std::wstring &name, const std::string &content)
{
    std::wstring path;
    if (!HostPathIn(deviceFolder, name, path))
        return false;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, content.data(), (DWORD)content.size(), &written, nullptr);
    CloseHandle(file);
    return ok && written == content.size();
}

bool SetHostWriteTime(const std::wstring &devicePath, const SYSTEMTIME &when)
{
    wchar_t host[1024];
    FILETIME time;
    if (!CeStoreHostPath(devicePath.c_str(), host, ARRAYSIZE(host)) || !SystemTimeToFileTime(&when, &time))
        return false;
    HANDLE file = CreateFileW(host, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BOOL ok = SetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
    return ok != FALSE;
}
