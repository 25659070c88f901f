// The object store's rules apart from the host: which device paths are well formed, which entries
// are held in ROM, and how the ROM list and the archive list read. Nothing here includes a
// platform header, so the same code builds natively for the fuzzers.
#pragma once

#include <map>
#include <string>

// The handheld's ROM marks (FILE_ATTRIBUTE_INROM, FILE_ATTRIBUTE_ROMMODULE).
const unsigned long RomFileFlag = 0x40;
const unsigned long RomModuleFlag = 0x2000;

// The longest device path in characters, its terminator included (MAX_PATH).
const size_t DevicePathLimit = 260;

// Device paths compare ignoring case: the form they are kept in. The host side defines it with
// the platform's case mapping; the fuzzers with their own.
std::wstring StoreUpper(const std::wstring &s);

enum PathVerdict { PathGood, PathBadName, PathTooLong };

// Checks a device path and gives its normal form (no trailing '\' except the root "\"). Refused:
// anything but an absolute device path, empty components, "." and "..", characters a name cannot
// hold, and names that end in a blank or a dot (the handheld keeps no such names; the desktop
// below would fold them onto another entry). With allowWildcards the last component may hold '*'
// and '?' (and then end as it likes: the pattern names no entry itself).
PathVerdict StoreCheckPath(const wchar_t *path, bool allowWildcards, std::wstring &normal);

// Whether an entry's name (its long name: the handheld has no other) matches the last component
// of a search pattern, both upper-cased: '*' any run of characters, '?' one; "*" and "*.*" match
// every name.
bool StoreNameMatches(const std::wstring &upperName, const std::wstring &upperPattern);

// The folder part of a normal device path ("\a\b" -> "\a", "\a" -> "\").
std::wstring StoreFolderOf(const std::wstring &device);

// True when key lies strictly below folder (both in the kept form; the root "\" holds everything).
bool StoreIsBelow(const std::wstring &key, const std::wstring &folder);

// Strict UTF-8 to the program's wide characters; false on any malformed or overlong sequence.
bool StoreDecodeUtf8(const char *bytes, size_t length, std::wstring &text);
std::string StoreEncodeUtf8(const std::wstring &text);

// --- The ROM list ------------------------------------------------------------------------------

typedef std::map<std::wstring, unsigned long> RomTable; // upper-cased device path -> ROM marks

// Reads the bytes of "rom.txt": UTF-8 (a byte-order mark allowed), one entry a line, "module" or
// "file", blanks or tabs, the device path; trailing blanks are dropped; lines starting with '#',
// blank lines and lines that name no kind or no valid path are skipped. Answers false, with the
// reason, when the bytes are not UTF-8 text at all (UTF-16, NUL bytes, malformed sequences):
// such a list cannot be trusted to name what is in ROM.
bool StoreParseRomList(const std::string &bytes, RomTable &rom, std::wstring &reason);

// The ROM marks of an upper-cased device path (0 when it is not in ROM).
unsigned long StoreRomFlagsOf(const RomTable &rom, const std::wstring &upperDevice);
// True when a ROM entry lies below this upper-cased folder.
bool StoreRomBelowOf(const RomTable &rom, const std::wstring &upperFolder);

// --- The archive list --------------------------------------------------------------------------
//
// "archive.txt" is a journal: a header line "#archive <generation>", then one record a line,
// each path upper-cased and in normal form:
//   PATH\t1   PATH\t0      the entry's archive bit differs from what the desktop reports
//   PATH\t=               the entry's bit is what the desktop reports again
//   PATH\t-               the entry and everything below it are forgotten
//   FROM\t>\tTO           moved: the bits at and below FROM go to TO (what stood at TO is replaced)
//   FROM\t+\tTO           copied: as moved, the source keeping its bits
// A change appends one record; now and then the whole list is written afresh as "PATH\t0|1"
// lines under a new generation. Only complete lines (ended by '\n') count.

typedef std::map<std::wstring, bool> ArchiveMap; // upper-cased device path -> archive bit

struct ArchiveReplay {
    size_t consumed = 0;      // bytes of complete lines read
    size_t records = 0;       // records read (valid or not)
    long long generation = 0; // from the header; 0 for a list without one or with a damaged one
    bool header = false;
};

// Applies the complete lines of text (starting at a line start) to the map. At offset 0 a header
// line sets the generation. Malformed lines are skipped.
void StoreArchiveReplay(ArchiveMap &map, const std::string &text, bool atStart, ArchiveReplay &result);

// One record applied to the map (a line without its '\n'); false when it is malformed.
bool StoreArchiveApplyRecord(ArchiveMap &map, const std::wstring &line);

// The records of the changes, ready to append (UTF-8 with its '\n').
std::string StoreArchiveRecordBit(const std::wstring &key, bool archive);
std::string StoreArchiveRecordUsual(const std::wstring &key);
std::string StoreArchiveRecordForget(const std::wstring &key);
std::string StoreArchiveRecordCarry(const std::wstring &from, const std::wstring &to, bool keepSource);
// The whole list written afresh under a generation.
std::string StoreArchiveSnapshot(const ArchiveMap &map, long long generation);

// True when an entry at or below the upper-cased folder has a bit of its own.
bool StoreArchiveBelowOf(const ArchiveMap &map, const std::wstring &upperFolder);
