// Rebuilding the main tree while keeping the user's view, and the folder item a command acts on.
#pragma once

#include "ce.h"

// The folder item that the main tree's selection is or lies in: the root for the root and for
// items directly under it; none when nothing is selected.
HTREEITEM FindContainingFolderItem();

// Re-reads the top-level folders with the folders that were open, and the root's files; keeps
// the selection and the scroll position.
void RefreshTree();
