// The find history in the registry: what a load puts into the lists and what a save keeps.
#include "find_fixture.h"

#include "find/finddialog.h"
#include "find/history.h"
#include "resources/find_ids.h"

namespace {

const wchar_t FindLKey[] = L"Software\\Halbrook\\Ostrel\\FindL";
const wchar_t FindFKey[] = L"Software\\Halbrook\\Ostrel\\FindF";

using Values = std::vector<std::pair<std::wstring, std::wstring>>;
using Entries = std::vector<std::wstring>;

// The values of a key in name order; none when the key is missing.
Values ValuesOf(const wchar_t *keyPath, bool *exists = nullptr)
{
    // A missing key and an empty one both give an empty list; a caller that has to tell them apart
    // passes exists.
    Values values;
    HKEY key;
    bool opened = RegOpenKeyExW(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) == ERROR_SUCCESS;
    if (exists)
        *exists = opened;
    if (!opened)
        return values;
    for (DWORD i = 0;; ++i) {
        wchar_t name[64], data[300] = {};
        // The size handed over leaves out the last character of the zeroed buffer, so the data
        // ends in a null even if it was stored without one.
        DWORD nameChars = ARRAYSIZE(name), size = sizeof(data) - sizeof(wchar_t);
        if (RegEnumValueW(key, i, name, &nameChars, nullptr, nullptr, (BYTE *)data, &size) != ERROR_SUCCESS)
            break;
        values.push_back({name, data});
    }
    RegCloseKey(key);
    // The registry promises no order when values are enumerated, so they are sorted to compare
    // with a fixed list.
    std::sort(values.begin(), values.end());
    return values;
}

void Store(const wchar_t *keyPath, const Values &values)
{
    // Adds to the key or overwrites single values; other values in the key stay. The size is in
    // bytes and includes the closing null: "*.txt" takes 2 * (5 + 1) = 12.
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, keyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    for (const auto &value : values)
        RegSetValueExW(key, value.first.c_str(), 0, REG_SZ, (const BYTE *)value.second.c_str(),
                       (DWORD)(2 * (value.second.size() + 1)));
    RegCloseKey(key);
}

// Two drop-down lists, as on the Name page, for the load and the save on their own.
class History : public FindTest {
protected:
    HWND owner = nullptr, lookIn = nullptr, named = nullptr;
    void SetUp() override
    {
        FindTest::SetUp();
        // The owner is never shown; it exists to hold the two lists, which are destroyed along
        // with it in TearDown.
        owner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
        lookIn = CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | CBS_DROPDOWN, 0, 0, 150, 100, owner, nullptr,
                                 nullptr, nullptr);
        named = CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | CBS_DROPDOWN, 0, 30, 150, 100, owner, nullptr,
                                nullptr, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(owner);
        FindTest::TearDown();
    }
    void Fill(HWND combo, const Entries &entries)
    {
        // The lists are shared by all cases of a test, so old entries go first. The boxes have no
        // sort style, so the entries keep the order given.
        ComboBox_ResetContent(combo);
        for (const std::wstring &entry : entries)
            ComboBox_AddString(combo, entry.c_str());
    }
};

TEST_F(History, FirstUseCreatesBothKeysEmpty)
{
    LoadFindHistory(lookIn, named);
    // Both flags start as false and are set by ValuesOf, so the check below proves that the load
    // made the keys and did not merely find nothing in them.
    bool lExists = false, fExists = false;
    EXPECT_EQ(ValuesOf(FindLKey, &lExists), Values{});
    EXPECT_EQ(ValuesOf(FindFKey, &fExists), Values{});
    EXPECT_TRUE(lExists && fExists);
    EXPECT_EQ(ComboEntries(lookIn), Entries{L""});
    EXPECT_EQ(ComboEntries(named), Entries{L""});
}

TEST_F(History, StoredEntriesComeBackInReverseOrderAboveTheEmptyEntry)
{
    // The load puts each stored value above the ones before it, so FindString1 ends on top of
    // FindString0 and the empty entry stays at the bottom.
    Store(FindLKey, {{L"FindString0", L"\\Temp\\"}, {L"FindString1", L"\\Windows\\"}});
    Store(FindFKey, {{L"FindString0", L"*.txt"}, {L"FindString1", L"*.doc"}});
    LoadFindHistory(lookIn, named);
    EXPECT_EQ(ComboEntries(lookIn), (Entries{L"\\Windows\\", L"\\Temp\\", L""}));
    EXPECT_EQ(ComboEntries(named), (Entries{L"*.doc", L"*.txt", L""}));
}

TEST_F(History, SaveKeepsTwoEntriesStopsAtBrowseAndSkipsAsWritten)
{
    // The two keys behave differently on a save: old FindL values are removed first, whereas FindF
    // values are overwritten one by one. Saving the single pattern "*.new" therefore replaces
    // FindString0 and leaves an older FindString1 in place.
    struct Case {
        const wchar_t *what;
        Entries lookIn, named;
        Values storedF; // in the FindF key before the save
        Values expectL, expectF;
    } cases[] = {
        {L"two of each", {L"\\A\\", L"\\B\\", L"\\C\\", L"Browse...", L"My Device"}, {L"*.a", L"*.b", L"*.c"}, {},
         {{L"FindString0", L"\\A\\"}, {L"FindString1", L"\\B\\"}},
         {{L"FindString0", L"*.a"}, {L"FindString1", L"*.b"}}},
        {L"Browse... is never saved", {L"\\A\\", L"Browse...", L"My Device"}, {L"*.a"}, {},
         {{L"FindString0", L"\\A\\"}}, {{L"FindString0", L"*.a"}}},
        {L"nothing above Browse...", {L"", L"Browse...", L"My Device"}, {L""}, {}, {}, {}},
        // Two empty entries in a row: the second moves up into the first's place unexamined and
        // stops the patterns at once; the FindF key is not emptied first, so its values stay.
        {L"the FindF key keeps older values", {L"\\A\\", L"Browse..."}, {L"", L"", L"*.c"},
         {{L"FindString0", L"*.x"}, {L"FindString1", L"*.y"}}, {{L"FindString0", L"\\A\\"}},
         {{L"FindString0", L"*.x"}, {L"FindString1", L"*.y"}}},
        {L"an earlier second pattern survives a save of one", {L"Browse..."}, {L"*.new"},
         {{L"FindString0", L"*.x"}, {L"FindString1", L"*.y"}}, {},
         {{L"FindString0", L"*.new"}, {L"FindString1", L"*.y"}}},
    };
    for (const Case &c : cases) {
        // Both keys are removed so that nothing from the case before is left to be mistaken for a
        // saved value.
        DeleteRegistryTree(FindLKey);
        DeleteRegistryTree(FindFKey);
        // This value must disappear in every case: it is either overwritten by a second folder or
        // gone because the key was emptied.
        Store(FindLKey, {{L"FindString1", L"stale"}});
        if (!c.storedF.empty())
            Store(FindFKey, c.storedF);
        Fill(lookIn, c.lookIn);
        Fill(named, c.named);
        // The result is 1 even in the case where there is nothing to write.
        EXPECT_EQ(SaveFindHistory(lookIn, named), 1) << c.what;
        EXPECT_EQ(ValuesOf(FindLKey), c.expectL) << c.what;
        EXPECT_EQ(ValuesOf(FindFKey), c.expectF) << c.what;
    }
}

// Through the dialog: a search in "\Windows" for "*.txt", then Cancel; Done saves nothing.
TEST_F(History, CancelSavesTheSearchedEntriesAndDoneSavesNothing)
{
    AddFile(dev, L"\\Windows\\a.txt");
    ASSERT_NO_FATAL_FAILURE(Start());
    RunFindDialog([](HWND) {
        SetWindowTextW(FindControl(IDC_LOOK_IN), L"\\Windows");
        SetWindowTextW(FindControl(IDC_NAMED), L"*.txt");
        ClickFind();
        // The folder was typed without a closing backslash and enters the list with one, above the
        // empty entry.
        EXPECT_EQ(ComboEntries(FindControl(IDC_LOOK_IN)),
                  (Entries{L"\\Windows\\", L"", L"Browse...", L"My Device"}));
    });
    EXPECT_EQ(ValuesOf(FindLKey), (Values{{L"FindString0", L"\\Windows\\"}}));
    // The second value was not typed: "*.*" stood next in the list of patterns, and a save keeps
    // the top two.
    EXPECT_EQ(ValuesOf(FindFKey), (Values{{L"FindString0", L"*.txt"}, {L"FindString1", L"*.*"}}));

    RunFindDialog([](HWND) {
        // The second dialog loads what the first one saved. As a load reverses the order, "*.*"
        // now stands above "*.txt".
        EXPECT_EQ(ComboEntries(FindControl(IDC_LOOK_IN)), (Entries{L"\\Windows\\", L"", L"Browse...", L"My Device"}));
        EXPECT_EQ(ComboEntries(FindControl(IDC_NAMED)),
                  (Entries{L"*.*", L"*.txt", L"", L"*.exe", L"*.psw", L"*.pwi", L"*.pxt"}));
        // These entries are searched for and so enter the lists, but closing with IDOK must leave
        // the registry as it was.
        SetWindowTextW(FindControl(IDC_LOOK_IN), L"\\Temp");
        SetWindowTextW(FindControl(IDC_NAMED), L"*.doc");
        ClickFind();
    }, IDOK);
    EXPECT_EQ(ValuesOf(FindLKey), (Values{{L"FindString0", L"\\Windows\\"}})) << "Done saves nothing";
    EXPECT_EQ(ValuesOf(FindFKey), (Values{{L"FindString0", L"*.txt"}, {L"FindString1", L"*.*"}}));
}

TEST_F(History, TheListsKeepTheirFixedEntriesHoweverLongTheHistory)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    RunFindDialog([](HWND) {
        // Twelve searches are more than the lists keep. Every search puts its entry on top, and
        // the five newest remain: 11 down to 7.
        for (int i = 0; i < 12; ++i) {
            std::wstring folder = L"\\F" + std::to_wstring(i);
            SetWindowTextW(FindControl(IDC_LOOK_IN), folder.c_str());
            SetWindowTextW(FindControl(IDC_NAMED), (L"*." + std::to_wstring(i)).c_str());
            ClickFind();
        }
        Entries lookIn = ComboEntries(FindControl(IDC_LOOK_IN));
        // The older folders and the empty entry have been pushed out, while "Browse..." and "My
        // Device" hold their place at the end.
        EXPECT_EQ(lookIn, (Entries{L"\\F11\\", L"\\F10\\", L"\\F9\\", L"\\F8\\", L"\\F7\\", L"Browse...",
                                   L"My Device"}));
        Entries named = ComboEntries(FindControl(IDC_NAMED));
        EXPECT_EQ(named, (Entries{L"*.11", L"*.10", L"*.9", L"*.8", L"*.7", L"*.*", L"*.exe", L"*.psw",
                                  L"*.pwi", L"*.pxt"}));
    });
}

} // namespace
