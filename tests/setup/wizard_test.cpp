// The wizard driven in-process: every row of its state table, the exit question, the texts of
// the pages, and the hand-over to a recording stand-in of the Application Manager.
#include "setup_fixture.h"

#include "harness/harness.h"

#include <gtest/gtest.h>

namespace {

// Runs setup's dialogs inside the test process and checks their order, texts and results. A test
// hands Wizard::Run a list of answers; the dialog script plays one for each dialog that appears
// and records what it saw, while RunWizard blocks until the wizard ends. The checks then read the
// script, setup's global state and the record file written by the copied recording program.
// Setup's globals, the current directory and the redirected registry are shared by the whole
// process, so SetUp and TearDown build and undo them around each test.
std::wstring Wide(const std::string &s) { return std::wstring(s.begin(), s.end()); }

// Text beyond 2047 characters is cut. A control that is missing gives an empty string, because the
// buffer starts zeroed.
std::string TextOf(HWND dialog, int id)
{
    char text[2048] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

LRESULT CALLBACK BackgroundProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Gives a test a complete medium, a registered Application Manager and a visible background
// window. Googletest calls TearDown even when an ASSERT ends SetUp early, so the handles and
// pointers start as null and can be released in that state too.
class Wizard : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved because the tests work from the scratch folder and TearDown has to leave it again.
        GetCurrentDirectoryA(MAX_PATH, startDir);
        folder = MakeScratchFolder("wiz");
        WriteMedium(folder);
        FreshSetup(folder);
        // The medium is written and made the current directory before LoadSetupInfo runs; later
        // tests also use bare names such as License.txt that depend on this directory.
        SetCurrentDirectoryA(folder.c_str());
        ASSERT_TRUE(LoadSetupInfo());
        record = folder + "\\record.txt";
        // A child process inherits the environment, which is how the recording program learns
        // where to write. Without the variable it ends with code 2 and leaves no record.
        SetEnvironmentVariableA("TARNWICK_RECORD", record.c_str());

        // The recording stand-in, installed where the services would be: a folder with blanks.
        char bin[MAX_PATH] = {};
        GetEnvironmentVariableA("TARNWICK_BIN", bin, MAX_PATH);
        std::string services = folder + "\\Windows CE Services";
        CreateDirectoryA(services.c_str(), nullptr);
        appManager = services + "\\CEAPPMGR.EXE";
        ASSERT_TRUE(CopyFileA((std::string(bin) + "\\record_appmgr.exe").c_str(), appManager.c_str(), FALSE));
        // Must come before RegisterAppManager, or the App Paths key would be written to the real
        // machine registry.
        machine = new PrivateMachineKey;
        RegisterAppManager(appManager.c_str());
        OpenAppPaths();

        WNDCLASSA wc = {};
        wc.lpfnWndProc = BackgroundProc;
        wc.hInstance = SetupInstance;
        // The recording program finds the background by this class name, so the two must stay the
        // same. Registering it again in a later test fails because the class still exists, and the
        // window is then created from the first registration.
        wc.lpszClassName = "SetupTestBackground";
        RegisterClassA(&wc);
        MainWindow = CreateWindowExA(0, "SetupTestBackground", "Setup", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100,
                                     nullptr, nullptr, SetupInstance, nullptr);
        // A copy of the handle, so that TearDown destroys this window whatever MainWindow holds by
        // then.
        owner = MainWindow;
    }
    // The script ends before the window and the state go. The start directory is restored before
    // RemoveFolder, since Windows does not remove a folder that is a process's current directory.
    void TearDown() override
    {
        EndDialogScript();
        DestroyWindow(owner);
        MainWindow = nullptr;
        ResetSetupState();
        delete machine;
        SetCurrentDirectoryA(startDir);
        RemoveFolder(folder);
        SetEnvironmentVariableA("TARNWICK_RECORD", nullptr);
    }
    // Setup reads the program path through the open handle AppPathsKey. A handle to a deleted key
    // does not follow a new key of the same name, so this is called again whenever a test has
    // rebuilt the key. The handle is null when the key cannot be opened.
    void OpenAppPaths()
    {
        if (AppPathsKey)
            RegCloseKey(AppPathsKey);
        AppPathsKey = nullptr;
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAPPMGR.EXE", 0,
                      KEY_READ, &AppPathsKey);
    }
    // Replaces the loaded setup.ini by `text`. The extra zeroed byte is the terminator, so an
    // empty string is a present but empty setup.ini and not a missing one.
    void SetIni(const std::string &text)
    {
        FreeIniText();
        IniText = (char *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, text.size() + 1);
        memcpy(IniText, text.data(), text.size());
        IniPresent = TRUE;
    }
    // Starts the wizard at any page and returns when it has ended. The answers are used in the
    // order of the dialogs, message boxes included. What was seen is cleared here and not at the
    // end, so the caller can examine script.seen until the next Run.
    void Run(int state, std::vector<DialogAnswer> answers)
    {
        script.answers = answers;
        script.seen.clear();
        SetupState = state;
        BeginDialogScript(script);
        RunWizard(owner);
        EndDialogScript();
    }
    std::vector<std::wstring> Captions() const
    {
        std::vector<std::wstring> out;
        for (const auto &s : script.seen)
            out.push_back(s.caption);
        return out;
    }

    char startDir[MAX_PATH];
    std::string folder, record, appManager;
    // Held by pointer because the redirection must begin in the middle of SetUp and end before the
    // folder is removed.
    PrivateMachineKey *machine = nullptr;
    HWND owner = nullptr;
    DialogScript script;
};

DialogAnswer Press(int id)
{
    DialogAnswer a;
    a.button = id;
    return a;
}

// Answers the exit question, then (when `then` is set) sends that command to the page below it.
DialogAnswer Exit(int answer, int then = 0)
{
    DialogAnswer a;
    // The owner is fetched while the box still exists. Both commands are posted, not sent, so the
    // action returns at once and the queue keeps their order: the box gets its answer first, then
    // the page gets its command. With Exit(IDNO, IDC_WELCOME_NEXT) the box closes and the page
    // moves on.
    a.action = [answer, then](HWND box) {
        HWND page = GetWindow(box, GW_OWNER);
        PostMessageW(box, WM_COMMAND, answer, 0);
        if (then)
            PostMessageW(page, WM_COMMAND, then, 0);
    };
    return a;
}

// Fills the user information and presses Next once the page has enabled it.
DialogAnswer FillAndNext(const wchar_t *name, const wchar_t *company, bool *enabled = nullptr)
{
    DialogAnswer a;
    a.action = [=](HWND page) {
        SetDlgItemTextW(page, IDC_USER_NAME, name);
        SetDlgItemTextW(page, IDC_USER_COMPANY, company);
        // The page may enable the button some time after the text changes, hence the wait of up to
        // two seconds. Next is posted even if the wait runs out; `enabled` tells the test which it
        // was and must outlive the Run.
        WaitUntil([page] { return IsWindowEnabled(GetDlgItem(page, IDC_USER_NEXT)) != FALSE; }, 2000);
        if (enabled)
            *enabled = IsWindowEnabled(GetDlgItem(page, IDC_USER_NEXT)) != FALSE;
        PostMessageW(page, WM_COMMAND, IDC_USER_NEXT, 0);
    };
    return a;
}

// Window titles as the script records them. U is also the title by which the recording program
// looks up the page, so changing it there or here breaks the "page hidden" check.
const std::wstring W = L"Welcome", L = L"Software License Agreement", U = L"User Information",
                   C = L"Setup Complete", X = L"Exit Setup";

TEST_F(Wizard, StateTable)
{
    // Answers and captions pair up one to one. In the first row Cancel on Welcome brings the
    // question, No keeps the same page, and the Next posted to it opens the licence. A page kept
    // after No is not a new dialog, so Welcome is not listed again between X and L.
    const struct {
        const char *name;
        int start;
        bool license;
        std::vector<DialogAnswer> answers;
        std::vector<std::wstring> captions;
    } rows[] = {
        {"Welcome: Cancel, No, Next; License: Back; Welcome: Next; License: No, Yes", StateWelcome, true,
         {Press(IDC_WELCOME_CANCEL), Exit(IDNO, IDC_WELCOME_NEXT), Press(IDC_LICENSE_BACK), Press(IDC_WELCOME_NEXT),
          Press(IDC_LICENSE_NO), Exit(IDYES)},
         {W, X, L, W, L, X}},
        {"Welcome: Esc, Yes", StateWelcome, true, {Press(IDCANCEL), Exit(IDYES)}, {W, X}},
        {"License: Esc, No, Yes; User: Back; License: Yes; User: Cancel, No, Esc, Yes", StateLicense, true,
         {Press(IDCANCEL), Exit(IDNO, IDC_LICENSE_YES), Press(IDC_USER_BACK), Press(IDC_LICENSE_YES),
          Press(IDC_USER_CANCEL), Exit(IDNO, IDCANCEL), Exit(IDYES)},
         {L, X, U, L, U, X, X}},
        {"no licence file: skipped going forward and going Back", StateWelcome, false,
         {Press(IDC_WELCOME_NEXT), Press(IDC_USER_BACK), Press(IDCANCEL), Exit(IDYES)}, {W, U, U, X}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The file is not put back, so a row without a licence has to come after those that need
        // one.
        if (!row.license)
            DeleteFileA("License.txt");
        Run(row.start, row.answers);
        EXPECT_EQ(Captions(), row.captions);
        EXPECT_EQ(SetupState, StateEnd);
        // The record is written by the started program alone, so its absence shows that leaving
        // the wizard launched nothing.
        EXPECT_EQ(GetFileAttributesA(record.c_str()), INVALID_FILE_ATTRIBUTES) << "nothing was started";
    }
}

TEST_F(Wizard, ExitQuestion)
{
    Run(StateWelcome, {Press(IDC_WELCOME_CANCEL), Exit(IDYES)});
    // Stops the test before seen[1] is read if the question did not appear; seen[0] is the Welcome
    // page.
    ASSERT_EQ(script.seen.size(), 2u);
    EXPECT_EQ(script.seen[1].text,
              L"Setup is not completed. If you quit the Setup program now, the\nprogram will not be installed to your "
              L"mobile device.\n\nYou may run the Setup program at a later time to complete the\ninstallation.\n\nDo "
              L"you really want to quit the Setup program?");
    EXPECT_EQ(MessageBoxIconOf(script.seen[1]), (UINT)MB_ICONQUESTION);
    EXPECT_EQ(script.seen[1].buttons, (std::vector<int>{IDYES, IDNO}));
}

TEST_F(Wizard, UserInformationNeedsBothFieldsAndTheCloseBoxAsks)
{
    bool blankEnabled = true, filledEnabled = false, postedIgnored = false;
    DialogAnswer user;
    // The action drives the page through three stages: a blank name, both fields filled, and the
    // company emptied again. The flags are captured by reference, which holds because Run returns
    // before they go out of scope.
    user.action = [&](HWND page) {
        HWND next = GetDlgItem(page, IDC_USER_NEXT);
        SetDlgItemTextW(page, IDC_USER_NAME, L"   ");
        SetDlgItemTextW(page, IDC_USER_COMPANY, L"Halbrook");
        // Lets the page handle its messages and update the button before the button is looked at.
        // The same pause follows the other two changes.
        PumpMessages(400);
        blankEnabled = IsWindowEnabled(next) != FALSE;
        // Sent, not posted, so the page has dealt with the command when the next line looks. Had
        // it been accepted, the page would be gone, the state changed or a record written.
        SendMessageW(page, WM_COMMAND, IDC_USER_NEXT, 0); // a command posted past the disabled button
        postedIgnored = IsWindow(page) && SetupState == StateUserInfo &&
                        GetFileAttributesA(record.c_str()) == INVALID_FILE_ATTRIBUTES;
        // A leading blank does no harm as long as something else is there.
        SetDlgItemTextW(page, IDC_USER_NAME, L" Ann");
        PumpMessages(400);
        filledEnabled = IsWindowEnabled(next) != FALSE;
        SetDlgItemTextW(page, IDC_USER_COMPANY, L"");
        PumpMessages(400);
        PostMessageW(page, WM_SYSCOMMAND, SC_CLOSE, 0); // the close box, Next disabled again
    };
    // The close box brings the first question; No returns to the page, the IDCANCEL posted with it
    // brings the second, and Yes ends the wizard.
    Run(StateUserInfo, {user, Exit(IDNO, IDCANCEL), Exit(IDYES)});
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{U, X, X}));
    EXPECT_FALSE(blankEnabled) << "blanks do not count";
    EXPECT_TRUE(postedIgnored);
    EXPECT_TRUE(filledEnabled);
    EXPECT_EQ(SetupState, StateEnd);
}

TEST_F(Wizard, InstallsThroughTheApplicationManager)
{
    std::string welcome, licenseText, question, finish, finish2;
    bool nextEnabled = false, backDisabled = false;
    int stateAfterEsc = -1;
    DialogAnswer w, l, c;
    // The texts are copied while the page is open, since its controls are gone once Run returns.
    w.action = [&](HWND page) {
        welcome = TextOf(page, IDC_WELCOME_TEXT1);
        PostMessageW(page, WM_COMMAND, IDC_WELCOME_NEXT, 0);
    };
    l.action = [&](HWND page) {
        licenseText = TextOf(page, IDC_LICENSE_TEXT);
        question = TextOf(page, IDC_LICENSE_QUESTION);
        PostMessageW(page, WM_COMMAND, IDC_LICENSE_YES, 0);
    };
    c.action = [&](HWND page) {
        finish = TextOf(page, IDC_COMPLETE_TEXT1);
        finish2 = TextOf(page, IDC_COMPLETE_TEXT2);
        backDisabled = !IsWindowEnabled(GetDlgItem(page, IDC_COMPLETE_BACK));
        // Sent one after the other so that both are handled before the state is read. Were either
        // obeyed, stateAfterEsc would no longer be StateComplete.
        SendMessageW(page, WM_COMMAND, IDCANCEL, 0);
        SendMessageW(page, WM_COMMAND, IDC_COMPLETE_BACK, 0);
        stateAfterEsc = SetupState;
        PostMessageW(page, WM_COMMAND, IDC_COMPLETE_FINISH, 0);
    };
    Run(StateWelcome, {w, l, FillAndNext(L"Ann", L"Halbrook", &nextEnabled), c});

    EXPECT_EQ(Captions(), (std::vector<std::wstring>{W, L, U, C}));
    EXPECT_EQ(welcome, "Tarnwick Setup Program\nVersion 1.0\nHalbrook");
    EXPECT_EQ(licenseText, "Terms of use.\r\nSecond line.\r\n");
    EXPECT_EQ(question, "Do you accept all the terms of the preceding License Agreement? If you choose No, Setup will "
                        "close. To install Tarnwick, you must accept this agreement.");
    EXPECT_TRUE(nextEnabled);
    EXPECT_EQ(finish, "Setup has finished lauching Windows CE Application Manager to install Tarnwick to your mobile "
                      "device.");
    EXPECT_EQ(finish2, "");
    EXPECT_TRUE(backDisabled);
    EXPECT_EQ(stateAfterEsc, StateComplete) << "Esc and Back do nothing on the last page";
    EXPECT_EQ(SetupState, StateEnd);

    // What the Application Manager was given, and what it saw while it ran.
    std::string seen = ReadBytes(record);
    // First the command line as the process received it, then the two windows as it found them.
    // "hidden" and not "none" means the windows still existed and were merely invisible; the
    // recording program polls for up to two seconds, 40 times 50 ms, until they are.
    EXPECT_EQ(seen, "\"" + appManager + "\" \"" + folder + "\\Tarnwick.ini\"\npage hidden\nbackground hidden\n");
    EXPECT_TRUE(IsWindowVisible(owner)) << "the background is back";
}

TEST_F(Wizard, LaunchFromADriveRootAndLaunchFailures)
{
    // From a drive root the .ini path has a single backslash after the drive.
    WriteBytes("C:\\Tarnwick.ini", ReadBytes("Tarnwick.ini"));
    SetCurrentDirectoryA("C:\\");
    EXPECT_TRUE(LaunchAppManager(nullptr));
    // The .ini has to be there for the launch; the recording program does not open it, so it can
    // go at once and does not stay in the drive root.
    DeleteFileA("C:\\Tarnwick.ini");
    // The record is complete when the process has ended, so reading waits for that.
    WaitForSingleObject(AppManagerProcess.hProcess, 10000);
    // Just the first line is compared: the window lines depend on hiding, which is not the subject
    // here.
    EXPECT_EQ(ReadBytes(record).substr(0, ReadBytes(record).find('\n')), "\"" + appManager + "\" \"C:\\Tarnwick.ini\"");
    EXPECT_EQ(AppManagerProcess.hThread, nullptr) << "only the process is kept";
    SetCurrentDirectoryA(folder.c_str());

    // Asks Windows for the message, so the comparison holds in any display language.
    auto systemText = [](DWORD code) {
        char text[512] = {};
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                       MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text, nullptr);
        return Wide(text);
    };
    // A path of 499 characters fills the 500-byte buffer with its terminator and is tried; one
    // character more does not fit and is not started cut.
    std::string fills = "C:\\no such folder\\";
    // Grows the folder part to 486 characters; the 13 of \CEAPPMGR.EXE make 499. A backslash goes
    // in at lengths 100, 200, 300 and 400, which keeps the folder names under 100 characters, well
    // within what a file system takes for one name.
    while (fills.size() < 499 - strlen("\\CEAPPMGR.EXE"))
        fills += fills.size() % 100 ? 'x' : '\\';
    fills += "\\CEAPPMGR.EXE";
    ASSERT_EQ(fills.size(), 499u);
    const std::string tooLong = fills.substr(0, 3) + "y" + fills.substr(3);
    const struct {
        const char *name;
        const char *program; // the App Paths default value; null for none
        DWORD type, bytes;   // how it is stored; 0 bytes: the text with its terminator
        const char *caption;
        DWORD error; // the error whose system text is shown; 0 for whichever CreateProcess meets
    } cases[] = {
        {"no default value", nullptr, REG_SZ, 0, "RegQueryValueEx", ERROR_FILE_NOT_FOUND},
        {"program missing", "C:\\no such folder\\CEAPPMGR.EXE", REG_SZ, 0, "CreateProcess", 0},
        {"path that fills the buffer", fills.c_str(), REG_SZ, 0, "CreateProcess", 0},
        {"path longer than the buffer", tooLong.c_str(), REG_SZ, 0, "RegQueryValueEx", ERROR_MORE_DATA},
        {"unterminated path filling the buffer", tooLong.c_str(), REG_SZ, 500, "RegQueryValueEx", ERROR_MORE_DATA},
        {"not a text", "C:\\x.exe", REG_BINARY, 0, "RegQueryValueEx", ERROR_DATATYPE_MISMATCH},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous case stored, then registers the key anew without a default
        // value. The deletion goes through the private key's own path under HKEY_CURRENT_USER.
        DeleteRegistryTree((machine->path + L"\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths").c_str());
        RegisterAppManager(nullptr);
        if (c.program) {
            HKEY key;
            ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAPPMGR.EXE",
                                    0, KEY_SET_VALUE, &key),
                      ERROR_SUCCESS);
            // Written directly and not through RegisterAppManager, which always stores a
            // terminated REG_SZ; the cases need other types and lengths.
            RegSetValueExA(key, nullptr, 0, c.type, (const BYTE *)c.program,
                           c.bytes ? c.bytes : (DWORD)strlen(c.program) + 1);
            RegCloseKey(key);
        }
        // The handle from the previous case belongs to the deleted key.
        OpenAppPaths();
        // The launch follows Next on the user page, so the second dialog is the error box and IDOK
        // closes it. The wizard then ends without the finish page.
        Run(StateUserInfo, {FillAndNext(L"Ann", L"Halbrook"), Press(IDOK)});
        EXPECT_EQ(Captions(), (std::vector<std::wstring>{U, Wide(c.caption)}));
        ASSERT_EQ(script.seen.size(), 2u);
        EXPECT_EQ(MessageBoxIconOf(script.seen[1]), (UINT)MB_ICONASTERISK);
        if (c.error)
            EXPECT_EQ(script.seen[1].text, systemText(c.error));
        else
            EXPECT_FALSE(script.seen[1].text.empty());
        EXPECT_EQ(SetupState, StateEnd);
    }
}

// Handles nothing, so the user page is created with its controls but without the wizard's own
// procedure filling them. What the fields hold then comes from PrefillUserInfo.
INT_PTR CALLBACK PlainPage(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Creates the key if needed and stores the bytes just as given. A text value needs its '\0' in
// `data`; leaving it out is how a test stores an unterminated value.
void SetValue(const char *subKey, const char *name, DWORD type, const std::string &data)
{
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, subKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, type, (const BYTE *)data.data(), (DWORD)data.size());
    RegCloseKey(key);
}

// The name and company come from the value at a fixed enumeration index of the CurrentVersion
// key that the Windows version names, whatever the value's type.
TEST_F(Wizard, UserInformationIsPrefilledByTheWindowsVersion)
{
    const char nt[] = "SOFTWARE\\MICROSOFT\\Windows NT\\CurrentVersion", win[] = "SOFTWARE\\MICROSOFT\\Windows\\CurrentVersion";
    const std::string sz = std::string("x") + '\0';
    // The fillers put the interesting values at their index. Under the NT key, v2 at index 2 is
    // the name and v3 at index 3 the company; under the Windows key it is v4 and v5. An index off
    // by one would show "x" or the wrong text.
    for (const char *name : {"v0", "v1"})
        SetValue(nt, name, REG_SZ, sz);
    SetValue(nt, "v2", REG_SZ, std::string("Ann Reader") + '\0');
    SetValue(nt, "v3", REG_BINARY, "Halbrook"); // no terminator of its own
    for (const char *name : {"v0", "v1", "v2", "v3"})
        SetValue(win, name, REG_SZ, sz);
    SetValue(win, "v4", REG_SZ, std::string("Bob") + '\0');
    SetValue(win, "v5", REG_SZ, std::string(300, 'C') + '\0'); // longer than the 256-byte buffer

    // Major version and platform choose the key together. Versions 5, 6 and 3 and the Win32s
    // platform get empty fields although both keys are there, and the 300-character company gives
    // an empty field, not a cut one.
    const struct {
        DWORD major, platform;
        const char *name, *company;
    } cases[] = {
        {4, VER_PLATFORM_WIN32_NT, "Ann Reader", "Halbrook"},
        {4, VER_PLATFORM_WIN32_WINDOWS, "Bob", ""},
        {5, VER_PLATFORM_WIN32_NT, "", ""},
        {6, VER_PLATFORM_WIN32_NT, "", ""},
        {3, VER_PLATFORM_WIN32_WINDOWS, "", ""},
        {4, VER_PLATFORM_WIN32s, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + "/" + std::to_string(c.platform));
        // A new page for each case, so that text from the case before cannot pass for a result.
        HWND page = CreateDialogParamA(SetupInstance, MAKEINTRESOURCEA(IDD_USERINFO), owner, PlainPage, 0);
        ASSERT_NE(page, nullptr);
        PrefillUserInfo(page, c.major, c.platform);
        EXPECT_EQ(TextOf(page, IDC_USER_NAME), c.name);
        EXPECT_EQ(TextOf(page, IDC_USER_COMPANY), c.company);
        DestroyWindow(page);
    }

    // Without the key the fields stay empty.
    DeleteRegistryTree((machine->path + L"\\SOFTWARE\\MICROSOFT\\Windows NT").c_str());
    HWND page = CreateDialogParamA(SetupInstance, MAKEINTRESOURCEA(IDD_USERINFO), owner, PlainPage, 0);
    PrefillUserInfo(page, 4, VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(TextOf(page, IDC_USER_NAME), "");
    DestroyWindow(page);
}

TEST_F(Wizard, WelcomeAndFinishTexts)
{
    // Opens one page, copies the wanted texts and closes it. The same action serves both pages:
    // the finish page ends on its Finish, and the Welcome page ends on Cancel, whose question the
    // second answer accepts. On the finish page that second answer is not used.
    auto texts = [&](int state, std::vector<int> ids) {
        std::vector<std::string> out;
        DialogAnswer a;
        a.action = [&out, ids](HWND page) {
            for (int id : ids)
                out.push_back(TextOf(page, id));
            PostMessageW(page, WM_COMMAND, IDC_COMPLETE_FINISH, 0);
            PostMessageW(page, WM_COMMAND, IDCANCEL, 0);
        };
        Run(state, {a, Exit(IDYES)});
        return out;
    };
    const std::vector<int> welcomeIds = {IDC_WELCOME_TEXT1, IDC_WELCOME_TEXT2, IDC_WELCOME_TEXT3, IDC_WELCOME_TEXT4,
                                         IDC_WELCOME_TEXT5};

    // Without setup.ini: three lines, and the resource texts stay.
    std::vector<std::string> plain = texts(StateWelcome, welcomeIds);
    EXPECT_EQ(plain[0], "Tarnwick Setup Program\nVersion 1.0\nHalbrook");
    EXPECT_EQ(plain[1], "It is strongly recommended that you exit all Windows programs before running this Setup "
                        "program.");
    EXPECT_EQ(plain[4].find("Unauthorized"), 0u);

    // \\r reaches the file text as backslash and r, which the page shows as a line break. wctitle4
    // is there but empty and wctitle5 is absent; both keep the resource text.
    SetIni("wctitle1=Hello\\rthere\r\nwctitle2=First line\\rSecond line\r\nwctitle3= \r\nwctitle4=\r\n"
           "fntitle1=All done\\r!\r\nfntitle2=Enjoy.\r\n");
    std::vector<std::string> custom = texts(StateWelcome, welcomeIds);
    EXPECT_EQ(custom[0], "Hello\r\nthere");
    EXPECT_EQ(custom[1], "First line\r\nSecond line");
    EXPECT_EQ(custom[2], " ") << "a blank is not empty";
    EXPECT_EQ(custom[3], plain[3]) << "an empty value keeps the resource text";
    EXPECT_EQ(custom[4], plain[4]);

    std::vector<std::string> finish = texts(StateComplete, {IDC_COMPLETE_TEXT1, IDC_COMPLETE_TEXT2});
    EXPECT_EQ(finish, (std::vector<std::string>{"All done\r\n!", "Enjoy."}));

    // An empty setup.ini drops fntitle1 from the step before, so the built-in finish text is back
    // and the paragraph for an unconnected device can be checked.
    SetIni("");
    DeviceNotConnected = TRUE;
    finish = texts(StateComplete, {IDC_COMPLETE_TEXT1});
    EXPECT_EQ(finish[0], "Setup has finished lauching Windows CE Application Manager to install Tarnwick to your "
                         "mobile device.\n\nBecause your mobile device is not connected to the PC properly, all files "
                         "will be transferred to your mobile device the next time you connect.");
}

// Texts made with "%s" are cut at the end of their 500-byte buffer.
TEST_F(Wizard, LongNamesAreCutToTheBuffer)
{
    // The longest name the description accepts, 499 characters, fills a 500-byte text by itself.
    std::string name(499, 'N');
    WriteBytes(folder + "\\kest.bin", Invert(SampleDescription(name)));
    // Loads the description again, since the one read in SetUp holds the short name.
    ASSERT_TRUE(LoadSetupInfo());
    std::string welcome, finish;
    DialogAnswer w, c;
    w.action = [&](HWND page) {
        welcome = TextOf(page, IDC_WELCOME_TEXT1);
        PostMessageW(page, WM_COMMAND, IDCANCEL, 0);
    };
    Run(StateWelcome, {w, Exit(IDYES)});
    // The expected text cut to 499 characters is the name alone; " Setup Program" and the lines
    // after it are lost.
    EXPECT_EQ(welcome, (name + " Setup Program\nVersion 1.0\nHalbrook").substr(0, 499));
    c.action = [&](HWND page) {
        finish = TextOf(page, IDC_COMPLETE_TEXT1);
        PostMessageW(page, WM_COMMAND, IDC_COMPLETE_FINISH, 0);
    };
    Run(StateComplete, {c});
    // Here the sentence before the name takes 70 characters, so 429 of the 499 N's still fit.
    EXPECT_EQ(finish.size(), 499u);
    EXPECT_EQ(finish.find("Setup has finished lauching Windows CE Application Manager to install NNNN"), 0u);
}

TEST(CommandLine, QuotesBothPaths)
{
    const struct {
        const char *program, *folder, *expected;
    } cases[] = {
        {"C:\\Program Files\\Windows CE Services\\CEAPPMGR.EXE", "D:\\Medium",
         "\"C:\\Program Files\\Windows CE Services\\CEAPPMGR.EXE\" \"D:\\Medium\\Tarnwick.ini\""},
        {"C:\\CEAPPMGR.EXE", "E:\\", "\"C:\\CEAPPMGR.EXE\" \"E:\\Tarnwick.ini\""},
        {"C:\\CEAPPMGR.EXE", "\\\\server\\share\\", "\"C:\\CEAPPMGR.EXE\" \"\\\\server\\share\\Tarnwick.ini\""},
    };
    for (const auto &c : cases) {
        char line[2048];
        BuildAppManagerCommandLine(line, sizeof line, c.program, c.folder, "Tarnwick");
        EXPECT_STREQ(line, c.expected);
    }
}

// The Application Manager is started only on a .ini that is there under the path it is given.
// A folder named with letters the ANSI code page lacks comes back from GetCurrentDirectoryA with
// "?" in it; and the .ini may have gone since the preparation looked.
TEST_F(Wizard, LaunchNeedsTheIniAtThePathItPasses)
{
    std::string ansi;
    std::wstring medium = MakeFolderTheCodePageCannotName(folder, ansi);
    // Where the code page has the letters, the folder can be named through the A functions and the
    // failure cannot be produced. The helper has created no folder then.
    if (medium.empty())
        GTEST_SKIP() << "the ANSI code page " << GetACP() << " has every letter of the folder's name";
    // Copied by its wide name, so the .ini really is in the folder and the path with "?" is what
    // fails.
    ASSERT_TRUE(CopyFileW(L"Tarnwick.ini", (medium + L"\\Tarnwick.ini").c_str(), FALSE));
    // Whatever comes after the page: a message box takes IDOK, the finish page its Finish.
    DialogAnswer after;
    // Two commands, so that the wizard ends even if setup wrongly went on to the finish page; the
    // captions then report the difference and the test does not hang.
    after.action = [](HWND window) {
        PostMessageW(window, WM_COMMAND, IDOK, 0);
        PostMessageW(window, WM_COMMAND, IDC_COMPLETE_FINISH, 0);
    };
    const std::wstring folderText = L"Setup cannot use the folder it was started from:\n" + Wide(ansi) +
                                    L"\n\nIts name holds letters that Setup cannot read. Copy the setup files to a "
                                    L"folder with a plain name, for example C:\\Setup, and run Setup again.";
    const struct {
        const char *name;
        bool unreadableFolder;
        const wchar_t *caption, *text;
    } cases[] = {
        {"folder named with letters the code page lacks", true, L"Setup folder", folderText.c_str()},
        {"the .ini has gone", false, L"System file missing", L"Missing configuration file\nSetup terminate..."},
    };
    // The second case deletes the .ini from the scratch folder for good, so it has to stay last.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.unreadableFolder)
            ASSERT_TRUE(SetCurrentDirectoryW(medium.c_str()));
        else
            ASSERT_TRUE(DeleteFileA("Tarnwick.ini"));
        Run(StateUserInfo, {FillAndNext(L"Ann", L"Halbrook"), after});
        // Returns to the scratch folder for the next case's relative DeleteFileA, and because the
        // folder could not be removed while it is the current directory.
        SetCurrentDirectoryA(folder.c_str());
        EXPECT_EQ(Captions(), (std::vector<std::wstring>{U, c.caption}));
        ASSERT_EQ(script.seen.size(), 2u);
        EXPECT_EQ(script.seen[1].text, c.text);
        EXPECT_EQ(MessageBoxIconOf(script.seen[1]), (UINT)MB_ICONHAND);
        EXPECT_EQ(GetFileAttributesA(record.c_str()), INVALID_FILE_ATTRIBUTES) << "nothing was started";
        EXPECT_EQ(AppManagerProcess.hProcess, nullptr);
        EXPECT_EQ(SetupState, StateEnd);
    }
    // Removed by wide name here because RemoveFolder works with the A functions and could not
    // reach it, which would leave the scratch folder behind as well.
    DeleteFileW((medium + L"\\Tarnwick.ini").c_str());
    RemoveDirectoryW(medium.c_str());
}

} // namespace
