// The background: its colours from setup.ini, and the gradient of 255 bands of height H / 200
// with the rows below the last whole band white.
#include "setup_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Paints the gradient on a white memory bitmap of that size and answers the colour of each row.
std::vector<COLORREF> PaintRows(COLORREF top, COLORREF bottom, int width, int height)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory, so p[y * width] is the first pixel of
    // row y. Rows of 32-bit pixels need no padding.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void *bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Rows that no band covers keep this white, which is how the tests recognise them.
    PatBlt(dc, 0, 0, width, height, WHITENESS);
    PaintGradientBands(dc, top, bottom, width, height);
    // GDI may hold drawing calls back in a batch, so it is flushed before the memory is read
    // directly.
    GdiFlush();
    std::vector<COLORREF> rows;
    const uint32_t *p = (const uint32_t *)bits;
    for (int y = 0; y < height; ++y) {
        uint32_t left = p[y * width], right = p[y * width + width - 1];
        EXPECT_EQ(left, right) << "row " << y << " is not one colour";
        // The bitmap holds pixels as 0x00RRGGBB and a COLORREF is 0x00BBGGRR, so the bytes are
        // taken apart and put together again.
        rows.push_back(RGB((left >> 16) & 0xFF, (left >> 8) & 0xFF, left & 0xFF));
    }
    SelectObject(dc, old);
    // This also frees the memory behind `bits`; the rows have been copied by then.
    DeleteObject(bitmap);
    DeleteDC(dc);
    return rows;
}

int Component(COLORREF c, int k) { return k == 0 ? GetRValue(c) : k == 1 ? GetGValue(c) : GetBValue(c); }

TEST(Gradient, BandsFollowTheScreenHeight)
{
    // A height of 768 gives steps of 768 / 200 = 3, and 255 bands cover 765 rows. At 1024 the step
    // is 5 and 204 whole bands end at row 1020. Below 200 the step is 0 and nothing is painted.
    const struct {
        int height, step, painted; // rows covered by bands
    } cases[] = {{150, 0, 0}, {600, 3, 600}, {768, 3, 765}, {1024, 5, 1020}};
    const COLORREF top = RGB(0, 0, 255), bottom = RGB(0, 0, 0);
    for (const auto &c : cases) {
        std::vector<COLORREF> rows = PaintRows(top, bottom, 8, c.height);
        for (int y = 0; y < c.height; ++y) {
            if (y >= c.painted) {
                EXPECT_EQ(rows[y], RGB(255, 255, 255)) << "height " << c.height << " row " << y;
                continue;
            }
            int band = y / c.step;
            // For height 768, band 254 gives 255 - 194310 / 768 = 255 - 253 = 2. The
            // multiplication comes before the division, which cuts toward zero; another order
            // would give other colours.
            int blue = 255 + ((0 - 255) * c.step * band) / c.height;
            EXPECT_EQ(rows[y], RGB(0, 0, blue & 0xFF)) << "height " << c.height << " row " << y;
        }
    }
    // Height 600: bands 0 to 199 reach almost the bottom colour.
    std::vector<COLORREF> rows = PaintRows(top, bottom, 8, 600);
    EXPECT_EQ(rows[599], RGB(0, 0, 255 - (255 * 3 * 199) / 600));
}

TEST(Gradient, EqualAndDecreasingColours)
{
    for (COLORREF c : PaintRows(RGB(10, 200, 30), RGB(10, 200, 30), 4, 600))
        EXPECT_EQ(c, RGB(10, 200, 30));

    const COLORREF top = RGB(250, 128, 7), bottom = RGB(3, 64, 0);
    std::vector<COLORREF> rows = PaintRows(top, bottom, 4, 768);
    // The last three of the 768 rows are white and would break the comparison with the row above.
    for (int y = 0; y < 765; ++y) {
        int band = y / 3;
        for (int k = 0; k < 3; ++k) {
            int t = Component(top, k), b = Component(bottom, k);
            EXPECT_EQ(Component(rows[y], k), (t + ((b - t) * 3 * band) / 768) & 0xFF) << "row " << y;
            if (y) {
                EXPECT_LE(Component(rows[y], k), Component(rows[y - 1], k)) << "row " << y;
            }
        }
    }
}

// The colours that the background window takes from setup.ini when it is created.
TEST(Background, ColoursComeFromSetupIni)
{
    // A missing, empty or incomplete colour keeps its default. Components are cut to their low
    // byte, so 300 becomes 300 - 256 = 44 and -1 becomes 255. The last text has no line end.
    const struct {
        const char *ini; // null: no setup.ini
        COLORREF top, bottom;
    } cases[] = {
        {nullptr, RGB(0, 0, 255), RGB(0, 0, 0)},
        {"[Looks]\r\nbgtitle=T\r\n", RGB(0, 0, 255), RGB(0, 0, 0)},
        {"bgtopcolor=255,0,0\r\n", RGB(255, 0, 0), RGB(0, 0, 0)},
        {"bgtopcolor=\r\nbgbottomcolor=10,20,30\r\n", RGB(0, 0, 255), RGB(10, 20, 30)},
        {"bgtopcolor=255,0\r\nbgbottomcolor=300,-1,7", RGB(0, 0, 255), RGB(44, 255, 7)},
    };
    WNDCLASSA wc = {};
    wc.lpfnWndProc = SetupMainWndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "SetupColourTest";
    RegisterClassA(&wc);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ini ? c.ini : "no setup.ini");
        ResetSetupState();
        TopColor = BottomColor = RGB(1, 2, 3); // whatever an earlier window left
        if (c.ini) {
            // Allocated on the process heap because the window takes over the text and releases it
            // when destroyed. The extra zeroed byte ends the string, which memcpy leaves without a
            // terminator.
            IniText = (char *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, strlen(c.ini) + 1);
            memcpy(IniText, c.ini, strlen(c.ini));
            IniPresent = TRUE;
        }
        // The colours are taken while the window is being created, so they can be checked with no
        // message loop.
        HWND window = CreateWindowExA(0, "SetupColourTest", "Setup", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                      wc.hInstance, nullptr);
        ASSERT_NE(window, nullptr);
        KillTimer(window, TimerStart); // the run of setup itself is not wanted here
        EXPECT_EQ(TopColor, c.top);
        EXPECT_EQ(BottomColor, c.bottom);
        DestroyWindow(window);
        EXPECT_EQ(IniText, nullptr) << "released with the window";
        MSG quit;
        // The message is also removed here, or it would end the next message loop on this thread
        // at once.
        EXPECT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the window ends the program";
    }
    ResetSetupState();
}

} // namespace
