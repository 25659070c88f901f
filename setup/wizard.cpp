// The wizard: Welcome, Software License Agreement, User Information and Setup Complete, run one
// after another by SetupState; Next on User Information hands over to the Application Manager.
#include "setup.h"

namespace {

// Runs the wizard as a state machine over modal dialogs: RunWizard shows the page that SetupState
// names, and the page stores the next state through EndPage before it closes. Next and Back are
// therefore plain state changes, and StateEnd leaves the loop. User Information takes a detour: it
// starts the Application Manager, hides the windows and polls the process by timer until it has
// ended, then goes on to Setup Complete. SetupState must hold the first page before RunWizard is
// called, since StateEnd returns at once.
const char ExitQuestion[] =
    "Setup is not completed. If you quit the Setup program now, the\nprogram will not be installed to your mobile "
    "device.\n\nYou may run the Setup program at a later time to complete the\ninstallation.\n\nDo you really want to "
    "quit the Setup program?";

// EndDialog only marks the dialog for closing, so the handler still runs to its end. The result 1
// keeps a normal end distinct from the -1 that RunWizard takes as a failure to show the page.
void EndPage(HWND dialog, int nextState)
{
    SetupState = nextState;
    EndDialog(dialog, 1);
}

// Answering No changes nothing and leaves the page open. The handlers also come here for IDCANCEL,
// which is how Escape and the close box arrive.
void AskExit(HWND dialog)
{
    if (MessageBoxA(dialog, ExitQuestion, "Exit Setup", MB_YESNO | MB_ICONQUESTION) == IDYES)
        EndPage(dialog, StateEnd);
}

// --- Welcome ------------------------------------------------------------------------------------

BOOL OnWelcomeInit(HWND dialog)
{
    char text[TextBufferBytes];
    // Each field alone can hold 499 characters, so the joined text may outgrow the buffer;
    // StringCchPrintfA then cuts it and still ends it with a zero.
    StringCchPrintfA(text, sizeof text, "%s Setup Program\nVersion %s\n%s", SetupInfo.AppName, SetupInfo.Version,
                     SetupInfo.ProviderName);
    SetDlgItemTextA(dialog, IDC_WELCOME_TEXT1, text);
    static const struct {
        const char *key;
        int control;
    } texts[] = {{"wctitle1=", IDC_WELCOME_TEXT1}, {"wctitle2=", IDC_WELCOME_TEXT2}, {"wctitle3=", IDC_WELCOME_TEXT3},
                 {"wctitle4=", IDC_WELCOME_TEXT4}, {"wctitle5=", IDC_WELCOME_TEXT5}};
    // Runs after the built-in text is set, so that wctitle1 can replace it. A key without a value
    // leaves its control as it was.
    for (const auto &t : texts) {
        char value[250];
        if (GetIniText(value, sizeof value, t.key))
            SetDlgItemTextA(dialog, t.control, value);
    }
    return TRUE;
}

void OnWelcomeCommand(HWND dialog, int id)
{
    if (id == IDC_WELCOME_NEXT)
        EndPage(dialog, StateLicense);
    else if (id == IDC_WELCOME_CANCEL || id == IDCANCEL)
        AskExit(dialog);
}

// --- Software License Agreement -------------------------------------------------------------------

// The licence text whole, as ANSI; nullptr when the file cannot be opened or read.
char *ReadLicense(void)
{
    // LicenseFile carries no folder, so the file is looked for in the current directory.
    HANDLE file = CreateFileA(SetupInfo.LicenseFile, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    char *text = nullptr;
    LARGE_INTEGER size;
    // The limit makes the cast to DWORD exact and keeps want + 1 from wrapping.
    if (GetFileSizeEx(file, &size) && size.QuadPart < 16 * 1024 * 1024) {
        DWORD want = (DWORD)size.QuadPart, got = 0;
        // The extra zeroed byte ends the text. An empty file gives an empty string, not nullptr,
        // so its page is still shown.
        text = (char *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, want + 1);
        if (text && (!ReadFile(file, text, want, &got, nullptr) || got != want)) {
            HeapFree(GetProcessHeap(), 0, text);
            text = nullptr;
        }
    }
    CloseHandle(file);
    return text;
}

BOOL OnLicenseInit(HWND dialog)
{
    // Without a readable licence the page ends during its own initialisation, before it appears,
    // and the wizard moves on to User Information.
    char *license = SetupInfo.LicenseFile[0] ? ReadLicense() : nullptr;
    if (!license) {
        EndPage(dialog, StateUserInfo);
        return TRUE;
    }
    SendDlgItemMessageA(dialog, IDC_LICENSE_TEXT, EM_LIMITTEXT, 0, 0);
    SetDlgItemTextA(dialog, IDC_LICENSE_TEXT, license);
    // The edit control holds its own copy of the text by now, so the buffer from ReadLicense can
    // go.
    HeapFree(GetProcessHeap(), 0, license);
    char text[TextBufferBytes];
    StringCchPrintfA(text, sizeof text,
                     "Do you accept all the terms of the preceding License Agreement? If you choose No, Setup will "
                     "close. To install %s, you must accept this agreement.",
                     SetupInfo.AppName);
    SetDlgItemTextA(dialog, IDC_LICENSE_QUESTION, text);
    // The agreement is read from its top, with the caret there for PAGE DOWN, not selected whole.
    HWND edit = GetDlgItem(dialog, IDC_LICENSE_TEXT);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, 0);
    // FALSE keeps the focus set above; after TRUE the dialog manager would set it itself.
    return FALSE;
}

void OnLicenseCommand(HWND dialog, int id)
{
    if (id == IDC_LICENSE_YES)
        EndPage(dialog, StateUserInfo);
    else if (id == IDC_LICENSE_BACK)
        EndPage(dialog, StateWelcome);
    else if (id == IDC_LICENSE_NO || id == IDCANCEL)
        AskExit(dialog);
}

// --- User Information -------------------------------------------------------------------------

bool IsFilled(HWND dialog, int control)
{
    // A field of spaces alone counts as empty. Only the first 255 characters are looked at.
    char text[256];
    GetDlgItemTextA(dialog, control, text, sizeof text);
    for (const char *p = text; *p; ++p)
        if (*p != ' ')
            return true;
    return false;
}

// Picks the value by its position in the enumeration, not by its name. When there is no such
// value, or its data exceeds 256 bytes, the control stays untouched.
void SetFromValue(HWND dialog, HKEY key, DWORD index, int control)
{
    char name[256], data[257] = {};
    DWORD nameLength = 256, dataLength = 256, type = 0;
    if (RegEnumValueA(key, index, name, &nameLength, nullptr, &type, (BYTE *)data, &dataLength) != ERROR_SUCCESS)
        return;
    // Registry data may come without a closing zero. The buffer has one byte more than the call is
    // told, so 256 bytes of data still leave data[256] for it.
    data[dataLength < 256 ? dataLength : 256] = 0;
    SetDlgItemTextA(dialog, control, data);
}

BOOL OnUserInfoInit(HWND dialog)
{
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    if (GetVersionExA(&version))
        PrefillUserInfo(dialog, version.dwMajorVersion, version.dwPlatformId);
    // Checking ten times a second lets Next follow typing and prefilled text alike, with no
    // handling of edit notifications.
    SetTimer(dialog, TimerNameCheck, 100, nullptr);
    return TRUE;
}

void OnUserInfoTimer(HWND dialog, UINT id)
{
    if (id == TimerNameCheck) {
        HWND next = GetDlgItem(dialog, IDC_USER_NEXT);
        bool filled = IsFilled(dialog, IDC_USER_NAME) && IsFilled(dialog, IDC_USER_COMPANY);
        bool enabled = IsWindowEnabled(next) != FALSE;
        // Touches the button only when its state has to change, not on every tick.
        if (enabled != filled)
            EnableWindow(next, filled);
    } else if (id == TimerAppManager) {
        DWORD code = 0;
        // While the Application Manager runs, each tick ends here and the page stays hidden.
        if (!GetExitCodeProcess(AppManagerProcess.hProcess, &code) || code == STILL_ACTIVE)
            return;
        KillTimer(dialog, TimerAppManager);
        // Undoes the hiding done at the hand-over, so the background is back before the next page
        // opens.
        ShowWindow(MainWindow, SW_SHOW);
        ShowWindow(dialog, SW_SHOW);
        EndPage(dialog, StateComplete);
    }
}

void OnUserInfoCommand(HWND dialog, int id)
{
    if (id == IDC_USER_NEXT) {
        // A posted command must not get round the disabled button.
        if (!IsWindowEnabled(GetDlgItem(dialog, IDC_USER_NEXT)))
            return;
        // A failed launch ends the wizard without the Setup Complete page.
        if (!LaunchAppManager(dialog)) {
            EndPage(dialog, StateEnd);
            return;
        }
        if (MainWindow)
            ShowWindow(MainWindow, SW_HIDE);
        ShowWindow(dialog, SW_HIDE);
        // Polling leaves the message loop running, where a blocking wait for the process would
        // stop it.
        SetTimer(dialog, TimerAppManager, 500, nullptr);
    } else if (id == IDC_USER_BACK) {
        EndPage(dialog, StateLicense);
    } else if (id == IDC_USER_CANCEL || id == IDCANCEL) {
        AskExit(dialog);
    }
}

// --- Setup Complete -------------------------------------------------------------------------------

BOOL OnCompleteInit(HWND dialog)
{
    char text[TextBufferBytes];
    if (DeviceNotConnected)
        StringCchPrintfA(text, sizeof text,
                         "Setup has finished lauching Windows CE Application Manager to install %s to your mobile "
                         "device.\n\nBecause your mobile device is not connected to the PC properly, all files will "
                         "be transferred to your mobile device the next time you connect.",
                         SetupInfo.AppName);
    else
        StringCchPrintfA(text, sizeof text,
                         "Setup has finished lauching Windows CE Application Manager to install %s to your mobile "
                         "device.",
                         SetupInfo.AppName);
    SetDlgItemTextA(dialog, IDC_COMPLETE_TEXT1, text);
    char value[250];
    // A value from setup.ini replaces whichever text was chosen above, including the note about
    // the unconnected device.
    if (GetIniText(value, sizeof value, "fntitle1="))
        SetDlgItemTextA(dialog, IDC_COMPLETE_TEXT1, value);
    if (GetIniText(value, sizeof value, "fntitle2="))
        SetDlgItemTextA(dialog, IDC_COMPLETE_TEXT2, value);
    return TRUE;
}

} // namespace

// Covers major version 4 only, where Windows 95, 98 and Me differ from NT 4.0 in key and value
// positions: for NT, values 2 and 3 are read. Other versions, such as Windows 2000 with major
// version 5, leave subKey null and the fields unfilled.
void PrefillUserInfo(HWND dialog, DWORD majorVersion, DWORD platformId)
{
    const char *subKey = nullptr;
    DWORD nameIndex = 0, companyIndex = 0;
    if (majorVersion == 4 && platformId == VER_PLATFORM_WIN32_WINDOWS) {
        subKey = "SOFTWARE\\MICROSOFT\\Windows\\CurrentVersion\\";
        nameIndex = 4;
        companyIndex = 5;
    } else if (majorVersion == 4 && platformId == VER_PLATFORM_WIN32_NT) {
        subKey = "SOFTWARE\\MICROSOFT\\Windows NT\\CurrentVersion\\";
        nameIndex = 2;
        companyIndex = 3;
    }
    HKEY key;
    if (!subKey || RegOpenKeyExA(HKEY_LOCAL_MACHINE, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    SetFromValue(dialog, key, nameIndex, IDC_USER_NAME);
    SetFromValue(dialog, key, companyIndex, IDC_USER_COMPANY);
    RegCloseKey(key);
}

INT_PTR CALLBACK WelcomePageProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        // The handler's answer goes back to the dialog manager, which sets the initial focus
        // itself on TRUE.
        return OnWelcomeInit(dialog);
    case WM_COMMAND:
        OnWelcomeCommand(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK LicensePageProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        return OnLicenseInit(dialog);
    case WM_COMMAND:
        OnLicenseCommand(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK UserInfoPageProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        return OnUserInfoInit(dialog);
    case WM_TIMER:
        OnUserInfoTimer(dialog, (UINT)wParam);
        return TRUE;
    case WM_COMMAND:
        OnUserInfoCommand(dialog, LOWORD(wParam));
        return TRUE;
    // Stops both timers however the page ends; killing one that was never set or is already
    // stopped does no harm.
    case WM_DESTROY:
        KillTimer(dialog, TimerNameCheck);
        KillTimer(dialog, TimerAppManager);
        return FALSE;
    }
    return FALSE;
}

INT_PTR CALLBACK CompletePageProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        return OnCompleteInit(dialog);
    case WM_COMMAND:
        // Finish is the one command that closes this page; Escape and the close box send IDCANCEL,
        // which is ignored.
        if (LOWORD(wParam) == IDC_COMPLETE_FINISH)
            EndPage(dialog, StateEnd);
        return TRUE;
    }
    return FALSE;
}

// DialogBoxParamA returns only after the page has closed, and by then the page has stored the next
// state. A page that closed without doing so would be shown again.
void RunWizard(HWND owner)
{
    while (SetupState != StateEnd) {
        int page;
        DLGPROC proc;
        switch (SetupState) {
        case StateWelcome: page = IDD_WELCOME; proc = WelcomePageProc; break;
        case StateLicense: page = IDD_LICENSE; proc = LicensePageProc; break;
        case StateUserInfo: page = IDD_USERINFO; proc = UserInfoPageProc; break;
        case StateComplete: page = IDD_COMPLETE; proc = CompletePageProc; break;
        // An unknown state has no page or procedure to show, so it ends the wizard.
        default: SetupState = StateEnd; return;
        }
        if (DialogBoxParamA(SetupInstance, MAKEINTRESOURCEA(page), owner, proc, 0) == -1)
            SetupState = StateEnd; // a page that cannot be shown ends the wizard instead of looping
    }
}
