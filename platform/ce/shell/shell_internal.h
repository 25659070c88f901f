// What the shell stand-ins share among themselves.
#pragma once

#define CE_HOST_SIDE
#include "ce_store.h"
#include "ce_shell.h"

#include <windowsx.h>
#include <strsafe.h>

// The shell's fonts: Tahoma 8 as the handheld draws bars and menus, and its bold form.
HFONT CeShellFont(void);
HFONT CeShellBoldFont(void);

// Everything a shell window of the current thread needs: the navigation bar and the watch on
// the thread's tree views. Called by each shell function that deals with windows.
void CeShellPrepare(void);

// True for the layer's own windows (navigation bar, menu bars, input panel), which never
// count as the active window of the device.
BOOL CeShellIsLayerWindow(HWND hwnd);

// The navigation bar follows the active window; these ask it to look again now.
void CeNavBarEnsure(void);
void CeNavBarRefresh(void);

// Starts watching the tree views of the current thread for tap and hold.
void CeTapHoldWatchThread(void);

// The "ok" state of a top-level window, kept as a window property.
#define CE_DONE_PROP L"CeShell.Done"

// The host path of a device path in the form the desktop shell takes (no "\\?\" prefix); FALSE
// with the last error set when it cannot be mapped or is too long for the desktop shell.
BOOL CeShellDesktopPath(LPCWSTR devicePath, LPWSTR out, size_t cchOut);
