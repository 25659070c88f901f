// The Properties dialog run modally as the program runs it, and what it showed.
#pragma once

#include "main_window_fixture.h"

#include <functional>
#include <map>
#include <string>

// One control of the dialog as the user sees it.
struct ControlView {
    std::wstring text;
    bool visible = false, enabled = false, checked = false;
};

// The dialog at the moment it was read.
struct PropertiesView {
    bool opened = false;
    RECT rect = {};                       // the dialog's window rectangle (screen)
    bool doneButton = false;              // the navigation bar offers "ok"
    std::map<int, ControlView> controls;  // by control id
    const ControlView &operator[](int id) const;
};

class PropertiesTest : public MainWindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the dialog owned by owner, waits until its count (if any) has ended, reads it, runs
    // `inside` on it, and then presses button (IDOK or IDCANCEL). Without waitForCount, `inside`
    // runs as soon as the dialog shows and the dialog is read after it.
    PropertiesView Open(HWND owner, int button = IDCANCEL,
                        const std::function<void(HWND)> &inside = nullptr, bool waitForCount = true);
    // The way the Find results open it: full path in PropertiesPath, flag raised.
    PropertiesView OpenPath(const std::wstring &path, int button = IDCANCEL,
                            const std::function<void(HWND)> &inside = nullptr, bool waitForCount = true);
    // The way the tree opens it: selects the item at the captions and sends command 40009.
    PropertiesView OpenSelected(const std::vector<std::wstring> &captions, int button = IDCANCEL,
                                const std::function<void(HWND)> &inside = nullptr);

    // A file of `size` bytes that takes no room (the host's file system leaves it sparse).
    void AddSparseFile(const std::wstring &devicePath, ULONGLONG size);
    // n files of 10 bytes in sub-folders of 200 files of the folder, written directly to the image.
    void AddManyFiles(const std::wstring &folder, int n);
};

// Reads every control of the dialog.
PropertiesView ReadDialog(HWND dialog);
// Waits (pumping) until no count is running; false when one still runs after the time.
bool WaitForCounts(DWORD timeoutMs = 20000);
// Attributes of a device path as the object store reports them.
DWORD AttributesOf(const std::wstring &devicePath);
