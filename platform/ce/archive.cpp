// The archive attribute as the handheld keeps it. The desktop below always reports files as
// archived and folders as not, whatever was set, so the store records the entries whose archive
// bit differs from that in "archive.txt" beside the image and follows them through moves,
// copies, writes and deletions.
//
// The list is a journal (format in store_rules.h): a change appends one record, so a kill loses
// at most the change in flight and the cost of a change does not grow with the list. Every
// program on the device keeps the same list: a named mutex orders the writers, each catches up
// with the records of the others before it appends, and readers pick up new records when the
// file changes. Now and then the list is written afresh to a new file that replaces the old one.
#include "store_internal.h"

#include <strsafe.h>

#include <algorithm>

namespace {

// Process-wide state of the list, behind g_lock.
struct ArchiveState {
    ArchiveMap map;            // upper-cased device path -> archive bit
    std::wstring file;         // host path of archive.txt ("" without a device)
    HANDLE mutex = nullptr;    // orders the writers of this device, in every process
    size_t offset = 0;         // bytes of the file applied to the map
    long long generation = 0;  // of the file applied
    size_t records = 0;        // records since the list was last written afresh
    ULONGLONG stampSize = ~0ull;
    FILETIME stampTime = {};
};
SRWLOCK g_lock = SRWLOCK_INIT;
ArchiveState g_list;

const DWORD kWriterWaitMs = 30000;
const size_t kListLimit = 256 * 1024 * 1024;

// One name for the mutex of a device, whatever spelling of its folder a program was given.
std::wstring MutexName(const std::wstring &deviceFolder)
{
    std::wstring name = deviceFolder;
    HANDLE h = ::CreateFileW((L"\\\\?\\" + deviceFolder).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        wchar_t final[1024];
        DWORD n = GetFinalPathNameByHandleW(h, final, ARRAYSIZE(final), FILE_NAME_NORMALIZED);
        if (n > 0 && n < ARRAYSIZE(final))
            name = final;
        CloseHandle(h);
    }
    name = StoreUpper(name);
    unsigned long long hash = 1469598103934665603ull; // FNV-1a
    for (wchar_t c : name)
        hash = (hash ^ (unsigned)c) * 1099511628211ull;
    wchar_t text[64];
    StringCchPrintfW(text, ARRAYSIZE(text), L"Local\\CeStoreArchive-%016llx", hash);
    return text;
}

bool Stamp(ULONGLONG &size, FILETIME &time)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(g_list.file.c_str(), GetFileExInfoStandard, &data))
        return false;
    size = ((ULONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
    time = data.ftLastWriteTime;
    return true;
}

bool ReadAt(HANDLE h, ULONGLONG from, size_t count, std::string &bytes)
{
    bytes.assign(count, '\0');
    LARGE_INTEGER at;
    at.QuadPart = (LONGLONG)from;
    if (!SetFilePointerEx(h, at, nullptr, FILE_BEGIN))
        return false;
    size_t done = 0;
    while (done < count) {
        DWORD got = 0;
        DWORD want = (DWORD)std::min<size_t>(count - done, 1 << 20);
        if (!::ReadFile(h, &bytes[done], want, &got, nullptr))
            return false;
        if (got == 0)
            break;
        done += got;
    }
    bytes.resize(done);
    return true;
}

// Brings the map up to the file (g_lock held exclusively). The same file of the same generation
// is read on from where it was left; anything else is read whole. False when the file is there
// but could not be read.
bool CatchUp(bool force)
{
    if (g_list.file.empty())
        return true;
    ULONGLONG size;
    FILETIME time;
    if (!Stamp(size, time)) {
        if (GetLastError() == ERROR_FILE_NOT_FOUND) { // no list (yet, or any more)
            g_list.map.clear();
            g_list.offset = 0;
            g_list.generation = 0;
            g_list.records = 0;
            g_list.stampSize = ~0ull;
            return true;
        }
        return false;
    }
    if (!force && size == g_list.stampSize && CompareFileTime(&time, &g_list.stampTime) == 0)
        return true;
    HANDLE h = ::CreateFileW(g_list.file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bool current = false;
    LARGE_INTEGER length;
    std::string head, tail;
    ArchiveReplay replay;
    if (GetFileSizeEx(h, &length) && (ULONGLONG)length.QuadPart <= kListLimit && ReadAt(h, 0, 64, head)) {
        ArchiveMap probe;
        StoreArchiveReplay(probe, head.substr(0, head.find('\n') + 1), true, replay);
        long long generation = replay.header ? replay.generation : 0;
        if (g_list.offset > 0 && generation == g_list.generation && (ULONGLONG)length.QuadPart >= g_list.offset) {
            if (ReadAt(h, g_list.offset, (size_t)length.QuadPart - g_list.offset, tail)) {
                StoreArchiveReplay(g_list.map, tail, false, replay);
                g_list.offset += replay.consumed;
                g_list.records += replay.records;
                current = true;
            }
        } else if (ReadAt(h, 0, (size_t)length.QuadPart, tail)) {
            g_list.map.clear();
            StoreArchiveReplay(g_list.map, tail, true, replay);
            g_list.offset = replay.consumed;
            g_list.generation = replay.header ? replay.generation : 0;
            g_list.records = replay.records;
            current = true;
        }
    }
    DWORD error = GetLastError();
    CloseHandle(h);
    if (!current) {
        SetLastError(error ? error : ERROR_FILE_CORRUPT);
        return false;
    }
    g_list.stampSize = size;
    g_list.stampTime = time;
    return true;
}

// Writes the whole list afresh under the next generation and puts it in the old one's place; a
// kill on the way leaves the old list whole. Called by a writer holding the mutex.
void Compact()
{
    std::wstring fresh = g_list.file + L".new";
    std::string text = StoreArchiveSnapshot(g_list.map, g_list.generation + 1);
    HANDLE h = ::CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    bool good = ::WriteFile(h, text.data(), (DWORD)text.size(), &written, nullptr) && written == text.size() &&
                FlushFileBuffers(h);
    CloseHandle(h);
    if (!good || !MoveFileExW(fresh.c_str(), g_list.file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileW(fresh.c_str());
        return; // the journal stays as it is, whole
    }
    g_list.generation += 1;
    g_list.offset = text.size();
    g_list.records = 0;
    Stamp(g_list.stampSize, g_list.stampTime);
}

// Appends one record when it changes the map, and applies it (g_lock held exclusively, the
// caller's decision made after catching up under the mutex). False with the error when the list
// cannot be written; the map then stays as the file says.
bool Append(const std::string &record)
{
    std::wstring line;
    StoreDecodeUtf8(record.data(), record.size() - 1, line);
    HANDLE h = ::CreateFileW(g_list.file.c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    // Whatever lies past the last complete record is a record cut by a kill: it goes. A list with
    // nothing complete in it starts afresh with its header.
    std::string text = record;
    LARGE_INTEGER at;
    at.QuadPart = (LONGLONG)g_list.offset;
    if (g_list.offset == 0) {
        g_list.generation += 1;
        text = "#archive " + std::to_string(g_list.generation) + "\n" + record;
    }
    DWORD written = 0;
    bool good = SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && SetEndOfFile(h) &&
                ::WriteFile(h, text.data(), (DWORD)text.size(), &written, nullptr) && written == text.size();
    DWORD error = GetLastError();
    if (!good) {
        SetFilePointerEx(h, at, nullptr, FILE_BEGIN);
        SetEndOfFile(h);
        if (at.QuadPart == 0)
            g_list.generation -= 1;
    }
    CloseHandle(h);
    if (!good) {
        SetLastError(error ? error : ERROR_WRITE_FAULT);
        return false;
    }
    StoreArchiveApplyRecord(g_list.map, line);
    g_list.offset = (size_t)at.QuadPart + text.size();
    g_list.records += 1;
    Stamp(g_list.stampSize, g_list.stampTime);
    if (g_list.records > 256 + 2 * g_list.map.size())
        Compact();
    return true;
}

// Runs one change of the list: under the device's mutex, after the records of the other
// programs, the change decides its record (empty: nothing to record) and it is appended.
template <typename Decide>
bool Change(Decide decide)
{
    AcquireSRWLockExclusive(&g_lock);
    bool good = true;
    if (!g_list.file.empty()) {
        DWORD wait = g_list.mutex ? WaitForSingleObject(g_list.mutex, kWriterWaitMs) : WAIT_FAILED;
        if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) {
            // A writer that died may have left a cut record: read the file afresh then.
            good = CatchUp(wait == WAIT_ABANDONED);
            std::string record = good ? decide(g_list.map) : std::string();
            if (!record.empty())
                good = Append(record);
            DWORD error = GetLastError();
            ReleaseMutex(g_list.mutex);
            SetLastError(error);
        } else {
            SetLastError(wait == WAIT_TIMEOUT ? ERROR_TIMEOUT : GetLastError());
            good = false;
        }
    }
    ReleaseSRWLockExclusive(&g_lock);
    return good;
}

bool AtOrBelow(const ArchiveMap &map, const std::wstring &key)
{
    return map.count(key) || StoreArchiveBelowOf(map, key);
}

} // namespace

void StoreArchiveLoad(const std::wstring &deviceFolder)
{
    AcquireSRWLockExclusive(&g_lock);
    if (g_list.mutex)
        CloseHandle(g_list.mutex);
    g_list = ArchiveState();
    if (!deviceFolder.empty()) {
        g_list.file = deviceFolder + L"\\archive.txt";
        g_list.mutex = CreateMutexW(nullptr, FALSE, MutexName(deviceFolder).c_str());
        CatchUp(true);
    }
    ReleaseSRWLockExclusive(&g_lock);
}

void StoreArchiveRefresh()
{
    AcquireSRWLockExclusive(&g_lock);
    CatchUp(false);
    ReleaseSRWLockExclusive(&g_lock);
}

DWORD StoreArchiveApply(const std::wstring &device, DWORD attributes)
{
    AcquireSRWLockShared(&g_lock);
    auto it = g_list.map.empty() ? g_list.map.end() : g_list.map.find(StoreUpper(device));
    if (it != g_list.map.end())
        attributes = it->second ? (attributes | FILE_ATTRIBUTE_ARCHIVE) : (attributes & ~FILE_ATTRIBUTE_ARCHIVE);
    ReleaseSRWLockShared(&g_lock);
    return attributes;
}

bool StoreArchiveBelow(const std::wstring &folder)
{
    AcquireSRWLockShared(&g_lock);
    bool below = StoreArchiveBelowOf(g_list.map, StoreUpper(folder));
    ReleaseSRWLockShared(&g_lock);
    return below;
}

bool StoreArchiveSet(const std::wstring &device, bool folder, bool archive)
{
    std::wstring key = StoreUpper(device);
    return Change([&](const ArchiveMap &map) {
        bool usual = !folder; // what the desktop reports on its own
        auto it = map.find(key);
        if (archive == usual)
            return it == map.end() ? std::string() : StoreArchiveRecordUsual(key);
        return it != map.end() && it->second == archive ? std::string() : StoreArchiveRecordBit(key, archive);
    });
}

bool StoreArchiveForget(const std::wstring &device)
{
    std::wstring key = StoreUpper(device);
    return Change([&](const ArchiveMap &map) {
        return AtOrBelow(map, key) ? StoreArchiveRecordForget(key) : std::string();
    });
}

bool StoreArchiveCarry(const std::wstring &from, const std::wstring &to, bool keepSource)
{
    std::wstring src = StoreUpper(from), dst = StoreUpper(to);
    return Change([&](const ArchiveMap &map) {
        return AtOrBelow(map, src) || AtOrBelow(map, dst) ? StoreArchiveRecordCarry(src, dst, keepSource)
                                                          : std::string();
    });
}
