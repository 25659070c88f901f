// Fuzzes the reader of the archive list ("archive.txt"): the input is the file, its first byte
// the point where a second program starts reading it on (as one catching up with another's
// records does). Reading it whole and reading it in two goes must agree, and a list written
// afresh must read back as the same bits.
#include "store_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    std::string text((const char *)data + 1, size - 1);
    ArchiveMap whole;
    ArchiveReplay all;
    StoreArchiveReplay(whole, text, true, all);
    Check(all.consumed <= text.size() && (all.consumed == 0 || text[all.consumed - 1] == '\n'));
    for (auto &entry : whole) {
        std::wstring normal;
        Check(StoreCheckPath(entry.first.c_str(), false, normal) == PathGood && normal == entry.first);
        Check(entry.first != L"\\" && StoreUpper(entry.first) == entry.first);
    }

    // In two goes, cut at a line start as a reader that stopped there would be.
    size_t cut = text.size() ? (data[0] * text.size()) / 255 : 0;
    size_t lineStart = text.rfind('\n', cut ? cut - 1 : 0);
    lineStart = cut == 0 || lineStart == std::string::npos ? 0 : lineStart + 1;
    ArchiveMap twice;
    ArchiveReplay first, second;
    StoreArchiveReplay(twice, text.substr(0, lineStart), true, first);
    if (first.consumed == lineStart) {
        StoreArchiveReplay(twice, text.substr(lineStart), lineStart == 0, second);
        Check(twice == whole);
        Check(first.consumed + second.consumed == all.consumed);
    }

    // Written afresh, the list reads back the same.
    ArchiveMap back;
    ArchiveReplay fresh;
    std::string snapshot = StoreArchiveSnapshot(whole, all.generation + 1);
    StoreArchiveReplay(back, snapshot, true, fresh);
    Check(back == whole && fresh.header && fresh.generation == all.generation + 1 && fresh.consumed == snapshot.size());
    return 0;
}
