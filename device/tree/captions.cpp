// Item captions and pictures.
#include "tree/captions.h"

#include "resources/resource.h"
#include "shell/appstate.h"
#include "shell/settings.h"
#include "tree/items.h"

#include <unordered_set>

int BaseImageCount = 6;
int FreeIconSlots[FreeIconSlotCount];
bool FoldersOnly;
int CaptionSizesShown = 1;

namespace {

// Per-file icons are fetched only for rows the tree shows, after it has painted them: an item
// waiting for its icon has a picture callback, answered with its kind's picture meanwhile.
// Items the tree asked for since the last fill; handles are only compared (a removed item's
// handle may return for a new item, so each is checked again before it gets an icon).
std::unordered_set<HTREEITEM> IconsAsked;
bool IconFillPosted; // a fill is on its way: a posted message or the timer
HTREEITEM LastAskedItem; // the item of the latest picture callback
// Items in the tree that were given a per-file icon: a discard reads the pictures of these only
// (reading one still waiting makes the tree ask for it).
std::unordered_set<HTREEITEM> IconsGiven;

const wchar_t *const TypeExtensions[12] = {L"2bp", L"dll", L"wav", L"cpl", L"pwi", L"bmp",
                                           L"htm", L"dat", L"cdf", L"mcs", L"ini", L"txt"};

// Where each type's icon went in the main tree's list: a type the shell gave no icon for has
// none, and the later ones sit one place further forward.
int TypePictures[12];

// The picture of the path's type icon when that icon was loaded, else -1.
int LoadedTypePicture(const wchar_t *path)
{
    int type = TypeIconIndex(path);
    if (type == -1)
        return -1;
    int picture = TypePictures[type - FirstTypePicture];
    return picture >= FirstTypePicture && picture < BaseImageCount ? picture : -1;
}

void DebugLine(const wchar_t *text)
{
    wchar_t line[TreePathChars + 40];
    StringCchPrintfW(line, ARRAYSIZE(line), L"%s\r\n", text);
    OutputDebugStringW(line);
}

// A program: the three characters after the first "." are "exe" (setup.exe, setup.exe2).
bool IsProgramName(const wchar_t *name)
{
    const wchar_t *dot = wcschr(name, L'.');
    return dot && _wcsnicmp(dot + 1, L"exe", 3) == 0;
}

// Puts the icon into a freed per-file slot, or appends it; answers the picture index or -1.
int AddFileIcon(HICON icon)
{
    for (int &slot : FreeIconSlots) {
        if (slot != 0) {
            int index = ImageList_ReplaceIcon(TreeImageList, slot, icon);
            slot = 0;
            return index;
        }
    }
    return ImageList_ReplaceIcon(TreeImageList, -1, icon);
}

// The picture of a file while TrueIcon is on and the shell has no icon for it.
int FallbackPicture(const wchar_t *name, int inRom)
{
    return !inRom && IsProgramName(name) ? ProgramPicture : DocumentPicture;
}

// The file's own small icon put into the image list; its picture index, or the fallback.
int FetchFileIcon(const wchar_t *name, const wchar_t *fullPath, int inRom)
{
    SHFILEINFOW info = {};
    if (SHGetFileInfoW(fullPath, 0, &info, sizeof(info), SHGFI_ICON | SHGFI_SMALLICON) &&
        info.hIcon) {
        int index = AddFileIcon(info.hIcon);
        DestroyIcon(info.hIcon);
        return index;
    }
    if (info.hIcon)
        DestroyIcon(info.hIcon);
    return FallbackPicture(name, inRom);
}

int FilePicture(HWND tree, const wchar_t *name, const wchar_t *fullPath, int inRom)
{
    if (!Settings.TrueIcon || !UsesMainImageList(tree)) {
        if (inRom)
            return RomFilePicture;
        return IsProgramName(name) ? ProgramPicture : DocumentPicture;
    }
    int typePicture = LoadedTypePicture(fullPath);
    if (typePicture != -1)
        return typePicture;
    // The main tree asks when it shows the item (TreePictureWanted); another tree has no
    // file items, but would get the icon now.
    if (tree == TreeWindow)
        return I_IMAGECALLBACK;
    return FetchFileIcon(name, fullPath, inRom);
}

// Whether a row the tree asked about still waits for its icon: a file item whose picture is
// still a callback (reading it makes the tree ask once more).
bool StillWantsIcon(HTREEITEM item)
{
    LastAskedItem = nullptr;
    TVITEMW data = {};
    data.mask = TVIF_IMAGE | TVIF_PARAM;
    data.hItem = item;
    return TreeView_GetItem(TreeWindow, &data) && LastAskedItem == item &&
           IsFileRecord((const wchar_t *)data.lParam);
}

// Fetches the icon of one shown row and gives it to the item for good.
void GiveFileIcon(HTREEITEM item)
{
    wchar_t path[TreePathChars];
    if (!GetItemPath(TreeWindow, item, path, ARRAYSIZE(path)))
        return;
    const wchar_t *name = wcsrchr(path, L'\\');
    name = name ? name + 1 : path;
    DWORD attributes = GetFileAttributesW(path);
    int inRom = attributes != INVALID_FILE_ATTRIBUTES &&
                (attributes & (FILE_ATTRIBUTE_INROM | FILE_ATTRIBUTE_ROMMODULE)) != 0;
    int picture = FetchFileIcon(name, path, inRom);
    if (picture >= BaseImageCount)
        IconsGiven.insert(item);
    TVITEMW data = {};
    data.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    data.hItem = item;
    // A list that took no picture leaves the item without one (not a callback again).
    data.iImage = data.iSelectedImage = picture < 0 ? I_IMAGENONE : picture;
    TreeView_SetItem(TreeWindow, &data);
}

// The caption of a file with its size: name, one space and the size text. Captions are read
// back into buffers of TreePathChars; one that would not fit is the name alone, since a cut
// suffix could no longer be told from the name and the item's path would be wrong.
void AddSizeSuffix(const wchar_t *name, const wchar_t *sizeText, wchar_t *caption, size_t cchCaption)
{
    if (wcslen(name) + 1 + wcslen(sizeText) < (size_t)TreePathChars)
        StringCchPrintfW(caption, cchCaption, L"%s %s", name, sizeText);
    else
        StringCchCopyW(caption, cchCaption, name);
}

} // namespace

void FormatSizeText(ULONGLONG size, SizeForm form, wchar_t *text, size_t cchText)
{
    bool parenthesised = form == SizeInParentheses;
    if (size < 1024) {
        StringCchPrintfW(text, cchText, parenthesised ? L"(%d bytes)" : L"%d bytes", (int)size);
        return;
    }
    // Single precision on purpose: the texts are those of the handheld's float arithmetic
    // (16777217 bytes reads "16 MB").
    bool kilo = size < 1048576;
    float value = (float)size * (kilo ? 1.0f / 1024.0f : 1.0f / 1048576.0f);
    int whole = (int)value;
    float fraction = value - (float)whole;
    const wchar_t *format;
    if (fraction != 0.0f) {
        format = kilo ? (parenthesised ? L"(%.1f KB)" : L"%.1f KB")
                      : (parenthesised ? L"(%.1f MB)" : L"%.1f MB");
        StringCchPrintfW(text, cchText, format, (double)value);
    } else {
        format = kilo ? (parenthesised ? L"(%d KB)" : L"%d KB")
                      : (parenthesised ? L"(%d MB)" : L"%d MB");
        StringCchPrintfW(text, cchText, format, whole);
    }
}

HTREEITEM InsertTreeItemAt(HWND tree, const wchar_t *name, HTREEITEM parent, HTREEITEM position,
                           DWORD size, const wchar_t *folderPath, int folder, int inRom)
{
    wchar_t fullPath[TreePathChars];
    if (FAILED(StringCchPrintfW(fullPath, ARRAYSIZE(fullPath), L"%s%s", folderPath, name)))
        return nullptr; // deeper than the tree handles

    TVINSERTSTRUCTW insert = {};
    insert.hParent = parent ? parent : TVI_ROOT;
    insert.hInsertAfter = position;
    TVITEMW &item = insert.item;
    item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;

    wchar_t caption[TreePathChars + 32];
    if (folder) {
        item.mask |= TVIF_CHILDREN;
        item.cChildren = _wcsicmp(name, L"My Device") == 0 ? 1 : FolderHasEntries(fullPath, FoldersOnly);
        item.iImage = ClosedFolderPicture;
        item.iSelectedImage = OpenFolderPicture;
        StringCchCopyW(caption, ARRAYSIZE(caption), name);
    } else {
        item.iImage = item.iSelectedImage = FilePicture(tree, name, fullPath, inRom);
        if (CaptionSizesShown) {
            wchar_t sizeText[32];
            FormatSizeText(size, SizeInParentheses, sizeText, ARRAYSIZE(sizeText));
            AddSizeSuffix(name, sizeText, caption, ARRAYSIZE(caption));
            wchar_t line[40];
            StringCchPrintfW(line, ARRAYSIZE(line), L"%s\r\n", sizeText);
            OutputDebugStringW(line);
        } else {
            StringCchCopyW(caption, ARRAYSIZE(caption), name);
        }
    }
    wchar_t *record = NewItemRecord(caption, folder);
    if (!record)
        return nullptr;
    item.pszText = caption;
    item.lParam = (LPARAM)record;
    HTREEITEM inserted = TreeView_InsertItem(tree, &insert);
    if (!inserted)
        ReleaseItemRecord(record); // the tree never owned it
    return inserted;
}

HTREEITEM InsertTreeItem(HWND tree, const wchar_t *name, HTREEITEM parent, DWORD size,
                         const wchar_t *folderPath, int folder, int inRom)
{
    return InsertTreeItemAt(tree, name, parent, TVI_SORT, size, folderPath, folder, inRom);
}

bool UsesMainImageList(HWND tree)
{
    return TreeImageList && TreeView_GetImageList(tree, TVSIL_NORMAL) == TreeImageList;
}

bool IsFolderItem(HTREEITEM item)
{
    TVITEMW data = {};
    data.mask = TVIF_IMAGE;
    data.hItem = item;
    if (!item || !TreeView_GetItem(TreeWindow, &data))
        return false;
    return data.iImage == OpenFolderPicture || data.iImage == ClosedFolderPicture;
}

int CreateTreeImageList(HWND tree, HIMAGELIST *list)
{
    HIMAGELIST images = ImageList_Create(16, 16, ILC_MASK, BaseImageCount, 0);
    if (!images)
        return 0;
    HBITMAP pictures = LoadBitmapW(AppInstance, MAKEINTRESOURCEW(IDB_TREE_PICTURES));
    int added = pictures ? ImageList_AddMasked(images, pictures, RGB(0, 255, 0)) : -1;
    if (pictures)
        DeleteObject(pictures);
    if (added < 0 || ImageList_GetImageCount(images) < 6) {
        ImageList_Destroy(images);
        return 0;
    }
    TreeView_SetImageList(tree, images, TVSIL_NORMAL);
    *list = images;
    return 1;
}

HFONT TreeFont()
{
    // The control selects its font once per child on every expansion; one whose smoothing is
    // left to the default is several times dearer to select (the system is asked for its
    // smoothing each time). Naming the same smoothing draws the same text.
    static HFONT font;
    if (font)
        return font;
    LOGFONTW face = {};
    if (!SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof(face), &face, 0))
        return nullptr;
    BOOL smoothing = FALSE;
    UINT type = 0;
    if (SystemParametersInfoW(SPI_GETFONTSMOOTHING, 0, &smoothing, 0) && smoothing)
        SystemParametersInfoW(SPI_GETFONTSMOOTHINGTYPE, 0, &type, 0);
    face.lfQuality = !smoothing                           ? NONANTIALIASED_QUALITY
                     : type == FE_FONTSMOOTHINGCLEARTYPE ? CLEARTYPE_QUALITY
                                                          : ANTIALIASED_QUALITY;
    font = CreateFontIndirectW(&face);
    return font;
}

void LoadTypeIcons()
{
    if (BaseImageCount != 6)
        return;
    // The type icons follow the six fixed pictures. Per-file pictures made while they were
    // missing (a refresh with True Icon on before the load) go; the refresh after every load
    // makes them again.
    if (ImageList_GetImageCount(TreeImageList) > 6) {
        ImageList_SetImageCount(TreeImageList, 6);
        for (int &slot : FreeIconSlots)
            slot = 0;
    }
    for (int type = 0; type < 12; ++type) {
        TypePictures[type] = -1;
        wchar_t name[8];
        StringCchPrintfW(name, ARRAYSIZE(name), L".%s", TypeExtensions[type]);
        SHFILEINFOW info = {};
        if (!SHGetFileInfoW(name, FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                            SHGFI_ICON | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES))
            continue;
        if (info.hIcon) {
            int picture = ImageList_AddIcon(TreeImageList, info.hIcon);
            if (picture >= 0) {
                TypePictures[type] = picture;
                ++BaseImageCount;
            }
            DestroyIcon(info.hIcon);
        }
    }
}

int TypeIconIndex(const wchar_t *path)
{
    const wchar_t *dot = wcsrchr(path, L'.');
    if (!dot)
        return -1;
    for (int i = 0; i < 12; ++i) {
        if (_wcsicmp(dot + 1, TypeExtensions[i]) == 0)
            return FirstTypePicture + i;
    }
    return -1; // "exe" included: programs keep their own icons
}

void RecaptionTree(HTREEITEM item, int showSizes, const wchar_t *pathText)
{
    for (HTREEITEM child = TreeView_GetChild(TreeWindow, item); child;
         child = TreeView_GetNextSibling(TreeWindow, child)) {
        wchar_t caption[TreePathChars];
        TVITEMW data = {};
        data.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_STATE;
        data.stateMask = TVIS_EXPANDED;
        data.hItem = child;
        data.pszText = caption;
        data.cchTextMax = TreePathChars;
        if (!TreeView_GetItem(TreeWindow, &data))
            continue;
        wchar_t path[TreePathChars];
        HRESULT fits = _wcsicmp(pathText, L"My Device") == 0
                           ? StringCchPrintfW(path, ARRAYSIZE(path), L"\\%s", caption)
                           : StringCchPrintfW(path, ARRAYSIZE(path), L"%s\\%s", pathText, caption);
        DebugLine(path);
        if (data.iImage == OpenFolderPicture || data.iImage == ClosedFolderPicture ||
            data.iImage == DevicePicture) {
            if ((data.state & TVIS_EXPANDED) && SUCCEEDED(fits))
                RecaptionTree(child, showSizes, path);
            continue;
        }
        wchar_t newCaption[TreePathChars + 32];
        if (showSizes) {
            // Sizes are being switched on: the caption has no suffix, so it is the name.
            wchar_t sizeText[32];
            FormatSizeText(SUCCEEDED(fits) ? GetPathFileSize(path) : 0, SizeInParentheses, sizeText,
                           ARRAYSIZE(sizeText));
            AddSizeSuffix(caption, sizeText, newCaption, ARRAYSIZE(newCaption));
        } else {
            StripSizeSuffix(caption, newCaption, ARRAYSIZE(newCaption));
        }
        DebugLine(newCaption);
        TVITEMW update = {};
        update.mask = TVIF_TEXT;
        update.hItem = child;
        update.pszText = newCaption;
        TreeView_SetItem(TreeWindow, &update);
    }
    CaptionSizesShown = showSizes;
}

namespace {

// Puts the item's per-file picture into the first empty entry of FreeIconSlots.
void GiveSlotBack(HTREEITEM item)
{
    TVITEMW data = {};
    data.mask = TVIF_IMAGE;
    data.hItem = item;
    if (!TreeView_GetItem(TreeWindow, &data) || data.iImage < BaseImageCount)
        return;
    for (int &slot : FreeIconSlots) {
        if (slot == 0) {
            slot = data.iImage;
            return;
        }
    }
    // All slots in use: the picture stays in the list, unused, until the next trim.
}

bool IsBelow(HTREEITEM item, HTREEITEM ancestor)
{
    for (HTREEITEM up = TreeView_GetParent(TreeWindow, item); up;
         up = TreeView_GetParent(TreeWindow, up)) {
        if (up == ancestor)
            return true;
    }
    return false;
}

} // namespace

void FreeItemPicture(HTREEITEM item)
{
    if (IconsGiven.erase(item))
        GiveSlotBack(item);
}

void FreeDescendantPictures(HTREEITEM folder)
{
    for (auto given = IconsGiven.begin(); given != IconsGiven.end();) {
        if (IsBelow(*given, folder)) {
            GiveSlotBack(*given);
            given = IconsGiven.erase(given);
        } else {
            ++given;
        }
    }
}

void ForgetItemPicture(HTREEITEM item)
{
    IconsGiven.erase(item);
}

LRESULT TreePictureWanted(NMTVDISPINFOW *info)
{
    TVITEMW &item = info->item;
    if (!(item.mask & (TVIF_IMAGE | TVIF_SELECTEDIMAGE)))
        return 0;
    LastAskedItem = item.hItem;
    const wchar_t *record = (const wchar_t *)item.lParam;
    item.iImage = item.iSelectedImage =
        record && IsProgramName(record) ? ProgramPicture : DocumentPicture;
    if (!Settings.TrueIcon)
        return 0;
    IconsAsked.insert(item.hItem);
    if (!IconFillPosted)
        IconFillPosted = PostMessageW(MainWindow, WM_FILL_FILE_ICONS, 0, 0) != 0;
    return 0;
}

void FillShownFileIcons()
{
    // Posted messages are taken before taps and keys; while one waits, the fill goes on from a
    // timer, whose message comes after them (and after the paint they cause).
    KillTimer(MainWindow, IDT_FILE_ICONS);
    if (HIWORD(GetQueueStatus(QS_INPUT)) &&
        SetTimer(MainWindow, IDT_FILE_ICONS, USER_TIMER_MINIMUM, nullptr)) {
        IconFillPosted = true;
        return;
    }
    UINT rows = TreeView_GetVisibleCount(TreeWindow) + 1; // a partly shown last row counts
    for (HTREEITEM item = TreeView_GetFirstVisible(TreeWindow); item && rows && Settings.TrueIcon;
         item = TreeView_GetNextVisible(TreeWindow, item), --rows) {
        if (!IconsAsked.count(item))
            continue;
        bool wanted = StillWantsIcon(item);
        IconsAsked.erase(item);
        if (!wanted)
            continue;
        GiveFileIcon(item);
        // One icon per message: a tap or a key waits for one icon at most.
        IconFillPosted = PostMessageW(MainWindow, WM_FILL_FILE_ICONS, 0, 0) != 0;
        if (IconFillPosted)
            return;
    }
    // The rest are out of view; the tree asks again when it shows them.
    IconsAsked.clear();
    IconFillPosted = false;
}
