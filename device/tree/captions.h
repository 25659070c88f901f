// Item captions and pictures: size texts, the insertion of one item, the tree's image list with
// its fixed, per-type and per-file pictures, and the re-caption on a change of ShowFileSize.
#pragma once

#include "ce.h"

// Pictures of the tree's image list.
enum {
    OpenFolderPicture = 0,
    ClosedFolderPicture = 1,
    ProgramPicture = 2,
    RomFilePicture = 3,
    DocumentPicture = 4,
    DevicePicture = 5,
    FirstTypePicture = 6, // the twelve per-type icons, 6 to 17, while TrueIcon is on
};

const int FreeIconSlotCount = 500;

// Posted to the main window after the tree asked for per-file pictures: FillShownFileIcons.
const UINT WM_FILL_FILE_ICONS = WM_USER + 101;
// The main window's timer that goes on with FillShownFileIcons once input has been answered.
const UINT_PTR IDT_FILE_ICONS = 2005;

// Fixed pictures at the front of the main tree's image list (6, or 18 with the type icons).
extern int BaseImageCount;
// Indexes of per-file pictures whose items were removed, ready for reuse; 0 marks an empty entry.
extern int FreeIconSlots[FreeIconSlotCount];
// On only while the Browse For Folder dialog fills its tree: files are left out.
extern bool FoldersOnly;
// 1 while file captions carry their size suffix. Captions are made and read back by this one
// rule, so that a name is read the way its caption was made also while a change of
// ShowFileSize is being applied; it takes ShowFileSize's value whenever the captions are made
// anew (the main tree's creation, RecaptionTree, the refresh).
extern int CaptionSizesShown;

enum SizeForm { SizePlain = 0, SizeInParentheses = 1 };
// "%d bytes" below 1 KB, else KB or MB with one decimal only when the value has a fraction.
// Takes 64 bits: the totals of a folder's contents pass 4 GB ("5120 MB").
void FormatSizeText(ULONGLONG size, SizeForm form, wchar_t *text, size_t cchText);

// Inserts an item for `name` in `folderPath` (ending in "\", empty for the root) under parent
// (none: the top level) at the control's alphabetical position. Answers the item, or none.
HTREEITEM InsertTreeItem(HWND tree, const wchar_t *name, HTREEITEM parent, DWORD size,
                         const wchar_t *folderPath, int folder, int inRom);
// The same at a given position (TVI_LAST when the caller sorts afterwards).
HTREEITEM InsertTreeItemAt(HWND tree, const wchar_t *name, HTREEITEM parent, HTREEITEM position,
                           DWORD size, const wchar_t *folderPath, int folder, int inRom);

// True for a tree that draws from the main tree's image list, where the per-type and per-file
// icons are; any other tree has the six fixed pictures only.
bool UsesMainImageList(HWND tree);
// True when the item's picture is an open or closed folder (the root is not a folder item).
bool IsFolderItem(HTREEITEM item);
// Makes the tree's image list from bitmap 105 and attaches it; 1 and the list, or 0.
int CreateTreeImageList(HWND tree, HIMAGELIST *list);
// The font of the main tree: the control's own (the icon title font) with the system's font
// smoothing named in it; made once, kept for the process. None when it cannot be made.
HFONT TreeFont();
// Appends the twelve per-type icons to the main tree's image list (once), remembering where
// each went; a type the shell has no icon for is left without one.
void LoadTypeIcons();
// 6 - 17 for the twelve types with their own icon, -1 for any other: the pictures they have
// when all twelve were loaded. Items take a type's icon only where it was loaded.
int TypeIconIndex(const wchar_t *path);
// Re-captions the file items below item for the new ShowFileSize; pathText is the item's path
// ("My Device" for the root).
void RecaptionTree(HTREEITEM item, int showSizes, const wchar_t *pathText);

// Hand an item's per-file picture (index from BaseImageCount on), or those of all items below a
// folder, back to FreeIconSlots.
void FreeItemPicture(HTREEITEM item);
void FreeDescendantPictures(HTREEITEM folder);
// An item leaves the tree (TVN_DELETEITEMW): its picture is no longer its own.
void ForgetItemPicture(HTREEITEM item);
// TVN_GETDISPINFOW of the main tree: a file item waiting for its own icon shows the program or
// document picture; the rows asked for get their icons from FillShownFileIcons.
LRESULT TreePictureWanted(NMTVDISPINFOW *info);
// Gives the next shown row that waits for its icon that icon, and posts itself again while more
// shown rows wait; while a tap or a key waits, it goes on from IDT_FILE_ICONS instead.
void FillShownFileIcons();
