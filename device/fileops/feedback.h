// What the file commands show of their work: the warning box and the Delete question.
#pragma once

#include "ce.h"

// A message box owned by the main window: caption "Warning" (string 5), the text of string
// textId, an OK button.
void ShowWarning(int textId);
// Asks, owned by the main window, whether the entry `name` is to be deleted (string 4 and the
// name, caption "Warning", Yes and No); true for Yes.
bool ConfirmDelete(const wchar_t *name);
