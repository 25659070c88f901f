// The About box. It offers no start-up shortcut controls, so closing it never touches the
// start-up folder.
#include "shell/about.h"

#include "resources/resource.h"
#include "shell/appstate.h"
#include "shell/dialogs.h"

namespace {

BOOL OnInitDialog(HWND dialog, HWND, LPARAM)
{
    InitFullScreenDialog(dialog);
    return TRUE;
}

void OnCommand(HWND dialog, int id, HWND, UINT)
{
    if (id == IDOK || id == IDCANCEL || id == 8)
        EndDialog(dialog, id);
}

} // namespace

INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return HANDLE_WM_INITDIALOG(dialog, wParam, lParam, OnInitDialog);
    case WM_COMMAND:
        HANDLE_WM_COMMAND(dialog, wParam, lParam, OnCommand);
        return TRUE;
    }
    return FALSE;
}

void ShowAboutBox()
{
    RunResourceDialog(MainWindow, IDD_ABOUT, AboutDialogProc);
}
