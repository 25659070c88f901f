// A program started on a device finds it through CE_DEVICE_DIR, on its first use of the store.
// Its own executable: the choice is made once per process.
#define CE_HOST_SIDE
#include "ce_store.h"
#include "harness/harness.h"

#include <gtest/gtest.h>

TEST(StoreFromEnvironment, FirstUseLoadsTheDeviceNamedByTheEnvironment)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + L"env-device-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    CreateDirectoryW((folder + L"\\store").c_str(), nullptr);
    CreateDirectoryW((folder + L"\\store\\Windows").c_str(), nullptr);
    FILE *rom = _wfopen((folder + L"\\rom.txt").c_str(), L"wb");
    ASSERT_NE(nullptr, rom);
    fputs("module \\Windows\n", rom);
    fclose(rom);
    ASSERT_TRUE(SetEnvironmentVariableW(L"CE_DEVICE_DIR", folder.c_str()));

    // Without a choice made before, the first call loads the device (and does not hang).
    EXPECT_EQ(folder, CeStoreDeviceFolder());
    DWORD a = CeGetFileAttributesW(L"\\Windows");
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, a);
    EXPECT_TRUE(a & FILE_ATTRIBUTE_INROM);

    // An explicit choice wins afterwards.
    EXPECT_FALSE(CeStoreSetDevice(nullptr));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, CeGetFileAttributesW(L"\\Windows"));

    TestDevice d;
    d.folder = folder;
    DestroyTestDevice(d);
}
