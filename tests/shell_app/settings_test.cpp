// The five display options: loading at start, the View menu toggles and the Folder Options dialog.
#include "app_fixture.h"

#include "resources/resource.h"
#include "resources/settings_ids.h"
#include "shell/appstate.h"
#include "shell/settings.h"
#include "tree/captions.h"

namespace {

// Drives the running application from outside and compares four views of the same options: the
// fields in Settings, the stored texts, the View menu's check marks, and the tree's captions and
// pictures. Stored texts are read at start, so a test puts them with PutOption before it calls
// Start. Changes then go in as menu commands, or through RunFolderOptions, which scripts the
// dialog. MarkItem and IsMarked tell two outcomes apart: a mark that survives means the items were
// updated in place, a lost one means the tree was rebuilt and old item handles must be looked up
// again.
class SettingsTest : public AppTest {
protected:
    // Five values, in the order ShowAllFiles, HideRomFiles, DragDropEnabled, TrueIcon, ShowFileSize.
    static std::vector<int> Fields()
    {
        return {Settings.ShowAllFiles, Settings.HideRomFiles, Settings.DragDropEnabled, Settings.TrueIcon,
                Settings.ShowFileSize};
    }

    // A value that is not stored comes back as a text no option uses, so a comparison with L"0" or
    // L"1" fails readably and cannot be mistaken for a stored empty text.
    std::wstring Option(const wchar_t *name)
    {
        std::wstring text;
        if (!GetOption(name, text))
            return L"<missing>";
        return text;
    }

    // Sent, not posted: the command has been handled when this returns, so tests can check its
    // effects on the next line.
    void Command(int id) { SendMessageW(MainWindow, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

    // Runs Folder Options, doing `inside` to the dialog before pressing `button`.
    void RunFolderOptions(const std::function<void(HWND)> &inside, int button)
    {
        DialogScript script;
        DialogAnswer answer;
        answer.action = [inside, button](HWND dialog) {
            // The clicks made by `inside` are sent and finish here. The closing button is posted,
            // so the dialog's message loop handles it after them, once this action has returned.
            inside(dialog);
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), (LPARAM)GetDlgItem(dialog, button));
        };
        script.answers.push_back(answer);
        // Must come before the command, which opens the dialog and does not come back until it has
        // been answered.
        BeginDialogScript(script);
        Command(IDM_FOLDER_OPTIONS);
        EndDialogScript();
        // Exactly one dialog must have come up. The assert also guards the read of seen[0] below.
        ASSERT_EQ(1u, script.seen.size());
        EXPECT_EQ(L"Folder Options", script.seen[0].caption);
    }

    // BM_CLICK acts like a user's click, so it flips a check box from whatever it shows. Whether a
    // click turns an option on or off therefore depends on the values the test started with.
    static void Click(HWND dialog, int id) { SendDlgItemMessageW(dialog, id, BM_CLICK, 0, 0); }
    static bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
};

TEST_F(SettingsTest, EmptyRegistryGivesTheDefaultsAndWritesNothing)
{
    // The opposite of the default in all five places (0,1,1,1,0 against 1,0,0,0,1), so a field the
    // load skips shows up in the comparison.
    Settings = {0, 1, 1, 1, 0}; // what LoadSettings must replace
    // A fatal failure inside Start leaves only Start itself; the macro makes it end the test as
    // well. Otherwise the checks below would run against an application that is not up.
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ((std::vector<int>{1, 0, 0, 0, 1}), Fields());
    // Defaults are applied in memory and not written back.
    EXPECT_EQ(0, OptionValueCount());

    EXPECT_TRUE(ViewMenuChecked(IDM_SHOW_FILE_SIZE));
    EXPECT_FALSE(ViewMenuChecked(IDM_TRUE_ICON));
    EXPECT_FALSE(ViewMenuChecked(IDM_DRAG_DROP));
    EXPECT_NE(nullptr, ChildByCaption(nullptr, L"readme.txt (1.5 KB)"));
    // The system file and the ROM file are both listed because the defaults are ShowAllFiles 1 and
    // HideRomFiles 0.
    EXPECT_NE(nullptr, ChildByCaption(nullptr, L"sys.cpl (3 bytes)"));
    EXPECT_NE(nullptr, ChildByCaption(nullptr, L"romfile.txt (3 bytes)"));
    EXPECT_EQ(6, ImageList_GetImageCount(TreeImageList));
}

TEST_F(SettingsTest, StoredFileSizeOfZeroHidesSizesAndUnchecksTheMenuItem)
{
    PutOption(L"FileSize", L"0");
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(0, Settings.ShowFileSize);
    EXPECT_FALSE(ViewMenuChecked(IDM_SHOW_FILE_SIZE));
    EXPECT_NE(nullptr, ChildByCaption(nullptr, L"readme.txt"));
    EXPECT_EQ(nullptr, ChildByCaption(nullptr, L"readme.txt (1.5 KB)"));
}

// Only the text "1" turns an option on; a missing value gives the default.
struct StoredText {
    const char *name;    // of the test case
    const wchar_t *text; // nullptr: not stored
    // The value expected in the Settings field. For a text that is not stored it is that option's
    // default, so the "Missing" rows differ: 1 for system files, 0 for ROM files.
    int on;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StoredText. Without it a failing case would be printed as raw bytes.
void PrintTo(const StoredText &stored, std::ostream *os)
{
    *os << stored.name;
}

// GoogleTest accepts only unique names made of letters, digits and underscores here, which is why
// the rows carry a name such as "SpaceOne" beside the text L" 1".
std::string CaseName(const ::testing::TestParamInfo<StoredText> &info)
{
    return info.param.name;
}

// A suite of its own for this option, so it can have its own table of texts and expected values.
class StoredSystemFilesTest : public SettingsTest, public ::testing::WithParamInterface<StoredText> {};

TEST_P(StoredSystemFilesTest, OnlyTheTextOneShowsSystemFiles)
{
    if (GetParam().text)
        PutOption(L"saf", GetParam().text);
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(GetParam().on, Settings.ShowAllFiles);
    EXPECT_EQ(GetParam().on != 0, ChildByCaption(nullptr, L"sys.cpl (3 bytes)") != nullptr);
    // Listed whatever the option says, so a missing sys.cpl cannot be explained by an empty tree.
    EXPECT_NE(nullptr, ChildByCaption(nullptr, L"readme.txt (1.5 KB)"));
}

// The near misses rule out looser readings: a number parser would take L" 1" as 1 and L"11" as
// non-zero, and a prefix test would accept L"11". All of these must give 0.
INSTANTIATE_TEST_SUITE_P(Texts, StoredSystemFilesTest,
                         ::testing::Values(StoredText{"Missing", nullptr, 1}, StoredText{"One", L"1", 1},
                                           StoredText{"Zero", L"0", 0}, StoredText{"Empty", L"", 0},
                                           StoredText{"Yes", L"yes", 0}, StoredText{"Eleven", L"11", 0},
                                           StoredText{"SpaceOne", L" 1", 0}, StoredText{"True", L"true", 0}),
                         CaseName);

class StoredRomFilesTest : public SettingsTest, public ::testing::WithParamInterface<StoredText> {};

TEST_P(StoredRomFilesTest, OnlyTheTextOneHidesRomFiles)
{
    if (GetParam().text)
        PutOption(L"hrom", GetParam().text);
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(GetParam().on, Settings.HideRomFiles);
    // The sense is reversed against the system files test: on = 1 means the file must be absent.
    EXPECT_EQ(GetParam().on == 0, ChildByCaption(nullptr, L"romfile.txt (3 bytes)") != nullptr);
}

INSTANTIATE_TEST_SUITE_P(Texts, StoredRomFilesTest,
                         ::testing::Values(StoredText{"Missing", nullptr, 0}, StoredText{"One", L"1", 1},
                                           StoredText{"Zero", L"0", 0}, StoredText{"On", L"on", 0}),
                         CaseName);

TEST_F(SettingsTest, AllFiveStoredValuesAreLoaded)
{
    PutOption(L"saf", L"0");
    PutOption(L"hrom", L"1");
    PutOption(L"DragDrop", L"1");
    PutOption(L"TrueIcon", L"1");
    PutOption(L"FileSize", L"0");
    ASSERT_NO_FATAL_FAILURE(Start());
    // Again the opposite of the defaults in all five places, so a text that was not read would
    // leave its default visible.
    EXPECT_EQ((std::vector<int>{0, 1, 1, 1, 0}), Fields());
    EXPECT_TRUE(ViewMenuChecked(IDM_TRUE_ICON));
    EXPECT_TRUE(ViewMenuChecked(IDM_DRAG_DROP));
    EXPECT_GT(BaseImageCount, 6); // the per-type icons were loaded at start
}

TEST_F(SettingsTest, ShowFileSizeToggleStoresItsValueAndRecaptionsTheTree)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    HTREEITEM windows = ChildByCaption(nullptr, L"Windows");
    MarkItem(windows);
    ASSERT_NO_FATAL_FAILURE(Expand(windows));
    HTREEITEM fonts = ChildByCaption(windows, L"Fonts");
    // Two levels are opened so that the new captions are checked deep in the tree as well as at
    // the top.
    ASSERT_NO_FATAL_FAILURE(Expand(fonts));

    Command(IDM_SHOW_FILE_SIZE);
    EXPECT_EQ(0, Settings.ShowFileSize);
    EXPECT_EQ(L"0", Option(L"FileSize"));
    EXPECT_FALSE(ViewMenuChecked(IDM_SHOW_FILE_SIZE));
    EXPECT_NE(nullptr, ChildByCaption(nullptr, L"readme.txt"));
    // `fonts` was found before the toggle and is still usable, because the items are kept.
    EXPECT_NE(nullptr, ChildByCaption(fonts, L"f.txt"));
    EXPECT_TRUE(IsMarked(ChildByCaption(nullptr, L"Windows"))); // captions change in place

    Command(IDM_SHOW_FILE_SIZE);
    EXPECT_EQ(1, Settings.ShowFileSize);
    EXPECT_EQ(L"1", Option(L"FileSize"));
    EXPECT_TRUE(ViewMenuChecked(IDM_SHOW_FILE_SIZE));
    EXPECT_NE(nullptr, ChildByCaption(nullptr, L"readme.txt (1.5 KB)"));
    EXPECT_NE(nullptr, ChildByCaption(fonts, L"f.txt (4 bytes)"));
    // Two toggles leave one stored value: a menu toggle writes its own option and overwrites it
    // the next time, unlike OK in the dialog, which writes all five.
    EXPECT_EQ(1, OptionValueCount());
}

TEST_F(SettingsTest, TrueIconToggleStoresItsValueLoadsTheIconsAndRefreshes)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    HTREEITEM windows = ChildByCaption(nullptr, L"Windows");
    MarkItem(windows);
    ASSERT_NO_FATAL_FAILURE(Expand(windows));

    Command(IDM_TRUE_ICON);
    EXPECT_EQ(1, Settings.TrueIcon);
    EXPECT_EQ(L"1", Option(L"TrueIcon"));
    EXPECT_TRUE(ViewMenuChecked(IDM_TRUE_ICON));
    EXPECT_EQ(18, BaseImageCount);
    // Looked up again because the refresh replaces the items and the handle in `windows` no longer
    // counts.
    HTREEITEM rebuilt = ChildByCaption(nullptr, L"Windows");
    EXPECT_FALSE(IsMarked(rebuilt)) << "the tree was not refreshed";
    EXPECT_TRUE(IsExpanded(rebuilt));
    // Index 17 is the last of 18 pictures, so it lies beyond the six that are there without type
    // icons. With the option off the same file shows picture 4.
    EXPECT_EQ(17, PictureOf(ChildByCaption(nullptr, L"readme.txt (1.5 KB)"))); // the .txt icon
    // The first mark went with the old items; a new one is needed to detect the second refresh.
    MarkItem(rebuilt);

    Command(IDM_TRUE_ICON);
    EXPECT_EQ(0, Settings.TrueIcon);
    EXPECT_EQ(L"0", Option(L"TrueIcon"));
    EXPECT_FALSE(ViewMenuChecked(IDM_TRUE_ICON));
    EXPECT_EQ(6, BaseImageCount);
    EXPECT_EQ(6, ImageList_GetImageCount(TreeImageList));
    EXPECT_FALSE(IsMarked(ChildByCaption(nullptr, L"Windows")));
    EXPECT_EQ(4, PictureOf(ChildByCaption(nullptr, L"readme.txt (1.5 KB)")));
    // Cutting the list back must leave no non-zero entry here. ASSERT stops at the first one
    // instead of reporting them one by one.
    for (int slot : FreeIconSlots)
        ASSERT_EQ(0, slot);
}

TEST_F(SettingsTest, TrueIconOffWithOnlySixPicturesStillRefreshes)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // Set after Start so that no type icons are loaded: the option says on while the list still
    // has six pictures. The toggle then turns it from 1 to 0.
    Settings.TrueIcon = 1; // on, as after a start whose type icons could not be loaded
    ASSERT_EQ(6, BaseImageCount);
    HTREEITEM windows = ChildByCaption(nullptr, L"Windows");
    MarkItem(windows);
    // Returns 0 with only six pictures present. The refresh below must happen all the same.
    EXPECT_EQ(0, CutImageListBack());

    Command(IDM_TRUE_ICON);
    EXPECT_EQ(0, Settings.TrueIcon);
    EXPECT_EQ(6, ImageList_GetImageCount(TreeImageList));
    EXPECT_FALSE(IsMarked(ChildByCaption(nullptr, L"Windows"))) << "the tree was not refreshed";
}

TEST_F(SettingsTest, DragDropToggleStoresItsValueAndLeavesTheTree)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    HTREEITEM windows = ChildByCaption(nullptr, L"Windows");
    MarkItem(windows);
    Command(IDM_DRAG_DROP);
    EXPECT_EQ(1, Settings.DragDropEnabled);
    EXPECT_EQ(L"1", Option(L"DragDrop"));
    EXPECT_TRUE(ViewMenuChecked(IDM_DRAG_DROP));
    EXPECT_TRUE(IsMarked(ChildByCaption(nullptr, L"Windows")));
    Command(IDM_DRAG_DROP);
    // Turning the option off stores L"0"; the value is not removed.
    EXPECT_EQ(L"0", Option(L"DragDrop"));
    EXPECT_FALSE(ViewMenuChecked(IDM_DRAG_DROP));
}

TEST_F(SettingsTest, FolderOptionsShowsTheCurrentValues)
{
    PutOption(L"saf", L"0");
    PutOption(L"hrom", L"1");
    PutOption(L"TrueIcon", L"1");
    ASSERT_NO_FATAL_FAILURE(Start());
    // Filled while the dialog is open and checked after it has closed, when its controls can no
    // longer be asked.
    bool seen[6] = {};
    RunFolderOptions(
        [&seen](HWND dialog) {
            // ShowAllFiles is shown by two buttons: the stored L"0" must check the hide button and
            // leave the show button unchecked.
            seen[0] = Checked(dialog, IDC_HIDE_SYSTEM_FILES);
            seen[1] = Checked(dialog, IDC_SHOW_SYSTEM_FILES);
            seen[2] = Checked(dialog, IDC_HIDE_ROM_FILES);
            seen[3] = Checked(dialog, IDC_DRAG_DROP);
            seen[4] = Checked(dialog, IDC_SHOW_FILE_SIZE);
            seen[5] = Checked(dialog, IDC_TRUE_ICON);
        },
        IDCANCEL);
    EXPECT_TRUE(seen[0]);
    EXPECT_FALSE(seen[1]);
    EXPECT_TRUE(seen[2]);
    EXPECT_FALSE(seen[3]);
    EXPECT_TRUE(seen[4]);
    EXPECT_TRUE(seen[5]);
    EXPECT_EQ(3, OptionValueCount()); // Cancel stores nothing
    EXPECT_EQ((std::vector<int>{0, 1, 0, 1, 1}), Fields());
}

TEST_F(SettingsTest, FolderOptionsCancelChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    HTREEITEM windows = ChildByCaption(nullptr, L"Windows");
    MarkItem(windows);
    RunFolderOptions([](HWND dialog) { Click(dialog, IDC_SET_DEFAULTS); }, IDCANCEL);
    // Set Defaults gives 1,0,1,1,1, as the OK test below shows, while these start values are
    // 1,0,0,0,1. Had the button acted before OK, the third and fourth numbers would differ.
    EXPECT_EQ((std::vector<int>{1, 0, 0, 0, 1}), Fields());
    EXPECT_EQ(0, OptionValueCount());
    EXPECT_TRUE(IsMarked(ChildByCaption(nullptr, L"Windows")));
}

TEST_F(SettingsTest, FolderOptionsSetDefaultsThenOkStoresAllFiveAndRefreshes)
{
    PutOption(L"saf", L"0");
    PutOption(L"hrom", L"1");
    PutOption(L"FileSize", L"0");
    ASSERT_NO_FATAL_FAILURE(Start());
    HTREEITEM windows = ChildByCaption(nullptr, L"Windows");
    MarkItem(windows);
    ASSERT_NO_FATAL_FAILURE(Expand(windows));
    // Searched without a size because FileSize is stored as L"0"; with "(3 bytes)" the lookup
    // would find nothing even if the file were listed.
    ASSERT_EQ(nullptr, ChildByCaption(nullptr, L"sys.cpl"));

    RunFolderOptions([](HWND dialog) { Click(dialog, IDC_SET_DEFAULTS); }, IDOK);

    EXPECT_EQ(L"1", Option(L"saf"));
    EXPECT_EQ(L"0", Option(L"hrom"));
    EXPECT_EQ(L"1", Option(L"TrueIcon"));
    EXPECT_EQ(L"1", Option(L"FileSize"));
    EXPECT_EQ(L"1", Option(L"DragDrop"));
    // Not the same as starting with nothing stored: Set Defaults also turns on DragDropEnabled and
    // TrueIcon.
    EXPECT_EQ((std::vector<int>{1, 0, 1, 1, 1}), Fields());
    EXPECT_TRUE(ViewMenuChecked(IDM_SHOW_FILE_SIZE));
    EXPECT_TRUE(ViewMenuChecked(IDM_TRUE_ICON));
    EXPECT_TRUE(ViewMenuChecked(IDM_DRAG_DROP));
    EXPECT_EQ(18, BaseImageCount);

    // Refreshed with the new filters and pictures, sizes back in the captions, Windows open again.
    HTREEITEM rebuilt = ChildByCaption(nullptr, L"Windows");
    EXPECT_FALSE(IsMarked(rebuilt));
    EXPECT_TRUE(IsExpanded(rebuilt));
    EXPECT_NE(nullptr, ChildByCaption(nullptr, L"sys.cpl (3 bytes)"));
    EXPECT_NE(nullptr, ChildByCaption(nullptr, L"romfile.txt (3 bytes)"));
    EXPECT_NE(nullptr, ChildByCaption(rebuilt, L"x.dll (3 bytes)"));
    EXPECT_EQ(17, PictureOf(ChildByCaption(nullptr, L"readme.txt (1.5 KB)")));
}

TEST_F(SettingsTest, FolderOptionsTrueIconOffCutsTheListBackAndRefreshes)
{
    PutOption(L"TrueIcon", L"1");
    ASSERT_NO_FATAL_FAILURE(Start());
    // Without the type icons loaded, the cut from 18 to 6 checked below would prove nothing.
    ASSERT_EQ(18, BaseImageCount);
    HTREEITEM windows = ChildByCaption(nullptr, L"Windows");
    MarkItem(windows);
    ASSERT_NO_FATAL_FAILURE(Expand(windows));

    RunFolderOptions([](HWND dialog) { Click(dialog, IDC_TRUE_ICON); }, IDOK);

    EXPECT_EQ(L"0", Option(L"TrueIcon"));
    EXPECT_FALSE(ViewMenuChecked(IDM_TRUE_ICON));
    EXPECT_EQ(6, BaseImageCount);
    EXPECT_EQ(6, ImageList_GetImageCount(TreeImageList));
    HTREEITEM rebuilt = ChildByCaption(nullptr, L"Windows");
    EXPECT_FALSE(IsMarked(rebuilt)) << "the tree was not refreshed";
    EXPECT_TRUE(IsExpanded(rebuilt));
    EXPECT_EQ(4, PictureOf(ChildByCaption(nullptr, L"readme.txt (1.5 KB)")));
}

TEST_F(SettingsTest, FolderOptionsChangingOnlyDragDropRefreshesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    HTREEITEM windows = ChildByCaption(nullptr, L"Windows");
    MarkItem(windows);
    ASSERT_NO_FATAL_FAILURE(Expand(windows));
    HTREEITEM readme = ChildByCaption(nullptr, L"readme.txt (1.5 KB)");
    MarkItem(readme);

    RunFolderOptions([](HWND dialog) { Click(dialog, IDC_DRAG_DROP); }, IDOK);

    EXPECT_EQ(L"1", Option(L"DragDrop"));
    EXPECT_TRUE(ViewMenuChecked(IDM_DRAG_DROP));
    EXPECT_EQ((std::vector<int>{1, 0, 1, 0, 1}), Fields());
    // OK writes all five, unchanged ones included.
    EXPECT_EQ(L"1", Option(L"saf"));
    EXPECT_EQ(L"0", Option(L"hrom"));
    EXPECT_EQ(L"0", Option(L"TrueIcon"));
    EXPECT_EQ(L"1", Option(L"FileSize"));
    EXPECT_TRUE(IsMarked(ChildByCaption(nullptr, L"Windows")));
    EXPECT_TRUE(IsMarked(ChildByCaption(nullptr, L"readme.txt (1.5 KB)")));
    // Uses the handle from before the dialog, which is valid because nothing was rebuilt.
    EXPECT_TRUE(IsExpanded(windows));
}

TEST_F(SettingsTest, FolderOptionsChangingOnlyShowFileSizeRecaptionsInPlace)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    HTREEITEM windows = ChildByCaption(nullptr, L"Windows");
    ASSERT_NO_FATAL_FAILURE(Expand(windows));
    HTREEITEM readme = ChildByCaption(nullptr, L"readme.txt (1.5 KB)");
    HTREEITEM dll = ChildByCaption(windows, L"x.dll (3 bytes)");
    ASSERT_NE(nullptr, readme);
    ASSERT_NE(nullptr, dll);
    MarkItem(readme);
    // Sizes start on, so the first OK stores L"0" and shortens the captions, and the second flips
    // the box back and stores L"1".
    struct Step {
        const wchar_t *stored, *readme, *dll;
    } steps[] = {{L"0", L"readme.txt", L"x.dll"}, {L"1", L"readme.txt (1.5 KB)", L"x.dll (3 bytes)"}};
    for (const Step &step : steps) {
        RunFolderOptions([](HWND dialog) { Click(dialog, IDC_SHOW_FILE_SIZE); }, IDOK);
        EXPECT_EQ(step.stored, Option(L"FileSize"));
        // Read through the handle taken before the first dialog, so the same item must carry the
        // new caption.
        EXPECT_EQ(step.readme, CaptionOf(readme));
        EXPECT_EQ(step.dll, CaptionOf(dll));
        EXPECT_TRUE(IsMarked(readme)) << "the items were rebuilt, not re-captioned";
        EXPECT_EQ(L"Windows", CaptionOf(windows));
    }
}

// A file whose name looks like a caption with a size: its selection survives a refresh that
// switches sizes on or off in the same OK.
TEST_F(SettingsTest, FolderOptionsKeepsTheSelectionOfAFileNamedLikeASizedCaption)
{
    AddFile(device, L"\\scan (2 KB)", "12345");
    // The real name ends in "(2 KB)" and the content is 5 bytes. With sizes on the caption is
    // "scan (2 KB) (5 bytes)"; with sizes off "(2 KB)" has to stay, since cutting it as a size
    // would leave "scan", which names no file.
    struct Case {
        const wchar_t *stored, *before, *after;
    } cases[] = {{L"0", L"scan (2 KB)", L"scan (2 KB) (5 bytes)"},
                 {L"1", L"scan (2 KB) (5 bytes)", L"scan (2 KB)"}};
    for (const Case &c : cases) {
        PutOption(L"FileSize", c.stored);
        // The first round's OK stores L"0" here. Putting L"1" back makes the hide click a real
        // change in the second round too, and so causes a refresh.
        PutOption(L"saf", L"1");
        ASSERT_NO_FATAL_FAILURE(Start());
        HTREEITEM scan = ChildByCaption(nullptr, c.before);
        ASSERT_NE(nullptr, scan);
        TreeView_SelectItem(TreeWindow, scan);
        RunFolderOptions(
            [](HWND dialog) {
                Click(dialog, IDC_SHOW_FILE_SIZE);
                Click(dialog, IDC_HIDE_SYSTEM_FILES); // a refresh in the same OK
            },
            IDOK);
        EXPECT_EQ(c.after, CaptionOf(TreeView_GetSelection(TreeWindow))) << c.stored;
        EXPECT_NE(nullptr, ChildByCaption(nullptr, c.after)) << c.stored;
        // The window is closed so that the next round can start the application afresh with the
        // other stored size option.
        DestroyWindow(MainWindow);
        PumpMessages(20);
        MSG quit;
        // Takes out a WM_QUIT left in the queue, which would otherwise end the next round's
        // message loops at once.
        PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }
}

TEST_F(SettingsTest, FolderOptionsHidingSystemAndRomFilesRefreshesTheTree)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    HTREEITEM windows = ChildByCaption(nullptr, L"Windows");
    MarkItem(windows);
    ASSERT_NO_FATAL_FAILURE(Expand(windows));
    ASSERT_NE(nullptr, ChildByCaption(windows, L"x.dll (3 bytes)"));
    HTREEITEM fonts = ChildByCaption(windows, L"Fonts");
    ASSERT_NO_FATAL_FAILURE(Expand(fonts));
    // Selects a file two levels down, so the refresh has to open Windows and Fonts again to
    // restore the selection.
    TreeView_SelectItem(TreeWindow, ChildByCaption(fonts, L"f.txt (4 bytes)"));

    RunFolderOptions(
        [](HWND dialog) {
            Click(dialog, IDC_HIDE_SYSTEM_FILES);
            Click(dialog, IDC_HIDE_ROM_FILES);
            Click(dialog, IDC_SHOW_FILE_SIZE);
        },
        IDOK);

    EXPECT_EQ(L"0", Option(L"saf"));
    EXPECT_EQ(L"1", Option(L"hrom"));
    EXPECT_EQ(L"0", Option(L"FileSize"));
    EXPECT_FALSE(ViewMenuChecked(IDM_SHOW_FILE_SIZE));
    HTREEITEM rebuilt = ChildByCaption(nullptr, L"Windows");
    ASSERT_NE(nullptr, rebuilt);
    EXPECT_FALSE(IsMarked(rebuilt));
    EXPECT_TRUE(IsExpanded(rebuilt));
    EXPECT_EQ((std::vector<std::wstring>{L"Fonts"}), ChildCaptions(rebuilt));
    // Compared by path, because the same OK also takes the size out of the caption.
    EXPECT_EQ(L"\\Windows\\Fonts\\f.txt", SelectedPath()) << "the selected file is selected again";
    // The exact list, order included: sys.cpl and romfile.txt are both gone, and readme.txt has
    // lost its size.
    EXPECT_EQ((std::vector<std::wstring>{L"My Documents", L"Windows", L"readme.txt"}), ChildCaptions(Root()));
}

} // namespace
