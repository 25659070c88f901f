// The preparation dialog: its three stops, the connection question answered both ways, a
// connected device, the close box, and its place beside the splash.
#include "setup_fixture.h"

#include "harness/harness.h"

#include <gtest/gtest.h>

namespace {

// Tests run the real dialog procedure and answer its windows from a script, in the order they
// appear. The dialog itself is the first window seen, so two entries in script.seen mean one
// message box and a single entry means none.
class Preparation : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = MakeScratchFolder("prep");
        FreshSetup(folder);
        SetEnvironmentVariableA("TARNWICK_DEVICE", nullptr);
        // The dialog makes setup's folder the current directory. TearDown goes back to this one
        // before it removes the folder, which could not be removed while current.
        GetCurrentDirectoryA(MAX_PATH, startDir);
    }
    void TearDown() override
    {
        EndDialogScript();
        SetCurrentDirectoryA(startDir);
        ResetSetupState();
        RemoveFolder(folder);
        if (!device.empty())
            RemoveFolder(device);
    }
    // Runs dialog 108 the way the start timer does; the first answer goes to the dialog itself.
    void Run(std::vector<DialogAnswer> answers)
    {
        // This first action notes the dialog's handle and place and answers nothing, so the checks
        // run on by themselves. Answer needs the handle later to read the progress bar.
        DialogAnswer watch;
        watch.action = [this](HWND dialog) {
            prepare = dialog;
            GetWindowRect(dialog, &placed);
        };
        answers.insert(answers.begin(), watch);
        script.answers = answers;
        script.seen.clear();
        // The starting value shows the outcome: it is still StateWelcome when setup may go on, and
        // StateEnd when the dialog has stopped it.
        SetupState = StateWelcome;
        BeginDialogScript(script);
        // The call is modal and returns after the dialog has closed, so the tests can check the
        // results straight away.
        DialogBoxParamA(SetupInstance, MAKEINTRESOURCEA(IDD_PREPARE), nullptr, PrepareDialogProc, 0);
        EndDialogScript();
    }
    // A message box answer that also notes the progress bar's position at that moment.
    DialogAnswer Answer(int button)
    {
        DialogAnswer a;
        // The button is captured by value because the action runs long after Answer has returned.
        a.action = [this, button](HWND box) {
            progressAtBox = (int)SendDlgItemMessageA(prepare, IDC_PREPARE_PROGRESS, PBM_GETPOS, 0, 0);
            // Posted rather than sent, so the action is finished before the box begins to close.
            PostMessageW(box, WM_COMMAND, button, 0);
        };
        return a;
    }
    // A device folder with its store, marked connected or not.
    void MakeDevice(bool connected)
    {
        // The folder is remembered in `device` for TearDown, which removes one folder, so a test
        // calls this once.
        device = MakeScratchFolder("dev");
        CreateDirectoryA((device + "\\store").c_str(), nullptr);
        if (connected)
            WriteBytes(device + "\\connected", "");
        SetEnvironmentVariableA("TARNWICK_DEVICE", device.c_str());
    }
    std::string RapiPath()
    {
        char bin[MAX_PATH] = {};
        GetEnvironmentVariableA("TARNWICK_BIN", bin, MAX_PATH);
        return std::string(bin) + "\\rapi.dll";
    }

    std::string folder, device;
    char startDir[MAX_PATH];
    DialogScript script;
    HWND prepare = nullptr;
    RECT placed = {};
    int progressAtBox = -1;
};

// Compared with the whole text of the box, line breaks included, so a change of setup's wording
// has to be made here as well.
const char NotConnected[] =
    "Your mobile device is not connected to the PC properly.\nYou can exit Setup program to check your connection,\nor "
    "you can continue your installation. Files will be transferred to your mobile device the next time you "
    "connect.\nDo you want to continue?";

TEST_F(Preparation, StopsWhenSomethingIsMissing)
{
    std::string damaged = SampleDescription();
    // Cuts the description from this entry to its end. If the entry were not found, erase would
    // throw.
    damaged.erase(damaged.find("DefaultFolder="));
    // The progress value tells how far the checks had come when the box appeared: 0 for the binary
    // file, 3 for the product's .ini, 6 for the device services. The cases follow that order.
    const struct {
        const char *name;
        bool kest, damagedKest, productIni, services;
        const char *text, *caption;
        int progress;
    } cases[] = {
        {"no kest.bin", false, false, true, true, "Missing setup binary file\nSetup terminates...",
         "System file missing", 0},
        {"damaged kest.bin", true, true, true, true, "Missing setup binary file\nSetup terminates...",
         "System file missing", 0},
        {"no product .ini", true, false, false, true, "Missing configuration file\nSetup terminate...",
         "System file missing", 3},
        {"no device services", true, false, true, false,
         "Please install the Windows CE Serevices\nfirst, then try Setup again.", "No Windows CE Services", 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left the folder current, and it could not be removed and made anew.
        SetCurrentDirectoryA(startDir);
        // Made anew for each case, so the Application Manager registered in one case is not found
        // in the last one, which needs it absent.
        PrivateMachineKey machine;
        RemoveFolder(folder);
        CreateDirectoryA(folder.c_str(), nullptr);
        WriteMedium(folder, c.damagedKest ? damaged : SampleDescription());
        if (!c.kest)
            DeleteFileA((folder + "\\kest.bin").c_str());
        if (!c.productIni)
            DeleteFileA((folder + "\\Tarnwick.ini").c_str());
        // The path is made up: this check needs the entry, not the program.
        if (c.services)
            RegisterAppManager("C:\\x\\CEAPPMGR.EXE");
        FreshSetup(folder);
        Run({Answer(IDOK)});
        ASSERT_EQ(script.seen.size(), 2u);
        EXPECT_EQ(script.seen[1].text, std::wstring(c.text, c.text + strlen(c.text)));
        EXPECT_EQ(script.seen[1].caption, std::wstring(c.caption, c.caption + strlen(c.caption)));
        EXPECT_EQ(MessageBoxIconOf(script.seen[1]), (UINT)MB_ICONHAND);
        EXPECT_EQ(progressAtBox, c.progress);
        EXPECT_EQ(SetupState, StateEnd);
        char cwd[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, cwd);
        // Case is ignored, since Windows may spell the same path with other capitals.
        EXPECT_EQ(lstrcmpiA(cwd, folder.c_str()), 0) << "setup's folder becomes the current directory";
    }
}

TEST_F(Preparation, NoConnectionAsksWhetherToGoOn)
{
    WriteMedium(folder);
    // Both answers leave DeviceNotConnected set; the state alone tells them apart. The progress of
    // 8 places this question after the three stops.
    for (int button : {IDNO, IDYES}) {
        SCOPED_TRACE(button == IDYES ? "Yes" : "No");
        PrivateMachineKey machine;
        RegisterAppManager("C:\\x\\CEAPPMGR.EXE");
        FreshSetup(folder);
        RapiLibraryName = "no-such-rapi.dll"; // a desktop without the device services' library
        Run({Answer(button)});
        ASSERT_EQ(script.seen.size(), 2u);
        EXPECT_EQ(script.seen[1].caption, L"No connection found");
        EXPECT_EQ(script.seen[1].text, std::wstring(NotConnected, NotConnected + strlen(NotConnected)));
        EXPECT_EQ(MessageBoxIconOf(script.seen[1]), (UINT)MB_ICONEXCLAMATION);
        EXPECT_EQ(script.seen[1].buttons.size(), 2u);
        EXPECT_EQ(progressAtBox, 8);
        EXPECT_TRUE(DeviceNotConnected);
        EXPECT_EQ(SetupState, button == IDYES ? StateWelcome : StateEnd);
        // Without a bgtitle in setup.ini the title is made from the product's name. The next test
        // shows the title given there taking its place.
        EXPECT_STREQ(TitleText, "Tarnwick Setup");
        EXPECT_STREQ(SetupInfo.AppName, "Tarnwick");
    }
}

TEST_F(Preparation, ConnectedDeviceGoesStraightOn)
{
    WriteMedium(folder);
    PrivateMachineKey machine;
    RegisterAppManager("C:\\x\\CEAPPMGR.EXE");
    MakeDevice(true);
    FreshSetup(folder);
    std::string rapi = RapiPath();
    // The global holds a bare pointer, so the string behind it has to live until the dialog is
    // done.
    RapiLibraryName = rapi.c_str();
    static char ini[] = "bgtitle=Install Tarnwick\r\n";
    // Set after FreshSetup, so that it cannot be cleared again. The size counts the terminating
    // zero, which makes the copy a complete string.
    IniText = (char *)HeapAlloc(GetProcessHeap(), 0, sizeof ini);
    memcpy(IniText, ini, sizeof ini);
    IniPresent = TRUE;
    // With no answer scripted, a message box would appear as a second window and fail the count
    // below.
    Run({});
    EXPECT_EQ(script.seen.size(), 1u) << "no question";
    EXPECT_FALSE(DeviceNotConnected);
    EXPECT_EQ(SetupState, StateWelcome);
    EXPECT_STREQ(TitleText, "Install Tarnwick");
    EXPECT_NE(AppPathsKey, nullptr) << "kept open for the launch";
}

// The probe waits for a connection far longer than setup does: setup asks after its own short
// wait, and a connection made later does not change its answer.
TEST_F(Preparation, ProbeIsNotWaitedForBeyondItsWindow)
{
    WriteMedium(folder);
    PrivateMachineKey machine;
    RegisterAppManager("C:\\x\\CEAPPMGR.EXE");
    MakeDevice(false);
    SetEnvironmentVariableA("TARNWICK_RAPI_WAIT_MS", "30000");
    FreshSetup(folder);
    std::string rapi = RapiPath();
    RapiLibraryName = rapi.c_str();
    DialogAnswer yes = Answer(IDYES);
    // The original action is copied first, because the new one replaces it and still has to call
    // it. The device becomes connected while the question is open, that is, after setup has given
    // up waiting and before Yes is pressed.
    auto answerYes = yes.action;
    yes.action = [this, answerYes](HWND box) {
        WriteBytes(device + "\\connected", "");
        answerYes(box);
    };
    Run({yes});
    SetEnvironmentVariableA("TARNWICK_RAPI_WAIT_MS", nullptr);
    ASSERT_EQ(script.seen.size(), 2u);
    EXPECT_EQ(script.seen[1].caption, L"No connection found");
    // The probe outlives the dialog. Waiting here also lets it find the mark before TearDown
    // removes the device folder.
    EXPECT_TRUE(WaitUntil([] { return DeviceConnected != 0; }, 5000)) << "the probe connects later";
    EXPECT_TRUE(DeviceNotConnected) << "its later result is not used";
    EXPECT_EQ(SetupState, StateWelcome);
}

TEST_F(Preparation, CloseBoxAndEscDoNothingAndTheSplashMovesIt)
{
    WriteMedium(folder);
    PrivateMachineKey machine;
    RegisterAppManager("C:\\x\\CEAPPMGR.EXE");
    MakeDevice(true);
    for (bool splash : {false, true}) {
        SCOPED_TRACE(splash ? "splash" : "no splash");
        FreshSetup(folder);
        std::string rapi = RapiPath();
        RapiLibraryName = rapi.c_str();
        // The flag is set by hand and no splash window exists, so the dialog's place depends on
        // the flag alone.
        SplashShown = splash;
        bool openAfterClose = false;
        DialogAnswer first;
        // The references are good because the modal call below returns before these locals go. Run
        // is not used, since its own first action does no more than look.
        first.action = [&](HWND dialog) {
            prepare = dialog;
            GetWindowRect(dialog, &placed);
            // Sent rather than posted, so both messages have been handled when the dialog is
            // examined. IDCANCEL is the command that Esc gives in a dialog.
            SendMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
            SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            openAfterClose = IsWindowVisible(dialog) && SetupState == StateWelcome;
        };
        script.answers = {first};
        script.seen.clear();
        SetupState = StateWelcome;
        BeginDialogScript(script);
        DialogBoxParamA(SetupInstance, MAKEINTRESOURCEA(IDD_PREPARE), nullptr, PrepareDialogProc, 0);
        EndDialogScript();
        EXPECT_TRUE(openAfterClose);
        EXPECT_EQ(SetupState, StateWelcome) << "the checks ran to the end";
        int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
        int w = placed.right - placed.left, h = placed.bottom - placed.top;
        if (splash) {
            // Ten pixels from the lower right corner: on a screen 1024 wide, a dialog 300 wide
            // starts at 714.
            EXPECT_EQ(placed.left, sw - w - 10);
            EXPECT_EQ(placed.top, sh - h - 10);
        } else {
            // The two pixels allow for rounding when the dialog is centred.
            EXPECT_NEAR(placed.left, (sw - w) / 2, 2);
            EXPECT_NEAR(placed.top, (sh - h) / 2, 2);
        }
    }
}

// A medium in a folder named with letters the ANSI code page lacks: setup sees "?" for them and
// cannot enter its folder. Started from inside that folder, its files would all be found there,
// yet the Application Manager would later be given a path that does not exist: setup stops now.
TEST_F(Preparation, StopsWhenItsFolderCannotBeNamed)
{
    std::string ansi;
    // Answers the folder's real path and puts the form that the ANSI functions see into `ansi`. An
    // empty path means that this code page can name the folder, so there is nothing to test.
    std::wstring medium = MakeFolderTheCodePageCannotName(folder, ansi);
    if (medium.empty())
        GTEST_SKIP() << "the ANSI code page " << GetACP() << " has every letter of the folder's name";
    WriteMedium(folder);
    // The files are written to the plain folder first and moved with the wide functions, which can
    // name the target.
    for (const wchar_t *name : {L"kest.bin", L"Tarnwick.ini", L"License.txt"})
        ASSERT_TRUE(MoveFileW((std::wstring(folder.begin(), folder.end()) + L"\\" + name).c_str(),
                              (medium + L"\\" + name).c_str()));
    PrivateMachineKey machine;
    RegisterAppManager("C:\\x\\CEAPPMGR.EXE");
    MakeDevice(true);
    FreshSetup(ansi);
    std::string rapi = RapiPath();
    RapiLibraryName = rapi.c_str();
    ASSERT_TRUE(SetCurrentDirectoryW(medium.c_str())) << "started from the medium's folder";
    Run({Answer(IDOK)});
    // Done before the assertions, so that a failing one does not leave the process inside the
    // folder. RemoveDirectoryW below needs it free as well.
    SetCurrentDirectoryA(startDir);
    ASSERT_EQ(script.seen.size(), 2u);
    EXPECT_EQ(script.seen[1].caption, L"Setup folder");
    // The message shows the folder as setup sees it, question marks and closing backslash
    // included.
    std::wstring shown = std::wstring(ansi.begin(), ansi.end()) + L"\\";
    EXPECT_EQ(script.seen[1].text, L"Setup cannot use the folder it was started from:\n" + shown +
                                       L"\n\nIts name holds letters that Setup cannot read. Copy the setup files to a "
                                       L"folder with a plain name, for example C:\\Setup, and run Setup again.");
    EXPECT_EQ(MessageBoxIconOf(script.seen[1]), (UINT)MB_ICONHAND);
    EXPECT_EQ(progressAtBox, 0) << "before any other check";
    EXPECT_EQ(SetupState, StateEnd);
    // The A functions cannot reach the folder to remove it.
    for (const wchar_t *name : {L"kest.bin", L"Tarnwick.ini", L"License.txt"})
        DeleteFileW((medium + L"\\" + name).c_str());
    // RemoveDirectoryW takes only an empty folder, so the files go first.
    RemoveDirectoryW(medium.c_str());
}

} // namespace
