// Opening the selected item, the Run dialog and infrared transfer.
//
// Reached from the main window; the launches through the shell are filled in here.
#include "fileops/launch.h"

wchar_t GoToFolderPath[260];

bool OpenSelectedItem()
{
    return false;
}

void SendSelectedItem()
{
}

void ReceiveItems()
{
}

INT_PTR CALLBACK RunDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        break;
    }
    return FALSE;
}
