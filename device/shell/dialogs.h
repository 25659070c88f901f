// Modal dialogs of the main window, loaded from the program's resources.
#pragma once

#include "ce.h"

// Runs dialog template `id` modally, owned by `owner` (the main window, or a dialog that opens
// another), with parameter 0. Answers the dialog's result, or -1 when the template cannot be
// found or loaded.
INT_PTR RunResourceDialog(HWND owner, int id, DLGPROC procedure);

// Moves a dialog to the middle of its parent's client area (a popup is placed in screen
// coordinates, so the offset is moved by the client area's origin); never above or left of it.
void CentreOnParent(HWND dialog);

// Starts a dialog the handheld way: sized to the whole screen, with the OK button in its title
// and the input panel down.
void InitFullScreenDialog(HWND dialog);
