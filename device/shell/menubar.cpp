// The Pocket PC menu bar of the main window.
#include "shell/menubar.h"

#include "resources/resource.h"
#include "shell/appstate.h"
#include "shell/settings.h"

namespace {

// Builds the main window's menu bar and keeps its menus and tool buttons in step with the
// program's state. Menu changes first ask the bar for the drop-down belonging to a button command,
// then alter one item in it by command id. Everything goes through the shared MenuBar handle, and
// while that is null the update functions do nothing, so callers need no check of their own.
HMENU DropDownMenu(int buttonCommand)
{
    if (!MenuBar)
        return nullptr;
    return (HMENU)SendMessageW(MenuBar, SHCMBM_GETSUBMENU, 0, (LPARAM)buttonCommand);
}

TBBUTTON ToolButton(int image, int command, BYTE state, BYTE style)
{
    // Zeroing the structure leaves the fields not set below, such as the text and the user data,
    // empty.
    TBBUTTON button = {};
    button.iBitmap = image;
    button.idCommand = command;
    button.fsState = state;
    button.fsStyle = style;
    return button;
}

} // namespace

void SetMenuItemEnabled(int buttonCommand, int itemCommand, int enabled)
{
    HMENU menu = DropDownMenu(buttonCommand);
    if (menu)
        EnableMenuItem(menu, itemCommand, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void SetMenuItemChecked(int buttonCommand, int itemCommand, int checked)
{
    HMENU menu = DropDownMenu(buttonCommand);
    if (menu)
        CheckMenuItem(menu, itemCommand, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

// Affects the button on the bar alone; a drop-down entry with the same command is changed
// separately through SetMenuItemEnabled.
void SetToolbarButtonEnabled(int command, int enabled)
{
    if (!MenuBar)
        return;
    TBBUTTONINFOW info = {};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_STATE;
    // The mask limits the change to the state, but the whole state byte is replaced: 0 disables
    // the button and also clears any other state flag.
    info.fsState = enabled ? TBSTATE_ENABLED : 0;
    SendMessageW(MenuBar, TB_SETBUTTONINFOW, (WPARAM)command, (LPARAM)&info);
}

// Settings must be loaded before this runs, as OnCreate does, because the initial check marks are
// read from it. On failure it returns null and MenuBar is left unassigned here.
HWND CreateMainMenuBar(HWND mainWindow)
{
    SHMENUBARINFO info = {};
    info.cbSize = 32;
    info.hwndParent = mainWindow;
    info.dwFlags = 0;
    info.nToolBarId = IDR_MAIN_MENUBAR;
    info.hInstRes = AppInstance;
    info.nBmpId = 0;
    info.cBmpImages = 0;
    if (!SHCreateMenuBar(&info))
        return nullptr;
    // The menu updates below go through the process-wide handle.
    MenuBar = info.hwndMB;

    // Adds five 16 x 16 pictures from one strip; the image numbers 0 to 4 in the buttons below
    // index them.
    CommandBar_AddBitmap(MenuBar, AppInstance, IDB_TOOL_BUTTONS, 5, 16, 16);

    // Paste starts with state 0, thus disabled, matching the grayed menu entries set at the end.
    // The separator's image and command are both 0.
    TBBUTTON buttons[6] = {
        ToolButton(0, IDM_CUT, TBSTATE_ENABLED, TBSTYLE_BUTTON),
        ToolButton(1, IDM_COPY, TBSTATE_ENABLED, TBSTYLE_BUTTON),
        ToolButton(2, IDM_PASTE, 0, TBSTYLE_BUTTON),
        ToolButton(3, IDM_DELETE, TBSTATE_ENABLED, TBSTYLE_BUTTON),
        ToolButton(0, 0, TBSTATE_ENABLED, TBSTYLE_SEP),
        ToolButton(4, IDM_PROPERTIES, TBSTATE_ENABLED, TBSTYLE_BUTTON),
    };
    SendMessageW(MenuBar, TB_ADDBUTTONSW, ARRAYSIZE(buttons), (LPARAM)buttons);

    // The array is static so that it and its strings outlive this call. Three empty entries come
    // first, then the five buttons' names in order, with no entry for the separator.
    static const wchar_t *toolTips[8] = {L"", L"", L"", L"Cut", L"Copy", L"Paste", L"Delete",
                                         L"Properties"};
    SendMessageW(MenuBar, TB_SETTOOLTIPS, ARRAYSIZE(toolTips), (LPARAM)toolTips);

    SetMenuItemChecked(IDM_VIEW_BUTTON, IDM_SHOW_FILE_SIZE, Settings.ShowFileSize);
    SetMenuItemChecked(IDM_VIEW_BUTTON, IDM_TRUE_ICON, Settings.TrueIcon);
    SetMenuItemChecked(IDM_VIEW_BUTTON, IDM_DRAG_DROP, Settings.DragDropEnabled);

    SetMenuItemEnabled(IDM_EDIT_BUTTON, IDM_PASTE, 0);
    SetMenuItemEnabled(IDM_EDIT_BUTTON, IDM_PASTE_SHORTCUT, 0);
    return MenuBar;
}
