// Start-up of Tarnwick: the main window in the work area, its tree and the message loop.
#include "shell/startup.h"

#include "resources/resource.h"
#include "shell/appstate.h"
#include "shell/mainwindow.h"
#include "shell/settings.h"
#include "tree/captions.h"

// Brings the program up and runs it until the quit message. TarnwickMain calls StartTarnwick,
// which hands over to a running instance or makes the main window and then its tree, and enters
// the message loop only on answer 1. The handles here are shared with the rest of the program and
// are filled in that order, so code that runs during window creation cannot count on the later
// ones.
HINSTANCE AppInstance;
HWND MainWindow;
HWND TreeWindow;
HWND MenuBar;
HIMAGELIST TreeImageList;
volatile LONG StopRequested;

namespace {

// Height kept free above the window for the navigation bar; y is 26 whatever the work area says.
const int NavigationBarHeight = 26;

void SetWindowIcons(HWND window)
{
    HICON small = (HICON)LoadImageW(AppInstance, MAKEINTRESOURCEW(IDI_TARNWICK), IMAGE_ICON, 16, 16,
                                    LR_DEFAULTCOLOR);
    // Without the small icon neither is set, and the window keeps the icon of its class.
    if (!small)
        return;
    SendMessageW(window, WM_SETICON, ICON_SMALL, (LPARAM)small);
    SendMessageW(window, WM_SETICON, ICON_BIG,
                 (LPARAM)LoadIconW(AppInstance, MAKEINTRESOURCEW(IDI_TARNWICK)));
}

} // namespace

int CreateMainTree()
{
    for (int &slot : FreeIconSlots)
        slot = 0;

    RECT client;
    GetClientRect(MainWindow, &client);
    // The tree starts one pixel down and is one pixel shorter, so its lower edge meets that of the
    // client area: a client height of 268 gives rows 1 to 267.
    TreeWindow = CreateWindowExW(0, WC_TREEVIEWW, L"",
                                 WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | TVS_HASBUTTONS |
                                     TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                                 0, 1, client.right - client.left, client.bottom - client.top - 1,
                                 MainWindow, (HMENU)(INT_PTR)IDC_MAIN_TREE, AppInstance, nullptr);
    if (!IsWindow(TreeWindow)) {
        TreeWindow = nullptr;
        return -1;
    }
    if (HFONT font = TreeFont())
        SetWindowFont(TreeWindow, font, FALSE);
    if (!CreateTreeImageList(TreeWindow, &TreeImageList)) {
        DestroyWindow(TreeWindow);
        TreeWindow = nullptr;
        return 0;
    }
    // LoadTypeIcons appends to TreeImageList, so the list must exist first; it also has to run
    // before file items are inserted, as they look up their type pictures.
    if (Settings.TrueIcon)
        LoadTypeIcons();
    // InsertTreeItemAt decides on size suffixes by CaptionSizesShown, not by Settings, so this
    // must be set before the expansion below adds files.
    CaptionSizesShown = Settings.ShowFileSize;

    HTREEITEM root = InsertTreeItem(TreeWindow, L"My Device", nullptr, 0, L"", 1, 1);
    TVITEMW item = {};
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = root;
    // The insertion gave the root folder pictures. The mask names the two pictures only, so its
    // text and record stay as they are.
    if (root && TreeView_GetItem(TreeWindow, &item)) {
        item.iImage = item.iSelectedImage = DevicePicture;
        TreeView_SetItem(TreeWindow, &item);
    }
    // The root has no children yet; the child count of 1 that InsertTreeItemAt gives "My Device"
    // is what lets it expand and ask its parent window for them.
    TreeView_Expand(TreeWindow, root, TVE_EXPAND);
    ShowWindow(TreeWindow, SW_SHOW);
    return 1;
}

int StartTarnwick(HINSTANCE instance, int showCommand)
{
    AppInstance = instance;
    wchar_t className[100] = L"", title[100] = L"";
    LoadStringW(instance, IDS_CLASS, className, ARRAYSIZE(className));
    LoadStringW(instance, IDS_TITLE, title, ARRAYSIZE(title));

    // Both class and title must match, so a running instance is found only while its window still
    // bears the IDS_TITLE text.
    HWND running = FindWindowW(className, title);
    if (running) {
        // The low bit asks the shell to bring the window's owned windows along.
        SetForegroundWindow((HWND)((ULONG_PTR)running | 1));
        return 0;
    }

    WNDCLASSW windowClass = {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_TARNWICK));
    windowClass.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    windowClass.lpszClassName = className;
    RegisterClassW(&windowClass);

    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES |
                                                           ICC_DATE_CLASSES | ICC_COOL_CLASSES};
    // The tree view class has to be registered before CreateMainTree uses it.
    InitCommonControlsEx(&controls);

    RECT work = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // With a work area 240 wide from y 26 to 320, the window is 240 by 268 and ends at y 294.
    HWND window = CreateWindowExW(0, className, title, WS_VISIBLE, 0, NavigationBarHeight,
                                  work.right - work.left,
                                  work.bottom - work.top - NavigationBarHeight, nullptr, nullptr,
                                  instance, nullptr);
    if (!window)
        return 0;
    MainWindow = window;
    SetWindowIcons(window);

    int tree = CreateMainTree();
    if (tree != 1) {
        // Before the window goes: its WM_DESTROY posts the quit message, which would close the
        // message box at once.
        MessageBoxW(nullptr, L"InitTreeView failed", L"ERROR", MB_OK);
        // Answer 0 falls through: the main window is shown without a tree, and TreeWindow is null.
        if (tree == -1) {
            DestroyWindow(MainWindow); // the loop then sees the quit message
            return 1;
        }
    }
    ShowWindow(MainWindow, showCommand);
    UpdateWindow(MainWindow);
    return 1;
}

int RunMessageLoop()
{
    HACCEL accelerators = LoadAcceleratorsW(AppInstance, MAKEINTRESOURCEW(IDA_MAIN));
    MSG message;
    // GetMessageW answers 0 for WM_QUIT and -1 for an error; the comparison ends the loop on both.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // A key taken as an accelerator is not dispatched as well, or it would act twice.
        if (!TranslateAcceleratorW(message.hwnd, accelerators, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return (int)message.wParam;
}

int TarnwickMain(HINSTANCE instance, HINSTANCE, LPWSTR, int showCommand)
{
    if (!StartTarnwick(instance, showCommand))
        return 0;
    return RunMessageLoop();
}
