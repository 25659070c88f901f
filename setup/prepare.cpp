// The preparation dialog: setup's own files, the device services, the device probe; and the
// start of the Application Manager on the product's .ini file.
#include "setup.h"

namespace {

const char AppPathsSubKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAPPMGR.EXE";

const char MissingIniText[] = "Missing configuration file\nSetup terminate...";
const char FolderErrorCaption[] = "Setup folder";
const char FolderErrorText[] =
    "Setup cannot use the folder it was started from:\n%s\n\nIts name holds letters that Setup cannot read. Copy "
    "the setup files to a folder with a plain name, for example C:\\Setup, and run Setup again.";

typedef HRESULT(WINAPI *CeRapiInitProc)(void);

void SetProgress(HWND dialog, int position)
{
    HWND bar = GetDlgItem(dialog, IDC_PREPARE_PROGRESS);
    SendMessageA(bar, PBM_SETPOS, position, 0);
    UpdateWindow(bar); // the pauses below do not pump messages
}

void Stop(HWND dialog, const char *text, const char *caption)
{
    if (SplashWindow)
        ShowWindow(SplashWindow, SW_HIDE);
    MessageBoxA(dialog, text, caption, MB_OK | MB_ICONERROR);
    SetupState = StateEnd;
    EndDialog(dialog, 1);
}

void ShowSystemError(HWND owner, DWORD code, const char *caption)
{
    char text[TextBufferBytes];
    if (!FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text, nullptr))
        StringCchPrintfA(text, sizeof text, "Error %lu", code);
    MessageBoxA(owner, text, caption, MB_OK | MB_ICONINFORMATION);
}

// The folder of setup's program file, with its last backslash; empty when there is none.
void GetSetupFolder(char (&folder)[sizeof SetupProgramPath])
{
    StringCchCopyA(folder, sizeof folder, SetupProgramPath);
    char *slash = strrchr(folder, '\\');
    if (slash)
        slash[1] = 0;
    else
        folder[0] = 0;
}

// The folder of setup's program file becomes the current directory. A folder whose name holds
// letters that the ANSI code page lacks is named with "?" in their place and cannot be entered.
BOOL EnterSetupFolder(void)
{
    char folder[sizeof SetupProgramPath];
    GetSetupFolder(folder);
    return folder[0] && SetCurrentDirectoryA(folder);
}

// Whether the product's Application Manager file, its name followed by ".ini", is in the current
// directory.
BOOL ProductIniPresent(void)
{
    char productIni[sizeof SetupInfo.AppName + 8];
    StringCchPrintfA(productIni, sizeof productIni, "%s.ini", SetupInfo.AppName);
    return GetFileAttributesA(productIni) != INVALID_FILE_ATTRIBUTES;
}

// The message for a folder that cannot be entered, naming it as setup sees it.
struct FolderError {
    char text[TextBufferBytes + sizeof SetupProgramPath];
};
FolderError FolderErrorFor(const char *folder)
{
    FolderError error;
    StringCchPrintfA(error.text, sizeof error.text, FolderErrorText, folder);
    return error;
}

BOOL OnInitDialog(HWND dialog, HWND, LPARAM)
{
    if (SplashShown) {
        RECT r;
        GetWindowRect(dialog, &r);
        int w = r.right - r.left, h = r.bottom - r.top;
        SetWindowPos(dialog, nullptr, GetSystemMetrics(SM_CXSCREEN) - w - 10, GetSystemMetrics(SM_CYSCREEN) - h - 10, 0,
                     0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SendDlgItemMessageA(dialog, IDC_PREPARE_PROGRESS, PBM_SETRANGE, 0, MAKELPARAM(0, 10));
    SendDlgItemMessageA(dialog, IDC_PREPARE_PROGRESS, PBM_SETPOS, 0, 0);
    SetTimer(dialog, TimerPrepare, 500, nullptr);

    // From here on every file of the medium is looked up in setup's own folder; the check waits
    // for the timer, so that its message comes with the dialog on the screen.
    SetupFolderEntered = EnterSetupFolder();
    return TRUE;
}

void OnTimer(HWND dialog, UINT id)
{
    if (id != TimerPrepare)
        return;
    KillTimer(dialog, TimerPrepare);

    if (!SetupFolderEntered) {
        char folder[sizeof SetupProgramPath];
        GetSetupFolder(folder);
        Stop(dialog, FolderErrorFor(folder[0] ? folder : SetupProgramPath).text, FolderErrorCaption);
        return;
    }
    if (GetFileAttributesA("kest.bin") == INVALID_FILE_ATTRIBUTES || !LoadSetupInfo()) {
        Stop(dialog, "Missing setup binary file\nSetup terminates...", "System file missing");
        return;
    }
    char title[100];
    if (IniPresent && GetIniValue(title, sizeof title, "bgtitle=") && title[0])
        StringCchCopyA(TitleText, sizeof TitleText, title);
    else
        StringCchPrintfA(TitleText, sizeof TitleText, "%s Setup", SetupInfo.AppName);

    SetProgress(dialog, 2);
    Sleep(100);
    SetProgress(dialog, 3);
    Sleep(100);

    if (!ProductIniPresent()) {
        Stop(dialog, MissingIniText, "System file missing");
        return;
    }

    Sleep(100);
    SetProgress(dialog, 4);
    Sleep(100);
    SetProgress(dialog, 5);
    Sleep(100);
    SetProgress(dialog, 6);

    if (AppPathsKey) {
        RegCloseKey(AppPathsKey);
        AppPathsKey = nullptr;
    }
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, AppPathsSubKey, 0, KEY_READ, &AppPathsKey) != ERROR_SUCCESS) {
        AppPathsKey = nullptr;
        Stop(dialog, "Please install the Windows CE Serevices\nfirst, then try Setup again.", "No Windows CE Services");
        return;
    }

    SetProgress(dialog, 8);
    InterlockedExchange(&DeviceConnected, 0);
    HANDLE probe = CreateThread(nullptr, 0, RapiProbeThread, nullptr, 0, nullptr);
    if (probe)
        WaitForSingleObject(probe, 500);
    if (!InterlockedCompareExchange(&DeviceConnected, 0, 0)) {
        DeviceNotConnected = TRUE;
        int answer = MessageBoxA(dialog,
                                 "Your mobile device is not connected to the PC properly.\nYou can exit Setup program "
                                 "to check your connection,\nor you can continue your installation. Files will be "
                                 "transferred to your mobile device the next time you connect.\nDo you want to "
                                 "continue?",
                                 "No connection found", MB_YESNO | MB_ICONWARNING);
        if (answer != IDYES) {
            if (probe)
                CloseHandle(probe);
            SetupState = StateEnd;
            EndDialog(dialog, 1);
            return;
        }
    }
    if (probe)
        CloseHandle(probe);

    SetProgress(dialog, 10);
    Sleep(500);
    EndDialog(dialog, 1);
}

} // namespace

INT_PTR CALLBACK PrepareDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        return OnInitDialog(dialog, (HWND)wParam, lParam);
    case WM_TIMER:
        OnTimer(dialog, (UINT)wParam);
        return TRUE;
    }
    return FALSE;
}

// A desktop without the device services has no remote API library: that is no connection.
DWORD WINAPI RapiProbeThread(LPVOID)
{
    HMODULE rapi = LoadLibraryA(RapiLibraryName);
    if (!rapi)
        return 0;
    CeRapiInitProc init = (CeRapiInitProc)(void *)GetProcAddress(rapi, "CeRapiInit");
    if (init && init() == 0)
        InterlockedExchange(&DeviceConnected, 1);
    FreeLibrary(rapi);
    return 0;
}

void BuildAppManagerCommandLine(char *commandLine, size_t size, const char *program, const char *folder,
                                const char *appName)
{
    size_t length = strlen(folder);
    const char *separator = length && folder[length - 1] == '\\' ? "" : "\\";
    StringCchPrintfA(commandLine, size, "\"%s\" \"%s%s%s.ini\"", program, folder, separator, appName);
}

BOOL LaunchAppManager(HWND dialog)
{
    char program[TextBufferBytes] = {};
    DWORD type = 0, bytes = sizeof program;
    LONG status = AppPathsKey ? RegQueryValueExA(AppPathsKey, nullptr, nullptr, &type, (BYTE *)program, &bytes)
                              : ERROR_INVALID_HANDLE;
    if (status == ERROR_SUCCESS && type != REG_SZ && type != REG_EXPAND_SZ)
        status = ERROR_DATATYPE_MISMATCH;
    // The data need not carry its own terminator; one that fills the buffer without it is a
    // longer path, which must not be started cut.
    if (status == ERROR_SUCCESS && bytes >= sizeof program && program[sizeof program - 1])
        status = ERROR_MORE_DATA;
    if (status != ERROR_SUCCESS) {
        ShowSystemError(dialog, (DWORD)status, "RegQueryValueEx");
        return FALSE;
    }
    if (bytes < sizeof program)
        program[bytes] = 0;

    char folder[MAX_PATH + 1] = {};
    DWORD length = GetCurrentDirectoryA(MAX_PATH, folder);
    if (!length || length >= MAX_PATH) {
        ShowSystemError(dialog, length ? ERROR_FILENAME_EXCED_RANGE : GetLastError(), "CreateProcess");
        return FALSE;
    }

    // The Application Manager is given the .ini by its full path: the folder must be reachable
    // by that name, which it is not when its name came back with "?" for letters the ANSI code
    // page lacks, and the .ini must be there.
    if (!SetCurrentDirectoryA(folder)) {
        MessageBoxA(dialog, FolderErrorFor(folder).text, FolderErrorCaption, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    if (!ProductIniPresent()) {
        MessageBoxA(dialog, MissingIniText, "System file missing", MB_OK | MB_ICONERROR);
        return FALSE;
    }

    // Room for both quoted paths in full: nothing of the command line is ever cut.
    char commandLine[2048];
    BuildAppManagerCommandLine(commandLine, sizeof commandLine, program, folder, SetupInfo.AppName);

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    if (AppManagerProcess.hProcess)
        CloseHandle(AppManagerProcess.hProcess);
    if (AppManagerProcess.hThread)
        CloseHandle(AppManagerProcess.hThread);
    ZeroMemory(&AppManagerProcess, sizeof AppManagerProcess);
    if (!CreateProcessA(nullptr, commandLine, nullptr, nullptr, TRUE, CREATE_DEFAULT_ERROR_MODE, nullptr, nullptr,
                        &startup, &AppManagerProcess)) {
        ShowSystemError(dialog, GetLastError(), "CreateProcess");
        return FALSE;
    }
    // Only the process is waited for.
    CloseHandle(AppManagerProcess.hThread);
    AppManagerProcess.hThread = nullptr;
    return TRUE;
}
