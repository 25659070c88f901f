// Fuzzes the judgement of device paths: the check and normal form, the ROM and card judgement
// made on the normal form, and the match of names against search patterns. The first byte picks
// whether wildcards are allowed; the rest is the path (UTF-16 little-endian).
#include "store_fuzz.h"

namespace {

const RomTable &Rom()
{
    static RomTable rom = {{L"\\WINDOWS\\IRSQUIRT.EXE", RomFileFlag | RomModuleFlag},
                           {L"\\WINDOWS\\DEFAULT.HTP", RomFileFlag},
                           {L"\\VENDOR PROGRAMS\\A.DLL", RomFileFlag | RomModuleFlag}};
    return rom;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    bool wildcards = data[0] & 1;
    std::wstring path = WideFrom(data + 1, size - 1);
    std::wstring normal;
    if (StoreCheckPath(path.c_str(), wildcards, normal) != PathGood)
        return 0;
    // What is accepted is an absolute device path that cannot climb out of the image when it is
    // put after the image's host folder.
    Check(!normal.empty() && normal[0] == L'\\' && normal.size() < DevicePathLimit);
    Check(normal == L"\\" || normal.back() != L'\\');
    Check(normal.find(L"\\\\") == std::wstring::npos && normal.find(L'/') == std::wstring::npos &&
          normal.find(L':') == std::wstring::npos);
    size_t start = 1;
    while (normal.size() > 1 && start <= normal.size()) {
        size_t end = normal.find(L'\\', start);
        if (end == std::wstring::npos)
            end = normal.size();
        std::wstring part = normal.substr(start, end - start);
        Check(!part.empty() && part != L"." && part != L"..");
        bool wild = part.find_first_of(L"*?") != std::wstring::npos;
        Check(!wild || (wildcards && end == normal.size()));
        Check(wild || (part.back() != L'.' && part.back() != L' '));
        start = end + 1;
    }
    // The normal form is a fixed point.
    std::wstring again;
    Check(StoreCheckPath(normal.c_str(), wildcards, again) == PathGood && again == normal);
    // The ROM judgement of the entry agrees with the one of its folder.
    std::wstring key = StoreUpper(normal), folder = StoreFolderOf(key);
    Check(folder.size() < key.size() || key == L"\\");
    if (StoreRomFlagsOf(Rom(), key) && key != L"\\")
        Check(StoreRomBelowOf(Rom(), folder) && StoreIsBelow(key, folder));
    // A pattern matches without running away, and "*" takes every name.
    std::wstring last = key.substr(key.rfind(L'\\') + 1);
    StoreNameMatches(last, L"*A?*.T*");
    StoreNameMatches(L"IRSQUIRT.EXE", last);
    Check(StoreNameMatches(last, L"*"));
    if (!last.empty() && last.find_first_of(L"*?") == std::wstring::npos)
        Check(StoreNameMatches(last, last));
    return 0;
}
