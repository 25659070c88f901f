// Modal dialogs of the main window, loaded from the program's resources.
#include "shell/dialogs.h"

#include "shell/appstate.h"

// Loads, starts and places modal dialogs. A template is found, loaded and locked in turn, each
// step skipped if the one before failed; the dialog then runs until its procedure calls EndDialog,
// whose value comes back to the caller.
INT_PTR RunResourceDialog(HWND owner, int id, DLGPROC procedure)
{
    HRSRC found = FindResourceW(AppInstance, MAKEINTRESOURCEW(id), RT_DIALOG);
    HGLOBAL loaded = found ? LoadResource(AppInstance, found) : nullptr;
    const DLGTEMPLATE *dialogTemplate = loaded ? (const DLGTEMPLATE *)LockResource(loaded) : nullptr;
    if (!dialogTemplate)
        return -1; // a missing template shows nothing
    return DialogBoxIndirectParamW(AppInstance, dialogTemplate, owner, procedure, 0);
}

void CentreOnParent(HWND dialog)
{
    RECT own, parent;
    HWND owner = GetParent(dialog);
    if (!GetWindowRect(dialog, &own) || !owner || !GetClientRect(owner, &parent))
        return;
    // A client rectangle starts at 0,0, so its right and bottom are its size: a 200 wide dialog in
    // a 240 wide parent gets x = 20, while a 300 wide one gives -30, raised to 0 below.
    int x = (parent.right - (own.right - own.left)) / 2;
    int y = (parent.bottom - (own.bottom - own.top)) / 2;
    POINT origin = {x < 0 ? 0 : x, y < 0 ? 0 : y};
    ClientToScreen(owner, &origin);
    SetWindowPos(dialog, nullptr, origin.x, origin.y, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
}

void InitFullScreenDialog(HWND dialog)
{
    SHINITDLGINFO info = {};
    info.dwMask = SHIDIM_FLAGS;
    info.hDlg = dialog;
    info.dwFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN;
    SHInitDialog(&info);
}
