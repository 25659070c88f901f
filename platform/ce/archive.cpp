// The archive attribute as the handheld keeps it. The desktop below always reports files as
// archived and folders as not, whatever was set, so the store records the entries whose archive
// bit differs from that in "archive.txt" beside the image (one upper-cased device path a line,
// then a tab and 0 or 1) and follows them through moves, copies, writes and deletions.
#include "store_internal.h"

#include <cstdio>
#include <map>

namespace {

SRWLOCK g_lock = SRWLOCK_INIT;
std::map<std::wstring, bool> g_archive; // upper-cased device path -> archive bit
std::wstring g_file;

bool Below(const std::wstring &key, const std::wstring &folder)
{
    return key.size() > folder.size() && key.compare(0, folder.size(), folder) == 0 && key[folder.size()] == L'\\';
}

void Save()
{
    if (g_file.empty())
        return;
    std::wstring text;
    for (auto &e : g_archive)
        text += e.first + (e.second ? L"\t1\n" : L"\t0\n");
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), nullptr, 0, nullptr, nullptr);
    std::string bytes(n, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), &bytes[0], n, nullptr, nullptr);
    HANDLE h = ::CreateFileW(g_file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD done;
    WriteFile(h, bytes.data(), (DWORD)bytes.size(), &done, nullptr);
    CloseHandle(h);
}

} // namespace

void StoreArchiveLoad(const std::wstring &deviceFolder)
{
    AcquireSRWLockExclusive(&g_lock);
    g_archive.clear();
    g_file = deviceFolder.empty() ? L"" : deviceFolder + L"\\archive.txt";
    std::vector<std::wstring> lines;
    if (!g_file.empty())
        StoreReadLines(g_file, lines);
    for (const std::wstring &line : lines) {
        size_t tab = line.find(L'\t');
        std::wstring path;
        if (tab != std::wstring::npos && tab + 1 < line.size() && StoreNormalise(line.substr(0, tab).c_str(), path))
            g_archive[StoreUpper(path)] = line[tab + 1] == L'1';
    }
    ReleaseSRWLockExclusive(&g_lock);
}

DWORD StoreArchiveApply(const std::wstring &device, DWORD attributes)
{
    AcquireSRWLockShared(&g_lock);
    auto it = g_archive.empty() ? g_archive.end() : g_archive.find(StoreUpper(device));
    if (it != g_archive.end())
        attributes = it->second ? (attributes | FILE_ATTRIBUTE_ARCHIVE) : (attributes & ~FILE_ATTRIBUTE_ARCHIVE);
    ReleaseSRWLockShared(&g_lock);
    return attributes;
}

void StoreArchiveSet(const std::wstring &device, bool folder, bool archive)
{
    AcquireSRWLockExclusive(&g_lock);
    std::wstring key = StoreUpper(device);
    bool usual = !folder; // what the desktop reports on its own
    if (archive == usual)
        g_archive.erase(key);
    else
        g_archive[key] = archive;
    Save();
    ReleaseSRWLockExclusive(&g_lock);
}

void StoreArchiveForget(const std::wstring &device)
{
    AcquireSRWLockExclusive(&g_lock);
    std::wstring key = StoreUpper(device);
    bool changed = false;
    for (auto it = g_archive.begin(); it != g_archive.end();) {
        if (it->first == key || Below(it->first, key)) {
            it = g_archive.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    if (changed)
        Save();
    ReleaseSRWLockExclusive(&g_lock);
}

void StoreArchiveCarry(const std::wstring &from, const std::wstring &to, bool keepSource)
{
    AcquireSRWLockExclusive(&g_lock);
    std::wstring src = StoreUpper(from), dst = StoreUpper(to);
    std::map<std::wstring, bool> moved;
    for (auto it = g_archive.begin(); it != g_archive.end();) {
        if (it->first == src || Below(it->first, src)) {
            moved[dst + it->first.substr(src.size())] = it->second;
            it = keepSource ? std::next(it) : g_archive.erase(it);
        } else {
            ++it;
        }
    }
    // Whatever stood at the destination before is replaced.
    for (auto it = g_archive.begin(); it != g_archive.end();)
        it = (it->first == dst || Below(it->first, dst)) ? g_archive.erase(it) : std::next(it);
    g_archive.insert(moved.begin(), moved.end());
    Save();
    ReleaseSRWLockExclusive(&g_lock);
}
