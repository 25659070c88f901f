// The archive list keeps every bit: through kills of a writer at random moments, with several
// programs changing bits at once, and with a list that cannot be written.
#define CE_HOST_SIDE
#include "ce_store.h"
#include "harness/harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

const int Files = 100;   // files a writer works on
const int Keepers = 20;  // folders whose bits are set before any writer runs

std::wstring WriterPath()
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path = self;
    return path.substr(0, path.rfind(L'\\') + 1) + L"archive_writer.exe";
}

// A writer program on the device, its standard output read through a pipe.
struct Writer {
    PROCESS_INFORMATION pi = {};
    HANDLE output = nullptr;
    std::string pending;
    long long last = -1; // the last op the writer reported done
};

bool StartWriter(Writer &w, const TestDevice &dev, const std::wstring &folder, long long ops)
{
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE write;
    if (!CreatePipe(&w.output, &write, &sa, 1 << 20))
        return false;
    SetHandleInformation(w.output, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si = {sizeof si};
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = write;
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    std::wstring exe = WriterPath();
    std::wstring command = L"\"" + exe + L"\" \"" + dev.folder + L"\" \"" + folder + L"\" " + std::to_wstring(Files) +
                           L" " + std::to_wstring(ops);
    BOOL started = CreateProcessW(exe.c_str(), &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &w.pi);
    CloseHandle(write);
    return started != FALSE;
}

// Reads what the writer has reported; with wait, all it reported until it ended.
void ReadReports(Writer &w, bool wait)
{
    if (wait)
        WaitForSingleObject(w.pi.hProcess, 60000);
    for (;;) {
        DWORD avail = 0;
        if (!PeekNamedPipe(w.output, nullptr, 0, nullptr, &avail, nullptr) || avail == 0)
            break;
        char buffer[4096];
        DWORD got = 0;
        if (!ReadFile(w.output, buffer, sizeof buffer, &got, nullptr) || got == 0)
            break;
        w.pending.append(buffer, got);
        size_t end;
        while ((end = w.pending.find('\n')) != std::string::npos) {
            w.last = std::stoll(w.pending.substr(0, end));
            w.pending.erase(0, end + 1);
        }
    }
}

void CloseWriter(Writer &w)
{
    CloseHandle(w.output);
    CloseHandle(w.pi.hProcess);
    CloseHandle(w.pi.hThread);
}

// The archive bit of file i after ops 0..last of a writer (no op: the desktop's own, set).
bool Expected(int i, long long last)
{
    if (last < i)
        return true;
    long long round = (last - i) / Files; // the last op on file i was op i + round * Files
    return round % 2 == 1;
}

bool Archived(const std::wstring &path)
{
    DWORD a = CeGetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_ARCHIVE);
}

std::wstring FileOf(const std::wstring &folder, int i)
{
    return folder + L"\\f" + std::to_wstring(i) + L".txt";
}

void MakeDevice(TestDevice &dev, const std::vector<std::wstring> &folders)
{
    CreateTestDevice(dev);
    for (const std::wstring &folder : folders)
        for (int i = 0; i < Files; ++i)
            AddFile(dev, FileOf(folder, i), "x");
    for (int k = 0; k < Keepers; ++k) {
        std::wstring keeper = L"\\Keep\\k" + std::to_wstring(k);
        AddFolder(dev, keeper);
        ASSERT_TRUE(CeSetFileAttributesW(keeper.c_str(), FILE_ATTRIBUTE_ARCHIVE));
    }
}

int KeepersLeft()
{
    int n = 0;
    for (int k = 0; k < Keepers; ++k)
        n += Archived(L"\\Keep\\k" + std::to_wstring(k));
    return n;
}

int Runs()
{
    wchar_t text[16] = L"";
    int n = GetEnvironmentVariableW(L"ARCHIVE_KILL_RUNS", text, 16) ? _wtoi(text) : 0;
    return n > 0 ? n : 30;
}

TEST(ArchiveList, KillingAWriterLosesAtMostTheChangeInFlight)
{
    std::mt19937 random(GetTickCount());
    int runs = Runs(), mismatches = 0, lostKeepers = 0, inFlightLost = 0;
    long long fewest = -1, most = 0, generations = 0;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run);
        TestDevice dev;
        MakeDevice(dev, {L"\\W"});
        Writer w;
        ASSERT_TRUE(StartWriter(w, dev, L"\\W", -1));
        // Kill at a random moment: after a random number of reported ops (past several rewrites of
        // the list), plus a random fraction of a millisecond.
        long long target = std::uniform_int_distribution<long long>(0, 1500)(random);
        DWORD start = GetTickCount();
        while (w.last < target && GetTickCount() - start < 20000 && WaitForSingleObject(w.pi.hProcess, 0) == WAIT_TIMEOUT)
            ReadReports(w, false);
        for (volatile int spin = std::uniform_int_distribution<int>(0, 200000)(random); spin > 0;)
        spin = spin - 1;
        TerminateProcess(w.pi.hProcess, 9);
        WaitForSingleObject(w.pi.hProcess, 10000);
        ReadReports(w, true);
        CloseWriter(w);
        ASSERT_GE(w.last, target) << "the writer stopped by itself";

        // What a program loading the device now sees.
        ASSERT_TRUE(CeStoreSetDevice(dev.folder.c_str()));
        lostKeepers += Keepers - KeepersLeft();
        long long flight = w.last + 1; // the op that may or may not have been made
        for (int i = 0; i < Files; ++i) {
            bool bit = Archived(FileOf(L"\\W", i));
            if (bit == Expected(i, w.last))
                continue;
            if (i == flight % Files && bit == Expected(i, flight))
                continue;
            ++mismatches;
        }
        if (Archived(FileOf(L"\\W", (int)(flight % Files))) != Expected((int)(flight % Files), flight))
            ++inFlightLost;
        fewest = fewest < 0 ? w.last : std::min(fewest, w.last);
        most = std::max(most, w.last);
        std::string head;
        FILE *f = _wfopen((dev.folder + L"\\archive.txt").c_str(), L"rb");
        if (f) {
            char line[64] = "";
            if (fgets(line, sizeof line, f) && strncmp(line, "#archive ", 9) == 0)
                generations += atoll(line + 9);
            fclose(f);
        }
        DestroyTestDevice(dev);
    }
    printf("kills: %d, ops done before the kill %lld to %lld, lists written afresh %lld times in all; "
           "bits wrong %d, kept bits lost %d, kills where the change in flight did not land %d\n",
           runs, fewest + 1, most + 1, generations - runs, mismatches, lostKeepers, inFlightLost);
    EXPECT_EQ(0, mismatches);
    EXPECT_EQ(0, lostKeepers);
}

TEST(ArchiveList, ProgramsChangingBitsAtOnceKeepEachOthersChanges)
{
    const long long ops = 700; // each writer passes several rewrites of the list
    TestDevice dev;
    MakeDevice(dev, {L"\\A", L"\\B", L"\\C"});
    Writer a, b;
    ASSERT_TRUE(StartWriter(a, dev, L"\\A", ops));
    ASSERT_TRUE(StartWriter(b, dev, L"\\B", ops));
    // This program changes bits too, and reads the others' as they come.
    int ownOps = 0, keeperDips = 0, reads = 0;
    while (WaitForSingleObject(a.pi.hProcess, 0) == WAIT_TIMEOUT || WaitForSingleObject(b.pi.hProcess, 0) == WAIT_TIMEOUT) {
        ReadReports(a, false);
        ReadReports(b, false);
        int i = ownOps % Files;
        bool archive = (ownOps / Files) % 2 == 1;
        ASSERT_TRUE(CeSetFileAttributesW(FileOf(L"\\C", i).c_str(), archive ? FILE_ATTRIBUTE_ARCHIVE : FILE_ATTRIBUTE_NORMAL));
        ++ownOps;
        keeperDips += KeepersLeft() != Keepers;
        ++reads;
    }
    ReadReports(a, true);
    ReadReports(b, true);
    DWORD codeA = 1, codeB = 1;
    GetExitCodeProcess(a.pi.hProcess, &codeA);
    GetExitCodeProcess(b.pi.hProcess, &codeB);
    CloseWriter(a);
    CloseWriter(b);
    EXPECT_EQ(0u, codeA);
    EXPECT_EQ(0u, codeB);
    ASSERT_EQ(ops - 1, a.last);
    ASSERT_EQ(ops - 1, b.last);

    // Both this program's view and a fresh load see every change of all three.
    int wrong[2] = {};
    for (int view = 0; view < 2; ++view) {
        if (view == 1) {
            ASSERT_TRUE(CeStoreSetDevice(dev.folder.c_str()));
        }
        for (int i = 0; i < Files; ++i) {
            wrong[view] += Archived(FileOf(L"\\A", i)) != Expected(i, ops - 1);
            wrong[view] += Archived(FileOf(L"\\B", i)) != Expected(i, ops - 1);
            wrong[view] += Archived(FileOf(L"\\C", i)) != Expected(i, ownOps - 1);
        }
        wrong[view] += Keepers - KeepersLeft();
    }
    printf("two writers of %lld changes each and this program's %d changes at once: %d reads of the kept bits "
           "saw %d lost; wrong bits afterwards: %d in this program, %d in a fresh load\n",
           ops, ownOps, reads, keeperDips, wrong[0], wrong[1]);
    EXPECT_EQ(0, keeperDips);
    EXPECT_EQ(0, wrong[0]);
    EXPECT_EQ(0, wrong[1]);
    DestroyTestDevice(dev);
}

TEST(ArchiveList, AChangeThatCannotBeRecordedFails)
{
    TestDevice dev;
    CreateTestDevice(dev);
    AddFile(dev, L"\\a.txt", "a");
    AddFile(dev, L"\\b.txt", "b");
    AddFolder(dev, L"\\Sub");
    ASSERT_TRUE(CeSetFileAttributesW(L"\\b.txt", FILE_ATTRIBUTE_NORMAL));
    // The list is held open with no sharing by another program.
    HANDLE lock = CreateFileW((dev.folder + L"\\archive.txt").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, lock);
    SetLastError(0);
    EXPECT_FALSE(CeSetFileAttributesW(L"\\a.txt", FILE_ATTRIBUTE_HIDDEN));
    EXPECT_NE(0u, GetLastError());
    // The change is not made halfway: the entry keeps what it had.
    EXPECT_EQ(0u, GetFileAttributesW(HostPathOf(dev, L"\\a.txt").c_str()) & FILE_ATTRIBUTE_HIDDEN);
    SetLastError(0);
    EXPECT_FALSE(CeMoveFileW(L"\\b.txt", L"\\Sub\\b.txt"));
    EXPECT_NE(0u, GetLastError());
    CloseHandle(lock);
    EXPECT_TRUE(CeSetFileAttributesW(L"\\a.txt", FILE_ATTRIBUTE_HIDDEN));
    DestroyTestDevice(dev);
}

TEST(ArchiveList, ReadsAListOfTheEarlierFormAndTheRecordsOfAnother)
{
    TestDevice dev;
    CreateTestDevice(dev);
    AddFile(dev, L"\\Docs\\a.txt", "a");
    AddFile(dev, L"\\Docs\\b.txt", "b");
    AddFolder(dev, L"\\Docs\\Sub");
    // A list as it was written before it became a journal, with a record cut by a kill at its end.
    FILE *f = _wfopen((dev.folder + L"\\archive.txt").c_str(), L"wb");
    ASSERT_NE(nullptr, f);
    fputs("\\DOCS\\A.TXT\t0\n\\DOCS\\SUB\t1\n\\DOCS\\B.TX", f);
    fclose(f);
    ASSERT_TRUE(CeStoreSetDevice(dev.folder.c_str()));
    EXPECT_FALSE(Archived(L"\\Docs\\a.txt"));
    EXPECT_TRUE(Archived(L"\\Docs\\Sub"));
    EXPECT_TRUE(Archived(L"\\Docs\\b.txt"));
    // A change appends after the last whole record; the cut one is gone.
    ASSERT_TRUE(CeSetFileAttributesW(L"\\Docs\\b.txt", FILE_ATTRIBUTE_NORMAL));
    ASSERT_TRUE(CeMoveFileW(L"\\Docs", L"\\Moved"));
    ASSERT_TRUE(CeStoreSetDevice(dev.folder.c_str()));
    EXPECT_FALSE(Archived(L"\\Moved\\a.txt"));
    EXPECT_FALSE(Archived(L"\\Moved\\b.txt"));
    EXPECT_TRUE(Archived(L"\\Moved\\Sub"));
    DestroyTestDevice(dev);
}

} // namespace
