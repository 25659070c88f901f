// setup's frame: the start, the hidden full-screen background with its gradient and title, and
// the fixed sequence of splash, preparation and wizard run from the start timer.
#include "setup.h"

namespace {

char ClassName[TextBufferBytes];
char WindowTitle[TextBufferBytes];

BOOL OnCreate(HWND hwnd, LPCREATESTRUCTA)
{
    uint8_t rgb[3];
    char value[100];
    TopColor = RGB(0, 0, 255);
    BottomColor = RGB(0, 0, 0);
    // The blue and black set above stay in force when the file or a key is missing, the value is
    // empty or ParseColorTriple refuses it.
    if (IniPresent) {
        if (GetIniValue(value, sizeof value, "bgtopcolor=") && value[0] && ParseColorTriple(value, rgb))
            TopColor = RGB(rgb[0], rgb[1], rgb[2]);
        if (GetIniValue(value, sizeof value, "bgbottomcolor=") && value[0] && ParseColorTriple(value, rgb))
            BottomColor = RGB(rgb[0], rgb[1], rgb[2]);
    }
    // The timer message arrives only once SetupMain's message loop runs, so the sequence in
    // OnTimer starts after window creation has finished.
    SetTimer(hwnd, TimerStart, 500, nullptr);
    return TRUE;
}

void OnPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    PaintGradient(dc, TopColor, BottomColor);
    HFONT font = CreateFontA(40, 0, 0, 0, FW_BOLD, TRUE, FALSE, FALSE, DEFAULT_CHARSET, OUT_CHARACTER_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_ROMAN | DEFAULT_PITCH, nullptr);
    HFONT old = (HFONT)SelectObject(dc, font);
    // With an opaque background, the white text's box would cover the black copy drawn first, 5
    // pixels right and down, as its shadow.
    SetBkMode(dc, TRANSPARENT);
    int length = lstrlenA(TitleText);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOutA(dc, 15, 15, TitleText, length);
    SetTextColor(dc, RGB(255, 255, 255));
    TextOutA(dc, 10, 10, TitleText, length);
    // The font must be out of the device context before it is deleted.
    SelectObject(dc, old);
    DeleteObject(font);
    EndPaint(hwnd, &ps);
}

// The whole run of setup happens here, once.
void OnTimer(HWND hwnd, UINT id)
{
    if (id != TimerStart)
        return;
    // The dialogs below pump messages, so a timer left running would fire again and start a second
    // run inside this one.
    KillTimer(hwnd, TimerStart);
    SetupState = StateWelcome;
    if (GetFileAttributesA("setup.bmp") != INVALID_FILE_ATTRIBUTES)
        ShowSplash();
    DialogBoxParamA(SetupInstance, MAKEINTRESOURCEA(IDD_PREPARE), hwnd, PrepareDialogProc, 0);
    // Shown only after the preparation dialog, which sets TitleText, so the first visible paint
    // has the final title.
    ShowWindow(hwnd, SW_SHOW);
    CloseSplash();
    RunWizard(hwnd);
    // WM_DESTROY is handled inside this call: OnDestroy frees the .ini text and posts the quit
    // message that ends SetupMain's loop.
    DestroyWindow(hwnd);
}

void OnDestroy(HWND)
{
    FreeIniText();
    MainWindow = nullptr;
    PostQuitMessage(0);
}

} // namespace

LRESULT CALLBACK SetupMainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        OnCreate(hwnd, (LPCREATESTRUCTA)lParam);
        break;
    case WM_PAINT:
        OnPaint(hwnd);
        break;
    case WM_TIMER:
        OnTimer(hwnd, (UINT)wParam);
        break;
    case WM_DESTROY:
        OnDestroy(hwnd);
        break;
    }
    // Handled messages come here too, and their handlers' results are dropped; after WM_PAINT
    // nothing is left to paint, as EndPaint has validated the window.
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Paints horizontal bands from top to bottom. For height 1080 the step is 5 and band 215 is the
// last to fit (216 * 5 = 1080); blue fading from 255 to 0 gives 255 - 253 = 2 there.
void PaintGradientBands(HDC dc, COLORREF top, COLORREF bottom, int width, int height)
{
    if (height <= 0)
        return;
    int step = height / 200;
    int topc[3] = {GetRValue(top), GetGValue(top), GetBValue(top)};
    int bottomc[3] = {GetRValue(bottom), GetGValue(bottom), GetBValue(bottom)};
    for (int i = 0; i < 255; ++i) {
        int c[3];
        for (int k = 0; k < 3; ++k)
            c[k] = (topc[k] + ((bottomc[k] - topc[k]) * step * i) / height) & 0xFF;
        HBRUSH brush = CreateSolidBrush(RGB(c[0], c[1], c[2]));
        HBRUSH old = (HBRUSH)SelectObject(dc, brush);
        if ((i + 1) * step <= height)
            PatBlt(dc, 0, i * step, width, step, PATCOPY);
        SelectObject(dc, old);
        DeleteObject(brush);
    }
}

// Uses the screen size, as CreateSetupMainWindow does, so the bands do not depend on which part
// needs repainting.
void PaintGradient(HDC dc, COLORREF top, COLORREF bottom)
{
    PaintGradientBands(dc, top, bottom, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

BOOL RegisterSetupClass(void)
{
    WNDCLASSA wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = SetupMainWndProc;
    wc.hInstance = SetupInstance;
    wc.hIcon = LoadIconA(SetupInstance, MAKEINTRESOURCEA(IDI_SETUP));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = ClassName;
    // A class that is already registered counts as success.
    return RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CreateSetupMainWindow(void)
{
    // Without WS_VISIBLE the window starts hidden. WM_CREATE is handled inside this call, before
    // MainWindow is assigned, so OnCreate must use its own hwnd.
    MainWindow = CreateWindowExA(0, ClassName, WindowTitle, WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                                 GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, SetupInstance, nullptr);
    return MainWindow;
}

int SetupMain(HINSTANCE instance)
{
    SetupInstance = instance;
    // A name that does not fit is cut by the system: no folder can be taken from it.
    DWORD length = GetModuleFileNameA(nullptr, SetupProgramPath, sizeof SetupProgramPath);
    // With the path emptied, EnterSetupFolder fails and the preparation dialog stops with its
    // folder message.
    if (!length || length >= sizeof SetupProgramPath)
        SetupProgramPath[0] = 0;
    LoadStringA(instance, IDS_CLASSNAME, ClassName, sizeof ClassName);
    LoadStringA(instance, IDS_TITLE, WindowTitle, sizeof WindowTitle);
    InitCommonControls();
    // Must come before the window is created, because OnCreate reads the gradient colours from
    // this text.
    LoadIniText();
    if (!RegisterSetupClass())
        return 0;
    if (!CreateSetupMainWindow())
        return 0;
    UpdateWindow(MainWindow);
    MSG msg = {};
    // The comparison also ends the loop on -1, GetMessage's error result.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return (int)msg.wParam;
}
