// The cursor shown while an operation blocks the program.
#include "shell/waitcursor.h"

#include "shell/appstate.h"

HCURSOR WaitCursor()
{
    // The handheld finds the system cursor through the program's instance; the desktop only
    // through none.
    HCURSOR wait = LoadCursorW(AppInstance, IDC_WAIT);
    return wait ? wait : LoadCursorW(nullptr, IDC_WAIT);
}
