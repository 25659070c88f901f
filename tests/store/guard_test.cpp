// The store's promises against hostile or unlucky programs: ROM entries and the card stay
// whatever spelling reaches the host, nothing outside the image is reachable through links,
// bad handles and damaged device files give errors instead of crashes.
#define CE_HOST_SIDE
#include "ce_store.h"
#include "harness/harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

// Copies each wide character into one byte, which keeps only ASCII names intact. It serves trace
// and failure messages, so the store is never handed its result.
std::string Narrow(const std::wstring &s)
{
    return std::string(s.begin(), s.end());
}

// The host's 8.3 name of an image entry (the desktop below makes one for every long name).
std::wstring HostShortName(const TestDevice &dev, const std::wstring &devicePath)
{
    // The path holds no wildcard, so the search matches the one entry itself. The result is empty
    // both when the entry is missing and when the host keeps no short name for it, so callers have
    // to check for an empty string before relying on it.
    WIN32_FIND_DATAW d;
    HANDLE h = FindFirstFileW(HostPathOf(dev, devicePath).c_str(), &d);
    if (h == INVALID_HANDLE_VALUE)
        return L"";
    FindClose(h);
    return d.cAlternateFileName;
}

// The device path with its last component spelled by the host's short name.
std::wstring ShortSpelling(const TestDevice &dev, const std::wstring &devicePath)
{
    // Only the last component changes: for "\Windows\corelibrary.dll" the last backslash is at
    // index 8, so the first 9 characters "\Windows\" stay and the short name follows. An empty
    // result means there is no short name; used as a path it would be refused for the wrong
    // reason.
    std::wstring shortName = HostShortName(dev, devicePath);
    return shortName.empty() ? L"" : devicePath.substr(0, devicePath.rfind(L'\\') + 1) + shortName;
}

// A symbolic link of the host file system, made in a host folder with a target relative to it.
// Wine's CreateSymbolicLinkW makes none, so the host's ln does it (Wine starts host programs).
bool MakeHostLink(const std::wstring &hostFolder, const char *target, const char *name)
{
    // Nothing is quoted, so neither target nor name may hold a blank. The first word is the
    // program's own name; Z: is the drive under which Wine shows the host's root by default.
    std::string command = std::string("Z:\\bin\\ln -s ") + target + " " + name;
    STARTUPINFOA si = {sizeof si};
    PROCESS_INFORMATION pi;
    // This becomes the current directory of ln, which is why a bare name puts the link inside
    // hostFolder. Narrowing character by character needs an ASCII folder path.
    std::string folder(hostFolder.begin(), hostFolder.end());
    if (!CreateProcessA("Z:\\bin\\ln", &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi))
        return false;
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    // The exit code Wine reports for a host program says little: look for the link itself.
    std::wstring link = hostFolder + L"\\" + std::wstring(name, name + strlen(name));
    // Up to 50 looks with 100 ms between them, so about five seconds before the link counts as not
    // made.
    for (int i = 0; i < 50; ++i, Sleep(100)) {
        WIN32_FIND_DATAW d;
        HANDLE h = FindFirstFileW(link.c_str(), &d);
        if (h != INVALID_HANDLE_VALUE) {
            FindClose(h);
            return true;
        }
    }
    return false;
}

std::string ReadHostFile(const std::wstring &host)
{
    std::string text;
    FILE *f = _wfopen(host.c_str(), L"rb");
    if (!f)
        return "<none>";
    char buffer[256];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    fclose(f);
    return text;
}

// Turns the result of an open into the BOOL of the other calls and closes a handle that was
// wrongly granted, so it cannot block later steps through its share mode. On failure it makes no
// further system call, which leaves the error of the open for the caller to check.
BOOL Opened(HANDLE h)
{
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    CloseHandle(h);
    return TRUE;
}

// Each test gets a fresh device, so a test may damage its image or ROM list without affecting the
// next one. The helpers look at the image through the host's own functions, so a wrong answer from
// the store cannot hide a change.
class Guard : public ::testing::Test {
protected:
    TestDevice dev;
    void SetUp() override
    {
        CreateTestDevice(dev);
        // The lengths of these contents matter as well: FreeSpaceWalkSkipsLinks subtracts their
        // sum from the capacity, and ExpectRomAndCardIntact compares the texts. Change them
        // together.
        AddFile(dev, L"\\Windows\\corelibrary.dll", "MZ core");
        AddFile(dev, L"\\Windows\\irsquirt.exe", "MZ ir");
        AddFile(dev, L"\\Windows\\default.htp", "htp");
        AddFile(dev, L"\\Vendor Programs\\vendormodule.exe", "MZ vendor");
        AddFile(dev, L"\\My Documents\\a.txt", "hello");
        AddFile(dev, L"\\Storage Card\\card.txt", "card");
        // An existing, empty destination for moves and copies, so a refusal cannot come from a
        // missing target folder.
        AddFolder(dev, L"\\Temp");
        AddRom(dev, L"\\Windows\\corelibrary.dll", true);
        AddRom(dev, L"\\Windows\\irsquirt.exe", true);
        AddRom(dev, L"\\Windows\\default.htp", false);
        AddRom(dev, L"\\Windows\\absent.exe", true); // listed, not on the host
        AddRom(dev, L"\\Vendor Programs\\vendormodule.exe", true);
        CommitRom(dev);
    }
    void TearDown() override { DestroyTestDevice(dev); }
    bool HostExists(const std::wstring &path) { return GetFileAttributesW(HostPathOf(dev, path).c_str()) != INVALID_FILE_ATTRIBUTES; }
    // The set includes "." and ".." where the host lists them, which the expected set in
    // LinksLeadNowhere counts on. A folder that cannot be searched gives an empty set.
    std::set<std::wstring> HostNames(const std::wstring &folder)
    {
        std::set<std::wstring> names;
        WIN32_FIND_DATAW d;
        HANDLE h = FindFirstFileW((HostPathOf(dev, folder) + L"\\*").c_str(), &d);
        if (h != INVALID_HANDLE_VALUE) {
            do
                names.insert(d.cFileName);
            while (FindNextFileW(h, &d));
            FindClose(h);
        }
        return names;
    }
    // Everything a test may have damaged of the ROM entries and the card.
    void ExpectRomAndCardIntact()
    {
        EXPECT_EQ("MZ core", ReadHostFile(HostPathOf(dev, L"\\Windows\\corelibrary.dll")));
        EXPECT_EQ("MZ ir", ReadHostFile(HostPathOf(dev, L"\\Windows\\irsquirt.exe")));
        EXPECT_EQ("htp", ReadHostFile(HostPathOf(dev, L"\\Windows\\default.htp")));
        EXPECT_EQ("MZ vendor", ReadHostFile(HostPathOf(dev, L"\\Vendor Programs\\vendormodule.exe")));
        EXPECT_EQ("card", ReadHostFile(HostPathOf(dev, L"\\Storage Card\\card.txt")));
        // The entry is listed as ROM but has no file; a call that created one would have changed
        // the ROM just as a deletion does.
        EXPECT_FALSE(HostExists(L"\\Windows\\absent.exe"));
        // Setting attributes leaves the contents alone, so it needs its own check. A missing file
        // fails here too: INVALID_FILE_ATTRIBUTES has all bits set, so the masked value is not 0.
        for (const wchar_t *rom : {L"\\Windows\\corelibrary.dll", L"\\Windows\\default.htp"})
            EXPECT_EQ(0u, GetFileAttributesW(HostPathOf(dev, rom).c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY))
                << Narrow(rom);
    }
};

// Checks both directions: short names are not given out by a search, and they are not accepted as
// a pattern.
TEST_F(Guard, ReportsNoShortNames)
{
    // Without short names on the host, the rest would pass without testing anything.
    ASSERT_FALSE(HostShortName(dev, L"\\Windows\\corelibrary.dll").empty()) << "the host makes no short names here";
    for (const wchar_t *pattern : {L"\\*", L"\\Windows\\*", L"\\Vendor Programs\\*.exe"}) {
        WIN32_FIND_DATAW d;
        // The filler makes an alternate name that the store leaves unwritten show up as text
        // instead of passing as empty by chance.
        memset(&d, 'x', sizeof d);
        HANDLE h = CeFindFirstFileW(pattern, &d);
        ASSERT_NE(INVALID_HANDLE_VALUE, h) << Narrow(pattern);
        // The first entry is already in d when the search opens, so the check runs before the
        // first step onward.
        do
            EXPECT_STREQ(L"", d.cAlternateFileName) << Narrow(d.cFileName);
        while (CeFindNextFileW(h, &d));
        CeFindClose(h);
    }
    // Nor does a search find an entry by its host's short name.
    WIN32_FIND_DATAW d;
    std::wstring alias = ShortSpelling(dev, L"\\Windows\\corelibrary.dll");
    EXPECT_EQ(INVALID_HANDLE_VALUE, CeFindFirstFileW(alias.c_str(), &d));
    EXPECT_EQ((DWORD)ERROR_NO_MORE_FILES, GetLastError());
    // Keeps the alias up to and including its tilde and adds a star, so "X~1.DLL" becomes "X~*". A
    // match against the host's short names would find the library by this pattern; its long name
    // has no tilde.
    std::wstring partial = alias.substr(0, alias.find(L'~') + 1) + L"*";
    EXPECT_EQ(INVALID_HANDLE_VALUE, CeFindFirstFileW(partial.c_str(), &d)) << Narrow(partial);
}

// Every case tries to change a protected entry by a spelling other than its listed one. A refusal
// by return value is not enough, so the image is examined afterwards through the host.
TEST_F(Guard, ShortNamesAndOtherSpellingsChangeNothing)
{
    std::wstring lib = ShortSpelling(dev, L"\\Windows\\corelibrary.dll");
    std::wstring vendor = ShortSpelling(dev, L"\\Vendor Programs");
    std::wstring card = ShortSpelling(dev, L"\\Storage Card");
    ASSERT_FALSE(lib.empty() || vendor.empty() || card.empty());
    // Here only the folder is spelled short and the file name is the real one, so checking the
    // last component alone would miss it.
    std::wstring vendorModule = vendor + L"\\vendormodule.exe";
    // The calls are stored as functions so that each runs inside the loop, under its own trace and
    // with a freshly cleared error code. The captured strings must outlive the table.
    struct {
        std::string what;
        std::function<BOOL()> change;
    } cases[] = {
        {"delete by short name", [&] { return CeDeleteFileW(lib.c_str()); }},
        {"overwrite by copy", [&] { return CeCopyFileW(L"\\My Documents\\a.txt", lib.c_str(), FALSE); }},
        {"write by open", [&] { return Opened(CeCreateFileW(lib.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr)); }},
        {"truncate by create", [&] { return Opened(CeCreateFileW(lib.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr)); }},
        {"move", [&] { return CeMoveFileW(lib.c_str(), L"\\Temp\\lib.dll"); }},
        {"attributes", [&] { return CeSetFileAttributesW(lib.c_str(), FILE_ATTRIBUTE_HIDDEN); }},
        {"delete through the folder's short name", [&] { return CeDeleteFileW(vendorModule.c_str()); }},
        {"move the folder holding ROM", [&] { return CeMoveFileW(vendor.c_str(), L"\\Moved"); }},
        {"remove the folder holding ROM", [&] { return CeRemoveDirectoryW(vendor.c_str()); }},
        {"rename the card", [&] { return CeMoveFileW(card.c_str(), L"\\Card"); }},
        {"remove the card", [&] { return CeRemoveDirectoryW(card.c_str()); }},
        {"delete in upper case", [] { return CeDeleteFileW(L"\\WINDOWS\\CORELIBRARY.DLL"); }},
        {"delete with a trailing dot", [] { return CeDeleteFileW(L"\\Windows\\corelibrary.dll."); }},
        {"delete with a trailing blank", [] { return CeDeleteFileW(L"\\Windows\\corelibrary.dll "); }},
        {"attributes with trailing dots and blanks", [] { return CeSetFileAttributesW(L"\\Windows\\default.htp. .", FILE_ATTRIBUTE_HIDDEN); }},
        {"remove the card with a trailing dot", [] { return CeRemoveDirectoryW(L"\\Storage Card."); }},
        {"move the card with a trailing blank", [] { return CeMoveFileW(L"\\Storage Card ", L"\\Card"); }},
        {"move a folder holding ROM with a trailing dot", [] { return CeMoveFileW(L"\\Windows.", L"\\W2"); }},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared first, so a nonzero code afterwards must have been set during this call. The
        // exact code is left open because the cases are refused for different reasons.
        SetLastError(0);
        EXPECT_FALSE(c.change());
        EXPECT_NE(0u, GetLastError());
    }
    ExpectRomAndCardIntact();
    EXPECT_TRUE(HostExists(L"\\Vendor Programs"));
    EXPECT_TRUE(HostExists(L"\\Storage Card"));
    // These three are the destinations of the moves above; one of them existing would mean that a
    // move had been carried out at least in part.
    EXPECT_FALSE(HostExists(L"\\Temp\\lib.dll"));
    EXPECT_FALSE(HostExists(L"\\Moved"));
    EXPECT_FALSE(HostExists(L"\\Card"));

    // A short name names nothing on the handheld; a name ending in a blank or dot is no name.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, CeGetFileAttributesW(lib.c_str()));
    // The unknown name is the last component here, hence "file not found"; in the next check it is
    // a folder on the way, hence "path not found".
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, CeGetFileAttributesW(vendorModule.c_str()));
    EXPECT_EQ((DWORD)ERROR_PATH_NOT_FOUND, GetLastError());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, CeGetFileAttributesW(L"\\Windows\\irsquirt.exe."));
    EXPECT_EQ((DWORD)ERROR_INVALID_NAME, GetLastError());
    // The long names in any case still work.
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, CeGetFileAttributesW(L"\\vendor programs\\VENDORMODULE.EXE"));
    // Reading ROM stays allowed, so it can be the source of a copy. The last argument refuses an
    // existing target, so success also shows that no earlier case left this file behind.
    EXPECT_TRUE(CeCopyFileW(L"\\WINDOWS\\corelibrary.DLL", L"\\Temp\\copy.dll", TRUE));
}

// Windows path handling drops blanks and dots at the end of a name, so "irsquirt.exe " could reach
// the ROM program and "new. " could create a file called "new". The store has to refuse such names
// before the host sees them.
TEST_F(Guard, LookAlikeNamesAreRefused)
{
    std::set<std::wstring> before = HostNames(L"\\Windows");
    // The fourth name carries its dot in a folder component, which shows that the rule covers more
    // than the end of the path.
    for (const wchar_t *name : {L"\\Windows\\irsquirt.exe ", L"\\Windows\\default.htp.", L"\\Windows\\new. ",
                                L"\\Windows\\folder.\\x.txt", L"\\My Documents\\b.txt  "}) {
        SCOPED_TRACE(Narrow(name));
        SetLastError(0);
        EXPECT_FALSE(Opened(CeCreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr)));
        EXPECT_EQ((DWORD)ERROR_INVALID_NAME, GetLastError());
        EXPECT_FALSE(Opened(CeCreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr)));
        EXPECT_EQ((DWORD)ERROR_INVALID_NAME, GetLastError());
        EXPECT_FALSE(CeCreateDirectoryW(name, nullptr));
        EXPECT_EQ((DWORD)ERROR_INVALID_NAME, GetLastError());
        // Overwriting is permitted by the last argument, so an existing look-alike target cannot
        // be the reason for the refusal.
        EXPECT_FALSE(CeCopyFileW(L"\\My Documents\\a.txt", name, FALSE));
        EXPECT_EQ((DWORD)ERROR_INVALID_NAME, GetLastError());
        EXPECT_FALSE(CeMoveFileW(L"\\My Documents\\a.txt", name));
        EXPECT_EQ((DWORD)ERROR_INVALID_NAME, GetLastError());
    }
    // Comparing the whole listing catches a file created under any name, including a trimmed one
    // that this test does not foresee.
    EXPECT_EQ(before, HostNames(L"\\Windows"));
    ExpectRomAndCardIntact();
    EXPECT_EQ("hello", ReadHostFile(HostPathOf(dev, L"\\My Documents\\a.txt")));
}

// Protection must depend on what a handle would permit, not just on GENERIC_WRITE: some cases ask
// for a single right, one for deletion by flag, and the last two only read but would empty the
// file through their disposition.
TEST_F(Guard, OpeningRomRefusesEveryRightThatChangesIt)
{
    struct {
        const char *what;
        DWORD access, disposition, flags;
    } cases[] = {
        {"delete on close", GENERIC_READ, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE},
        {"write attributes (file times)", FILE_WRITE_ATTRIBUTES, OPEN_EXISTING, 0},
        {"the most allowed", MAXIMUM_ALLOWED, OPEN_EXISTING, 0},
        {"write DAC", WRITE_DAC, OPEN_EXISTING, 0},
        {"write owner", WRITE_OWNER, OPEN_EXISTING, 0},
        {"write extended attributes", FILE_WRITE_EA, OPEN_EXISTING, 0},
        {"delete", DELETE, OPEN_EXISTING, 0},
        {"all", GENERIC_ALL, OPEN_EXISTING, 0},
        {"append", FILE_APPEND_DATA, OPEN_EXISTING, 0},
        {"truncate", GENERIC_READ, TRUNCATE_EXISTING, 0},
        {"create always", GENERIC_READ, CREATE_ALWAYS, 0},
    };
    // The last-write time from before the attempts; reading the contents back would not reveal
    // that a file time had been changed.
    FILETIME before = {};
    HANDLE r = CeCreateFileW(L"\\Windows\\irsquirt.exe", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, r);
    GetFileTime(r, nullptr, nullptr, &before);
    CloseHandle(r);
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        SetLastError(0);
        HANDLE h = CeCreateFileW(L"\\Windows\\irsquirt.exe", c.access, FILE_SHARE_READ, nullptr, c.disposition, c.flags, nullptr);
        // A handle granted by mistake is put to use and then closed, so it does not stay open for
        // the cases that follow.
        if (h != INVALID_HANDLE_VALUE) {
            FILETIME t = {};
            SetFileTime(h, nullptr, nullptr, &t);
            CloseHandle(h);
        }
        EXPECT_EQ(INVALID_HANDLE_VALUE, h);
        EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
    }
    ExpectRomAndCardIntact();
    FILETIME after = {};
    // OPEN_ALWAYS creates only what is missing. For an existing ROM file it is a plain open and
    // must succeed, while for the absent entry below it must fail.
    r = CeCreateFileW(L"\\Windows\\irsquirt.exe", GENERIC_READ | FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                      OPEN_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, r) << "reading a ROM program stays allowed";
    GetFileTime(r, nullptr, nullptr, &after);
    CloseHandle(r);
    EXPECT_EQ(0, CompareFileTime(&before, &after));

    // A listed ROM entry that the image lacks cannot be made either.
    for (DWORD disposition : {(DWORD)CREATE_NEW, (DWORD)OPEN_ALWAYS}) {
        // Both dispositions would create the file, and the access is only for reading, so the
        // refusal has to come from the creation itself.
        SetLastError(0);
        EXPECT_FALSE(Opened(CeCreateFileW(L"\\Windows\\absent.exe", GENERIC_READ, 0, nullptr, disposition, 0, nullptr)));
        EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
    }
    EXPECT_FALSE(HostExists(L"\\Windows\\absent.exe"));
}

// Three kinds of link are tried: symbolic links that leave the image, one that stays inside it,
// and a hard link. The store treats them alike, as names that do not exist or may not be used.
TEST_F(Guard, LinksLeadNowhere)
{
    // This folder lies beside the image, not in it. From \Links, one step up is the image's root
    // and the second is the device folder, so "../../outside" leads here.
    std::wstring outside = dev.folder + L"\\outside";
    CreateDirectoryW(outside.c_str(), nullptr);
    AddFile(dev, L"\\..\\outside\\secret.txt", "secret");
    AddFile(dev, L"\\Links\\plain.txt", "plain");
    std::wstring linkFolder = HostPathOf(dev, L"\\Links");
    ASSERT_TRUE(MakeHostLink(linkFolder, "../../outside", "dirlink"));
    ASSERT_TRUE(MakeHostLink(linkFolder, "../../outside/secret.txt", "filelink.txt"));
    ASSERT_TRUE(MakeHostLink(linkFolder, "plain.txt", "inner.txt"));
    // A hard link is a second name for the same file and has no target path to inspect. Writing
    // through hard.txt would change secret.txt outside the image.
    ASSERT_TRUE(CreateHardLinkW(HostPathOf(dev, L"\\Links\\hard.txt").c_str(), (outside + L"\\secret.txt").c_str(), nullptr));

    // A folder link enumerates as nothing.
    std::set<std::wstring> names;
    WIN32_FIND_DATAW d;
    HANDLE h = CeFindFirstFileW(L"\\Links\\*", &d);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    do
        names.insert(d.cFileName);
    while (CeFindNextFileW(h, &d));
    CeFindClose(h);
    EXPECT_EQ(0u, names.count(L"dirlink"));
    EXPECT_EQ(1u, names.count(L"plain.txt"));
    EXPECT_EQ(INVALID_HANDLE_VALUE, CeFindFirstFileW(L"\\Links\\dirlink\\*", &d));
    EXPECT_EQ((DWORD)ERROR_PATH_NOT_FOUND, GetLastError());

    // The last path holds no link in its final component; the link is the folder before it.
    const wchar_t *links[] = {L"\\Links\\filelink.txt", L"\\Links\\inner.txt", L"\\Links\\hard.txt",
                              L"\\Links\\dirlink\\secret.txt"};
    for (const wchar_t *link : links) {
        SCOPED_TRACE(Narrow(link));
        // Each operation is tried with the link as source and, where it applies, as target.
        // Deletion comes last, so that the earlier calls still have a link to work on.
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, CeGetFileAttributesW(link));
        EXPECT_FALSE(Opened(CeCreateFileW(link, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)));
        EXPECT_FALSE(Opened(CeCreateFileW(link, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr)));
        EXPECT_FALSE(CeCopyFileW(link, L"\\Temp\\stolen.txt", FALSE));
        EXPECT_FALSE(CeCopyFileW(L"\\My Documents\\a.txt", link, FALSE));
        EXPECT_FALSE(CeMoveFileW(link, L"\\Temp\\moved.txt"));
        EXPECT_FALSE(CeSetFileAttributesW(link, FILE_ATTRIBUTE_HIDDEN));
        EXPECT_FALSE(CeDeleteFileW(link));
    }
    // These names do not exist yet, so the refusal must come from the linked folder above them.
    // The last two calls aim at the folder link itself.
    EXPECT_FALSE(Opened(CeCreateFileW(L"\\Links\\dirlink\\new.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr)));
    EXPECT_FALSE(CeCopyFileW(L"\\My Documents\\a.txt", L"\\Links\\dirlink\\copy.txt", FALSE));
    EXPECT_FALSE(CeMoveFileW(L"\\My Documents\\a.txt", L"\\Links\\dirlink\\a.txt"));
    EXPECT_FALSE(CeCreateDirectoryW(L"\\Links\\dirlink\\sub", nullptr));
    EXPECT_FALSE(CeMoveFileW(L"\\Links\\dirlink", L"\\Temp\\dirlink"));
    EXPECT_FALSE(CeRemoveDirectoryW(L"\\Links\\dirlink"));

    // An exact listing, so anything created in the outside folder through a link would show up as
    // an extra name.
    std::set<std::wstring> expected = {L".", L"..", L"secret.txt"};
    EXPECT_EQ(expected, HostNames(L"\\..\\outside"));
    EXPECT_EQ("secret", ReadHostFile(outside + L"\\secret.txt"));
    EXPECT_FALSE(HostExists(L"\\Temp\\stolen.txt"));
    EXPECT_FALSE(HostExists(L"\\Temp\\moved.txt"));
    EXPECT_EQ("hello", ReadHostFile(HostPathOf(dev, L"\\My Documents\\a.txt")));
}

// The free-space walk of a configured volume neither follows links nor runs without end.
TEST_F(Guard, FreeSpaceWalkSkipsLinks)
{
    AddFolder(dev, L"\\Temp\\Deep");
    // The three links form loops of different lengths: "self" leads to \Temp itself, "up" to the
    // image's root, and "back" from \Temp\Deep to \Temp. A walk that followed them would meet the
    // same folders again and count their files more than once.
    ASSERT_TRUE(MakeHostLink(HostPathOf(dev, L"\\Temp"), ".", "self"));
    ASSERT_TRUE(MakeHostLink(HostPathOf(dev, L"\\Temp"), "..", "up"));
    ASSERT_TRUE(MakeHostLink(HostPathOf(dev, L"\\Temp\\Deep"), "..", "back"));
    // With a capacity configured, the free space is that number minus the bytes in use, which
    // makes the store walk the files.
    SetDeviceConfig(dev, L"Store", L"Capacity", L"1000000");
    struct Walk {
        ULARGE_INTEGER avail, total, free;
        BOOL ok;
    } walk = {};
    // The call runs on a thread of its own so that an endless walk fails the test after 20 seconds
    // instead of hanging it. The results come back through walk, and are read only after the
    // thread has ended.
    HANDLE thread = CreateThread(nullptr, 0, [](LPVOID p) -> DWORD {
        Walk *w = (Walk *)p;
        w->ok = CeGetDiskFreeSpaceExW(L"\\Temp", &w->avail, &w->total, &w->free);
        return 0;
    }, &walk, 0, nullptr);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 20000)) << "the walk does not end";
    CloseHandle(thread);
    ASSERT_TRUE(walk.ok);
    // 7 + 5 + 3 + 9 + 5 bytes of files outside the card.
    EXPECT_EQ(1000000u - 29u, walk.free.QuadPart);
}

TEST_F(Guard, ForeignAndClosedFindHandlesAreRefused)
{
    WIN32_FIND_DATAW d;
    // Closed at once but kept as a value, to stand for a program that uses a search handle after
    // closing it.
    HANDLE closed = CeFindFirstFileW(L"\\Windows\\*", &d);
    ASSERT_NE(INVALID_HANDLE_VALUE, closed);
    ASSERT_TRUE(CeFindClose(closed));
    HANDLE host = FindFirstFileW((dev.folder + L"\\*").c_str(), &d);
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    DWORD junk[16];
    memset(junk, 0x46, sizeof junk); // looks like anything a careless check would take
    // The mixture matters: values that are no addresses to be read, a readable block that no
    // search owns, real host handles of other kinds, and a handle the store itself once gave out.
    // None may be followed as a pointer on trust.
    HANDLE handles[] = {nullptr, INVALID_HANDLE_VALUE, (HANDLE)(ULONG_PTR)0x1234, (HANDLE)(ULONG_PTR)0xDEADBEEF0ull,
                        (HANDLE)junk, event, host, closed};
    for (HANDLE bad : handles) {
        SCOPED_TRACE(testing::Message() << "handle " << bad);
        SetLastError(0);
        EXPECT_FALSE(CeFindNextFileW(bad, &d));
        EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
        SetLastError(0);
        EXPECT_FALSE(CeFindClose(bad));
        EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
    }
    FindClose(host);
    CloseHandle(event);
    // A live handle is unharmed by all that.
    HANDLE live = CeFindFirstFileW(L"\\Windows\\*", &d);
    // Opened after the loop, so no new search can take over the value of the closed handle while
    // that is being tested.
    ASSERT_NE(INVALID_HANDLE_VALUE, live);
    EXPECT_TRUE(CeFindNextFileW(live, &d));
    EXPECT_TRUE(CeFindClose(live));
}

// Captures what the store writes to the standard error while it lives.
struct ErrorCapture {
    // The initializer of saved runs before the constructor's body, so it holds the original handle
    // and not the pipe.
    HANDLE read = nullptr, write = nullptr, saved = GetStdHandle(STD_ERROR_HANDLE);
    ErrorCapture()
    {
        SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
        // Nobody reads the pipe until Text is called, so the buffer of 1 MiB must hold all that is
        // written up to then; a writer would block on a full pipe.
        CreatePipe(&read, &write, &sa, 1 << 20);
        SetStdHandle(STD_ERROR_HANDLE, write);
    }
    std::string Text()
    {
        std::string text;
        DWORD avail = 0;
        // Looks before it reads: this object keeps the write end open, so a read from the empty
        // pipe would wait forever. What is read is gone from the pipe, and a second call returns
        // only newer text.
        while (PeekNamedPipe(read, nullptr, 0, nullptr, &avail, nullptr) && avail) {
            char buffer[4096];
            DWORD got = 0;
            ReadFile(read, buffer, sizeof buffer, &got, nullptr);
            text.append(buffer, got);
        }
        return text;
    }
    ~ErrorCapture()
    {
        // The original handle goes back first, so the standard error never refers to a closed
        // pipe.
        SetStdHandle(STD_ERROR_HANDLE, saved);
        CloseHandle(read);
        CloseHandle(write);
    }
};

// Counts overlapping matches too, since the search resumes one character after each hit: "aa"
// occurs twice in "aaa".
size_t Count(const std::string &text, const std::string &part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_F(Guard, CapacitiesThatAreNoNumbersAreReportedOnceAndIgnored)
{
    ULARGE_INTEGER avail, hostTotal, free;
    // The card has no capacity configured yet, so this total is the one to fall back to whenever a
    // configured value is ignored.
    ASSERT_TRUE(CeGetDiskFreeSpaceExW(L"\\Storage Card", &avail, &hostTotal, &free));
    // Besides text, signs and zero, the list holds values that are too large: 18446744073709551616
    // is 2^64 and overflows 64 bits, and 9223372036854775808 is 2^63, just one above the largest
    // value accepted below.
    const wchar_t *values[] = {L"-1", L"-65536", L"abc", L"12kB", L"0", L"18446744073709551616",
                               L"9223372036854775808", L"1234567890123456789012345678901234567890123456789012345678901234567890"};
    for (const wchar_t *value : values) {
        SCOPED_TRACE(Narrow(value));
        // A new capture for each value starts with an empty pipe, and it must exist before the
        // value is set so that no report is missed.
        ErrorCapture capture;
        SetDeviceConfig(dev, L"Card", L"Capacity", value);
        ULARGE_INTEGER total;
        // Three queries with one bad value must produce one report between them, not one each.
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(CeGetDiskFreeSpaceExW(L"\\Storage Card", &avail, &total, &free));
            EXPECT_EQ(hostTotal.QuadPart, total.QuadPart);
        }
        std::string text = capture.Text();
        EXPECT_EQ(1u, Count(text, "[Card] Capacity=")) << text;
    }
    // The largest capacity taken, and one with blanks after it.
    SetDeviceConfig(dev, L"Card", L"Capacity", L"9223372036854775807");
    ULARGE_INTEGER total;
    ASSERT_TRUE(CeGetDiskFreeSpaceExW(L"\\Storage Card", &avail, &total, &free));
    EXPECT_EQ(9223372036854775807ull, total.QuadPart);
}

// --- The ROM list ------------------------------------------------------------------------------

void WriteBytes(const std::wstring &path, const std::string &bytes)
{
    // Binary mode keeps line ends and zero bytes exactly as given. The assertion below leaves only
    // this function on failure, and the calling test carries on.
    FILE *f = _wfopen(path.c_str(), L"wb");
    ASSERT_NE(nullptr, f);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// Little-endian UTF-16 for ASCII text: each character is followed by a zero byte, so "mo" becomes
// 6D 00 6F 00, after FF FE if a mark is wanted. The zero is built from a count and a character
// because a string made from the literal "\0" would be empty.
std::string Utf16(const std::string &ascii, bool bom)
{
    std::string bytes = bom ? std::string("\xFF\xFE", 2) : std::string();
    for (char c : ascii)
        bytes += std::string(1, c) + std::string(1, '\0');
    return bytes;
}

// A ROM list that cannot be read must not count as an empty one, since every ROM entry would then
// lose its protection. The device is stopped as a whole instead.
TEST_F(Guard, DamagedRomListStopsTheDevice)
{
    std::wstring rom = dev.folder + L"\\rom.txt";
    const std::string list = "module \\Windows\\irsquirt.exe\r\n";
    // In the UTF-8 case, C3 announces a two-byte character but 28 cannot continue one; a good list
    // follows, so skipping the bad line would be noticed. The folder case replaces rom.txt, and
    // its mend removes that folder so that the file can be written again below.
    struct {
        const char *what;
        std::function<void()> damage, mend;
    } cases[] = {
        {"UTF-16 with a byte-order mark", [&] { WriteBytes(rom, Utf16(list, true)); }, [] {}},
        {"UTF-16 without one", [&] { WriteBytes(rom, Utf16(list, false)); }, [] {}},
        {"malformed UTF-8", [&] { WriteBytes(rom, "module \\Windows\\irsq\xC3\x28uirt.exe\r\n" + list); }, [] {}},
        {"unreadable (a folder)", [&] { DeleteFileW(rom.c_str()); CreateDirectoryW(rom.c_str(), nullptr); },
         [&] { RemoveDirectoryW(rom.c_str()); }},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.damage();
        SetLastError(0);
        EXPECT_FALSE(CeStoreSetDevice(dev.folder.c_str()));
        EXPECT_EQ((DWORD)ERROR_FILE_CORRUPT, GetLastError());
        EXPECT_NE(nullptr, wcsstr(CeStoreDeviceError(), L"rom.txt")) << Narrow(CeStoreDeviceError());
        EXPECT_FALSE(CeDeleteFileW(L"\\Windows\\irsquirt.exe"));
        // This file is not in ROM, so its refusal shows that the whole device is stopped and not
        // just its listed entries.
        EXPECT_FALSE(CeDeleteFileW(L"\\My Documents\\a.txt"));
        WIN32_FIND_DATAW d;
        EXPECT_EQ(INVALID_HANDLE_VALUE, CeFindFirstFileW(L"\\*", &d));
        c.mend();
    }
    // Held open by another program with no sharing (a lock).
    WriteBytes(rom, list);
    // A share mode of 0 makes every other open of the file fail, even from this same process. The
    // contents are intact, and the same file loads once the lock is closed.
    HANDLE lock = CreateFileW(rom.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, lock);
    EXPECT_FALSE(CeStoreSetDevice(dev.folder.c_str()));
    EXPECT_EQ((DWORD)ERROR_FILE_CORRUPT, GetLastError());
    CloseHandle(lock);
    ASSERT_TRUE(CeStoreSetDevice(dev.folder.c_str()));
    // A successful load also clears the message left by the failed one.
    EXPECT_STREQ(L"", CeStoreDeviceError());
    EXPECT_FALSE(CeDeleteFileW(L"\\Windows\\irsquirt.exe"));
    EXPECT_EQ("MZ ir", ReadHostFile(HostPathOf(dev, L"\\Windows\\irsquirt.exe")));
}

TEST_F(Guard, RomListTakesByteOrderMarkTabsAndTrailingBlanks)
{
    // The lines try separators of tabs and mixed blanks, leading and trailing blanks, a missing
    // separator and a comment. Take care when editing the start: a hex escape takes in all hex
    // digits after it, so "\xBF" may be followed directly by "module" but not by "file".
    WriteBytes(dev.folder + L"\\rom.txt", "\xEF\xBB\xBFmodule\t\\Windows\\irsquirt.exe  \r\n"
                                          "  file \t \\Windows\\default.htp\t\r\n"
                                          "module\\Windows\\corelibrary.dll\n"
                                          "# file \\My Documents\\a.txt\n");
    ASSERT_TRUE(CeStoreSetDevice(dev.folder.c_str()));
    EXPECT_EQ((DWORD)(FILE_ATTRIBUTE_INROM | FILE_ATTRIBUTE_ROMMODULE), CeStoreRomFlags(L"\\Windows\\irsquirt.exe"));
    EXPECT_EQ((DWORD)FILE_ATTRIBUTE_INROM, CeStoreRomFlags(L"\\Windows\\default.htp"));
    // The faulty line is passed over without failing the load, unlike damage to the encoding.
    EXPECT_EQ(0u, CeStoreRomFlags(L"\\Windows\\corelibrary.dll")); // no blank after the kind
    EXPECT_EQ(0u, CeStoreRomFlags(L"\\My Documents\\a.txt"));

    // A device without a ROM list has nothing in ROM, and works.
    DeleteFileW((dev.folder + L"\\rom.txt").c_str());
    // A missing list is a valid state, in contrast to one that is present but cannot be read.
    ASSERT_TRUE(CeStoreSetDevice(dev.folder.c_str()));
    EXPECT_EQ(0u, CeStoreRomFlags(L"\\Windows\\irsquirt.exe"));
}

// A program started on a device whose ROM list is damaged does not start, and says why.
TEST_F(Guard, ProgramsRefuseToStartOnADamagedRomList)
{
    wchar_t bin[MAX_PATH] = L"";
    ASSERT_GT(GetEnvironmentVariableW(L"TARNWICK_BIN", bin, MAX_PATH), 0u);
    std::wstring exe = std::wstring(bin) + L"\\Tarnwick.exe";
    // The variable may hold forward slashes, so the path is brought to backslashes before the
    // program is started.
    for (wchar_t &c : exe)
        if (c == L'/')
            c = L'\\';
    WriteBytes(dev.folder + L"\\rom.txt", Utf16("module \\Windows\\irsquirt.exe\r\n", true));

    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE read, write;
    ASSERT_TRUE(CreatePipe(&read, &write, &sa, 1 << 16));
    // Both ends of the pipe were made inheritable; the child should get only the write end.
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si = {sizeof si};
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = write;
    si.hStdError = write;
    PROCESS_INFORMATION pi;
    // The child receives a copy of this process's environment, so the variable is needed only
    // during the start. It is removed right after, before any assertion can leave the test.
    SetEnvironmentVariableW(L"CE_DEVICE_DIR", dev.folder.c_str());
    // The quotes keep a path with blanks together as one word. CreateProcessW may write to this
    // buffer, so it has to be a modifiable string.
    std::wstring command = L"\"" + exe + L"\"";
    BOOL started = CreateProcessW(exe.c_str(), &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    SetEnvironmentVariableW(L"CE_DEVICE_DIR", nullptr);
    CloseHandle(write);
    ASSERT_TRUE(started) << Narrow(exe);
    // Output is read only after this wait, so it has to fit in the pipe's 64 KiB; a program that
    // wrote more would block until the timeout.
    bool ended = WaitForSingleObject(pi.hProcess, 30000) == WAIT_OBJECT_0;
    if (!ended)
        TerminateProcess(pi.hProcess, 1);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    // Only what is there: Wine's helper processes may hold the pipe open after the program ended.
    std::string text;
    char buffer[4096];
    DWORD got, avail;
    while (PeekNamedPipe(read, nullptr, 0, nullptr, &avail, nullptr) && avail &&
           ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got)
        text.append(buffer, got);
    CloseHandle(read);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    EXPECT_TRUE(ended) << "the program started on a damaged ROM list";
    // The exit code alone would not tell the user what is wrong, so the output must also name the
    // ROM list and the encoding found.
    EXPECT_EQ((DWORD)CE_STORE_STOPPED_EXIT_CODE, code);
    EXPECT_NE(std::string::npos, text.find("ROM list")) << text;
    EXPECT_NE(std::string::npos, text.find("UTF-16")) << text;
}

} // namespace
