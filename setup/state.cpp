// setup's process-wide state, in one place.
#include "setup.h"

// Defines the globals that the other files share and returns them to their starting values.
// ResetSetupState repeats the defaults written here, so a changed default belongs in both places;
// the instance, program path and library name are left as they are.
HINSTANCE SetupInstance;
char SetupProgramPath[1000];
const char *RapiLibraryName = "RAPI.dll";

char *IniText;
BOOL IniPresent;
SetupInfoFields SetupInfo;
char TitleText[TextBufferBytes];

HWND MainWindow;
COLORREF TopColor = RGB(0, 0, 255), BottomColor = RGB(0, 0, 0);
HWND SplashWindow;
HBITMAP SplashBitmap;
int SplashWidth, SplashHeight;
BOOL SplashShown;

int SetupState;

BOOL SetupFolderEntered;
HKEY AppPathsKey;
volatile LONG DeviceConnected;
BOOL DeviceNotConnected;
PROCESS_INFORMATION AppManagerProcess;

void ResetSetupState(void)
{
    FreeIniText();
    IniPresent = FALSE;
    ZeroMemory(&SetupInfo, sizeof SetupInfo);
    TitleText[0] = 0;
    MainWindow = nullptr;
    TopColor = RGB(0, 0, 255);
    BottomColor = RGB(0, 0, 0);
    // The splash handles are only forgotten here, not destroyed, so CloseSplash has to come before
    // a reset.
    SplashWindow = nullptr;
    SplashBitmap = nullptr;
    SplashWidth = SplashHeight = 0;
    SplashShown = FALSE;
    SetupState = StateEnd;
    SetupFolderEntered = FALSE;
    if (AppPathsKey)
        RegCloseKey(AppPathsKey);
    AppPathsKey = nullptr;
    InterlockedExchange(&DeviceConnected, 0);
    DeviceNotConnected = FALSE;
    if (AppManagerProcess.hProcess)
        CloseHandle(AppManagerProcess.hProcess);
    if (AppManagerProcess.hThread)
        CloseHandle(AppManagerProcess.hThread);
    ZeroMemory(&AppManagerProcess, sizeof AppManagerProcess);
}
