// The desktop's device services: the connection answer of the remote API library, and the
// Application Manager installing a real cabinet into a device image, or keeping it for later.
#include "setup_fixture.h"

#include "appmgr_install.h"
#include "harness/harness.h"

#define CE_HOST_SIDE
#include "ce_store.h"

#include <gtest/gtest.h>

namespace {

class DeviceServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateTestDevice(device);
        deviceA = std::string(device.folder.begin(), device.folder.end());
        SetEnvironmentVariableA("TARNWICK_DEVICE", deviceA.c_str());
        medium = MakeScratchFolder("medium");
        char bin[MAX_PATH] = {};
        GetEnvironmentVariableA("TARNWICK_BIN", bin, MAX_PATH);
        this->bin = bin;
        ASSERT_TRUE(CopyFileA((this->bin + "\\setup_fixture.cab").c_str(), (medium + "\\Tarnwick.cab").c_str(), FALSE));
        ini = medium + "\\Tarnwick.ini";
        WriteBytes(ini, "[CEAppManager]\r\nVersion = 1.0\r\nComponent = Tarnwick\r\n\r\n[Tarnwick]\r\n"
                        "Description = File manager\r\nCabFiles = Tarnwick.cab\r\n");
    }
    void TearDown() override
    {
        SetEnvironmentVariableA("TARNWICK_DEVICE", nullptr);
        DestroyTestDevice(device);
        RemoveFolder(medium);
    }
    void Connect(bool on)
    {
        std::string mark = deviceA + "\\connected";
        if (on)
            WriteBytes(mark, "");
        else
            DeleteFileA(mark.c_str());
    }
    std::string Installed(const char *name) { return ReadBytes(deviceA + "\\store\\Program Files\\Tarnwick\\" + name); }
    InstallResult Install(const std::string &path)
    {
        log.clear();
        std::wstring w(path.begin(), path.end());
        return InstallProduct(w.c_str(), Collect, &log);
    }
    static void Collect(const wchar_t *line, void *context) { ((std::vector<std::wstring> *)context)->push_back(line); }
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
    SetEnvironmentVariableA("TARNWICK_RAPI_WAIT_MS", "300");
    Connect(true);
    EXPECT_EQ(init(), S_OK);
    Connect(false);
    EXPECT_EQ(init(), E_FAIL);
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
    EXPECT_EQ(Install(ini), InstallDone);
    EXPECT_EQ(Installed("readme.txt"), "Read me first.\r\n");
}

TEST_F(DeviceServices, KeepsTheProductForTheNextConnection)
{
    Connect(false);
    EXPECT_EQ(Install(ini), InstallQueued);
    EXPECT_EQ(Installed("readme.txt"), "");
    EXPECT_NE(GetFileAttributesA((deviceA + "\\pending\\Tarnwick\\Tarnwick.cab").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(DeliverPending(Collect, &log), 0) << "still not connected";

    Connect(true);
    EXPECT_EQ(DeliverPending(Collect, &log), 1);
    EXPECT_EQ(Installed("readme.txt"), "Read me first.\r\n");
    EXPECT_EQ(GetFileAttributesA((deviceA + "\\pending").c_str()), INVALID_FILE_ATTRIBUTES) << "nothing left queued";
}

TEST_F(DeviceServices, RefusesBadProductFiles)
{
    Connect(true);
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
    EXPECT_EQ(GetFileAttributesA((deviceA + "\\store\\Windows").c_str()), INVALID_FILE_ATTRIBUTES);
}

} // namespace
