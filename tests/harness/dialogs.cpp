// Answers modal dialogs and message boxes from inside a test: a thread-local CBT hook notices
// each dialog as it activates, and a thread timer, which runs inside the modal loop, records
// what the dialog shows and answers it.
#include "harness.h"

#include <algorithm>

namespace {

// Hook and timer callbacks get no pointer of ours, so their state lives here, one set per thread.
// The script belongs to the caller and must outlive EndDialogScript. Pending dialogs wait for the
// timer; handled ones are remembered because a dialog can be activated more than once.
thread_local DialogScript *t_script;
thread_local HHOOK t_hook;
thread_local std::vector<HWND> t_pending;
thread_local std::vector<HWND> t_handled;
thread_local size_t t_next;

std::wstring TextOf(HWND hwnd)
{
    if (!hwnd)
        return std::wstring();
    int n = GetWindowTextLengthW(hwnd);
    std::wstring s(n + 1, L'\0');
    GetWindowTextW(hwnd, &s[0], n + 1);
    // The reported length may be larger than the real text, so the string is cut at the
    // terminator.
    s.resize(wcslen(s.c_str()));
    return s;
}

BOOL CALLBACK CollectButton(HWND child, LPARAM param)
{
    SeenDialog *seen = (SeenDialog *)param;
    wchar_t cls[32];
    GetClassNameW(child, cls, ARRAYSIZE(cls));
    LONG style = GetWindowLongW(child, GWL_STYLE);
    // Check boxes and radio buttons have the class Button too; only the type bits of the style
    // tell them from push buttons.
    LONG kind = style & BS_TYPEMASK;
    if (!_wcsicmp(cls, L"Button") && (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON) && (style & WS_VISIBLE)) {
        seen->buttons.push_back(GetDlgCtrlID(child));
        seen->buttonTexts.push_back(TextOf(child));
    }
    return TRUE;
}

void Answer(HWND dialog)
{
    SeenDialog seen;
    seen.window = dialog;
    seen.caption = TextOf(dialog);
    seen.text = TextOf(GetDlgItem(dialog, 0xFFFF));
    EnumChildWindows(dialog, CollectButton, (LPARAM)&seen);
    for (int id : {20, 0x440}) {
        HWND icon = GetDlgItem(dialog, id);
        if (icon) {
            seen.icon = (HICON)SendMessageW(icon, STM_GETICON, 0, 0);
            seen.hasIcon = seen.icon != nullptr;
            break;
        }
    }
    DialogAnswer answer;
    // Stays in force when the script has run out of answers.
    answer.button = IDCANCEL; // unexpected dialogs are cancelled
    if (t_script && t_next < t_script->answers.size())
        answer = t_script->answers[t_next];
    // Counted and recorded before anything is pressed, so a dialog opened by the action below gets
    // the next answer and not this one again.
    ++t_next;
    if (t_script)
        t_script->seen.push_back(seen);

    for (auto &edit : answer.edits)
        SetDlgItemTextW(dialog, edit.first, edit.second.c_str());
    if (answer.action) {
        answer.action(dialog);
        return;
    }
    HWND button = GetDlgItem(dialog, answer.button);
    // Posted rather than sent, so the timer callback returns first and the dialog handles the
    // press in its own loop.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(answer.button, BN_CLICKED), (LPARAM)button);
}

void CALLBACK AnswerPending(HWND, UINT, UINT_PTR id, DWORD)
{
    // Makes the timer a one-shot; it would otherwise fire every 20 ms.
    KillTimer(nullptr, id);
    std::vector<HWND> pending;
    // Answering may open another dialog, which adds to t_pending; the swap keeps that from
    // changing the list being walked.
    pending.swap(t_pending);
    for (HWND dialog : pending)
        if (IsWindow(dialog))
            Answer(dialog);
}

LRESULT CALLBACK CbtProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE) {
        HWND hwnd = (HWND)wParam;
        wchar_t cls[16];
        GetClassNameW(hwnd, cls, ARRAYSIZE(cls));
        // #32770 is the window class of dialogs, message boxes included. Activation comes before
        // the dialog is ready to be read, hence the delay of 20 ms.
        if (!wcscmp(cls, L"#32770") && std::find(t_handled.begin(), t_handled.end(), hwnd) == t_handled.end()) {
            t_handled.push_back(hwnd);
            t_pending.push_back(hwnd);
            SetTimer(nullptr, 0, 20, AnswerPending);
        }
    }
    return CallNextHookEx(t_hook, code, wParam, lParam);
}

} // namespace

void BeginDialogScript(DialogScript &script)
{
    // Removes a hook left by an earlier script before its handle is overwritten.
    EndDialogScript();
    t_script = &script;
    t_next = 0;
    t_handled.clear();
    t_pending.clear();
    t_hook = SetWindowsHookExW(WH_CBT, CbtProc, nullptr, GetCurrentThreadId());
}

void EndDialogScript()
{
    if (t_hook)
        UnhookWindowsHookEx(t_hook);
    t_hook = nullptr;
    t_script = nullptr;
}

UINT MessageBoxIconOf(const SeenDialog &seen)
{
    if (!seen.hasIcon)
        return 0;
    struct {
        LPCWSTR id;
        UINT flag;
    } icons[] = {{IDI_HAND, MB_ICONHAND}, {IDI_EXCLAMATION, MB_ICONEXCLAMATION},
                 {IDI_ASTERISK, MB_ICONASTERISK}, {IDI_QUESTION, MB_ICONQUESTION}};
    // Standard icons are shared, so loading one again gives the same handle and comparing handles
    // is enough.
    for (auto &i : icons)
        if (LoadIconW(nullptr, i.id) == seen.icon)
            return i.flag;
    return 0;
}
