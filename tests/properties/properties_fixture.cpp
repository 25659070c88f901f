// The Properties dialog run modally as the program runs it.
#include "properties_fixture.h"

#include "properties/contentcounter.h"
#include "properties/properties.h"
#include "resources/dialog_ids.h"
#include "resources/properties_ids.h"
#include "resources/resource.h"
#include "shell/dialogs.h"

namespace {

// ReadDialog reads just these ids. A control missing from the list comes back as an empty, hidden,
// disabled and unchecked view, so a test that expects false would pass without looking at it; add
// new controls here.
const int ControlIds[] = {
    IDC_PROP_READONLY, IDC_PROP_ARCHIVE, IDC_PROP_SYSTEM, IDC_PROP_HIDDEN, IDC_PROP_TEMPORARY,
    IDC_PROP_COMPRESSED, IDC_PROP_ROMMODULE, IDC_PROP_INROM, IDC_PROP_NAME, IDC_PROP_CREATED,
    IDC_PROP_MODIFIED, IDC_PROP_CREATED_LABEL, IDC_PROP_MODIFIED_LABEL, IDC_PROP_SIZE_LABEL,
    IDC_PROP_SIZE, IDC_PROP_CONTAINS, IDC_PROP_CONTAINS_LABEL, IDC_PROP_TYPE, IDC_PROP_ROMSIZE,
    IDC_PROP_LOCATION_LABEL, IDC_PROP_LOCATION, IDC_PROP_FREE, IDC_PROP_FREE_LABEL,
    IDC_PROP_ROMSIZE_LABEL};

} // namespace

const ControlView &PropertiesView::operator[](int id) const
{
    // Static, because a reference to it is returned and must outlive the call. Using find instead
    // of the map's own operator[] keeps the lookup const and adds no entry for an unknown id.
    static const ControlView missing;
    auto found = controls.find(id);
    return found == controls.end() ? missing : found->second;
}

PropertiesView ReadDialog(HWND dialog)
{
    PropertiesView view;
    view.opened = true;
    GetWindowRect(dialog, &view.rect);
    RECT ok;
    // Only the answer counts: true while the navigation bar has an "ok" to report. The rectangle
    // itself is not used.
    view.doneButton = CeShellOkRect(&ok) != FALSE;
    for (int id : ControlIds) {
        HWND control = GetDlgItem(dialog, id);
        if (!control)
            continue;
        ControlView c;
        wchar_t text[300] = L"";
        GetWindowTextW(control, text, ARRAYSIZE(text));
        c.text = text;
        // The style bit is the control's own state; IsWindowVisible would also depend on whether
        // its parents are visible.
        c.visible = (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0;
        c.enabled = IsWindowEnabled(control) != 0;
        c.checked = SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
        view.controls[id] = c;
    }
    return view;
}

bool WaitForCounts(DWORD timeoutMs)
{
    return WaitUntil([] { return ContentCountsRunning == 0; }, timeoutMs);
}

DWORD AttributesOf(const std::wstring &devicePath)
{
    return GetFileAttributesW(devicePath.c_str());
}

void PropertiesTest::SetUp()
{
    MainWindowTest::SetUp();
    // Set here and again in TearDown, so a test that changes the interval does not pass its value
    // on to the next.
    ContentWriteInterval = 30;
}

void PropertiesTest::TearDown()
{
    // Waits before the base class tears down, so that a count still at work is reported here and
    // not met halfway through the clean-up.
    EXPECT_TRUE(WaitForCounts()) << "a count outlived the test";
    ContentWriteInterval = 30;
    PropertiesFromFind = false;
    MainWindowTest::TearDown();
}

PropertiesView PropertiesTest::Open(HWND owner, int button, const std::function<void(HWND)> &inside,
                                    bool waitForCount)
{
    // Filled by the action below, which runs inside the modal loop of RunResourceDialog. The
    // captures by reference hold because that call returns only after the dialog has closed.
    PropertiesView view;
    DialogScript script;
    DialogAnswer answer;
    answer.action = [&](HWND dialog) {
        if (waitForCount) {
            WaitForCounts();
            PumpMessages(); // the last writes of the count
            view = ReadDialog(dialog);
            if (inside)
                inside(dialog);
        } else {
            // Here `inside` can act while the count is still running, and the view shows the
            // dialog after those actions.
            if (inside)
                inside(dialog);
            view = ReadDialog(dialog);
        }
        // Posted, not sent, so the action returns before the dialog handles the button and closes.
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    };
    script.answers.push_back(answer);
    BeginDialogScript(script);
    INT_PTR result = RunResourceDialog(owner, IDD_PROPERTIES, PropertiesDialogProc);
    EndDialogScript();
    // The dialog ends with 1 for OK and 2 for Cancel. The single entry expected next means that no
    // further box came up.
    EXPECT_EQ(button == IDOK ? 1 : 2, result);
    EXPECT_EQ(1u, script.seen.size());
    if (!script.seen.empty())
        EXPECT_EQ(L"Properties", script.seen[0].caption);
    return view;
}

PropertiesView PropertiesTest::OpenPath(const std::wstring &path, int button,
                                        const std::function<void(HWND)> &inside, bool waitForCount)
{
    StringCchCopyW(PropertiesPath, ARRAYSIZE(PropertiesPath), path.c_str());
    PropertiesFromFind = true;
    PropertiesView view = Open(nullptr, button, inside, waitForCount);
    EXPECT_FALSE(PropertiesFromFind) << "the dialog clears the flag when it reads it";
    return view;
}

PropertiesView PropertiesTest::OpenSelected(const std::vector<std::wstring> &captions, int button,
                                            const std::function<void(HWND)> &inside)
{
    PropertiesView view;
    HTREEITEM item = TreeView_GetRoot(TreeWindow);
    // Each parent is expanded before its child is looked up; the last item is selected but not
    // expanded. An unknown caption makes item null and ends the walk, and the caller gets a view
    // whose opened is false.
    for (size_t i = 0; i < captions.size() && item; ++i) {
        UserExpand(item);
        item = ChildNamed(item, captions[i]);
    }
    EXPECT_NE(nullptr, item) << "no item for the captions";
    if (!item)
        return view;
    TreeView_SelectItem(TreeWindow, item);
    DialogScript script;
    DialogAnswer answer;
    answer.action = [&](HWND dialog) {
        WaitForCounts();
        PumpMessages();
        view = ReadDialog(dialog);
        if (inside)
            inside(dialog);
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    };
    script.answers.push_back(answer);
    BeginDialogScript(script);
    // SendMessageW returns once the command is handled, and so after the modal dialog has closed
    // and view is filled. The dialog's own result is not seen on this path.
    SendMessageW(MainWindow, WM_COMMAND, MAKEWPARAM(IDM_PROPERTIES, 0), 0);
    EndDialogScript();
    EXPECT_EQ(1u, script.seen.size());
    return view;
}

void PropertiesTest::AddSparseFile(const std::wstring &devicePath, ULONGLONG size)
{
    HANDLE file = CreateFileW(devicePath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    LARGE_INTEGER end;
    // The end is set as a 64-bit position with no data written, which allows sizes above 4 GB.
    // CREATE_ALWAYS lets a test call this again on the same path with another size.
    end.QuadPart = (LONGLONG)size;
    EXPECT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN));
    EXPECT_TRUE(SetEndOfFile(file));
    CloseHandle(file);
}

void PropertiesTest::AddManyFiles(const std::wstring &folder, int n)
{
    AddFolder(dev, folder);
    // At most 200 to a folder: the host's file system checks every new name against the whole
    // folder, so one folder of thousands takes minutes to fill.
    for (int i = 0; i < n; ++i) {
        wchar_t name[64];
        // The file number runs on across the sub-folders: i = 450 gives \d002\f00450.txt, since
        // 450 / 200 is 2.
        StringCchPrintfW(name, ARRAYSIZE(name), L"\\d%03d\\f%05d.txt", i / 200, i);
        AddFile(dev, folder + name, "0123456789");
    }
}
