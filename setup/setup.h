// The desktop installer: its process-wide state (defined in state.cpp) and the operations its
// files share. ANSI throughout: every Win32 call is the A form.
#pragma once

#include <windows.h>
#include <windowsx.h>
#include <commctrl.h>
#include <strsafe.h>

#include "resource.h"
#include "setup_files.h"

// Wizard states.
enum { StateEnd = 0, StateWelcome = 1, StateLicense = 2, StateUserInfo = 3, StateComplete = 4 };

// Timers.
enum { TimerStart = 103, TimerPrepare = 103, TimerNameCheck = 102, TimerAppManager = 110 };

// Every text built from a format goes into a buffer of this size; longer texts are cut at its end.
enum { TextBufferBytes = 500 };

// --- Process-wide state ------------------------------------------------------------------------

extern HINSTANCE SetupInstance;
extern char SetupProgramPath[1000];   // setup's own program file; its folder holds the medium
extern const char *RapiLibraryName;   // the device services' remote API library

// setup.ini and kest.bin
extern char *IniText;
extern BOOL IniPresent;
extern SetupInfoFields SetupInfo;
extern char TitleText[TextBufferBytes];

// Background and splash
extern HWND MainWindow;
extern COLORREF TopColor, BottomColor;
extern HWND SplashWindow;
extern HBITMAP SplashBitmap;
extern int SplashWidth, SplashHeight;
extern BOOL SplashShown;

// Wizard
extern int SetupState;

// Device services
extern BOOL SetupFolderEntered;       // the preparation made setup's folder the current one
extern HKEY AppPathsKey;
extern volatile LONG DeviceConnected;
extern BOOL DeviceNotConnected;
extern PROCESS_INFORMATION AppManagerProcess;

// Puts every value back to the state of a fresh start (program start, and between tests).
void ResetSetupState(void);

// --- Configuration files (config.cpp) ----------------------------------------------------------

void LoadIniText(void);
void FreeIniText(void);
BOOL GetIniValue(char *value, size_t size, const char *key);
// Reads "kest.bin" from the current directory; FALSE when it cannot be read or is damaged.
BOOL LoadSetupInfo(void);
// The text of an ini key that is present and not empty, with "\r" turned into line breaks.
BOOL GetIniText(char *value, size_t size, const char *key);

// --- Background and splash (background.cpp, splash.cpp) -----------------------------------------

// The whole run of setup: background window, preparation, wizard; answers the exit code.
int SetupMain(HINSTANCE instance);
BOOL RegisterSetupClass(void);
HWND CreateSetupMainWindow(void);
LRESULT CALLBACK SetupMainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PaintGradient(HDC dc, COLORREF top, COLORREF bottom);
// The gradient for a screen of that size (PaintGradient passes the real one).
void PaintGradientBands(HDC dc, COLORREF top, COLORREF bottom, int width, int height);
HBITMAP LoadBitmapFile(HWND window, const char *fileName);
void ShowSplash(void);
void CloseSplash(void);
LRESULT CALLBACK SplashWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// --- Preparation and hand-over (prepare.cpp) ---------------------------------------------------

INT_PTR CALLBACK PrepareDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
DWORD WINAPI RapiProbeThread(LPVOID);
BOOL LaunchAppManager(HWND dialog);
// The Application Manager's command line for its program path and setup's folder.
void BuildAppManagerCommandLine(char *commandLine, size_t size, const char *program, const char *folder,
                                const char *appName);

// --- Wizard (wizard.cpp) -----------------------------------------------------------------------

void RunWizard(HWND owner);
INT_PTR CALLBACK WelcomePageProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK LicensePageProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK UserInfoPageProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CompletePageProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
// Fills the user information fields from the registry as the Windows version dictates.
void PrefillUserInfo(HWND dialog, DWORD majorVersion, DWORD platformId);
