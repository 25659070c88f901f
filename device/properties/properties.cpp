// The Properties dialog (110).
//
// The main window runs it for command 40009; its pages of facts and attributes are filled in here.
#include "properties/properties.h"

bool PropertiesFromFind;
wchar_t PropertiesPath[260];

INT_PTR CALLBACK PropertiesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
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
