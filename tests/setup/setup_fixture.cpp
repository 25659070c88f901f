// Scratch media, a private machine registry and fresh state for the setup tests.
#include "setup_fixture.h"

#include "harness/harness.h"

#include <gtest/gtest.h>
#include <strsafe.h>

// Builds the surroundings a setup test runs in and takes them away again. Files go into a uniquely
// named folder, where WriteMedium lays down the inverted description, the .ini and the licence by
// way of Invert and WriteBytes. PrivateMachineKey redirects HKEY_LOCAL_MACHINE for the whole
// process, so it must exist before RegisterAppManager writes there. FreshSetup resets setup's
// globals and points them at the folder. RemoveFolder and the destructor undo the files and the
// registry.
std::string MakeScratchFolder(const char *tag)
{
    char temp[MAX_PATH], name[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    static LONG counter;
    StringCchPrintfA(name, MAX_PATH, "%s%s-%lu-%lu-%ld", temp, tag, GetCurrentProcessId(), GetTickCount(),
                     InterlockedIncrement(&counter));
    CreateDirectoryA(name, nullptr);
    return name;
}

void RemoveFolder(const std::string &folder)
{
    WIN32_FIND_DATAA d;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &d);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            // Both entries are directories themselves; following them would send the recursion
            // back into this folder or up into its parent.
            if (!strcmp(d.cFileName, ".") || !strcmp(d.cFileName, ".."))
                continue;
            std::string child = folder + "\\" + d.cFileName;
            if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveFolder(child);
            else
                DeleteFileA(child.c_str());
        } while (FindNextFileA(h, &d));
        // The search handle is closed first because an open one can keep the folder from being
        // removed. RemoveDirectoryA takes empty folders only, hence the children go before it.
        FindClose(h);
    }
    RemoveDirectoryA(folder.c_str());
}

void WriteBytes(const std::string &path, const std::string &bytes)
{
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A failed ASSERT returns from this function alone; the caller goes on unless it checks for
    // the failure itself.
    ASSERT_NE(f, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    WriteFile(f, bytes.data(), (DWORD)bytes.size(), &written, nullptr);
    CloseHandle(f);
    ASSERT_EQ(written, bytes.size());
}

std::string ReadBytes(const std::string &path)
{
    std::string out;
    // Sharing for writing lets a file be read while another process still has it open. A file that
    // cannot be opened gives the same empty string as an empty one.
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return out;
    char chunk[4096];
    DWORD got;
    while (ReadFile(f, chunk, sizeof chunk, &got, nullptr) && got)
        out.append(chunk, got);
    CloseHandle(f);
    return out;
}

std::wstring MakeFolderTheCodePageCannotName(const std::string &parent, std::string &ansi)
{
    // The parent is widened byte by byte, which is right for plain ASCII paths.
    std::wstring folder = std::wstring(parent.begin(), parent.end()) + L"\\\x041c\x0435\x0434\x0438\x0430 2";
    char name[MAX_PATH];
    BOOL lost = FALSE;
    // The last argument is set when a letter had to be replaced by the default character. Without
    // such a loss the function leaves before touching `ansi` or the disk.
    if (!WideCharToMultiByte(CP_ACP, 0, folder.c_str(), -1, name, sizeof name, nullptr, &lost) || !lost)
        return L"";
    ansi = name;
    EXPECT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    return folder;
}

std::string Invert(const std::string &text)
{
    std::string out(text);
    // Complementing twice restores the text, so the same function writes and reads the format. For
    // example 'A', 0x41, becomes 0xBE.
    for (auto &c : out)
        c = (char)~(unsigned char)c;
    return out;
}

std::string SampleDescription(const std::string &name, const std::string &license)
{
    return "[Product]\r\nCEAppName=" + name + "\r\nVersion=1.0\r\nProviderName=Halbrook\r\n"
           "ProjectDirectory=C:\\Projects\r\nLicenseAgreement=" + license + "\r\nDefaultFolder=\\Program Files\r\n";
}

void WriteMedium(const std::string &folder, const std::string &description)
{
    WriteBytes(folder + "\\kest.bin", Invert(description));
    WriteBytes(folder + "\\Tarnwick.ini", "[CEAppManager]\r\nVersion=1.0\r\nComponent=Tarnwick\r\n");
    WriteBytes(folder + "\\License.txt", "Terms of use.\r\nSecond line.\r\n");
}

// Process id and counter keep keys of parallel runs and of successive tests apart, so each object
// starts with an empty machine registry.
PrivateMachineKey::PrivateMachineKey()
{
    wchar_t name[128];
    static LONG counter;
    StringCchPrintfW(name, ARRAYSIZE(name), L"Software\\TarnwickTests\\machine-%lu-%ld", GetCurrentProcessId(),
                     InterlockedIncrement(&counter));
    path = name;
    RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    EXPECT_EQ(RegOverridePredefKey(HKEY_LOCAL_MACHINE, key), ERROR_SUCCESS);
}

PrivateMachineKey::~PrivateMachineKey()
{
    // The redirection ends before its key is closed and deleted; otherwise HKEY_LOCAL_MACHINE
    // would still lead to a key that is going away.
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    if (key)
        RegCloseKey(key);
    DeleteRegistryTree(path.c_str());
}

void RegisterAppManager(const char *program)
{
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAPPMGR.EXE",
                              0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The stored size includes the terminator. With null the key exists but has no default value,
    // which is a launch failure of its own.
    if (program)
        RegSetValueExA(key, nullptr, 0, REG_SZ, (const BYTE *)program, (DWORD)strlen(program) + 1);
    RegCloseKey(key);
}

void FreshSetup(const std::string &folder)
{
    // The reset comes first so that the values assigned below are the ones the test starts with.
    ResetSetupState();
    SetupInstance = GetModuleHandleA(nullptr);
    StringCchPrintfA(SetupProgramPath, sizeof SetupProgramPath, "%s\\setup.exe", folder.c_str());
    RapiLibraryName = "RAPI.dll";
    InitCommonControls();
}
