// The five display options: the process-wide Settings record, loading it from the registry,
// the View menu toggles and the Folder Options dialog.
#pragma once

#include "ce.h"

// Each field is 0 or 1. The initial values are the ones that apply when nothing is stored.
struct SettingsRecord {
    int ShowAllFiles;    // "saf": 1 shows files with the system extensions CPL, DLL, DRV, HTP
    int HideRomFiles;    // "hrom": 1 leaves entries held in ROM out of the tree
    int DragDropEnabled; // "DragDrop": 1 lets tree items be dragged and a tap select its item
    int TrueIcon;        // "TrueIcon": 1 gives files the shell's icon of their type
    int ShowFileSize;    // "FileSize": 1 puts the file's size into its caption
};

extern SettingsRecord Settings;

// Key of the options (and of the find history) under HKEY_CURRENT_USER.
extern const wchar_t SettingsKeyPath[];

// Reads the five options from the registry; called by WM_CREATE before the menu bar is built.
// Missing values keep their defaults, and nothing is written.
void LoadSettings();
// Writes one option ("%d" of the value) under the settings key; nothing when the key cannot be had.
void StoreSetting(const wchar_t *valueName, int value);

// View menu commands 40016, 40017 and 40022.
void ToggleShowFileSize();
void ToggleTrueIcon();
void ToggleDragDrop();

// Wait cursor, the size suffix of every file caption following ShowFileSize, no cursor;
// nothing when the captions follow it already.
void RecaptionWholeTree();

// Takes the main tree's image list back to its six fixed pictures; 1 when it held more.
int CutImageListBack();

// Command 40047: runs the Folder Options dialog (117) modally, owned by the main window.
void ShowFolderOptions();
INT_PTR CALLBACK FolderOptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
