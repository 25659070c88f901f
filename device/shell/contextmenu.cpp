// The tap-and-hold context menu of the tree.
#include "shell/contextmenu.h"

#include "fileops/clipboard.h"
#include "resources/resource.h"
#include "shell/appstate.h"

// Turns a reported tap and hold into a popup menu by way of a one-shot delay. The flag and timer
// 2004 belong together: starting sets both, and cancelling or firing clears both. The chosen entry
// goes back to the main window as an ordinary command.
bool ContextMenuPending;

void BeginContextMenuDelay()
{
    ContextMenuPending = true;
    // Setting a timer whose id is already running replaces it, so a repeated report restarts the
    // full delay.
    SetTimer(MainWindow, IDT_CONTEXT_MENU, ContextMenuDelayMs, nullptr);
}

void CancelContextMenu()
{
    if (!ContextMenuPending)
        return;
    KillTimer(MainWindow, IDT_CONTEXT_MENU);
    ContextMenuPending = false;
}

void CancelContextMenuOnRelease()
{
    if (!ContextMenuPending)
        return;
    ContextMenuPending = false;
    ReleaseCapture();
    KillTimer(MainWindow, IDT_CONTEXT_MENU);
}

HMENU BuildContextMenu()
{
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return nullptr;
    // The paste entries follow the clipboard itself: grayed until something was remembered.
    UINT paste = FileClipboard.Path[0] ? MF_STRING : MF_STRING | MF_GRAYED;
    AppendMenuW(menu, MF_STRING, IDM_CUT, L"Cut");
    AppendMenuW(menu, MF_STRING, IDM_COPY, L"Copy");
    AppendMenuW(menu, paste, IDM_PASTE, L"Paste");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, paste, IDM_PASTE_SHORTCUT, L"Paste Shortcut");
    AppendMenuW(menu, MF_STRING, IDM_DELETE, L"Delete");
    AppendMenuW(menu, MF_STRING, IDM_RENAME, L"Rename");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, IDM_PROPERTIES, L"Properties");
    return menu;
}

void ContextMenuTimer()
{
    // Window timers repeat until killed, so this one is stopped before anything else.
    KillTimer(MainWindow, IDT_CONTEXT_MENU);
    ReleaseCapture();
    if (!ContextMenuPending)
        return;
    // Cleared before the menu opens, because TrackPopupMenuEx runs its own message loop until the
    // menu closes.
    ContextMenuPending = false;
    HMENU menu = BuildContextMenu();
    if (!menu)
        return;
    DWORD position = GetMessagePos();
    // The chosen entry arrives as WM_COMMAND and acts on the selected item.
    TrackPopupMenuEx(menu, 0, GET_X_LPARAM(position), GET_Y_LPARAM(position), MainWindow, nullptr);
    DestroyMenu(menu);
}
