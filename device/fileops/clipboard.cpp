// The program's own clipboard and the commands that use it.
//
// The commands are reached from the main window; the copy, move and delete work that they hand
// to the file operation engine is filled in here when that engine exists.
#include "fileops/clipboard.h"

FileClipboardRecord FileClipboard = {L"", L"", ClipboardEmpty, nullptr};

void CutCommand()
{
}

void CopyCommand()
{
}

void PasteCommand()
{
}

void PasteShortcutCommand()
{
}

void DeleteCommand()
{
}
