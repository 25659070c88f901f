// Fuzzes the reader of the ROM list ("rom.txt"): the input is the file.
#include "store_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RomTable rom;
    std::wstring reason;
    bool readable = StoreParseRomList(std::string((const char *)data, size), rom, reason);
    Check(readable ? reason.empty() : !reason.empty() && rom.empty());
    for (auto &entry : rom) {
        // Every entry is a well-formed device path in the kept form, marked as ROM.
        std::wstring normal;
        Check(StoreCheckPath(entry.first.c_str(), false, normal) == PathGood && normal == entry.first);
        Check(entry.first != L"\\" && StoreUpper(entry.first) == entry.first);
        Check(entry.second == RomFileFlag || entry.second == (RomFileFlag | RomModuleFlag));
        Check(StoreRomFlagsOf(rom, entry.first) == entry.second);
        Check(StoreRomBelowOf(rom, StoreFolderOf(entry.first)));
    }
    return 0;
}
