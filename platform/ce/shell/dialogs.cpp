// Full-screen dialogs: SHInitDialog sizes a dialog to the handheld's work area and gives it the
// navigation bar's "ok"; SHDoneButton shows or hides that "ok" later.
#include "shell_internal.h"

// A dialog that fills the work area draws no frame or caption of its own: its title is in the
// navigation bar.
static void DropFrame(HWND dlg)
{
    LONG_PTR style = GetWindowLongPtrW(dlg, GWL_STYLE);
    LONG_PTR exStyle = GetWindowLongPtrW(dlg, GWL_EXSTYLE);
    style &= ~(LONG_PTR)(WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | DS_MODALFRAME);
    exStyle &= ~(LONG_PTR)(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE);
    SetWindowLongPtrW(dlg, GWL_STYLE, style);
    SetWindowLongPtrW(dlg, GWL_EXSTYLE, exStyle);
}

BOOL SHInitDialog(PSHINITDLGINFO pshidi)
{
    if (!pshidi || !(pshidi->dwMask & SHIDIM_FLAGS) || !IsWindow(pshidi->hDlg)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    CeShellPrepare();
    HWND dlg = pshidi->hDlg;
    DWORD flags = pshidi->dwFlags;

    if (flags & SHIDIF_SIPDOWN)
        SipShowIM(SIPF_OFF);

    int bottom = 0;
    if (flags & SHIDIF_FULLSCREENNOMENUBAR)
        bottom = CE_SCREEN_HEIGHT;
    else if (flags & SHIDIF_SIZEDLGFULLSCREEN)
        bottom = CE_SCREEN_HEIGHT - CE_MENUBAR_HEIGHT;
    else if (flags & SHIDIF_SIZEDLG)
        bottom = CE_SCREEN_HEIGHT - CE_MENUBAR_HEIGHT - (CeShellSipIsUp() ? CE_SIP_HEIGHT : 0);
    if (bottom) {
        DropFrame(dlg);
        SetWindowPos(dlg, nullptr, 0, CE_NAVBAR_HEIGHT, CE_SCREEN_WIDTH, bottom - CE_NAVBAR_HEIGHT,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }

    if (flags & SHIDIF_DONEBUTTON)
        SetPropW(dlg, CE_DONE_PROP, (HANDLE)(UINT_PTR)SHDB_SHOW);

    if (flags & SHIDIF_EMPTYMENU) {
        SHMENUBARINFO mbi = {};
        mbi.cbSize = sizeof mbi;
        mbi.hwndParent = dlg;
        mbi.dwFlags = SHCMBF_EMPTYBAR;
        SHCreateMenuBar(&mbi);
    }
    CeNavBarRefresh();
    return TRUE;
}

BOOL SHDoneButton(HWND hwndRequester, DWORD dwState)
{
    HWND top = hwndRequester ? GetAncestor(hwndRequester, GA_ROOT) : nullptr;
    if (!top || (dwState != SHDB_SHOW && dwState != SHDB_HIDE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    CeShellPrepare();
    SetPropW(top, CE_DONE_PROP, (HANDLE)(UINT_PTR)dwState);
    CeNavBarRefresh();
    return TRUE;
}
