// Loading "setup.bmp": plain uncompressed files load, damaged or unsupported ones give no bitmap;
// the splash window that shows it.
#include "setup_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Writes the low byte first, as BMP fields are stored, so 0x00FF0000 becomes the bytes 00 00 FF
// 00. Nothing is checked: the four bytes from `at` must lie inside the string.
void Put32(std::string &b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = (char)(v >> (8 * i));
}
void Put16(std::string &b, size_t at, uint16_t v)
{
    b[at] = (char)v;
    b[at + 1] = (char)(v >> 8);
}

// A bottom-up BMP file: 8-bit pixels are palette entry 1 (red) with the top-left one entry 2
// (green); 24-bit pixels are blue with a green top-left one.
std::string MakeBmp(int width, int height, int bits)
{
    int colors = bits == 8 ? 256 : 0;
    // Rows are padded to a multiple of four bytes. A width of 37 gives (37 * 8 + 31) / 32 = 10
    // units, or 40 bytes, at 8 bits, and 28 units, or 112 bytes, at 24 bits.
    int stride = ((width * bits + 31) / 32) * 4;
    // The 54 bytes are the file header of 14 and the information header of 40. Filling with zeros
    // also settles the fields not written below, among them the compression at offset 30, where 0
    // means uncompressed.
    std::string b(54 + 4 * colors + stride * height, '\0');
    b[0] = 'B';
    b[1] = 'M';
    // From here on come the file size at 2, the offset of the pixels at 10, the header's own size
    // at 14, width and height at 18 and 22, planes and bit count at 26 and 28, and the number of
    // colours at 46. The damage cases further down change these same offsets.
    Put32(b, 2, (uint32_t)b.size());
    Put32(b, 10, 54 + 4 * colors);
    Put32(b, 14, 40);
    Put32(b, 18, width);
    Put32(b, 22, height);
    Put16(b, 26, 1);
    Put16(b, 28, (uint16_t)bits);
    Put32(b, 46, colors);
    size_t pixels = 54 + 4 * colors;
    if (bits == 8) {
        Put32(b, 54 + 4 * 1, 0x00FF0000); // entries are blue, green, red, 0
        Put32(b, 54 + 4 * 2, 0x0000FF00);
        // A positive height stores the bottom row first, so the top-left pixel is in the last row
        // written, y == height - 1.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                b[pixels + y * stride + x] = (y == height - 1 && x == 0) ? 2 : 1;
    } else {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                bool corner = y == height - 1 && x == 0;
                // A 24-bit pixel is stored as blue, green, red. The red byte keeps its zero.
                b[pixels + y * stride + 3 * x] = corner ? 0 : (char)255;
                b[pixels + y * stride + 3 * x + 1] = corner ? (char)255 : 0;
            }
    }
    return b;
}

class BitmapFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = MakeScratchFolder("bmp");
        // Created without WS_VISIBLE, so it stays hidden. It is passed to LoadBitmapFile and
        // stands in as MainWindow in the splash tests.
        window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(window);
        RemoveFolder(folder);
    }
    // The same setup.bmp is overwritten at each call. The bitmap returned belongs to the caller,
    // who deletes it.
    HBITMAP Load(const std::string &bytes)
    {
        std::string path = folder + "\\setup.bmp";
        WriteBytes(path, bytes);
        return LoadBitmapFile(window, path.c_str());
    }
    std::string folder;
    HWND window = nullptr;
};

COLORREF PixelOf(HBITMAP bitmap, int x, int y)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    COLORREF c = GetPixel(dc, x, y);
    // The old bitmap goes back before the DC is deleted, because a bitmap still selected into a DC
    // cannot be deleted by the caller.
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

TEST_F(BitmapFile, PlainFilesLoad)
{
    // A width of 37 leaves padding at both depths, 3 bytes at 8 bits and 1 byte at 24 bits, so a
    // wrong row length would shift the picture. The green corner tells an upside-down picture from
    // a right one.
    for (int bits : {8, 24}) {
        HBITMAP bitmap = Load(MakeBmp(37, 21, bits));
        ASSERT_NE(bitmap, nullptr) << bits;
        BITMAP bm = {};
        GetObjectA(bitmap, sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, 37);
        EXPECT_EQ(bm.bmHeight, 21);
        EXPECT_EQ(PixelOf(bitmap, 0, 0), RGB(0, 255, 0)) << bits;
        EXPECT_EQ(PixelOf(bitmap, 5, 5), bits == 8 ? RGB(255, 0, 0) : RGB(0, 0, 255)) << bits;
        DeleteObject(bitmap);
    }
    EXPECT_EQ(LoadBitmapFile(window, (folder + "\\none.bmp").c_str()), nullptr);
}

TEST_F(BitmapFile, DamagedFilesGiveNoBitmap)
{
    // The good file has 54 + 1024 + 1200 = 2278 bytes, with rows of exactly 40. "Pixels cut"
    // leaves 1739, which ends within the pixels, and a height of 31 asks for 40 bytes more than
    // there are.
    const std::string good = MakeBmp(40, 30, 8);
    // The large values aim at the arithmetic: 0x10000000 rows of 40 bytes do not fit in 32 bits,
    // and 0x80000000 as a signed height has no positive counterpart.
    const struct {
        const char *name;
        std::function<void(std::string &)> damage;
    } cases[] = {
        {"empty", [](std::string &b) { b.clear(); }},
        {"headers cut", [](std::string &b) { b.resize(30); }},
        {"colour table cut", [](std::string &b) { b.resize(54 + 100); }},
        {"pixels cut", [](std::string &b) { b.resize(b.size() / 2 + 600); }},
        {"not a bitmap", [](std::string &b) { b[0] = 'P'; }},
        {"huge width", [](std::string &b) { Put32(b, 18, 0x7FFFFFFF); }},
        {"huge height", [](std::string &b) { Put32(b, 22, 0x10000000); }},
        {"most negative height", [](std::string &b) { Put32(b, 22, 0x80000000u); }},
        {"zero width", [](std::string &b) { Put32(b, 18, 0); }},
        {"rows beyond the data", [](std::string &b) { Put32(b, 22, 31); }},
        {"size beyond the file", [](std::string &b) { Put32(b, 2, (uint32_t)b.size() + 1); }},
        {"huge size", [](std::string &b) { Put32(b, 2, 0xFFFFFFFF); }},
        {"size before the pixels", [](std::string &b) { Put32(b, 2, 100); }},
        {"offset too small", [](std::string &b) { Put32(b, 10, 10); }},
        {"offset beyond the file", [](std::string &b) { Put32(b, 10, 0xFFFFFF00); }},
        {"gap after the colour table", [](std::string &b) { Put32(b, 10, 54 + 1024 + 4); }},
        {"shortened colour table", [](std::string &b) { Put32(b, 46, 16); Put32(b, 10, 54 + 64); }},
        {"RLE8", [](std::string &b) { Put32(b, 30, 1); }},
        {"bit fields", [](std::string &b) { Put32(b, 30, 3); }},
        {"bit count 7", [](std::string &b) { Put16(b, 28, 7); }},
        {"two planes", [](std::string &b) { Put16(b, 26, 2); }},
        {"larger information header", [](std::string &b) { Put32(b, 14, 124); }},
        {"core header", [](std::string &b) { Put32(b, 14, 12); }},
    };
    for (const auto &c : cases) {
        // Each case starts from a new copy of the good file, so damage does not add up from one
        // case to the next.
        std::string bytes = good;
        c.damage(bytes);
        HBITMAP bitmap = Load(bytes);
        EXPECT_EQ(bitmap, nullptr) << c.name;
        if (bitmap)
            DeleteObject(bitmap);
    }
}

// The splash is centred on the screen in the picture's size, also when the picture is larger
// than the screen, and takes its picture with it when it closes; a damaged file gives no splash.
TEST_F(BitmapFile, SplashIsCentredAndClosedWithItsPicture)
{
    char startDir[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, startDir);
    // ShowSplash takes no path and finds setup.bmp in the current directory. The old directory is
    // restored at the end, since TearDown could not remove a folder that is still current.
    SetCurrentDirectoryA(folder.c_str());
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    std::string damaged = MakeBmp(40, 30, 8);
    Put32(damaged, 30, 1); // compressed
    const struct {
        const char *name;
        std::string bytes;
        int width, height; // 0: no splash
    } cases[] = {
        {"small", MakeBmp(37, 21, 24), 37, 21},
        {"larger than the screen", MakeBmp(sw + 77, sh + 33, 24), sw + 77, sh + 33},
        {"damaged", damaged, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ResetSetupState();
        // Set after ResetSetupState, so that the reset cannot undo them.
        SetupInstance = GetModuleHandleA(nullptr);
        MainWindow = window;
        WriteBytes(folder + "\\setup.bmp", c.bytes);
        ShowSplash();
        if (!c.width) {
            EXPECT_FALSE(SplashShown);
            EXPECT_EQ(SplashWindow, nullptr);
            CloseSplash(); // nothing to close
            continue;
        }
        EXPECT_TRUE(SplashShown);
        ASSERT_NE(SplashWindow, nullptr);
        EXPECT_TRUE(IsWindowVisible(SplashWindow));
        RECT r;
        GetWindowRect(SplashWindow, &r);
        // For the larger picture the corner is off the screen: -77 / 2 gives -38 and -33 / 2 gives
        // -16, as the division cuts toward zero.
        EXPECT_EQ(r.left, (sw - c.width) / 2);
        EXPECT_EQ(r.top, (sh - c.height) / 2);
        EXPECT_EQ(r.right - r.left, c.width);
        EXPECT_EQ(r.bottom - r.top, c.height);
        // The handle is noted before the splash closes. GetObjectType answers 0 for a handle that
        // is no longer a GDI object.
        HBITMAP picture = SplashBitmap;
        CloseSplash();
        EXPECT_EQ(SplashWindow, nullptr);
        EXPECT_EQ(GetObjectType(picture), 0u) << "the picture is freed with the window";
    }
    // The window belongs to the fixture, which destroys it in TearDown.
    MainWindow = nullptr;
    ResetSetupState();
    SetCurrentDirectoryA(startDir);
}

// Answering FALSE to WM_NCCREATE makes CreateWindowEx fail and return null, although the class
// itself is in order.
LRESULT CALLBACK RefuseCreation(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return msg == WM_NCCREATE ? FALSE : DefWindowProcA(hwnd, msg, wParam, lParam);
}

// A picture that loads but whose window cannot be made is no splash: the preparation dialog then
// stays centred instead of moving out of the way of nothing.
TEST_F(BitmapFile, SplashWindowThatCannotBeMadeIsNoSplash)
{
    char startDir[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, startDir);
    SetCurrentDirectoryA(folder.c_str());
    WriteBytes(folder + "\\setup.bmp", MakeBmp(37, 21, 24));
    ResetSetupState();
    SetupInstance = GetModuleHandleA(nullptr);
    MainWindow = window;
    // The class already registered under the splash's name refuses every window.
    UnregisterClassA("SplashWindow", SetupInstance);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = RefuseCreation;
    wc.hInstance = SetupInstance;
    wc.lpszClassName = "SplashWindow";
    ASSERT_TRUE(RegisterClassA(&wc));
    ShowSplash();
    EXPECT_EQ(SplashWindow, nullptr);
    EXPECT_FALSE(SplashShown);
    EXPECT_EQ(SplashBitmap, nullptr) << "the picture is freed";
    CloseSplash(); // nothing to close
    // Otherwise a later splash in this process would meet the refusing class.
    UnregisterClassA("SplashWindow", SetupInstance);
    MainWindow = nullptr;
    ResetSetupState();
    SetCurrentDirectoryA(startDir);
}

} // namespace
