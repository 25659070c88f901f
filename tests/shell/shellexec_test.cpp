// ShellExecuteEx on device paths: device programs of the image start with their parameters and
// see the same device; documents open with their associated program; shortcuts start their
// targets; what cannot be started is refused.
#include "shell_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ShellExecTest : ::testing::Test {
    TestDevice device;
    // The prefix's classes are shared with tests running beside this one: names of our own.
    std::wstring ext = L".tnwdoc" + std::to_wstring(GetCurrentProcessId());
    std::wstring cls = L"tnwdocfile" + std::to_wstring(GetCurrentProcessId());
    std::vector<HANDLE> started;

    void SetUp() override
    {
        CreateTestDevice(device);
        AddFolder(device, L"\\Windows");
        AddFile(device, L"\\My Documents\\note one.txt", "hello from the device");
        AddFile(device, L"\\My Documents\\memo" + ext, "a memo for the viewer");
        wchar_t bin[MAX_PATH] = L"";
        ASSERT_TRUE(GetEnvironmentVariableW(L"TARNWICK_BIN", bin, MAX_PATH)) << "TARNWICK_BIN names the build's bin";
        // Not the device's CopyFileW: the program comes from the build, outside the image.
        std::wstring viewer = std::wstring(bin) + L"\\device\\pword.exe";
        for (wchar_t &c : viewer)
            if (c == L'/')
                c = L'\\';
        ASSERT_TRUE(CopyFileExW(viewer.c_str(), HostPathOf(device, L"\\Windows\\pword.exe").c_str(), nullptr,
                                nullptr, nullptr, 0));
    }
    void TearDown() override
    {
        for (HANDLE process : started) {
            TerminateProcess(process, 0);
            WaitForSingleObject(process, 5000);
            CloseHandle(process);
        }
        UnregisterType(ext.c_str(), cls.c_str());
        DestroyTestDevice(device);
    }

    BOOL Start(const wchar_t *file, const wchar_t *parameters = nullptr, DWORD size = 60,
               HINSTANCE *result = nullptr)
    {
        SHELLEXECUTEINFO sei = {};
        sei.cbSize = size;
        sei.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
        sei.lpVerb = L"open";
        sei.lpFile = file;
        sei.lpParameters = parameters;
        sei.nShow = SW_SHOWNORMAL;
        BOOL ok = ShellExecuteEx(&sei);
        if (ok && sei.hProcess)
            started.push_back(sei.hProcess);
        if (result)
            *result = sei.hInstApp;
        return ok;
    }

    // The text the viewer shows in the window of that title, once it is up.
    std::wstring ViewerText(const wchar_t *title)
    {
        wchar_t text[256] = L"(no window)";
        WaitUntil([&] {
            HWND window = FindWindowW(nullptr, title);
            HWND edit = window ? GetDlgItem(window, 1) : nullptr;
            DWORD_PTR got = 0; // another process's control: GetWindowText would not ask it
            return edit && SendMessageTimeoutW(edit, WM_GETTEXT, ARRAYSIZE(text), (LPARAM)text, SMTO_ABORTIFHUNG,
                                               1000, &got) && got > 0;
        }, 15000);
        return text;
    }
};

TEST_F(ShellExecTest, ADeviceProgramStartsWithItsParametersOnTheSameDevice)
{
    ASSERT_TRUE(Start(L"\\Windows\\pword.exe", L"\"\\My Documents\\note one.txt\""));
    EXPECT_EQ(L"hello from the device", ViewerText(L"note one.txt"));
}

TEST_F(ShellExecTest, AProgramNamedWithoutAFolderIsFoundInWindows)
{
    ASSERT_TRUE(Start(L"pword", L"\\My Documents\\note one.txt", sizeof(SHELLEXECUTEINFO)));
    EXPECT_EQ(L"hello from the device", ViewerText(L"note one.txt"));
}

TEST_F(ShellExecTest, ADocumentOpensWithItsAssociatedProgram)
{
    std::wstring command = L"\"" + HostPathOf(device, L"\\Windows\\pword.exe") + L"\" \"%1\"";
    RegisterType(ext.c_str(), cls.c_str(), L"Test Document", command.c_str());
    ASSERT_TRUE(Start((L"\\My Documents\\memo" + ext).c_str()));
    EXPECT_EQ(L"a memo for the viewer", ViewerText((L"memo" + ext).c_str()));
}

TEST_F(ShellExecTest, AShortcutStartsItsTarget)
{
    ASSERT_TRUE(SHCreateShortcut(L"\\Windows\\Notes.lnk", L"\"\\Windows\\pword.exe\" \\My Documents\\note one.txt"));
    ASSERT_TRUE(Start(L"\\Windows\\Notes.lnk"));
    EXPECT_EQ(L"hello from the device", ViewerText(L"note one.txt"));
}

TEST_F(ShellExecTest, WhatCannotBeStartedIsRefused)
{
    AddFile(device, L"\\Windows\\Broken.lnk", "99#\\x");
    struct Case {
        const wchar_t *file;
        DWORD size;
        INT_PTR result; // hInstApp, 0 when not looked at
    } cases[] = {
        {L"\\Windows\\nothing.exe", 60, SE_ERR_FNF},
        {L"\\My Documents", 60, SE_ERR_NOASSOC},        // a folder would open the desktop's explorer
        {L"\\..\\..\\outside.exe", 60, SE_ERR_FNF},
        {L"\\Windows\\Broken.lnk", 60, SE_ERR_FNF},
        {L"\\Windows\\pword.exe", 0, 0},                 // no size
        {L"", 60, 0},
    };
    for (const Case &c : cases) {
        HINSTANCE result = nullptr;
        EXPECT_FALSE(Start(c.file, nullptr, c.size, &result)) << c.file;
        if (c.result) {
            EXPECT_EQ(c.result, (INT_PTR)result) << c.file;
        }
    }
    EXPECT_FALSE(ShellExecuteEx(nullptr));
}

} // namespace
