// Test helpers: a throw-away device per test, answering modal dialogs from inside a test, and
// bounded waits that keep the thread's messages flowing.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// --- Devices ----------------------------------------------------------------------------------

// A temporary device folder (store, ROM list, device.ini) chosen as the object store's device.
struct TestDevice {
    std::wstring folder; // host folder of the device
    std::wstring rom;    // ROM list lines written by Commit()
};

// Creates an empty device in a new temporary folder and makes it the current one.
void CreateTestDevice(TestDevice &device);
// Removes the device folder and everything in it.
void DestroyTestDevice(TestDevice &device);
// Host path of a device path inside the test device's image.
std::wstring HostPathOf(const TestDevice &device, const std::wstring &devicePath);
// Makes a folder (and its parents) in the image, bypassing the layer.
void AddFolder(TestDevice &device, const std::wstring &devicePath);
// Writes a file of that content (parents made as needed), bypassing the layer.
void AddFile(TestDevice &device, const std::wstring &devicePath, const std::string &content = "");
// Lists an entry in the ROM list ("module" or "file"); call CommitRom() afterwards.
void AddRom(TestDevice &device, const std::wstring &devicePath, bool module);
// Writes the ROM list and device.ini value and reloads the device.
void CommitRom(TestDevice &device);
void SetDeviceConfig(TestDevice &device, const wchar_t *section, const wchar_t *key, const wchar_t *value);

// Deletes a key of HKEY_CURRENT_USER and everything below it (a clean registry for a test).
void DeleteRegistryTree(const wchar_t *subKey);

// --- Waiting ----------------------------------------------------------------------------------

// Pumps the thread's messages until the condition holds or the time is up; answers the condition.
bool WaitUntil(const std::function<bool()> &condition, DWORD timeoutMs = 5000);
// Pumps the thread's messages for a while (for effects that have no condition to wait on).
void PumpMessages(DWORD ms = 0);

// --- Modal dialogs and message boxes ----------------------------------------------------------

// What a dialog or message box showed when it was answered.
struct SeenDialog {
    std::wstring caption;
    std::wstring text;              // message box text (static 0xFFFF), empty for dialogs
    std::vector<int> buttons;       // ids of the push buttons it had
    std::vector<std::wstring> buttonTexts;
    HICON icon = nullptr;           // message box icon (static 20), if any
    bool hasIcon = false;
    HWND window = nullptr;
};

// One answer to the next dialog that opens on this thread: fill edit controls, then press a
// button (IDOK, IDYES, IDNO, IDCANCEL, or any control id), or run a custom action.
struct DialogAnswer {
    int button = IDOK;
    std::vector<std::pair<int, std::wstring>> edits;       // control id, text to put in
    std::function<void(HWND)> action;                      // runs instead of pressing a button
};

// Answers the dialogs that open on this thread, in order, while the returned scope lives.
// Every dialog seen is recorded in `seen`. Dialogs beyond the answers are cancelled (IDCANCEL)
// and recorded too, so a test can tell that an unexpected one appeared.
struct DialogScript {
    std::vector<DialogAnswer> answers;
    std::vector<SeenDialog> seen;
};
void BeginDialogScript(DialogScript &script);
void EndDialogScript();

// The standard icon a message box showed: MB_ICONHAND, MB_ICONEXCLAMATION, MB_ICONASTERISK,
// MB_ICONQUESTION, or 0 for none.
UINT MessageBoxIconOf(const SeenDialog &seen);
