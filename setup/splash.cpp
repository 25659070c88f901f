// The splash picture "setup.bmp": a checked load of the BMP file and the window that shows it.
#include "setup.h"

// Loads "setup.bmp" as a bitmap and shows it in a borderless window in the middle of the screen.
// LoadBitmapFile has the header checked before it allocates or reads further, and ShowSplash keeps
// the result in SplashBitmap for the paint handler. Once the window exists it owns the bitmap:
// CloseSplash leads to WM_DESTROY, which deletes the picture and clears both handles, so a second
// CloseSplash does nothing.
HBITMAP LoadBitmapFile(HWND window, const char *fileName)
{
    HANDLE file = CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    HBITMAP bitmap = nullptr;
    BITMAPINFO *info = nullptr;
    void *pixels = nullptr;
    LARGE_INTEGER size;
    uint8_t header[BitmapHeaderBytes];
    DWORD got = 0;
    BitmapLayout layout;
    // The file is read strictly in sequence with no seek. That works because the check insists
    // that the pixels follow the colour table: at 8 bits per pixel they start at 54 + 4 * 256 =
    // 1078.
    if (!GetFileSizeEx(file, &size) || !ReadFile(file, header, sizeof header, &got, nullptr) || got != sizeof header ||
        !CheckBitmapHeader(header, sizeof header, (uint64_t)size.QuadPart, &layout))
        goto done;

    // Information block: the header as read, then the colour table that follows it in the file.
    info = (BITMAPINFO *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(BITMAPINFOHEADER) + 4 * layout.colorCount);
    // CreateDIBitmap is given no buffer length, so it relies on the checked layout to cover every
    // padded row: 101 pixels at 24 bits take 304 bytes, not 303.
    pixels = HeapAlloc(GetProcessHeap(), 0, layout.pixelBytes ? layout.pixelBytes : 1);
    if (!info || !pixels)
        goto done;
    CopyMemory(&info->bmiHeader, header + 14, sizeof(BITMAPINFOHEADER));
    if (layout.colorCount &&
        (!ReadFile(file, info->bmiColors, 4 * layout.colorCount, &got, nullptr) || got != 4 * layout.colorCount))
        goto done;
    if (!ReadFile(file, pixels, layout.pixelBytes, &got, nullptr) || got != layout.pixelBytes)
        goto done;
    {
        // The braces keep dc out of reach of the jumps to done, which may not cross its
        // initialisation.
        HDC dc = GetDC(window);
        bitmap = CreateDIBitmap(dc, &info->bmiHeader, CBM_INIT, pixels, info, DIB_RGB_COLORS);
        ReleaseDC(window, dc);
    }
// Success and failure both end here; bitmap is still null unless the last step was reached.
done:
    if (info)
        HeapFree(GetProcessHeap(), 0, info);
    if (pixels)
        HeapFree(GetProcessHeap(), 0, pixels);
    CloseHandle(file);
    return bitmap;
}

// Shows "setup.bmp" centred on the screen; a file that does not load gives no splash.
void ShowSplash(void)
{
    SplashBitmap = LoadBitmapFile(MainWindow, "setup.bmp");
    if (!SplashBitmap)
        return;
    BITMAP bm = {};
    GetObjectA(SplashBitmap, sizeof bm, &bm);
    SplashWidth = bm.bmWidth;
    SplashHeight = bm.bmHeight;

    WNDCLASSA wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = SplashWndProc;
    wc.hInstance = SetupInstance;
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = "SplashWindow";
    RegisterClassA(&wc);
    int x = (GetSystemMetrics(SM_CXSCREEN) - SplashWidth) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - SplashHeight) / 2;
    SplashWindow = CreateWindowExA(0, "SplashWindow", "", WS_POPUP | WS_VISIBLE, x, y, SplashWidth, SplashHeight,
                                   nullptr, nullptr, SetupInstance, nullptr);
    // Without a window no WM_DESTROY will come to free the picture, so it is deleted here.
    if (!SplashWindow) {
        DeleteObject(SplashBitmap);
        SplashBitmap = nullptr;
        return;
    }
    // Only a splash on the screen moves the preparation dialog out of its way.
    SplashShown = TRUE;
    ShowWindow(SplashWindow, SW_SHOW);
    // Paints at once, without waiting for a message loop to run.
    UpdateWindow(SplashWindow);
}

void CloseSplash(void)
{
    if (!SplashWindow)
        return;
    ShowWindow(SplashWindow, SW_HIDE);
    SendMessageA(SplashWindow, WM_CLOSE, 0, 0);
}

namespace {

void OnSplashPaint(HWND hwnd)
{
    HDC dc = GetDC(hwnd);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP old = (HBITMAP)SelectObject(memory, SplashBitmap);
    StretchBlt(dc, 0, 0, SplashWidth, SplashHeight, memory, 0, 0, SplashWidth, SplashHeight, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(hwnd, dc);
}

void OnSplashDestroy(HWND)
{
    if (SplashBitmap)
        DeleteObject(SplashBitmap);
    SplashBitmap = nullptr;
    SplashWindow = nullptr;
}

} // namespace

LRESULT CALLBACK SplashWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT:
        OnSplashPaint(hwnd);
        break;
    case WM_DESTROY:
        OnSplashDestroy(hwnd);
        break;
    }
    // Handled messages come here too: for WM_PAINT the default procedure validates the window,
    // which drawing through GetDC does not, and for WM_CLOSE it destroys the window.
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}
