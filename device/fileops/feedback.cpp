// What the file commands show of their work.
#include "fileops/feedback.h"

#include "resources/fileops_ids.h"
#include "shell/appstate.h"

void ShowWarning(int textId)
{
    wchar_t caption[100] = L"", text[100] = L"";
    LoadStringW(AppInstance, IDS_WARNING, caption, ARRAYSIZE(caption));
    LoadStringW(AppInstance, textId, text, ARRAYSIZE(text));
    MessageBoxW(MainWindow, text, caption, MB_OK);
}

bool ConfirmDelete(const wchar_t *name)
{
    // A name of up to a full path fits after the question.
    wchar_t question[100], caption[100], text[100 + MAX_PATH + 8];
    LoadStringW(AppInstance, IDS_DELETE_QUESTION, question, ARRAYSIZE(question));
    LoadStringW(AppInstance, IDS_WARNING, caption, ARRAYSIZE(caption));
    StringCchPrintfW(text, ARRAYSIZE(text), L"%s '%s' ?", question, name);
    return MessageBoxW(MainWindow, text, caption, MB_YESNO) == IDYES;
}
