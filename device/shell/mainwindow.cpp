// The main window procedure: one handler per message, each handing its work to the subsystem
// that owns it.
#include "shell/mainwindow.h"

#include "resources/resource.h"
#include "shell/about.h"
#include "shell/appstate.h"
#include "shell/menubar.h"
#include "shell/settings.h"
#include "tree/expand.h"

namespace {

BOOL OnCreate(HWND window, LPCREATESTRUCTW)
{
    LoadSettings();
    MenuBar = CreateMainMenuBar(window);
    return TRUE;
}

void OnDestroy(HWND)
{
    if (TreeImageList) {
        ImageList_Destroy(TreeImageList);
        TreeImageList = nullptr;
    }
    PostQuitMessage(0);
}

LRESULT OnNotify(HWND window, int id, NMHDR *header)
{
    if (id == IDC_MAIN_TREE) {
        switch (header->code) {
        case TVN_ITEMEXPANDINGW:
            return TreeItemExpanding((NMTREEVIEWW *)header);
        case TVN_ITEMEXPANDEDW:
            return TreeItemCollapsed((NMTREEVIEWW *)header);
        case TVN_DELETEITEMW:
            TreeItemDeleted((NMTREEVIEWW *)header);
            return 0;
        }
    }
    return FORWARD_WM_NOTIFY(window, id, header, DefWindowProcW);
}

void OnCommand(HWND window, int id, HWND control, UINT codeNotify)
{
    switch (id) {
    case IDM_EXIT:
        DestroyWindow(window);
        return;
    case IDM_ABOUT:
        ShowAboutBox();
        return;
    }
    FORWARD_WM_COMMAND(window, id, control, codeNotify, DefWindowProcW);
}

} // namespace

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        HANDLE_MSG(window, WM_CREATE, OnCreate);
        HANDLE_MSG(window, WM_DESTROY, OnDestroy);
        HANDLE_MSG(window, WM_NOTIFY, OnNotify);
        HANDLE_MSG(window, WM_COMMAND, OnCommand);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
