// Opening the selected item, the Run dialog and infrared transfer: every launch goes through the
// shell with the verb "open" and is not waited for.
#include "fileops/launch.h"

#include "resources/launch_ids.h"
#include "shell/appstate.h"
#include "shell/dialogs.h"
#include "shell/mainwindow.h"
#include "tree/captions.h"
#include "tree/items.h"

wchar_t GoToFolderPath[260];

namespace {

const wchar_t InfraredProgram[] = L"\\windows\\irsquirt.exe";
const wchar_t NoAssociationFormat[] = L"There is no application associated with %ls, Run the application first, "
                                      L"then open this file from within the application.";
// What the Run dialog's edits hand over, terminators included.
const int RunApplicationChars = 260;
const int RunParametersChars = 50;

enum LaunchOutcome { Launched, NoAssociation, LaunchFailed };

LaunchOutcome ShellLaunch(const wchar_t *file, const wchar_t *parameters, ULONG mask)
{
    SHELLEXECUTEINFO launch = {};
    launch.cbSize = sizeof(launch); // 60 on the handheld
    launch.fMask = mask;
    launch.hwnd = MainWindow;
    launch.lpVerb = L"open";
    launch.lpFile = file;
    launch.lpParameters = parameters && parameters[0] ? parameters : nullptr;
    launch.nShow = SW_SHOWNORMAL;
    SetLastError(0);
    if (ShellExecuteEx(&launch))
        return Launched;
    if ((INT_PTR)launch.hInstApp == SE_ERR_NOASSOC || GetLastError() == ERROR_NO_ASSOCIATION)
        return NoAssociation;
    return LaunchFailed;
}

// Opens a document or starts a program. For a document that no program is associated with the
// user is told what to do instead, under its name; any other failure is the shell's to report,
// so the launch is made once more with the shell's own messages.
void LaunchDocument(const wchar_t *file, const wchar_t *parameters, const wchar_t *name)
{
    switch (ShellLaunch(file, parameters, SEE_MASK_FLAG_NO_UI)) {
    case Launched:
        return;
    case NoAssociation: {
        wchar_t text[2 * RunApplicationChars + ARRAYSIZE(NoAssociationFormat)];
        StringCchPrintfW(text, ARRAYSIZE(text), NoAssociationFormat, name);
        MessageBoxW(MainWindow, text, name, MB_OK | MB_ICONERROR);
        return;
    }
    case LaunchFailed:
        ShellLaunch(file, parameters, 0);
        return;
    }
}

// The target of a shortcut as a path: the text inside its quotes, or all of it without them.
void ShortcutTargetPath(const wchar_t *target, wchar_t *path, size_t cchPath)
{
    path[0] = L'\0';
    if (target[0] != L'"') {
        StringCchCopyW(path, cchPath, target);
        return;
    }
    const wchar_t *close = wcschr(target + 1, L'"');
    size_t length = close ? (size_t)(close - target - 1) : wcslen(target + 1);
    StringCchCopyNW(path, cchPath, target + 1, length);
}

bool IsShortcutPath(const wchar_t *path)
{
    const wchar_t *dot = wcsrchr(path, L'.');
    return dot && _wcsicmp(dot + 1, L"lnk") == 0;
}

// The name a path ends in (all of it when it has no "\").
const wchar_t *LastComponent(const wchar_t *path)
{
    const wchar_t *slash = wcsrchr(path, L'\\');
    return slash && slash[1] ? slash + 1 : path;
}

BOOL OnRunInitDialog(HWND dialog, HWND, LPARAM)
{
    CentreOnParent(dialog);
    // The edits take no more than is handed over, so what is run is what the user sees.
    Edit_LimitText(GetDlgItem(dialog, IDC_RUN_APPLICATION), RunApplicationChars - 1);
    Edit_LimitText(GetDlgItem(dialog, IDC_RUN_PARAMETERS), RunParametersChars - 1);
    wchar_t path[TreePathChars];
    if (GetSelectedPath(path, ARRAYSIZE(path)) > 0)
        SetDlgItemTextW(dialog, IDC_RUN_APPLICATION, path);
    SHDoneButton(dialog, SHDB_HIDE);
    return TRUE;
}

void OnRunOk(HWND dialog)
{
    wchar_t application[RunApplicationChars] = L"";
    wchar_t parameters[RunParametersChars] = L"";
    GetDlgItemTextW(dialog, IDC_RUN_APPLICATION, application, ARRAYSIZE(application));
    GetDlgItemTextW(dialog, IDC_RUN_PARAMETERS, parameters, ARRAYSIZE(parameters));
    // Out of the way of the started program and of any message about it.
    ShowWindow(dialog, SW_HIDE);
    LaunchDocument(application, parameters, LastComponent(application));
    EndDialog(dialog, IDOK);
}

void OnRunCommand(HWND dialog, int id, HWND, UINT)
{
    if (id == IDOK)
        OnRunOk(dialog);
    else if (id == IDCANCEL)
        EndDialog(dialog, IDCANCEL);
}

} // namespace

bool OpenSelectedItem()
{
    HTREEITEM item = TreeView_GetSelection(TreeWindow);
    if (!item)
        return false;
    TVITEMW picture = {};
    picture.mask = TVIF_IMAGE;
    picture.hItem = item;
    if (!TreeView_GetItem(TreeWindow, &picture))
        return false;
    // The tree itself opens and closes folders and the root on a double tap.
    if (picture.iImage == OpenFolderPicture || picture.iImage == ClosedFolderPicture ||
        picture.iImage == DevicePicture)
        return false;
    wchar_t path[TreePathChars];
    if (GetSelectedPath(path, ARRAYSIZE(path)) <= 0)
        return false;

    if (IsShortcutPath(path)) {
        wchar_t target[TreePathChars];
        if (SHGetShortcutTarget(path, target, ARRAYSIZE(target)) && target[0]) {
            ShortcutTargetPath(target, GoToFolderPath, ARRAYSIZE(GoToFolderPath));
            if (GoToFolderPath[0] && IsFolderPath(GoToFolderPath)) {
                PostMessageW(MainWindow, WM_GOTO_FOLDER, (WPARAM)GoToFolderPath,
                             (LPARAM)TreeView_GetRoot(TreeWindow));
                return true;
            }
        }
        // A shortcut to a file opens as the shortcut itself: the shell follows it.
    }
    wchar_t name[TreePathChars];
    if (GetSelectedName(name, ARRAYSIZE(name)) <= 0)
        StringCchCopyW(name, ARRAYSIZE(name), LastComponent(path));
    LaunchDocument(path, nullptr, name);
    return false;
}

void SendSelectedItem()
{
    wchar_t path[TreePathChars];
    if (GetSelectedPath(path, ARRAYSIZE(path)) > 0)
        ShellLaunch(InfraredProgram, path, 0); // as it is: the program takes the rest of its command line
}

void ReceiveItems()
{
    ShellLaunch(InfraredProgram, nullptr, 0);
}

INT_PTR CALLBACK RunDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return HANDLE_WM_INITDIALOG(dialog, wParam, lParam, OnRunInitDialog);
    case WM_COMMAND:
        HANDLE_WM_COMMAND(dialog, wParam, lParam, OnRunCommand);
        return TRUE;
    }
    return FALSE;
}
