// The Pocket PC shell stand-ins: menu bar, navigation bar, full-screen dialogs, input panel,
// tap and hold, shortcuts and shell queries over device paths.
//
// Names, values and signatures are the handheld's. Where a handheld structure holds a pointer-sized
// value in a 32-bit field, the field is widened to pointer size (the handheld is 32-bit, so the
// layout there is unchanged).
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#ifdef __cplusplus
extern "C" {
#endif

// --- Menu bar ----------------------------------------------------------------------------------

// The menu-bar resource (type RCDATA, named by nToolBarId): WORD menu id, WORD button count, then
// per button six WORDs and one more: image (I_IMAGENONE for a text-only button), command, state
// (TBSTATE_*), style (TBSTYLE_*/BTNS_*), string id of the text (0 for none), 0, index of the
// button's sub-menu in the menu (or NOMENU, 0xFFFF).
#ifndef I_IMAGENONE
#define I_IMAGENONE (-2)
#endif
#define NOMENU 0xFFFF

#define SHCMBF_EMPTYBAR        0x0001
#define SHCMBF_HIDDEN          0x0002
#define SHCMBF_HIDESIPBUTTON   0x0004
#define SHCMBF_COLORBK         0x0008
#define SHCMBF_HMENU           0x0010

typedef struct tagSHMENUBARINFO {
  DWORD cbSize;          // 32 on the handheld; sizeof(SHMENUBARINFO) is accepted too
  HWND hwndParent;       // owner: receives WM_COMMAND of every button and menu item
  DWORD dwFlags;         // SHCMBF_*
  UINT nToolBarId;       // the menu-bar resource (or, with SHCMBF_HMENU, the menu resource)
  HINSTANCE hInstRes;    // module holding the resources
  int nBmpId;            // bitmap of button images, 0 for none
  int cBmpImages;        // number of 16 x 16 images in nBmpId
  HWND hwndMB;           // out: the menu bar
} SHMENUBARINFO, *PSHMENUBARINFO;

// Creates the menu bar at the bottom of the screen (240 x 26 from y 294). The menu bar answers
// the toolbar messages (TB_ADDBUTTONS, TB_SETBUTTONINFO, ...) and the ones below.
BOOL SHCreateMenuBar(SHMENUBARINFO *pmbi);

#define SHCMBM_SETSUBMENU   (WM_USER + 400)  // wParam button command, lParam HMENU: answers the old menu
#define SHCMBM_GETSUBMENU   (WM_USER + 401)  // wParam 0, lParam button command: the drop-down HMENU
#define SHCMBM_GETMENU      (WM_USER + 402)  // the whole menu

// Adds idBitmap (iNumImages images of iImageWidth x iImageHeight) to the bar's images; answers the
// index of the first new image, or -1.
int CommandBar_AddBitmap(HWND hwndCB, HINSTANCE hInst, int idBitmap, int iNumImages,
                         int iImageWidth, int iImageHeight);

// The handheld's tool-tip message: wParam the number of strings, lParam an array of LPWSTR, one
// per non-separator button in button order ("" for none). The strings are copied.
#define CE_TB_SETTOOLTIPS (WM_USER + 81)

// --- Navigation bar, full-screen dialogs, input panel ------------------------------------------

#define SHIDIM_FLAGS               0x0001

#define SHIDIF_DONEBUTTON          0x0001
#define SHIDIF_SIZEDLG             0x0002
#define SHIDIF_SIZEDLGFULLSCREEN   0x0004
#define SHIDIF_SIPDOWN             0x0008
#define SHIDIF_FULLSCREENNOMENUBAR 0x0010
#define SHIDIF_EMPTYMENU           0x0020

typedef struct tagSHINITDLGINFO {
  DWORD dwMask;    // SHIDIM_FLAGS
  HWND hDlg;
  DWORD dwFlags;   // SHIDIF_*
} SHINITDLGINFO, *PSHINITDLGINFO;

// Sizes the dialog below the navigation bar (SHIDIF_SIZEDLG: down to the input panel when it is up,
// else to the menu bar; SHIDIF_SIZEDLGFULLSCREEN: down to the menu bar whatever the panel does,
// 240 x 268 from y 26; SHIDIF_FULLSCREENNOMENUBAR: down to the screen's bottom, no room for a
// menu bar), gives it the navigation bar's "ok" button (SHIDIF_DONEBUTTON) and lowers the input
// panel (SHIDIF_SIPDOWN). The "ok" button sends the dialog WM_COMMAND IDOK.
BOOL SHInitDialog(PSHINITDLGINFO pshidi);

#define SHDB_SHOW 0x0001
#define SHDB_HIDE 0x0002

// Shows or hides the "ok" button of the navigation bar for hwndRequester (a dialog or any window
// of it).
BOOL SHDoneButton(HWND hwndRequester, DWORD dwState);

#define SIPF_OFF 0x00000000
#define SIPF_ON  0x00000001

// Raises (SIPF_ON) or lowers (SIPF_OFF) the soft input panel, shown above the menu bar.
BOOL SipShowIM(DWORD dwFlag);

// --- Tap and hold --------------------------------------------------------------------------------

#define GN_CONTEXTMENU 1000

// WM_NOTIFY from a tree view when the stylus is held still on it, or on a right click, sent while
// the button is still down. hdr.hwndFrom is the tree, hdr.idFrom its id, ptAction the point in
// screen coordinates, dwItemSpec the item (HTREEITEM) under it, or 0.
typedef struct tagNMRGINFO {
  NMHDR hdr;
  POINT ptAction;
  DWORD_PTR dwItemSpec;
} NMRGINFO, *PNMRGINFO;

#define SHRG_RETURNCMD      0x00000001
#define SHRG_NOTIFYPARENT   0x00000002
#define SHRG_LONGDELAY      0x00000008
#define SHRG_NOANIMATION    0x00000010

typedef struct tagSHRGI {
  DWORD cbSize;
  HWND hwndClient;
  POINT ptDown;      // client coordinates of hwndClient
  DWORD dwFlags;     // SHRG_*
} SHRGINFO, *PSHRGINFO;

// Waits while the stylus stays down and still at ptDown. Answers GN_CONTEXTMENU when it was held
// for the handheld's delay (with SHRG_NOTIFYPARENT the parent also gets the WM_NOTIFY), 0 when it
// moved or came up first.
DWORD SHRecognizeGesture(SHRGINFO *shrg);

// --- Shortcuts -----------------------------------------------------------------------------------

// A shortcut file holds the number of characters of the target, "#", then the target text:
// 23#"\Windows\iexplore.exe". Targets are at most MAX_PATH - 1 characters.
// Writes (or replaces) the shortcut file; answers nonzero on success.
DWORD SHCreateShortcut(LPCWSTR szShortcut, LPCWSTR szTarget);
// Reads the target into szTarget (cchMax characters, terminator included); FALSE when the file
// cannot be read, is not a shortcut, or the target does not fit.
BOOL SHGetShortcutTarget(LPCWSTR szShortcut, LPWSTR szTarget, int cchMax);

// --- Shell queries and program start on device paths -------------------------------------------

// SHGetFileInfo on a device path: "Folder" is the type name of folders; the type names and icons
// of files are the desktop shell's for the file's place in the image. With
// SHGFI_USEFILEATTRIBUTES the path may be just an extension (".txt") and the disk is not touched.
DWORD_PTR CeSHGetFileInfoW(LPCWSTR pszPath, DWORD dwFileAttributes, SHFILEINFOW *psfi,
                           UINT cbFileInfo, UINT uFlags);

// ShellExecuteEx on a device path (lpFile; lpParameters are passed as they are, the started
// device program reads them). cbSize is 60 on the handheld; sizeof(SHELLEXECUTEINFOW) is
// accepted too. Started device programs see the same device.
BOOL CeShellExecuteExW(SHELLEXECUTEINFOW *pei);

// MessageBox as the handheld shows it: a box wider than the screen is laid out again at the
// screen's width, its text wrapped, centred on the screen.
int CeMessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

// --- The layer's own (not handheld functions; for the launcher and the tests) -------------------

#define CE_HOLD_DELAY_MS 600       // stylus held still this long makes a tap and hold
#define CE_SIP_HEIGHT    80        // the input panel, above the menu bar when up

BOOL CeShellSipIsUp(void);         // state of the input panel
HWND CeShellNavBar(void);          // the navigation bar, NULL until the first window needs it
HWND CeShellSipWindow(void);       // the input panel window, NULL until first raised
BOOL CeShellOkRect(RECT *screen);  // where the navigation bar's "ok" is; FALSE when not offered

#ifdef __cplusplus
}
#endif

// Device code calls these by their platform names.
#ifndef CE_HOST_SIDE
#undef TB_SETTOOLTIPS
#define TB_SETTOOLTIPS CE_TB_SETTOOLTIPS
#undef SHGetFileInfo
#undef SHGetFileInfoW
#define SHGetFileInfoW CeSHGetFileInfoW
#define SHGetFileInfo  CeSHGetFileInfoW
#undef ShellExecuteEx
#undef ShellExecuteExW
#define ShellExecuteExW CeShellExecuteExW
#define ShellExecuteEx  CeShellExecuteExW
#undef MessageBox
#undef MessageBoxW
#define MessageBoxW CeMessageBoxW
#define MessageBox  CeMessageBoxW
#endif
