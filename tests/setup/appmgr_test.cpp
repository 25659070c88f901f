// The desktop's device services: the connection answer of the remote API library, and the
// Application Manager installing a real cabinet into a device image, or keeping it for later.
#include "setup_fixture.h"

#include "appmgr_install.h"
#include "harness/harness.h"

#define CE_HOST_SIDE
#include "ce_store.h"

#include <gtest/gtest.h>

namespace {

// The device is found through the TARNWICK_DEVICE environment variable. A child process inherits
// it, so one setting serves the direct calls of InstallProduct and DeliverPending, the loaded
// rapi.dll and a started ceappmgr.exe. SetUp leaves the device without a connection mark, so a
// test that depends on the connection states it first with Connect.
class DeviceServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateTestDevice(device);
        // The path is copied character by character with no code page conversion, so it stays
        // right only while the folder's name is ASCII.
        deviceA = std::string(device.folder.begin(), device.folder.end());
        SetEnvironmentVariableA("TARNWICK_DEVICE", deviceA.c_str());
        medium = MakeScratchFolder("medium");
        char bin[MAX_PATH] = {};
        // An unset TARNWICK_BIN leaves the zeroed buffer empty. The copy of the cabinet below then
        // fails its assertion, and the test body does not run.
        GetEnvironmentVariableA("TARNWICK_BIN", bin, MAX_PATH);
        this->bin = bin;
        ASSERT_TRUE(CopyFileA((this->bin + "\\setup_fixture.cab").c_str(), (medium + "\\Tarnwick.cab").c_str(), FALSE));
        ini = medium + "\\Tarnwick.ini";
        // Component names the section that holds the product's description and cabinets. The
        // cabinet is named without a folder because it lies beside the .ini. Version and
        // Description come back in the log as "Tarnwick 1.0 - File manager".
        WriteBytes(ini, "[CEAppManager]\r\nVersion = 1.0\r\nComponent = Tarnwick\r\n\r\n[Tarnwick]\r\n"
                        "Description = File manager\r\nCabFiles = Tarnwick.cab\r\n");
    }
    // This runs after a failed assertion as well, so tests leave the variable and the folders to
    // it. The variable goes first, so that nothing is pointed at a device that is being removed.
    void TearDown() override
    {
        SetEnvironmentVariableA("TARNWICK_DEVICE", nullptr);
        DestroyTestDevice(device);
        RemoveFolder(medium);
    }
    // The connection is the mere presence of an empty file in the device folder. Removing a mark
    // that is not there fails quietly, which lets a test call Connect(false) at the start.
    void Connect(bool on)
    {
        std::string mark = deviceA + "\\connected";
        if (on)
            WriteBytes(mark, "");
        else
            DeleteFileA(mark.c_str());
    }
    // Each char is widened as it stands, which gives the right letter for ASCII only.
    std::wstring WideOf(const std::string &s) const { return std::wstring(s.begin(), s.end()); }
    bool Exists(const std::wstring &path) const { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
    // A folder nested below the medium until its path is at least `length` characters long,
    // holding the product's .ini and its cabinet; answers the .ini's path.
    std::wstring DeepMedium(size_t length, const wchar_t *level)
    {
        std::wstring folder = WideOf(medium);
        // The length is tested before a level is added, so the folder ends up at most one level
        // longer than needed. The paths have no long-path prefix, so the deeper levels can be made
        // only in a process that is long path aware.
        for (int i = 0; folder.size() < length; ++i) {
            // CreateDirectoryW fails on a folder that exists. A test that calls this twice
            // therefore passes a different level text the second time, which keeps the two trees
            // apart from their first level on.
            folder += L"\\" + std::to_wstring(i) + level;
            EXPECT_TRUE(CreateDirectoryW(folder.c_str(), nullptr)) << folder.size();
        }
        std::wstring deepIni = folder + L"\\Tarnwick.ini";
        EXPECT_TRUE(CopyFileW(WideOf(ini).c_str(), deepIni.c_str(), FALSE));
        EXPECT_TRUE(CopyFileW(WideOf(medium + "\\Tarnwick.cab").c_str(), (folder + L"\\Tarnwick.cab").c_str(), FALSE));
        return deepIni;
    }
    // Runs the Application Manager program on `commandLine`; answers its exit code.
    DWORD RunAppManager(const std::wstring &arguments)
    {
        // The program's path is quoted because no application name is passed: CreateProcessW then
        // takes the program from the command line, where a space in the folder would end it early.
        std::wstring line = L"\"" + WideOf(bin) + L"\\ceappmgr.exe\" " + arguments;
        SetEnvironmentVariableA("TARNWICK_APPMGR_LINGER_MS", "0");
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        // This value remains when the program does not start or has not ended after 60 seconds, so
        // a test expecting 0 or 1 fails instead of reading a false success.
        DWORD code = 999;
        // CreateProcessW may write into the command line, so it gets the string's own buffer and
        // not a constant.
        if (CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
            if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0)
                GetExitCodeProcess(process.hProcess, &code);
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
        SetEnvironmentVariableA("TARNWICK_APPMGR_LINGER_MS", nullptr);
        return code;
    }
    // Tests read an empty answer as "not installed".
    std::string Installed(const char *name) { return ReadBytes(deviceA + "\\store\\Program Files\\Tarnwick\\" + name); }
    // The log is emptied first, so Logged speaks of this installation alone. Direct calls of
    // InstallProduct and DeliverPending add to what is there, and tests clear the log themselves
    // where old lines could mislead.
    InstallResult Install(const std::string &path)
    {
        log.clear();
        std::wstring w(path.begin(), path.end());
        return InstallProduct(w.c_str(), Collect, &log);
    }
    // The context must be the address of a vector of wide strings, since the cast checks nothing.
    // The line is copied, so it need not outlive the call.
    static void Collect(const wchar_t *line, void *context) { ((std::vector<std::wstring> *)context)->push_back(line); }
    // A part of a line is enough, and the order of the lines is not looked at.
    bool Logged(const wchar_t *text) const
    {
        for (const auto &l : log)
            if (l.find(text) != std::wstring::npos)
                return true;
        return false;
    }

    TestDevice device;
    std::string deviceA, medium, ini, bin;
    std::vector<std::wstring> log;
};

TEST_F(DeviceServices, RapiAnswersByTheConnectionMark)
{
    HMODULE rapi = LoadLibraryA((bin + "\\rapi.dll").c_str());
    ASSERT_NE(rapi, nullptr);
    typedef HRESULT(WINAPI * Init)(void);
    Init init = (Init)(void *)GetProcAddress(rapi, "CeRapiInit");
    ASSERT_NE(init, nullptr);
    // Shortens the library's wait so that the two calls expected to fail return soon. It has to be
    // set before the first of them.
    SetEnvironmentVariableA("TARNWICK_RAPI_WAIT_MS", "300");
    Connect(true);
    EXPECT_EQ(init(), S_OK);
    Connect(false);
    EXPECT_EQ(init(), E_FAIL);
    // A second kind of failure: here the device folder itself does not exist, not just its mark.
    SetEnvironmentVariableA("TARNWICK_DEVICE", (medium + "\\no device").c_str());
    EXPECT_EQ(init(), E_FAIL);
    SetEnvironmentVariableA("TARNWICK_RAPI_WAIT_MS", nullptr);
    FreeLibrary(rapi);
}

TEST_F(DeviceServices, InstallsTheCabinetIntoTheImage)
{
    Connect(true);
    EXPECT_EQ(Install(ini), InstallDone);
    EXPECT_EQ(Installed("readme.txt"), "Read me first.\r\n");
    EXPECT_EQ(Installed("notes.dat"), "second file of the cabinet\n");
    EXPECT_TRUE(Logged(L"Copied \\Program Files\\Tarnwick\\readme.txt"));
    EXPECT_TRUE(Logged(L"Tarnwick 1.0 - File manager"));
    // A second installation replaces the files.
    WriteBytes(deviceA + "\\store\\Program Files\\Tarnwick\\readme.txt", "old");
    // The comparison is with the whole text, so a mix of old and new content would fail too.
    EXPECT_EQ(Install(ini), InstallDone);
    EXPECT_EQ(Installed("readme.txt"), "Read me first.\r\n");
}

TEST_F(DeviceServices, KeepsTheProductForTheNextConnection)
{
    Connect(false);
    // Being queued is an outcome of its own, neither done nor failed: the cabinet is copied to
    // pending\Tarnwick, and the store stays as it was.
    EXPECT_EQ(Install(ini), InstallQueued);
    EXPECT_EQ(Installed("readme.txt"), "");
    EXPECT_NE(GetFileAttributesA((deviceA + "\\pending\\Tarnwick\\Tarnwick.cab").c_str()), INVALID_FILE_ATTRIBUTES);
    // Starting at -1 shows that DeliverPending sets the count even when it has nothing to do. Its
    // return value counts the products delivered.
    int failed = -1;
    EXPECT_EQ(DeliverPending(Collect, &log, &failed), 0) << "still not connected";
    EXPECT_EQ(failed, 0);

    Connect(true);
    EXPECT_EQ(DeliverPending(Collect, &log, &failed), 1);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(Installed("readme.txt"), "Read me first.\r\n");
    EXPECT_EQ(GetFileAttributesA((deviceA + "\\pending").c_str()), INVALID_FILE_ATTRIBUTES) << "nothing left queued";
}

TEST_F(DeviceServices, RefusesBadProductFiles)
{
    // With a connected device a good product would be installed at once, so a refusal can come
    // only from the file.
    Connect(true);
    // The last field is a part of the message expected in the log. The "not a cabinet" case names
    // Tarnwick.ini because that file exists on the medium, which takes it past the check for a
    // missing cabinet.
    const struct {
        const char *name, *text, *logged;
    } cases[] = {
        {"no component", "[CEAppManager]\r\nVersion=1\r\n", "names no component"},
        {"component leaves the folder", "[CEAppManager]\r\nComponent=..\\..\\Windows\r\n", "not a plain name"},
        {"cabinet missing", "[CEAppManager]\r\nComponent=Tarnwick\r\n[Tarnwick]\r\nCabFiles=none.cab\r\n", "is missing"},
        {"cabinet outside the medium", "[CEAppManager]\r\nComponent=Tarnwick\r\n[Tarnwick]\r\nCabFiles=..\\x.cab\r\n",
         "is missing"},
        {"no cabinet", "[CEAppManager]\r\nComponent=Tarnwick\r\n[Tarnwick]\r\n", "names no cabinet"},
        {"not a cabinet", "[CEAppManager]\r\nComponent=Tarnwick\r\n[Tarnwick]\r\nCabFiles=Tarnwick.ini\r\n",
         "Cannot read the cabinet"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string bad = medium + "\\bad.ini";
        WriteBytes(bad, c.text);
        EXPECT_EQ(Install(bad), InstallFailed);
        std::wstring expected(c.logged, c.logged + strlen(c.logged));
        EXPECT_TRUE(Logged(expected.c_str()));
    }
    EXPECT_EQ(Install(medium + "\\absent.ini"), InstallFailed);
    EXPECT_TRUE(Logged(L"Cannot open"));
    // The component ..\..\Windows must not have led to a folder of that name in the store.
    EXPECT_EQ(GetFileAttributesA((deviceA + "\\store\\Windows").c_str()), INVALID_FILE_ATTRIBUTES);
}

// A cabinet that cannot be read through is refused when it would be kept for later, not found
// out at the next connection.
TEST_F(DeviceServices, DamagedCabinetIsNotKept)
{
    Connect(false);
    std::string whole = ReadBytes(medium + "\\Tarnwick.cab");
    // Guards the subtraction of 40 below, which would wrap around for a shorter file.
    ASSERT_GT(whole.size(), 100u);
    // The first case has the signature and nothing usable after it. The second has a good
    // beginning and lacks the last 40 bytes.
    const struct {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"not a cabinet", "MSCF but nothing after it"},
        {"cut short", whole.substr(0, whole.size() - 40)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(medium + "\\Tarnwick.cab", c.bytes);
        EXPECT_EQ(Install(ini), InstallFailed);
        EXPECT_TRUE(Logged(L"Cannot read the cabinet"));
        EXPECT_TRUE(Logged(L"Tarnwick is not kept for the next connection"));
        EXPECT_FALSE(Exists(WideOf(deviceA + "\\pending\\Tarnwick"))) << "nothing is queued";
    }
}

// A delivery that fails is reported as failed, and the product waits for the next connection.
TEST_F(DeviceServices, FailedDeliveryStaysKept)
{
    Connect(false);
    ASSERT_EQ(Install(ini), InstallQueued);
    std::string kept = deviceA + "\\pending\\Tarnwick\\Tarnwick.cab";
    // The waiting copy is damaged, not the medium's, so the failure also shows that delivery reads
    // what was kept.
    WriteBytes(kept, "damaged while it waited");
    Connect(true);
    log.clear();
    int failed = 0;
    EXPECT_EQ(DeliverPending(Collect, &log, &failed), 0);
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(Logged(L"Tarnwick could not be installed; it is kept for the next connection."));
    EXPECT_EQ(ReadBytes(kept), "damaged while it waited") << "still kept";
    EXPECT_EQ(Installed("readme.txt"), "");
    // The program run of a connection says so by its exit code.
    EXPECT_EQ(RunAppManager(L""), 1u);
    EXPECT_TRUE(Exists(WideOf(kept)));

    // Mended, the next connection delivers it.
    ASSERT_TRUE(CopyFileA((medium + "\\Tarnwick.cab").c_str(), kept.c_str(), FALSE));
    // Without arguments the program delivers what is waiting: exit code 1 while a product fails, 0
    // once it has been delivered.
    EXPECT_EQ(RunAppManager(L""), 0u);
    EXPECT_EQ(Installed("readme.txt"), "Read me first.\r\n");
    EXPECT_FALSE(Exists(WideOf(deviceA + "\\pending")));
}

// setup passes a folder of up to 259 characters and a name: the .ini's path may be longer than
// MAX_PATH. It is used in full (through its short form), and refused when even that is too long;
// it is never cut.
TEST_F(DeviceServices, LongProductPathsAreUsedWholeOrRefused)
{
    Connect(true);
    std::wstring deep = DeepMedium(300, L" a folder with a long name to make the path longer");
    ASSERT_GT(deep.size(), (size_t)MAX_PATH);
    log.clear();
    EXPECT_EQ(InstallProduct(deep.c_str(), Collect, &log), InstallDone);
    EXPECT_EQ(Installed("readme.txt"), "Read me first.\r\n");

    // Removed so that the file found afterwards can come only from the next run. The later steps
    // do the same.
    DeleteFileA((deviceA + "\\store\\Program Files\\Tarnwick\\readme.txt").c_str());
    EXPECT_EQ(RunAppManager(L"\"" + deep + L"\""), 0u) << "the program takes the whole path from its command line";
    EXPECT_EQ(Installed("readme.txt"), "Read me first.\r\n");

    // Kept for later from there, its files keep their long names, and are delivered.
    DeleteFileA((deviceA + "\\store\\Program Files\\Tarnwick\\readme.txt").c_str());
    std::wstring folder = deep.substr(0, deep.find_last_of(L'\\'));
    // A cabinet name with a space and more than eight letters has no 8.3 form equal to itself, so
    // a short name slipping into the queue would be noticed.
    ASSERT_TRUE(CopyFileW((folder + L"\\Tarnwick.cab").c_str(), (folder + L"\\Tarnwick package.cab").c_str(), FALSE));
    std::wstring longNames = folder + L"\\Tarnwick with long names.ini";
    HANDLE f = CreateFileW(longNames.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    const char text[] = "[CEAppManager]\r\nComponent=Tarnwick\r\n[Tarnwick]\r\nCabFiles=Tarnwick package.cab\r\n";
    DWORD written = 0;
    // The terminating zero of the array is left out of the file.
    WriteFile(f, text, sizeof text - 1, &written, nullptr);
    CloseHandle(f);
    Connect(false);
    log.clear();
    EXPECT_EQ(InstallProduct(longNames.c_str(), Collect, &log), InstallQueued);
    EXPECT_TRUE(Exists(WideOf(deviceA + "\\pending\\Tarnwick\\Tarnwick package.cab")));
    Connect(true);
    int failed = -1;
    EXPECT_EQ(DeliverPending(Collect, &log, &failed), 1);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(Installed("readme.txt"), "Read me first.\r\n");

    // Thirty levels: even the short form is longer than MAX_PATH.
    DeleteFileA((deviceA + "\\store\\Program Files\\Tarnwick\\readme.txt").c_str());
    // One level takes 31 or 32 characters, but about 9 in its short form, backslash included. A
    // path of some 1500 characters therefore still comes to more than 260 when shortened.
    std::wstring deeper = DeepMedium(deep.size() + 1200, L" levels of folders, each long");
    log.clear();
    EXPECT_EQ(InstallProduct(deeper.c_str(), Collect, &log), InstallFailed);
    EXPECT_TRUE(Logged(L"is too long"));
    EXPECT_TRUE(Logged(deeper.c_str())) << "the message names the whole path";
    EXPECT_EQ(RunAppManager(L"\"" + deeper + L"\""), 1u);
    EXPECT_EQ(Installed("readme.txt"), "");
}

} // namespace
