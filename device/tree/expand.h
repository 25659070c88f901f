// Filling folder items on expansion, emptying them on collapse, the order of children, and the
// walk that opens the tree along a folder path.
#pragma once

#include "ce.h"

// While on, an expanding notification fills its folder; off while ExpandTreeItem fills one itself.
extern bool PopulateOnExpand;

// Notifications of a tree, handed over by the window that holds it (the main window, or a
// dialog with a tree of its own).
LRESULT TreeItemExpanding(NMTREEVIEWW *notification);
LRESULT TreeItemCollapsed(NMTREEVIEWW *notification);
// Posted to the main window by a collapse of the main tree: DiscardCollapsedChildren.
const UINT WM_DISCARD_COLLAPSED = WM_USER + 102;
// Posted to the main window when an expansion or a collapse holds the main tree's drawing:
// ReleaseTreeDrawing.
const UINT WM_RELEASE_TREE_DRAWING = WM_USER + 103;
// Lets the main tree draw again after an expansion or a collapse held it (and has it drawn whole); nothing
// when it is not held.
void ReleaseTreeDrawing();
// Removes the children of the folder the user collapsed last in the main tree, unless it is
// open again.
void DiscardCollapsedChildren();
// The one release point of an item leaving any tree (TVN_DELETEITEMW): frees its ItemRecord
// and, for an item of the main tree, forgets it as the clipboard's cut item and the drag source.
// A window holding a tree of its own routes the tree's notification here as the main window does.
void TreeItemDeleted(NMTREEVIEWW *notification);

// Inserts the entries of the folder (pattern: folder path and "*.*") under parent, filtered by
// the settings, in no particular order; 1 when at least one item was inserted.
int PopulateFolder(HWND tree, const wchar_t *pattern, HTREEITEM parent);
// The same, inserting each item at `position` (TVI_SORT or TVI_LAST).
int PopulateFolderAt(HWND tree, const wchar_t *pattern, HTREEITEM parent, HTREEITEM position);

// Sets both pictures (normal and selected) of the item, when the item can be read.
void SetPictures(HWND tree, HTREEITEM item, int picture);

// Folders first, then files, each in lstrcmpW order of the inserted captions.
int CompareItemRecords(const wchar_t *a, const wchar_t *b);
// Orders the item's direct children with CompareItemRecords.
void SortChildren(HWND tree, HTREEITEM item);

// Removes first, its following siblings and all their descendants from the tree; per-file
// pictures of the main tree's items are kept for reuse.
void DiscardItems(HWND tree, HTREEITEM first);
// Fills a folder item of the main tree itself, shows it expanded and selects it.
void ExpandTreeItem(HTREEITEM item, const wchar_t *text);
// Expands the main tree along location (empty or "\A\B") below start and selects the item
// named fileName in it, or (selectFolder 1) the folder itself.
void LocateInTree(HTREEITEM start, const wchar_t *location, const wchar_t *fileName,
                  int atFolderEnd, int selectFolder);
