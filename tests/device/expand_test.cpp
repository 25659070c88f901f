// Filling folders on expansion, the filters, the order of children, collapse and pictures.
#include "main_window_fixture.h"
#include "replaced_import.h"

#include "tree/captions.h"
#include "tree/expand.h"
#include "tree/items.h"

#include <set>

namespace {

using Captions = std::vector<std::wstring>;

// The desktop shell as one that has no icon for the type ".2bp".
typedef DWORD_PTR(WINAPI *FileInfoCall)(LPCWSTR, DWORD, SHFILEINFOW *, UINT, UINT);
// The shell's own function, which the replacement forwards to. It must be set before the
// replacement goes in, since any call that isn't refused goes through this pointer.
FileInfoCall g_shellFileInfo;
DWORD_PTR WINAPI FileInfoWithoutIconFor2bp(LPCWSTR path, DWORD attributes, SHFILEINFOW *info,
                                           UINT size, UINT flags)
{
    // Refuses an icon only when the path is exactly ".2bp", in any letter case. A file such as
    // \Sys\art.2bp doesn't match and still gets its own icon; 0 is how SHGetFileInfoW reports
    // failure.
    if ((flags & SHGFI_ICON) && _wcsicmp(path, L".2bp") == 0)
        return 0;
    return g_shellFileInfo(path, attributes, info, size, flags);
}

// The device is filled in SetUp but the window is not opened there: each test calls Start()
// itself, after storing the options and adding the files it needs to be in place from the
// beginning.
class Expansion : public MainWindowTest {
protected:
    void SetUp() override
    {
        // Must come first: it takes the lock that keeps other test processes away and creates dev,
        // which the calls below fill.
        MainWindowTest::SetUp();
        // Order: folders first, then files in lstrcmpW order (not the control's own order).
        for (const wchar_t *name : {L"b.txt", L"Zeta", L"_x", L"10", L"9", L"alpha", L"a.txt"})
            AddFile(dev, std::wstring(L"\\Order\\") + name, "");
        // Folders are added after the files and Z before A, so the order of creation can't pass
        // for the sorted one.
        AddFolder(dev, L"\\Order\\Z");
        AddFolder(dev, L"\\Order\\A");
        AddFolder(dev, L"\\Empty");
        // The folder's single entry is one that the extension filter removes, which gives a folder
        // that is not empty on disk but shows nothing.
        AddFile(dev, L"\\Only dll\\setup.dll", "MZ");
        AddFile(dev, L"\\Sys\\readme.txt", "r");
        AddFile(dev, L"\\Sys\\setup.dll", "MZ");
        // Two folders named like files: Tools.DLL tests that the extension filter applies to
        // folders and ignores case, Tools.exe that a folder is not taken for a program.
        AddFile(dev, L"\\Sys\\Tools.DLL\\inner.txt", "i");
        AddFile(dev, L"\\Sys\\Tools.exe\\inner.txt", "i");
        AddFile(dev, L"\\Sys\\setup.exe", "MZ");
        AddFile(dev, L"\\Sys\\calc.exe", "MZ");
        AddFile(dev, L"\\Sys\\fonts.txt", "f");
        AddFile(dev, L"\\Sys\\Rom folder\\x.txt", "x");
        // The ROM entries cover a program, a document and a folder, so hiding and pictures are
        // tested for each kind.
        AddRom(dev, L"\\Sys\\calc.exe", true);
        AddRom(dev, L"\\Sys\\fonts.txt", false);
        AddRom(dev, L"\\Sys\\Rom folder", false);
        CommitRom(dev);
    }
    HTREEITEM Expanded(const wchar_t *caption)
    {
        // A null parent makes ChildNamed search below the root. The check is an EXPECT because
        // ASSERT macros return without a value and can't be used in a function that returns an
        // item.
        HTREEITEM item = ChildNamed(nullptr, caption);
        EXPECT_NE(item, nullptr) << caption;
        UserExpand(item);
        return item;
    }
    // Counts the root as well. Each item owns one record, so ItemRecordCount must equal this
    // number whenever the tree is at rest.
    static int TreeCount() { return (int)TreeView_GetCount(TreeWindow); }
};

// A tap on the item's expand button, found by the tree's own hit test along its row.
void TapButton(HTREEITEM item)
{
    RECT row = {};
    // TRUE asks for the rectangle of the text alone, so row.left is where the caption begins and
    // the button lies somewhere to the left of it.
    ASSERT_TRUE(TreeView_GetItemRect(TreeWindow, item, &row, TRUE));
    // The button's place depends on the item's depth, so the row is probed pixel by pixel at half
    // its height until the control itself reports this item's button.
    for (int x = 0; x < row.left; ++x) {
        TVHITTESTINFO hit = {};
        hit.pt = {x, (row.top + row.bottom) / 2};
        if (TreeView_HitTest(TreeWindow, &hit) == item && (hit.flags & TVHT_ONITEMBUTTON)) {
            LPARAM at = MAKELPARAM(hit.pt.x, hit.pt.y);
            // Queued, as a tap arrives: the stylus is still down while the button press is seen.
            PostMessageW(TreeWindow, WM_LBUTTONDOWN, MK_LBUTTON, at);
            PostMessageW(TreeWindow, WM_LBUTTONUP, 0, at);
            PumpMessages();
            return;
        }
    }
    ADD_FAILURE() << "the item shows no button";
}

// Counts the pictures behind the shared ones. A freed slot stays in the image list and is still
// counted, so the number doesn't fall on collapse; it grows only when no freed slot could be
// reused.
int PerFilePictures()
{
    return ImageList_GetImageCount(TreeImageList) - BaseImageCount;
}

int FreedSlots()
{
    // Zero marks an unused entry in FreeIconSlots. It can't be mistaken for a freed picture,
    // because those start at BaseImageCount.
    int freed = 0;
    for (int slot : FreeIconSlots)
        freed += slot != 0;
    return freed;
}

// The names tell lstrcmpW from other orders: "10" comes before "9" because digits compare as
// characters, and "Zeta" comes after "b.txt", where a comparison of character codes would put the
// capital first.
TEST_F(Expansion, FoldersFirstThenFilesInLstrcmpOrder)
{
    // Without sizes the captions are the bare names. The option is stored before Start() so that
    // the program finds it on opening.
    StoreOption(L"FileSize", 0);
    ASSERT_NO_FATAL_FAILURE(Start());
    HTREEITEM order = Expanded(L"Order");
    EXPECT_EQ(ChildCaptions(order), (Captions{L"A", L"Z", L"_x", L"10", L"9", L"a.txt", L"alpha",
                                              L"b.txt", L"Zeta"}));
    EXPECT_TRUE(ViewOf(order).expanded);
    // The top level too: folders, then the files of the root.
    EXPECT_EQ(ChildCaptions(TreeView_GetRoot(TreeWindow)),
              (Captions{L"Empty", L"Only dll", L"Order", L"Sys"}));
}

TEST_F(Expansion, SortChildrenOrdersAMixedFolder)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    HTREEITEM root = TreeView_GetRoot(TreeWindow);
    // The items are inserted directly, with no such folder on the device, files before folders and
    // each pair in descending order. Unsorted, the result would be b.txt, a.txt, Z, A.
    HTREEITEM parent = InsertTreeItem(TreeWindow, L"Mixed", root, 0, L"\\", 1, 0);
    for (const wchar_t *name : {L"b.txt", L"a.txt"})
        InsertTreeItemAt(TreeWindow, name, parent, TVI_LAST, 0, L"\\Mixed\\", 0, 0);
    for (const wchar_t *name : {L"Z", L"A"})
        InsertTreeItemAt(TreeWindow, name, parent, TVI_LAST, 0, L"\\Mixed\\", 1, 0);
    SortChildren(TreeWindow, parent);
    EXPECT_EQ(ChildCaptions(parent), (Captions{L"A", L"Z", L"a.txt (0 bytes)", L"b.txt (0 bytes)"}));
    // The last digit of a record is the kind, 1 for a folder and 0 for a file, and it outweighs
    // the name: folder Z comes before file a. Swapped arguments must give the opposite sign and
    // equal ones 0, or the sort has no consistent order.
    EXPECT_LT(CompareItemRecords(L"Z1", L"a0"), 0);
    EXPECT_GT(CompareItemRecords(L"a0", L"Z1"), 0);
    EXPECT_EQ(CompareItemRecords(L"x0", L"x0"), 0);
}

TEST_F(Expansion, SystemExtensionsAreHiddenOnlyWithoutShowAllFiles)
{
    StoreOption(L"FileSize", 0);
    ASSERT_NO_FATAL_FAILURE(Start());
    // Set in memory after Start(): the filter is read when a folder is filled, so it takes effect
    // at the next expansion.
    Settings.ShowAllFiles = 0;
    HTREEITEM sys = Expanded(L"Sys");
    // Both setup.dll and the folder Tools.DLL are missing here, so the filter ignores case and
    // doesn't spare folders.
    EXPECT_EQ(ChildCaptions(sys), (Captions{L"Rom folder", L"Tools.exe", L"calc.exe", L"fonts.txt",
                                            L"readme.txt", L"setup.exe"}));
    // A folder whose only entry is filtered keeps its button and expands to nothing.
    HTREEITEM onlyDll = Expanded(L"Only dll");
    EXPECT_EQ(ViewOf(onlyDll).children, 1);
    EXPECT_EQ(TreeView_GetChild(TreeWindow, onlyDll), nullptr);

    Settings.ShowAllFiles = 1;
    // An open folder keeps the children it was filled with. Closing discards them, and opening
    // again reads the disk under the new setting.
    UserCollapse(sys);
    UserExpand(sys);
    EXPECT_EQ(ChildCaptions(sys), (Captions{L"Rom folder", L"Tools.DLL", L"Tools.exe", L"calc.exe",
                                            L"fonts.txt", L"readme.txt", L"setup.dll", L"setup.exe"}));
    UserCollapse(onlyDll);
    UserExpand(onlyDll);
    EXPECT_EQ(ChildCaptions(onlyDll), (Captions{L"setup.dll"}));
}

TEST_F(Expansion, RomEntriesAreHiddenOnlyWithHideRomFiles)
{
    StoreOption(L"FileSize", 0);
    ASSERT_NO_FATAL_FAILURE(Start());
    Settings.HideRomFiles = 1;
    HTREEITEM sys = Expanded(L"Sys");
    // The three ROM entries are gone, the folder among them. The .dll names are present because
    // ShowAllFiles is on unless a test clears it.
    EXPECT_EQ(ChildCaptions(sys), (Captions{L"Tools.DLL", L"Tools.exe", L"readme.txt", L"setup.dll",
                                            L"setup.exe"}));
    Settings.HideRomFiles = 0;
    UserCollapse(sys);
    UserExpand(sys);
    EXPECT_NE(ChildNamed(sys, L"calc.exe"), nullptr);
    EXPECT_NE(ChildNamed(sys, L"fonts.txt"), nullptr);
    EXPECT_NE(ChildNamed(sys, L"Rom folder"), nullptr);
}

TEST_F(Expansion, PicturesOfFoldersFilesAndTheRoot)
{
    StoreOption(L"FileSize", 0);
    ASSERT_NO_FATAL_FAILURE(Start());
    HTREEITEM root = TreeView_GetRoot(TreeWindow);
    HTREEITEM sys = ChildNamed(nullptr, L"Sys");
    EXPECT_EQ(ViewOf(sys).image, ClosedFolderPicture);
    // A folder not yet opened carries the open picture for its selected state, so it looks open
    // while selected even though it is closed.
    EXPECT_EQ(ViewOf(sys).selectedImage, OpenFolderPicture);
    UserExpand(sys);
    EXPECT_EQ(ViewOf(sys).image, OpenFolderPicture);
    EXPECT_EQ(ViewOf(sys).selectedImage, OpenFolderPicture);
    // The ROM picture wins over the one for the extension: calc.exe is a program and fonts.txt a
    // document, yet both show RomFilePicture. Tools.exe is a folder, so its extension doesn't
    // count.
    struct Case {
        const wchar_t *caption;
        int picture;
    } cases[] = {{L"readme.txt", DocumentPicture}, {L"setup.exe", ProgramPicture},
                 {L"calc.exe", RomFilePicture},    {L"fonts.txt", RomFilePicture},
                 {L"setup.dll", DocumentPicture},  {L"Tools.exe", ClosedFolderPicture}};
    for (const Case &c : cases) {
        ItemView view = ViewOf(ChildNamed(sys, c.caption));
        EXPECT_EQ(view.image, c.picture) << c.caption;
        // A closed folder has a different picture when selected, as Sys showed above, so only the
        // files are required to use the same one in both states.
        if (c.picture != ClosedFolderPicture) {
            EXPECT_EQ(view.selectedImage, c.picture) << c.caption;
        }
    }
    // The answer follows the kind stored for the item and not its extension. The root is no folder
    // item, although it has children.
    EXPECT_TRUE(IsFolderItem(ChildNamed(sys, L"Tools.exe")));
    EXPECT_FALSE(IsFolderItem(ChildNamed(sys, L"setup.exe")));
    EXPECT_FALSE(IsFolderItem(root));

    UserCollapse(sys);
    EXPECT_EQ(ViewOf(sys).image, ClosedFolderPicture);
    // Collapsing sets both pictures to the closed folder. This differs from a freshly inserted
    // folder, whose selected picture is the open one.
    EXPECT_EQ(ViewOf(sys).selectedImage, ClosedFolderPicture);
    // Comes last because closing the root discards the items below it, after which sys is no
    // longer a valid handle.
    UserCollapse(root);
    EXPECT_EQ(ViewOf(root).image, DevicePicture);
    EXPECT_EQ(ViewOf(root).selectedImage, DevicePicture);
}

TEST_F(Expansion, AnEmptyFolderLosesItsButton)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    HTREEITEM empty = ChildNamed(nullptr, L"Empty");
    // Its button comes from the children test at insertion; create a file, then remove it.
    EXPECT_EQ(ViewOf(empty).children, 0);
    AddFile(dev, L"\\Empty\\gone.txt", "g");
    HTREEITEM root = TreeView_GetRoot(TreeWindow);
    // The item was inserted while the folder was empty and still says so. Closing and opening the
    // root inserts it anew, and the children test now finds gone.txt.
    UserCollapse(root);
    UserExpand(root);
    // The old handle went with the discarded items, so the folder has to be looked up again.
    empty = ChildNamed(nullptr, L"Empty");
    ASSERT_EQ(ViewOf(empty).children, 1);
    // The button is now out of date: the item claims children that the disk no longer has.
    // Expanding must notice this, clear the button and leave the folder closed.
    ASSERT_TRUE(DeleteFileW(L"\\Empty\\gone.txt"));
    UserExpand(empty);
    EXPECT_EQ(ViewOf(empty).children, 0);
    EXPECT_FALSE(ViewOf(empty).expanded);
}

TEST_F(Expansion, CollapseDiscardsChildrenAndReexpansionRereadsTheDisk)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    HTREEITEM order = Expanded(L"Order");
    // Seven files and the two folders A and Z.
    EXPECT_EQ(ChildCaptions(order).size(), 9u);
    EXPECT_EQ(ItemRecordCount, TreeCount());
    UserCollapse(order);
    EXPECT_EQ(TreeView_GetChild(TreeWindow, order), nullptr);
    EXPECT_EQ(ItemRecordCount, TreeCount()) << "the discarded items' records are released";
    // The children are gone from the control but the button must stay, or the user would have no
    // way to open the folder again.
    EXPECT_EQ(ViewOf(order).children, 1);

    // 1536 bytes are one and a half times 1024, which gives the caption "1.5 KB". The file is made
    // while the folder is closed, so it can appear only if the disk is read again.
    AddFile(dev, L"\\Order\\new.txt", std::string(1536, 'n'));
    UserExpand(order);
    Captions captions = ChildCaptions(order);
    EXPECT_EQ(captions.size(), 10u);
    EXPECT_NE(ChildNamed(order, L"new.txt (1.5 KB)"), nullptr);
    EXPECT_EQ(ItemRecordCount, TreeCount());
}

TEST_F(Expansion, ATapOnTheButtonClosesTheFolderWithAFileSelectedAndOpensItFromTheDisk)
{
    AddFile(dev, L"\\Order\\A\\deep.txt", "d");
    ASSERT_NO_FATAL_FAILURE(Start());
    HTREEITEM order = Expanded(L"Order");
    // A is opened inside Order so that closing Order has to discard two levels, with a record for
    // each item on both.
    HTREEITEM inner = ChildNamed(order, L"A");
    ASSERT_NE(inner, nullptr);
    UserExpand(inner);
    ASSERT_EQ(ChildCaptions(inner).size(), 1u);
    // The selected item is one of those about to be discarded, which makes the control move the
    // selection while the items are being deleted.
    TreeView_SelectItem(TreeWindow, ChildNamed(order, L"b.txt (0 bytes)"));
    int kept = TreeCount() - 10; // the 9 children of Order and the one of A go

    TapButton(order);
    EXPECT_FALSE(ViewOf(order).expanded);
    EXPECT_EQ(TreeView_GetChild(TreeWindow, order), nullptr);
    EXPECT_EQ(TreeCount(), kept);
    EXPECT_EQ(ItemRecordCount, kept) << "each discarded item's record is released once";
    EXPECT_EQ(TreeView_GetSelection(TreeWindow), order) << "the selection moves to the folder";
    ItemView view = ViewOf(order);
    EXPECT_EQ(view.children, 1) << "the folder keeps its button";
    EXPECT_EQ(view.image, ClosedFolderPicture);
    EXPECT_EQ(view.selectedImage, ClosedFolderPicture);

    // Added while the folder is closed: the second tap must show 9 + 1 = 10 children, which a
    // folder restored from memory would not.
    AddFile(dev, L"\\Order\\later.txt", "l");
    TapButton(order);
    EXPECT_TRUE(ViewOf(order).expanded);
    EXPECT_EQ(ChildCaptions(order).size(), 10u);
    EXPECT_NE(ChildNamed(order, L"later.txt (1 bytes)"), nullptr);
    EXPECT_EQ(ViewOf(order).image, OpenFolderPicture);
    EXPECT_EQ(ItemRecordCount, TreeCount());
}

// The tree window as it stands on the screen, frame and scroll bars included.
std::vector<DWORD> TreeOnScreen()
{
    RECT frame = {};
    GetWindowRect(TreeWindow, &frame);
    int width = frame.right - frame.left, height = frame.bottom - frame.top;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows run from top to bottom, and at 32 bits a row needs no
    // padding, so the pixels are one block of width * height values.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void *bits = nullptr;
    // The window's DC covers the frame and scroll bars as well; GetDC would give the client area
    // alone.
    HDC window = GetWindowDC(TreeWindow);
    HDC memory = CreateCompatibleDC(window);
    HBITMAP bitmap = CreateDIBSection(window, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Stays empty if the bitmap can't be created. The caller checks for that, since two empty
    // captures would compare as equal.
    std::vector<DWORD> pixels;
    if (bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, window, 0, 0, SRCCOPY);
        // GDI may hold drawing calls back in a batch, so they are flushed before the bitmap's
        // memory is read directly.
        GdiFlush();
        pixels.assign((DWORD *)bits, (DWORD *)bits + width * height);
        // A bitmap can't be deleted while it is selected into a DC. The pixels are copied out
        // before this, because bits is gone once the bitmap is deleted.
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(TreeWindow, window);
    return pixels;
}

TEST_F(Expansion, AfterEachOpeningAndClosingTheTreeShowsWhatAWholeRedrawShows)
{
    // Enough rows, and names long enough, for both scroll bars to come and go.
    for (int i = 0; i < 40; ++i)
        AddFile(dev, L"\\Long\\a name too long for one line " + std::to_wstring(i) +
                         L".txt", "x");
    ASSERT_NO_FATAL_FAILURE(Start());
    HTREEITEM root = TreeView_GetRoot(TreeWindow);
    // A null folder stands for the root, and tap chooses between the button and the keyboard. The
    // steps build on one another: each closing needs the opening before it, and the root is closed
    // while Order is still open.
    struct Step {
        const char *what;
        const wchar_t *folder;
        bool open, tap;
    } steps[] = {
        {"open by key", L"Long", true, false},   {"close by key", L"Long", false, false},
        {"open by a tap", L"Long", true, true},  {"close by a tap", L"Long", false, true},
        {"an empty folder", L"Empty", true, false}, {"open Order", L"Order", true, false},
        {"close the root", nullptr, false, false}, {"open the root", nullptr, true, false},
    };
    for (const Step &step : steps) {
        // Looked up anew at each step, because closing the root discards the items and their
        // handles.
        HTREEITEM item = step.folder ? ChildNamed(root, step.folder) : root;
        ASSERT_NE(item, nullptr) << step.what;
        if (step.tap) {
            TapButton(item);
        } else {
            TreeView_SelectItem(TreeWindow, item);
            // Sent and not posted, so the expansion is complete on return and the next check sees
            // the window before any queued message is handled.
            SendMessageW(TreeWindow, WM_KEYDOWN, step.open ? VK_ADD : VK_SUBTRACT, 0);
            if (step.open)
                EXPECT_TRUE(IsWindowVisible(TreeWindow)) << step.what << ": drawn once laid out";
            PumpMessages();
        }
        // Opening the empty folder must leave it closed: step.open is true, but there is no child,
        // so the expected value is false.
        EXPECT_EQ(ViewOf(item).expanded, step.open && TreeView_GetChild(TreeWindow, item))
            << step.what;
        ASSERT_TRUE(IsWindowVisible(TreeWindow)) << step.what;
        // Paints just the parts the program has marked as invalid. Anything it forgot to mark
        // stays stale in the first capture and differs from the second.
        UpdateWindow(TreeWindow);
        std::vector<DWORD> shown = TreeOnScreen();
        // RDW_FRAME includes the scroll bars, and RDW_UPDATENOW paints before the call returns, so
        // the second capture shows the finished redraw.
        RedrawWindow(TreeWindow, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
        ASSERT_FALSE(shown.empty());
        EXPECT_TRUE(shown == TreeOnScreen()) << step.what;
    }
}

TEST_F(Expansion, AnEntryTooDeepForTheTreeIsLeftOutWithoutHidingItsSiblings)
{
    // The folder's path has 201 characters. With a backslash, 80 letters and ".txt" the long
    // file's path reaches 286, beyond MAX_PATH (260), while \zz.txt makes it 208, which fits.
    std::wstring deep = L"\\" + std::wstring(200, L'd');
    AddFile(dev, deep + L"\\" + std::wstring(80, L'f') + L".txt", "f");
    AddFile(dev, deep + L"\\zz.txt", "z");
    AddFile(dev, deep + L"\\aa.txt", "a");
    StoreOption(L"FileSize", 0);
    ASSERT_NO_FATAL_FAILURE(Start());
    // The caption is the folder's name without the leading backslash, hence the + 1.
    HTREEITEM folder = Expanded(deep.c_str() + 1);
    EXPECT_EQ(ChildCaptions(folder), (Captions{L"aa.txt", L"zz.txt"}));
}

TEST_F(Expansion, ExpandTreeItemFillsAFolderOnce)
{
    for (const wchar_t *name : {L"1.txt", L"2.txt", L"3.txt"})
        AddFile(dev, std::wstring(L"\\Three\\") + name, "3");
    ASSERT_NO_FATAL_FAILURE(Start());
    HTREEITEM three = ChildNamed(nullptr, L"Three");
    ASSERT_NE(three, nullptr);
    // Each fill makes one record per entry: a second fill by the notification that the
    // expand request causes would make six and throw three away.
    struct Step {
        const char *what;
        void (*before)(HTREEITEM);
    } steps[] = {
        {"a folder never expanded", [](HTREEITEM) {}},
        {"the same folder, expanded", [](HTREEITEM) {}},
        {"after the user collapsed it", [](HTREEITEM item) { UserCollapse(item); }},
    };
    for (const Step &step : steps) {
        step.before(three);
        // ItemRecordsMade counts creations and doesn't go down when records are released, so the
        // difference shows a wasted second fill that ItemRecordCount would miss.
        int made = ItemRecordsMade;
        ExpandTreeItem(three, L"Three");
        PumpMessages();
        // Three also for the folder that is already open: its children are replaced by a new fill,
        // not added to.
        EXPECT_EQ(ItemRecordsMade - made, 3) << step.what;
        EXPECT_EQ(ChildCaptions(three).size(), 3u) << step.what;
        EXPECT_TRUE(ViewOf(three).expanded) << step.what;
        EXPECT_EQ(TreeView_GetSelection(TreeWindow), three) << step.what;
        // The flag must be set again afterwards, or folders the user opens later would not be
        // filled.
        EXPECT_TRUE(PopulateOnExpand) << step.what;
        EXPECT_EQ(ItemRecordCount, TreeCount()) << step.what;
    }
}

TEST_F(Expansion, TrueIconPicturesAndTheReuseOfFreedSlots)
{
    StoreOption(L"FileSize", 0);
    StoreOption(L"TrueIcon", 1);
    ASSERT_NO_FATAL_FAILURE(Start());
    // Six basic pictures and twelve type icons make 18, so the type icons have the indexes 6 to 17
    // and the files' own pictures begin at 18.
    ASSERT_EQ(BaseImageCount, 18) << "all twelve type icons load";
    HTREEITEM sys = Expanded(L"Sys");
    EXPECT_EQ(ViewOf(ChildNamed(sys, L"readme.txt")).image, 17);
    EXPECT_EQ(ViewOf(ChildNamed(sys, L"setup.dll")).image, 7);
    int setup = ViewOf(ChildNamed(sys, L"setup.exe")).image;
    int calc = ViewOf(ChildNamed(sys, L"calc.exe")).image;
    EXPECT_GE(setup, BaseImageCount);
    EXPECT_GE(calc, BaseImageCount);
    // Programs have no type icon; each gets a picture of its own, and the ROM program does too in
    // this mode.
    EXPECT_NE(setup, calc);
    EXPECT_EQ(ViewOf(ChildNamed(sys, L"Tools.exe")).image, ClosedFolderPicture);
    int pictures = ImageList_GetImageCount(TreeImageList);

    UserCollapse(sys);
    UserExpand(sys);
    EXPECT_EQ(ImageList_GetImageCount(TreeImageList), pictures) << "freed pictures are reused";
    int again[] = {ViewOf(ChildNamed(sys, L"setup.exe")).image,
                   ViewOf(ChildNamed(sys, L"calc.exe")).image};
    // The two freed slots may be handed out in either order, so the same pair swapped is accepted
    // as well.
    EXPECT_TRUE((again[0] == setup && again[1] == calc) || (again[0] == calc && again[1] == setup))
        << setup << " " << calc << " then " << again[0] << " " << again[1];
    // The index depends on the extension in any letter case, with or without a path before it. -1
    // means no type icon, both for .exe and for a name without an extension.
    EXPECT_EQ(TypeIconIndex(L"\\a\\b.TXT"), 17);
    EXPECT_EQ(TypeIconIndex(L"setup.exe"), -1);
    EXPECT_EQ(TypeIconIndex(L"noext"), -1);
    EXPECT_EQ(TypeIconIndex(L"x.2bp"), 6);
}

TEST_F(Expansion, ATypeWithoutItsIconIsShownWithTheFilesOwnAndTheOtherTypesKeepTheirs)
{
    AddFile(dev, L"\\Sys\\art.2bp", "2");
    StoreOption(L"FileSize", 0);
    StoreOption(L"TrueIcon", 1);
    // Taken from the DLL itself and before the import is replaced, so that the replacement
    // forwards to the real function and not to itself.
    g_shellFileInfo = (FileInfoCall)GetProcAddress(GetModuleHandleW(L"shell32.dll"), "SHGetFileInfoW");
    // Has to be in place before Start(), which loads the type icons, and stays until the end of
    // the test because the files' own icons are fetched later.
    ReplacedImport noIcon("shell32.dll", "SHGetFileInfoW", (const void *)FileInfoWithoutIconFor2bp);
    ASSERT_NE(noIcon.slot, nullptr) << "the shell is not reached through this program's imports";
    ASSERT_NO_FATAL_FAILURE(Start());
    // 6 + 11 = 17: the missing icon leaves no gap in the list. The indexes behind it drop by one,
    // .dll from 7 to 6 and .txt from 17 to 16.
    ASSERT_EQ(BaseImageCount, 17) << "eleven type icons";
    HTREEITEM sys = Expanded(L"Sys");
    PumpMessages(); // the shown rows get their own icons
    // The icons after the missing one moved forward: .dll is first now, .txt the last.
    EXPECT_EQ(ViewOf(ChildNamed(sys, L"setup.dll")).image, 6);
    EXPECT_EQ(ViewOf(ChildNamed(sys, L"readme.txt")).image, 16);
    std::vector<int> ownIcons;
    for (const wchar_t *name : {L"art.2bp", L"setup.exe", L"calc.exe"})
        ownIcons.push_back(ViewOf(ChildNamed(sys, name)).image);
    for (int picture : ownIcons)
        EXPECT_GE(picture, BaseImageCount);
    // A set drops duplicates, so a size of 3 proves that the three files have three different
    // pictures.
    EXPECT_EQ(std::set<int>(ownIcons.begin(), ownIcons.end()).size(), 3u) << "a picture is shared";

    // Collapsing gives back the files' own pictures, never a type's.
    UserCollapse(sys);
    // A multiset keeps duplicates, so a slot given back twice makes the comparison below fail.
    std::multiset<int> freed;
    for (int slot : FreeIconSlots)
        if (slot)
            freed.insert(slot);
    EXPECT_EQ(freed, std::multiset<int>(ownIcons.begin(), ownIcons.end()));
}

TEST_F(Expansion, TrueIconFetchesIconsForShownRowsOnlyAndGivesTheirSlotsBack)
{
    // Numbered from 10 to 69, so the names have two digits each and sort in numeric order, with
    // p69.exe last.
    const int files = 60; // several screens of rows
    for (int i = 0; i < files; ++i)
        AddFile(dev, L"\\Many\\p" + std::to_wstring(10 + i) + L".exe", "MZ");
    StoreOption(L"FileSize", 0);
    StoreOption(L"TrueIcon", 1);
    ASSERT_NO_FATAL_FAILURE(Start());
    HTREEITEM many = Expanded(L"Many");
    ASSERT_EQ(ChildCaptions(many).size(), (size_t)files);
    // The control counts only rows that fit completely; one more may be partly visible at the
    // bottom and also gets its icon.
    int shownRows = (int)TreeView_GetVisibleCount(TreeWindow) + 1;
    int fetched = PerFilePictures();
    EXPECT_GT(fetched, 0);
    EXPECT_LE(fetched, shownRows) << "icons only for the rows on the screen";
    HTREEITEM first = TreeView_GetChild(TreeWindow, many);
    EXPECT_GE(ViewOf(first).image, BaseImageCount);
    HTREEITEM last = ChildNamed(many, L"p69.exe");
    EXPECT_EQ(ViewOf(last).image, ProgramPicture) << "a row not shown keeps its kind's picture";

    // Scrolls the last row into view; pumping then lets it be painted and its icon be fetched.
    TreeView_EnsureVisible(TreeWindow, last);
    PumpMessages();
    int lastPicture = ViewOf(last).image;
    EXPECT_GE(lastPicture, BaseImageCount) << "the icon comes as the row is shown";
    EXPECT_EQ(ViewOf(last).selectedImage, lastPicture);
    int pictures = PerFilePictures();
    // At most two screens of rows have been shown, the first and the last, so the files in between
    // have no picture of their own.
    EXPECT_LE(pictures, 2 * shownRows);

    UserCollapse(many);
    EXPECT_EQ(FreedSlots(), pictures) << "every per-file picture is given back";
    UserExpand(many);
    EXPECT_EQ(PerFilePictures(), pictures) << "freed pictures are reused, the list does not grow";
    EXPECT_EQ(ItemRecordCount, TreeCount());
}

TEST_F(Expansion, AKeyPressedWhileIconsComeWaitsForOneIconAtMost)
{
    for (int i = 0; i < 30; ++i)
        AddFile(dev, L"\\Many\\p" + std::to_wstring(10 + i) + L".exe", "MZ");
    StoreOption(L"FileSize", 0);
    StoreOption(L"TrueIcon", 1);
    ASSERT_NO_FATAL_FAILURE(Start());
    // SendInput delivers keys to the window with the focus in the foreground, so the tree must
    // have both before Shift is sent.
    SetForegroundWindow(MainWindow);
    SetFocus(TreeWindow);
    PumpMessages();
    HTREEITEM many = ChildNamed(nullptr, L"Many");
    ASSERT_NE(many, nullptr);
    TreeView_SelectItem(TreeWindow, many);
    // UserExpand can't be used here: it pumps messages, and the icons would be there before the
    // key is pressed.
    SendMessageW(TreeWindow, WM_KEYDOWN, VK_ADD, 0);
    UpdateWindow(TreeWindow); // the shown rows ask for their icons
    int before = PerFilePictures();

    // A key comes in while the icons are on their way (a harmless one: Shift).
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = VK_SHIFT;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ASSERT_EQ(SendInput(2, keys, sizeof(INPUT)), 2u);
    // Waits for the key without taking any message.
    for (DWORD waited = GetTickCount();
         !HIWORD(GetQueueStatus(QS_KEY)) && GetTickCount() - waited < 2000;)
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_KEY);
    // The high word tells what is in the queue now; the low word would only tell what came since
    // the last call.
    ASSERT_NE(HIWORD(GetQueueStatus(QS_KEY)), 0) << "the key reaches the program's queue";

    // -1 means that the key has not been seen yet; 0 is a valid result, with no icon fetched
    // before it.
    int whenTheKeyCame = -1;
    DWORD start = GetTickCount();
    while (whenTheKeyCame < 0 && GetTickCount() - start < 5000) {
        MSG message;
        // PeekMessage hands out posted messages before keyboard input. If the requests for 20
        // icons were all posted at once, 20 icons would be fetched before Shift got its turn.
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
            continue;
        }
        if (message.message == WM_KEYDOWN && message.wParam == VK_SHIFT)
            whenTheKeyCame = PerFilePictures() - before;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    ASSERT_GE(whenTheKeyCame, 0) << "the key was answered";
    EXPECT_LE(whenTheKeyCame, 1) << "icons fetched before the key was answered";

    // The rest still come.
    int shownRows = (int)TreeView_GetVisibleCount(TreeWindow);
    EXPECT_TRUE(WaitUntil([&] { return PerFilePictures() - before >= shownRows - 1; }, 5000))
        << PerFilePictures() - before << " icons for " << shownRows << " rows";
}

TEST_F(Expansion, RecaptionTreeSwitchesSizesOffAndOnAgain)
{
    AddFile(dev, L"\\Order\\big.bin", std::string(2048, 'b'));
    ASSERT_NO_FATAL_FAILURE(Start());
    HTREEITEM order = Expanded(L"Order");
    Captions before = ChildCaptions(order);
    EXPECT_NE(ChildNamed(order, L"big.bin (2 KB)"), nullptr);
    HTREEITEM root = TreeView_GetRoot(TreeWindow);
    // Changing the setting alone leaves the captions as they are; RecaptionTree rewrites them in
    // place, so the handle order stays usable throughout.
    Settings.ShowFileSize = 0;
    RecaptionTree(root, 0, L"My Device");
    EXPECT_NE(ChildNamed(order, L"big.bin"), nullptr);
    EXPECT_NE(ChildNamed(order, L"A"), nullptr) << "folders carry no size";
    Settings.ShowFileSize = 1;
    RecaptionTree(root, 1, L"My Device");
    // The whole list is compared, so sizes, order and the folders' plain captions must all come
    // back as they were.
    EXPECT_EQ(ChildCaptions(order), before);
}

} // namespace
