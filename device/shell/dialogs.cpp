// Modal dialogs of the main window, loaded from the program's resources.
#include "shell/dialogs.h"

#include "shell/appstate.h"

INT_PTR RunResourceDialog(HWND owner, int id, DLGPROC procedure)
{
    HRSRC found = FindResourceW(AppInstance, MAKEINTRESOURCEW(id), RT_DIALOG);
    HGLOBAL loaded = found ? LoadResource(AppInstance, found) : nullptr;
    const DLGTEMPLATE *dialogTemplate = loaded ? (const DLGTEMPLATE *)LockResource(loaded) : nullptr;
    if (!dialogTemplate)
        return -1; // a missing template shows nothing
    return DialogBoxIndirectParamW(AppInstance, dialogTemplate, owner, procedure, 0);
}
