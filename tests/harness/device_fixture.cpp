// Throw-away devices for tests.
#include "harness.h"

#define CE_HOST_SIDE
#include "ce_store.h"

#include <gtest/gtest.h>
#include <strsafe.h>

#include <cstdio>

namespace {

// Works from the bottom up, because RemoveDirectoryW removes only empty folders. Failures are
// ignored, so an entry that can't be deleted stays behind together with its parents.
void RemoveTree(const std::wstring &path)
{
    WIN32_FIND_DATAW d;
    HANDLE h = FindFirstFileW((path + L"\\*").c_str(), &d);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (!wcscmp(d.cFileName, L".") || !wcscmp(d.cFileName, L".."))
                continue;
            std::wstring child = path + L"\\" + d.cFileName;
            // DeleteFileW refuses read-only files, so the attributes are reset first. The tests
            // below use the attributes in d, read before this change, and still see what kind of
            // entry it is.
            SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (d.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) // a link goes, not what it leads to
                RemoveDirectoryW(child.c_str()) || DeleteFileW(child.c_str());
            else if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(child);
            else
                DeleteFileW(child.c_str());
        } while (FindNextFileW(h, &d));
        // An open search handle would keep the folder from going away, so it is closed before the
        // removal.
        FindClose(h);
    }
    RemoveDirectoryW(path.c_str());
}

void MakeFolders(const std::wstring &host)
{
    // Starting at index 3 skips the root. For C:\T\dev this creates C:\T, and the call after the
    // loop creates C:\T\dev. Folders that already exist just make the call fail, which is ignored.
    for (size_t cut = host.find(L'\\', 3); cut != std::wstring::npos; cut = host.find(L'\\', cut + 1))
        CreateDirectoryW(host.substr(0, cut).c_str(), nullptr);
    CreateDirectoryW(host.c_str(), nullptr);
}

} // namespace

void CreateTestDevice(TestDevice &device)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    static LONG counter;
    wchar_t name[MAX_PATH];
    // GetTempPathW ends its path with a backslash, so the name follows directly. The counter keeps
    // two devices of one process apart even within the same tick.
    StringCchPrintfW(name, ARRAYSIZE(name), L"%lsdev-%lu-%lu-%ld", temp, GetCurrentProcessId(), GetTickCount(),
                     InterlockedIncrement(&counter));
    device.folder = name;
    device.rom.clear();
    MakeFolders(device.folder + L"\\store");
    ASSERT_TRUE(CeStoreSetDevice(device.folder.c_str()));
}

void DestroyTestDevice(TestDevice &device)
{
    // With an empty path RemoveTree would list \*, the root of the current drive. The folder is
    // cleared below, so a second call skips the removal too.
    if (!device.folder.empty())
        RemoveTree(device.folder);
    CeStoreSetDevice(nullptr);
    device.folder.clear();
}

std::wstring HostPathOf(const TestDevice &device, const std::wstring &devicePath)
{
    return device.folder + L"\\store" + (devicePath == L"\\" ? L"" : devicePath);
}

void AddFolder(TestDevice &device, const std::wstring &devicePath)
{
    MakeFolders(HostPathOf(device, devicePath));
}

void AddFile(TestDevice &device, const std::wstring &devicePath, const std::string &content)
{
    std::wstring host = HostPathOf(device, devicePath);
    MakeFolders(host.substr(0, host.rfind(L'\\')));
    FILE *f = _wfopen(host.c_str(), L"wb");
    ASSERT_NE(f, nullptr) << "cannot write the fixture file";
    if (!content.empty())
        fwrite(content.data(), 1, content.size(), f);
    fclose(f);
}

void AddRom(TestDevice &device, const std::wstring &devicePath, bool module)
{
    // Only collects the line in memory; the list reaches the disk in CommitRom.
    device.rom += (module ? L"module " : L"file ") + devicePath + L"\n";
}

void CommitRom(TestDevice &device)
{
    FILE *f = _wfopen((device.folder + L"\\rom.txt").c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    // The first call measures and the second converts. The explicit length keeps a terminator out
    // of the file, and an empty list gives n = 0 and an empty file.
    int n = WideCharToMultiByte(CP_UTF8, 0, device.rom.c_str(), (int)device.rom.size(), nullptr, 0, nullptr, nullptr);
    std::string bytes(n, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, device.rom.c_str(), (int)device.rom.size(), &bytes[0], n, nullptr, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    ASSERT_TRUE(CeStoreSetDevice(device.folder.c_str()));
}

void SetDeviceConfig(TestDevice &device, const wchar_t *section, const wchar_t *key, const wchar_t *value)
{
    WritePrivateProfileStringW(section, key, value, (device.folder + L"\\device.ini").c_str());
    ASSERT_TRUE(CeStoreSetDevice(device.folder.c_str()));
}

void DeleteRegistryTree(const wchar_t *subKey)
{
    RegDeleteTreeW(HKEY_CURRENT_USER, subKey);
}
