// A test window for the shell stand-ins: it records the commands and notifications it gets.
#pragma once

#include "ce.h"
#include "harness/harness.h"

#include <vector>

struct Seen {
    std::vector<UINT> commands;       // LOWORD(wParam) of every WM_COMMAND
    std::vector<NMRGINFO> holds;      // GN_CONTEXTMENU notifications
    int clicks = 0;                   // NM_CLICK from a child
    int dragStarts = 0;               // TVN_BEGINDRAGW from a child
    bool heldWhileDown = false;       // a GN_CONTEXTMENU came in while a press was still open
};

// Creates a visible window at the device's work area (0, 26, 240 x 268) that records into seen.
HWND CreateTestWindow(Seen &seen, const wchar_t *title = L"Test Window");
// A press is open from the posted button-down until the test posts the button-up.
void SetPressOpen(bool open);
// A document type in the prefix's classes (HKEY_CLASSES_ROOT, the only place the desktop shell
// here reads): extension, class, type name and, when given, the open command.
void RegisterType(const wchar_t *extension, const wchar_t *className, const wchar_t *typeName,
                  const wchar_t *command = nullptr);
void UnregisterType(const wchar_t *extension, const wchar_t *className);
// A point of a window's client area, as the lParam of a mouse message.
inline LPARAM At(int x, int y) { return MAKELPARAM(x, y); }
