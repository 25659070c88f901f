// The program's own clipboard (separate from the system's) and the commands that use it.
#pragma once

#include "ce.h"

struct FileClipboardRecord {
    wchar_t Name[260];  // caption of the remembered item without its size suffix
    wchar_t Path[260];  // full path of the remembered item ("\" for the root); empty: nothing yet
    int ClipboardMode;  // 0 copy, 1 move, 4 nothing remembered
    HTREEITEM CutItem;  // tree item of a cut or dragged source, removed after a successful move
};

const int ClipboardCopy = 0;
const int ClipboardMove = 1;
const int ClipboardEmpty = 4;

extern FileClipboardRecord FileClipboard;

// Commands 40010 Cut, 40011 Copy, 40012 Paste, 40013 Paste Shortcut and 40006 Delete, each on
// the tree's selected item.
void CutCommand();
void CopyCommand();
void PasteCommand();
void PasteShortcutCommand();
void DeleteCommand();
