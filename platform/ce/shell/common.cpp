// Shared pieces of the shell stand-ins: fonts and the set-up every windowed shell call makes.
#include "shell_internal.h"

// Hands out two shared fonts, each made on first request and kept in a static, so callers must not
// delete them; also runs the common set-up and recognises layer windows by class name.
static HFONT ShellFont;
static HFONT ShellBoldFont;

static HFONT MakeTahoma(int weight)
{
    LOGFONTW lf = {};
    // Negative asks for character height, not cell height: 8 * 96 / 72 = 10.67, rounded to 11.
    lf.lfHeight = -11; // 8 points at the handheld's 96 dots per inch
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = ANTIALIASED_QUALITY;
    StringCchCopyW(lf.lfFaceName, ARRAYSIZE(lf.lfFaceName), L"Tahoma");
    return CreateFontIndirectW(&lf);
}

HFONT CeShellFont(void)
{
    if (!ShellFont)
        ShellFont = MakeTahoma(FW_NORMAL);
    // After a failed creation the static stays null, so the next call tries again.
    return ShellFont ? ShellFont : (HFONT)GetStockObject(DEFAULT_GUI_FONT);
}

HFONT CeShellBoldFont(void)
{
    if (!ShellBoldFont)
        ShellBoldFont = MakeTahoma(FW_BOLD);
    return ShellBoldFont ? ShellBoldFont : (HFONT)GetStockObject(DEFAULT_GUI_FONT);
}

void CeShellPrepare(void)
{
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES | ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    CeNavBarEnsure();
    CeTapHoldWatchThread();
}

BOOL CeShellIsLayerWindow(HWND hwnd)
{
    wchar_t name[64];
    if (!hwnd || !GetClassNameW(hwnd, name, ARRAYSIZE(name)))
        return FALSE;
    // Compares just the 8 characters of the prefix, case-sensitively.
    return wcsncmp(name, L"CeShell.", 8) == 0;
}
