// The Folder Options dialog (117): all five display options at once, applied to the tree on OK.
#include "shell/settings.h"

#include "shell/appstate.h"
#include "shell/dialogs.h"
#include "shell/menubar.h"
#include "shell/registry.h"
#include "tree/captions.h"
#include "tree/refresh.h"
#include "resources/resource.h"
#include "resources/settings_ids.h"

namespace {

// The options as they were when the dialog opened; only one dialog is open at a time.
SettingsRecord g_kept;

// Any nonzero value shows as checked, so settings can be passed in directly.
void SetCheck(HWND dialog, int id, int on)
{
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

// Reduces the button state to exactly 1 or 0, with an indeterminate state counted as 0.
int IsChecked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0;
}

BOOL OnInitDialog(HWND dialog, HWND, LPARAM)
{
    InitFullScreenDialog(dialog);

    // The two system-file buttons show one setting from opposite sides, so just one is checked
    // here; a value other than 1 selects the hiding one.
    SetCheck(dialog, Settings.ShowAllFiles == 1 ? IDC_SHOW_SYSTEM_FILES : IDC_HIDE_SYSTEM_FILES, 1);
    SetCheck(dialog, IDC_HIDE_ROM_FILES, Settings.HideRomFiles);
    SetCheck(dialog, IDC_DRAG_DROP, Settings.DragDropEnabled);
    SetCheck(dialog, IDC_SHOW_FILE_SIZE, Settings.ShowFileSize);
    SetCheck(dialog, IDC_TRUE_ICON, Settings.TrueIcon);
    // OnOk compares against this copy to decide which parts of the tree need work.
    g_kept = Settings;
    return TRUE;
}

// The dialog's own defaults (drag and drop and true icons on), shown but not yet stored.
void OnSetDefaults(HWND dialog)
{
    SetCheck(dialog, IDC_HIDE_ROM_FILES, 0);
    SetCheck(dialog, IDC_SHOW_SYSTEM_FILES, 1);
    // CheckDlgButton changes just the button it names, so the opposite choice has to be cleared
    // explicitly.
    SetCheck(dialog, IDC_HIDE_SYSTEM_FILES, 0);
    SetCheck(dialog, IDC_SHOW_FILE_SIZE, 1);
    SetCheck(dialog, IDC_DRAG_DROP, 1);
    SetCheck(dialog, IDC_TRUE_ICON, 1);
}

// Stores the number as decimal text, so 1 becomes "1". Sixteen characters hold any 32-bit int: the
// longest, -2147483648, takes 11 plus the terminator.
void WriteSetting(HKEY key, const wchar_t *valueName, int value)
{
    wchar_t text[16];
    StringCchPrintfW(text, ARRAYSIZE(text), L"%d", value);
    WriteStringValue(key, valueName, text);
}

// Moves the controls into Settings, then stores the values and updates the View menu's check
// marks, and last brings the tree into line. The tree work comes after Settings has its new values
// and runs just for options that differ from g_kept, so pressing OK without a change leaves the
// tree alone.
void OnOk(HWND dialog)
{
    Settings.ShowAllFiles = 0;
    Settings.HideRomFiles = 0;
    Settings.DragDropEnabled = 0;
    Settings.TrueIcon = 0;
    Settings.ShowFileSize = 0;
    if (IsChecked(dialog, IDC_HIDE_ROM_FILES))
        Settings.HideRomFiles = 1;
    // The showing button alone decides this setting; its hiding counterpart is not read.
    if (IsChecked(dialog, IDC_SHOW_SYSTEM_FILES))
        Settings.ShowAllFiles = 1;
    if (IsChecked(dialog, IDC_TRUE_ICON))
        Settings.TrueIcon = 1;
    if (IsChecked(dialog, IDC_DRAG_DROP))
        Settings.DragDropEnabled = 1;
    if (IsChecked(dialog, IDC_SHOW_FILE_SIZE))
        Settings.ShowFileSize = 1;

    HKEY key = OpenOrCreateKey(HKEY_CURRENT_USER, SettingsKeyPath);
    if (!key) {
        EndDialog(dialog, 1);
        return;
    }
    WriteSetting(key, L"saf", Settings.ShowAllFiles);
    WriteSetting(key, L"hrom", Settings.HideRomFiles);
    WriteSetting(key, L"TrueIcon", Settings.TrueIcon);
    SetMenuItemChecked(IDM_VIEW_BUTTON, IDM_TRUE_ICON, Settings.TrueIcon);
    WriteSetting(key, L"FileSize", Settings.ShowFileSize);
    SetMenuItemChecked(IDM_VIEW_BUTTON, IDM_SHOW_FILE_SIZE, Settings.ShowFileSize);
    WriteSetting(key, L"DragDrop", Settings.DragDropEnabled);
    SetMenuItemChecked(IDM_VIEW_BUTTON, IDM_DRAG_DROP, Settings.DragDropEnabled);

    // Both options are compared in one condition, so changing the two together costs a single
    // refresh here.
    if (Settings.HideRomFiles != g_kept.HideRomFiles || Settings.ShowAllFiles != g_kept.ShowAllFiles)
        RefreshTree();
    // The image list is changed first and the tree refreshed afterwards, so the refresh works with
    // the pictures of the new mode.
    if (Settings.TrueIcon != g_kept.TrueIcon) {
        if (Settings.TrueIcon)
            LoadTypeIcons();
        else
            CutImageListBack();
        RefreshTree();
    }
    // After a refresh the captions follow the new value already, and this changes nothing.
    if (Settings.ShowFileSize != g_kept.ShowFileSize)
        RecaptionWholeTree();

    CloseKey(key);
    EndDialog(dialog, 1);
}

void OnCommand(HWND dialog, int id, HWND, UINT)
{
    switch (id) {
    case IDC_SET_DEFAULTS:
        // Changes the check marks alone and keeps the dialog open: Cancel still drops the
        // defaults, and OK applies them.
        OnSetDefaults(dialog);
        break;
    case IDCANCEL:
        // Settings has not been touched before OK, so there is nothing to restore.
        EndDialog(dialog, IDCANCEL);
        break;
    case IDOK:
        OnOk(dialog);
        break;
    }
}

} // namespace

INT_PTR CALLBACK FolderOptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return HANDLE_WM_INITDIALOG(dialog, wParam, lParam, OnInitDialog);
    case WM_COMMAND:
        HANDLE_WM_COMMAND(dialog, wParam, lParam, OnCommand);
        return TRUE;
    }
    // FALSE leaves the message to the dialog manager's default handling.
    return FALSE;
}

void ShowFolderOptions()
{
    RunResourceDialog(MainWindow, IDD_FOLDER_OPTIONS, FolderOptionsDialogProc);
}
