// The recording test window.
#include "shell_fixture.h"

#include <gtest/gtest.h>

#include <string>

// Gives the shell tests a window that records its commands and notifications, and helpers that
// register document types. CreateTestWindow keeps the address of the caller's Seen in the window's
// user data and TestProc writes through it, so the Seen has to outlive the window. PressOpen
// belongs to no single window: a test sets it around its posted presses, and TestProc copies it
// whenever a hold arrives.
static bool PressOpen;

void SetPressOpen(bool open)
{
    PressOpen = open;
}

static LRESULT CALLBACK TestProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Seen *seen = (Seen *)GetWindowLongPtrW(hwnd, GWLP_USERDATA);
    // Null until CreateTestWindow has stored the pointer, so messages sent during creation take
    // the default path and are not recorded.
    if (seen) {
        if (message == WM_COMMAND) {
            seen->commands.push_back(LOWORD(wParam));
            return 0;
        }
        if (message == WM_NOTIFY) {
            NMHDR *nm = (NMHDR *)lParam;
            if (nm->code == GN_CONTEXTMENU) {
                // Copied, because the sender's struct is only good during the message. The cast is
                // right only for this code; other notifications carry other structs behind the
                // NMHDR.
                seen->holds.push_back(*(NMRGINFO *)lParam);
                seen->heldWhileDown = PressOpen;
            } else if (nm->code == (UINT)NM_CLICK) {
                seen->clicks++;
            } else if (nm->code == TVN_BEGINDRAGW) {
                seen->dragStarts++;
            }
            return 0;
        }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND CreateTestWindow(Seen &seen, const wchar_t *title)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = TestProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = L"ShellTestWindow";
    // From the second window on this fails because the class already exists in the process; the
    // result is ignored and the existing class serves.
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(0, L"ShellTestWindow", title, WS_POPUP | WS_VISIBLE, 0, CE_NAVBAR_HEIGHT,
                                CE_SCREEN_WIDTH, CE_SCREEN_HEIGHT - CE_NAVBAR_HEIGHT - CE_MENUBAR_HEIGHT, nullptr,
                                nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, (LONG_PTR)&seen);
    SetForegroundWindow(hwnd);
    PumpMessages(0);
    return hwnd;
}

// A document type registered in the classes of the prefix: extension, class, its type name and
// perhaps its open command. (The desktop shell here reads only HKEY_CLASSES_ROOT itself.)
void RegisterType(const wchar_t *extension, const wchar_t *className, const wchar_t *typeName,
                  const wchar_t *command)
{
    HKEY key;
    std::wstring ext = std::wstring(extension);
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, ext.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                             nullptr));
    // The size is in bytes and includes the ending zero: a class name of 3 characters takes (3 +
    // 1) * 2 = 8. The null name sets the key's default value.
    RegSetValueExW(key, nullptr, 0, REG_SZ, (const BYTE *)className, (DWORD)(wcslen(className) + 1) * 2);
    RegCloseKey(key);
    std::wstring cls = std::wstring(className);
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, cls.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                             nullptr));
    RegSetValueExW(key, nullptr, 0, REG_SZ, (const BYTE *)typeName, (DWORD)(wcslen(typeName) + 1) * 2);
    RegCloseKey(key);
    if (command) {
        std::wstring open = cls + L"\\shell\\open\\command";
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, open.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                                 &key, nullptr));
        RegSetValueExW(key, nullptr, 0, REG_SZ, (const BYTE *)command, (DWORD)(wcslen(command) + 1) * 2);
        RegCloseKey(key);
    }
}

void UnregisterType(const wchar_t *extension, const wchar_t *className)
{
    // Removes each key with its subkeys, the open command included. Results are ignored, so a type
    // that was never registered may be passed too.
    RegDeleteTreeW(HKEY_CLASSES_ROOT, extension);
    RegDeleteTreeW(HKEY_CLASSES_ROOT, className);
}
