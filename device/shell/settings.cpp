// The five display options: loading, storing and the View menu toggles.
#include "shell/settings.h"

#include "shell/registry.h"
#include "shell/appstate.h"
#include "shell/menubar.h"
#include "shell/waitcursor.h"
#include "tree/captions.h"
#include "tree/refresh.h"
#include "resources/resource.h"

// Keeps the display options in one shared record, fills it from registry strings and flips single
// options on command. A toggle changes the record first, then the menu check mark and the
// registry, and last the tree where its look depends on the option, because the tree code reads
// the record.
SettingsRecord Settings = {1, 0, 0, 0, 1};

const wchar_t SettingsKeyPath[] = L"Software\\Halbrook\\Ostrel";

namespace {

// Only the text "1" means on; any other stored text means off; a missing value keeps the default.
void ReadSetting(HKEY key, const wchar_t *valueName, int missing, int &field)
{
    // ReadStringValue copies up to 260 characters, so this buffer must not be smaller.
    wchar_t text[260];
    if (!ReadStringValue(key, valueName, text)) {
        field = missing;
        return;
    }
    field = wcscmp(text, L"1") == 0 ? 1 : 0;
}

} // namespace

void LoadSettings()
{
    wchar_t line[300];
    StringCchPrintfW(line, ARRAYSIZE(line), L"%s\r\n", SettingsKeyPath);
    OutputDebugStringW(line);

    HKEY key = OpenOrCreateKey(HKEY_CURRENT_USER, SettingsKeyPath);
    // Without a key the record keeps its initial values, which equal the defaults passed below.
    if (!key)
        return;
    ReadSetting(key, L"TrueIcon", 0, Settings.TrueIcon);
    ReadSetting(key, L"FileSize", 1, Settings.ShowFileSize);
    ReadSetting(key, L"DragDrop", 0, Settings.DragDropEnabled);
    ReadSetting(key, L"saf", 1, Settings.ShowAllFiles);
    ReadSetting(key, L"hrom", 0, Settings.HideRomFiles);
    CloseKey(key);
}

void StoreSetting(const wchar_t *valueName, int value)
{
    HKEY key = OpenOrCreateKey(HKEY_CURRENT_USER, SettingsKeyPath);
    if (!key)
        return;
    wchar_t text[16];
    StringCchPrintfW(text, ARRAYSIZE(text), L"%d", value);
    WriteStringValue(key, valueName, text);
    CloseKey(key);
}

void RecaptionWholeTree()
{
    // Captions made since the change (by a refresh) follow it already; a second size suffix
    // would be taken for part of the name.
    if (CaptionSizesShown == Settings.ShowFileSize)
        return;
    SetCursor(WaitCursor());
    HTREEITEM root = TreeView_GetRoot(TreeWindow);
    if (root)
        RecaptionTree(root, Settings.ShowFileSize, L"My Device");
    SetCursor(nullptr);
}

void ToggleShowFileSize()
{
    Settings.ShowFileSize = !Settings.ShowFileSize;
    SetMenuItemChecked(IDM_VIEW_BUTTON, IDM_SHOW_FILE_SIZE, Settings.ShowFileSize);
    StoreSetting(L"FileSize", Settings.ShowFileSize);
    // Needs the flipped value: going from 1 to 0, Settings differs from CaptionSizesShown, still
    // 1, and the suffixes are stripped. Before the flip both are 1 and the call would do nothing.
    RecaptionWholeTree();
}

void ToggleTrueIcon()
{
    Settings.TrueIcon = !Settings.TrueIcon;
    SetMenuItemChecked(IDM_VIEW_BUTTON, IDM_TRUE_ICON, Settings.TrueIcon);
    StoreSetting(L"TrueIcon", Settings.TrueIcon);
    // The image list has to match the option before the refresh, which picks pictures by index
    // from it.
    if (Settings.TrueIcon)
        LoadTypeIcons();
    else
        CutImageListBack();
    RefreshTree();
}

void ToggleDragDrop()
{
    Settings.DragDropEnabled = !Settings.DragDropEnabled;
    SetMenuItemChecked(IDM_VIEW_BUTTON, IDM_DRAG_DROP, Settings.DragDropEnabled);
    StoreSetting(L"DragDrop", Settings.DragDropEnabled);
}

int CutImageListBack()
{
    if (BaseImageCount == 6)
        return 0;
    if (ImageList_SetImageCount(TreeImageList, 6))
        BaseImageCount = 6;
    // The slots hold indexes of per-file pictures past the fixed six; a stale one would send
    // AddFileIcon to a picture that is gone. 0 marks an empty slot.
    for (int &slot : FreeIconSlots)
        slot = 0;
    return 1;
}
