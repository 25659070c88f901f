// The object store's rules apart from the host (see store_rules.h).
#include "store_rules.h"

#include <cwchar>
#include <vector>

namespace {

// A carriage return does not count as a blank here; TrimBlanks drops it separately, and only at
// the end of a line.
bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

std::wstring TrimBlanks(const std::wstring &s)
{
    size_t begin = 0, end = s.size();
    while (begin < end && IsBlank(s[begin]))
        ++begin;
    while (end > begin && (IsBlank(s[end - 1]) || s[end - 1] == L'\r'))
        --end;
    return s.substr(begin, end - begin);
}

// A path field of a list: well formed, no wildcards, in the kept (upper-cased) form.
bool ListPath(const std::wstring &field, std::wstring &key)
{
    // The path goes through a local string first, so key keeps its old value when the field is
    // refused. The result is upper-cased because the maps compare keys exactly.
    std::wstring normal;
    if (StoreCheckPath(field.c_str(), false, normal) != PathGood)
        return false;
    key = StoreUpper(normal);
    return true;
}

// The keys at key itself and below it, as a range of the map.
template <typename Map>
void EraseTree(Map &map, const std::wstring &key)
{
    // The key itself needs its own erase: other names can sort between it and its children. "\A B"
    // comes after "\A" but before "\A\X", because a space is less than a backslash.
    map.erase(key);
    // The added backslash keeps siblings out of the range: with key "\A" the prefix is "\A\",
    // which "\AB" does not start with. The root already ends in one.
    std::wstring prefix = key == L"\\" ? key : key + L'\\';
    auto it = map.lower_bound(prefix);
    while (it != map.end() && it->first.compare(0, prefix.size(), prefix) == 0)
        it = map.erase(it);
}

void Carry(ArchiveMap &map, const std::wstring &from, const std::wstring &to, bool keepSource)
{
    if (from == L"\\" || to == L"\\")
        return; // the root is neither moved nor replaced
    // The new entries are collected first and put in last, so overlapping paths work. When "\A\B"
    // moves to "\A", clearing the destination cannot lose them, and a copy into a folder below the
    // source does not walk over its own results.
    std::vector<std::pair<std::wstring, bool>> moved;
    auto take = [&](ArchiveMap::iterator it) {
        // The part after from is kept: with from "\A" and to "\B", the key "\A\X" becomes "\B\X"
        // and "\A" itself becomes "\B".
        moved.emplace_back(to + it->first.substr(from.size()), it->second);
        // Returns the following iterator in both cases, so the loop below can go on after an
        // erase, which makes the old iterator invalid.
        return keepSource ? std::next(it) : map.erase(it);
    };
    auto self = map.find(from);
    if (self != map.end())
        take(self);
    std::wstring prefix = from + L'\\';
    for (auto it = map.lower_bound(prefix); it != map.end() && it->first.compare(0, prefix.size(), prefix) == 0;)
        it = take(it);
    // Whatever stood at the destination before is replaced.
    EraseTree(map, to);
    for (auto &entry : moved)
        map[entry.first] = entry.second;
}

} // namespace

PathVerdict StoreCheckPath(const wchar_t *devicePath, bool allowWildcards, std::wstring &normal)
{
    if (!devicePath)
        return PathBadName;
    size_t len = 0;
    // The count stops at the limit, so an overlong or unterminated string is not read past it. The
    // longest accepted path has 259 characters, which leaves room for the terminator in 260.
    while (len < DevicePathLimit && devicePath[len])
        ++len;
    if (len == DevicePathLimit)
        return PathTooLong;
    // Absolute device paths only: no drive letters, no "\\host\share", no relative names.
    if (len == 0 || devicePath[0] != L'\\' || (len > 1 && devicePath[1] == L'\\'))
        return PathBadName;
    std::wstring path(devicePath, len);
    // One trailing backslash is dropped, not more. "\a\\" becomes "\a\", whose last component is
    // then found empty and refused.
    if (path.size() > 1 && path.back() == L'\\')
        path.pop_back();
    // Walk the components: none empty, none "." or "..", no characters a name cannot hold.
    size_t start = 1;
    // The test is <= so that a path still ending in a backslash gets one more round, where end
    // equals start. The root, of size 1, skips the loop.
    while (start <= path.size() && path.size() > 1) {
        size_t end = path.find(L'\\', start);
        if (end == std::wstring::npos)
            end = path.size();
        bool last = end == path.size();
        if (end == start)
            return PathBadName;
        bool wildcards = false;
        for (size_t i = start; i < end; ++i) {
            wchar_t c = path[i];
            bool wild = c == L'*' || c == L'?';
            if (c < 32 || c == L':' || c == L'/' || c == L'<' || c == L'>' || c == L'"' || c == L'|' ||
                (wild && !(allowWildcards && last)))
                return PathBadName;
            wildcards = wildcards || wild;
        }
        wchar_t tail = path[end - 1];
        // A pattern such as "*." passes because it names no entry, while a plain name with the
        // same ending is refused.
        if ((tail == L'.' || tail == L' ') && !wildcards) // covers "." and ".." too
            return PathBadName;
        start = end + 1;
    }
    normal = path;
    return PathGood;
}

bool StoreNameMatches(const std::wstring &name, const std::wstring &pattern)
{
    // Without this case "*.*" would ask for a dot in the name and miss an entry such as "README".
    if (pattern == L"*" || pattern == L"*.*")
        return true;
    // Matching without recursion: starAt is the last '*' seen and resume is where the text after
    // its run begins. On a mismatch that run grows by one character and the rest of the pattern is
    // tried again. For "ABCB" and "*B", the first B fits but leaves "CB" over, so the run grows to
    // "ABC" and the last B matches.
    size_t n = 0, p = 0, starAt = std::wstring::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == L'?' || pattern[p] == name[n])) {
            ++n, ++p;
        } else if (p < pattern.size() && pattern[p] == L'*') {
            starAt = p++;
            resume = n;
        } else if (starAt != std::wstring::npos) {
            p = starAt + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // Stars left over match an empty run, so "AB" fits "AB*".
    while (p < pattern.size() && pattern[p] == L'*')
        ++p;
    return p == pattern.size();
}

std::wstring StoreFolderOf(const std::wstring &device)
{
    // The root is its own folder here, so a loop that climbs with this function must stop at "\"
    // itself.
    size_t cut = device.rfind(L'\\');
    return cut == 0 || cut == std::wstring::npos ? std::wstring(L"\\") : device.substr(0, cut);
}

bool StoreIsBelow(const std::wstring &key, const std::wstring &folder)
{
    if (folder == L"\\")
        return key.size() > 1 && key[0] == L'\\';
    // The size test comes first, which makes the index valid and excludes the folder itself. The
    // backslash test keeps "\AB" from counting as below "\A".
    return key.size() > folder.size() && key.compare(0, folder.size(), folder) == 0 && key[folder.size()] == L'\\';
}

bool StoreDecodeUtf8(const char *bytes, size_t length, std::wstring &text)
{
    text.clear();
    text.reserve(length);
    const unsigned char *p = (const unsigned char *)bytes, *end = p + length;
    while (p < end) {
        unsigned c = *p++;
        int more = 0;
        // The smallest value that needs this sequence length. Anything less is an overlong form:
        // C0 80 decodes to 0, below 0x80, and is refused.
        unsigned min = 0;
        if (c < 0x80) {
            more = 0;
        } else if ((c & 0xE0) == 0xC0) {
            c &= 0x1F, more = 1, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            c &= 0x0F, more = 2, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            c &= 0x07, more = 3, min = 0x10000;
        } else {
            return false;
        }
        // Checked before the following bytes are read, so a sequence cut off at the end of the
        // input fails instead of reading beyond it.
        if (end - p < more)
            return false;
        for (int i = 0; i < more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 0x82 and then
            // 0x20AC.
            c = (c << 6) | (p[i] & 0x3F);
        }
        p += more;
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        // With 16-bit characters a code point above 0xFFFF becomes a surrogate pair: 0x1F600 less
        // 0x10000 is 0xF600, which gives D83D and DE00.
        if (sizeof(wchar_t) == 2 && c >= 0x10000) {
            c -= 0x10000;
            text += (wchar_t)(0xD800 + (c >> 10));
            text += (wchar_t)(0xDC00 + (c & 0x3FF));
        } else {
            text += (wchar_t)c;
        }
    }
    return true;
}

std::string StoreEncodeUtf8(const std::wstring &text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned long c = (unsigned long)text[i];
        if (sizeof(wchar_t) == 2 && c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() &&
            (unsigned long)text[i + 1] >= 0xDC00 && (unsigned long)text[i + 1] <= 0xDFFF) {
            // The reverse of the split in StoreDecodeUtf8: D83D and DE00 give 0x1F600 again. The
            // second half is skipped, as it has been used.
            c = 0x10000 + ((c - 0xD800) << 10) + ((unsigned long)text[i + 1] - 0xDC00);
            ++i;
        }
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            c = 0xFFFD; // a lone surrogate has no UTF-8 form
        if (c < 0x80) {
            out += (char)c;
        } else if (c < 0x800) {
            out += (char)(0xC0 | (c >> 6));
            out += (char)(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += (char)(0xE0 | (c >> 12));
            out += (char)(0x80 | ((c >> 6) & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        } else {
            out += (char)(0xF0 | (c >> 18));
            out += (char)(0x80 | ((c >> 12) & 0x3F));
            out += (char)(0x80 | ((c >> 6) & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool StoreParseRomList(const std::string &bytes, RomTable &rom, std::wstring &reason)
{
    // Cleared before any check, so a refused list leaves an empty table, not the entries of an
    // earlier one.
    rom.clear();
    unsigned char b0 = bytes.size() >= 2 ? (unsigned char)bytes[0] : 0, b1 = bytes.size() >= 2 ? (unsigned char)bytes[1] : 0;
    if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)) {
        reason = L"it is UTF-16 text, not UTF-8";
        return false;
    }
    // This also catches UTF-16 without a byte-order mark, where plain Latin letters carry a zero
    // byte.
    if (bytes.find('\0') != std::string::npos) {
        reason = L"it holds NUL bytes (UTF-16 or binary), not UTF-8 text";
        return false;
    }
    size_t skip = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    std::wstring text;
    if (!StoreDecodeUtf8(bytes.data() + skip, bytes.size() - skip, text)) {
        reason = L"it is not valid UTF-8 text";
        return false;
    }
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find(L'\n', pos);
        // A last line without a newline still counts, unlike in StoreArchiveReplay.
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = TrimBlanks(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line[0] == L'#')
            continue;
        // The kind ends at the first blank and the rest is the path, so a path may hold spaces
        // itself.
        size_t blank = 0;
        while (blank < line.size() && !IsBlank(line[blank]))
            ++blank;
        std::wstring kind = line.substr(0, blank), key;
        unsigned long flags = RomFileFlag;
        if (kind == L"module")
            flags |= RomModuleFlag;
        else if (kind != L"file")
            continue;
        // The root cannot be a ROM entry. When a path is listed twice, the later line sets its
        // marks.
        if (ListPath(TrimBlanks(line.substr(blank)), key) && key != L"\\")
            rom[key] = flags;
    }
    return true;
}

unsigned long StoreRomFlagsOf(const RomTable &rom, const std::wstring &upperDevice)
{
    // Uses find, not the index operator, so asking about a path adds nothing to the table. The
    // caller must pass the upper-cased form.
    auto it = rom.find(upperDevice);
    return it == rom.end() ? 0 : it->second;
}

bool StoreRomBelowOf(const RomTable &rom, const std::wstring &upperFolder)
{
    std::wstring prefix = upperFolder == L"\\" ? upperFolder : upperFolder + L'\\';
    // One lookup is enough: keys sharing a prefix stand together, so if there are any, the first
    // key not less than the prefix is one of them.
    auto it = rom.lower_bound(prefix);
    return it != rom.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

bool StoreArchiveApplyRecord(ArchiveMap &map, const std::wstring &line)
{
    // A valid path holds no tab, as StoreCheckPath refuses control characters, so the first tab
    // ends it. Each refusal below comes before the map is touched.
    size_t tab = line.find(L'\t');
    std::wstring key;
    if (tab == std::wstring::npos || !ListPath(line.substr(0, tab), key))
        return false;
    std::wstring rest = line.substr(tab + 1);
    if (rest == L"1" || rest == L"0") {
        if (key == L"\\")
            return false;
        map[key] = rest == L"1";
    } else if (rest == L"=") {
        map.erase(key);
    } else if (rest == L"-") {
        // For the root this empties the whole map.
        EraseTree(map, key);
    } else if (rest.size() > 2 && (rest[0] == L'>' || rest[0] == L'+') && rest[1] == L'\t') {
        std::wstring to;
        if (!ListPath(rest.substr(2), to))
            return false;
        Carry(map, key, to, rest[0] == L'+');
    } else {
        return false;
    }
    return true;
}

void StoreArchiveReplay(ArchiveMap &map, const std::string &text, bool atStart, ArchiveReplay &result)
{
    // The result starts afresh but the map is kept, so text appended later can be replayed onto
    // what was read before, starting at consumed.
    result = ArchiveReplay();
    size_t pos = 0;
    bool first = atStart;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            break; // a record still being written (or cut by a kill): not yet a change
        std::wstring line;
        // Decoded line by line, so malformed bytes spoil their own record and not the rest of the
        // journal.
        bool readable = StoreDecodeUtf8(text.data() + pos, end - pos, line);
        if (readable && !line.empty() && line.back() == L'\r')
            line.pop_back();
        pos = end + 1;
        result.consumed = pos;
        if (first && readable && line.compare(0, 9, L"#archive ") == 0) {
            // A generation that is no plain number well inside its range reads as 0 (the next
            // list written afresh then counts on from 1 without overflowing).
            result.header = true;
            long long generation = 0;
            // The bound is tested before multiplying: a value below 2^56 times ten plus a digit
            // still fits in 64 bits. "12" gives 1, then 12; "12a" turns to -1 and ends the loop.
            for (size_t i = 9; i < line.size() && generation >= 0; ++i)
                generation = line[i] >= L'0' && line[i] <= L'9' && generation < (1ll << 56)
                                 ? generation * 10 + (line[i] - L'0')
                                 : -1;
            result.generation = generation > 0 ? generation : 0;
            first = false;
            continue;
        }
        first = false;
        if (line.empty() || line[0] == L'#')
            continue;
        // Counted before it is applied, so a refused record counts too. The number tells how long
        // the journal is, not how many entries the map holds.
        ++result.records;
        if (readable)
            StoreArchiveApplyRecord(map, line);
    }
}

std::string StoreArchiveRecordBit(const std::wstring &key, bool archive)
{
    // The key must already be upper-cased and normal, as nothing is checked here. "\A" with the
    // bit set gives "\A", a tab, "1" and a newline.
    return StoreEncodeUtf8(key + (archive ? L"\t1\n" : L"\t0\n"));
}

std::string StoreArchiveRecordUsual(const std::wstring &key)
{
    return StoreEncodeUtf8(key + L"\t=\n");
}

std::string StoreArchiveRecordForget(const std::wstring &key)
{
    return StoreEncodeUtf8(key + L"\t-\n");
}

std::string StoreArchiveRecordCarry(const std::wstring &from, const std::wstring &to, bool keepSource)
{
    return StoreEncodeUtf8(from + (keepSource ? L"\t+\t" : L"\t>\t") + to + L"\n");
}

std::string StoreArchiveSnapshot(const ArchiveMap &map, long long generation)
{
    // Replayed from its start onto an empty map, this text gives the same bits and generation
    // again. The order of lines does not matter, since a key occurs once.
    std::string text = "#archive " + std::to_string(generation) + "\n";
    for (auto &entry : map)
        text += StoreArchiveRecordBit(entry.first, entry.second);
    return text;
}

bool StoreArchiveBelowOf(const ArchiveMap &map, const std::wstring &upperFolder)
{
    // The same single lookup as in StoreRomBelowOf. A stored bit counts whether it is set or
    // clear.
    std::wstring prefix = upperFolder == L"\\" ? upperFolder : upperFolder + L'\\';
    auto it = map.lower_bound(prefix);
    return it != map.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}
