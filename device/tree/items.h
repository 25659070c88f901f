// Tree items and the paths derived from their captions. No item stores its path: the path of an
// item follows from its caption and its ancestors' captions, the root "My Device" standing for "\".
#pragma once

#include "ce.h"

// Paths and captions are held in buffers of this many characters (259 usable).
const int TreePathChars = 260;

// --- ItemRecord: the item data of every tree item ------------------------------------------------
// A heap string: the caption at insertion followed by "1" (folder or root) or "0" (file). Made by
// InsertTreeItem, released once when its item leaves the tree (TreeItemDeleted).

wchar_t *NewItemRecord(const wchar_t *caption, int folder);
void ReleaseItemRecord(wchar_t *record);
// 1 when the record marks a file item.
int IsFileRecord(const wchar_t *record);
// Records alive now; equals the number of items in all trees that hold records.
extern int ItemRecordCount;
// Records made since the start: one per item inserted.
extern int ItemRecordsMade;

// --- Names and paths -----------------------------------------------------------------------------

// The name on disk of an item: a file caption loses its size suffix (" (3 KB)") while captions
// carry sizes (CaptionSizesShown); folder captions are never cut.
void ItemNameFromCaption(const wchar_t *caption, int isFile, wchar_t *name, size_t cchName);
// The caption without a trailing size suffix, whatever the setting says.
void StripSizeSuffix(const wchar_t *caption, wchar_t *name, size_t cchName);
// The item's path (item none: the tree's selection) into path; answers its length, 0 when there
// is no item or the path does not fit.
int GetItemPath(HWND tree, HTREEITEM item, wchar_t *path, size_t cchPath);
// GetItemPath of the main tree's selection.
int GetSelectedPath(wchar_t *path, size_t cchPath);
// The selected item's name; answers the length of its caption, 0 when nothing is selected or
// the caption cannot be read.
int GetSelectedName(wchar_t *name, size_t cchName);
// The folder the selection is or lies in ("\" for the root and for no selection); answers the
// length of folder. When the shell cannot name the path's type, folder is left as it was.
int GetSelectionFolder(HWND tree, wchar_t *folder, size_t cchFolder);
// Appends "\" unless the path is "My Device" or already ends with one.
void EnsureTrailingBackslash(wchar_t *path, size_t cchPath);
// The search pattern of a folder item: its path followed by "\*.*"; 0 when a caption cannot be
// read or the pattern does not fit.
int BuildFolderPattern(HWND tree, HTREEITEM item, wchar_t *pattern, size_t cchPattern);
// 1 when the folder holds an entry (a sub-folder, with foldersOnly); no display filter applies.
int FolderHasEntries(const wchar_t *folderPath, int foldersOnly);
// FolderHasEntries of the path of an item of the main tree.
int ItemHasEntries(HTREEITEM item, int foldersOnly);
// Gives the item's parent an expand button when it shows none.
void MarkParentExpandable(HWND tree, HTREEITEM item);
// Nonzero when the path names an existing folder.
DWORD IsFolderPath(const wchar_t *path);
// The low 32 bits of the file's size, 0 when nothing is found.
DWORD GetPathFileSize(const wchar_t *path);
