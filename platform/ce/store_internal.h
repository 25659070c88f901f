// Shared by the object store's own sources.
#pragma once

#define CE_HOST_SIDE
#include "ce_store.h"
#include "store_rules.h"

#include <string>

// Validates a device path and maps it to "\\?\<image><path>". With allowWildcards the last
// component may hold '*' and '?'. Sets the last error and answers false when it cannot.
bool StoreMap(LPCWSTR devicePath, std::wstring &host, bool allowWildcards = false);

// The device path in a normal form (no trailing '\' except the root), or false as StoreMap.
bool StoreNormalise(LPCWSTR devicePath, std::wstring &device, bool allowWildcards = false);

// Checks that a normal device path reaches the host entry its long names say, through no link:
// the deepest part of it that exists must be that very entry of the image. A short name, a link
// or a reparse point on the way fails: ERROR_PATH_NOT_FOUND for a folder on the way, for the
// entry itself ERROR_FILE_NOT_FOUND, or ERROR_ACCESS_DENIED when the call would create it
// (the host would put the new entry onto another one).
bool StoreConfine(const std::wstring &device, bool creating);
// True when an open host handle (of any access) is the image's entry of this normal device path:
// links followed on the way would have given another name.
bool StoreHandleIsEntry(HANDLE h, const std::wstring &device);

// True when the path is "\Storage Card" itself (the mount point of the card).
bool StoreIsCardRoot(const std::wstring &device);
// True when the path lies on the storage card ("\Storage Card" or below).
bool StoreIsOnCard(const std::wstring &device);
// True when a ROM entry lies below this folder.
bool StoreRomBelow(const std::wstring &device);

// A capacity the device configures in "device.ini" (section "Store" or "Card", key "Capacity"),
// or 0 when it configures none or a value that is no capacity (reported once at load).
ULONGLONG StoreCapacity(LPCWSTR section);

// Host attributes as the handheld reports them for this device path.
DWORD StoreDeviceAttributes(const std::wstring &device, DWORD hostAttributes);

// Writes a line about the device to the debug output and to the standard error (the launcher
// shows it).
void StoreReport(const std::wstring &text);

// The archive bit the handheld keeps (see archive.cpp). The changes answer false with the last
// error set when the list cannot be written.
void StoreArchiveLoad(const std::wstring &deviceFolder);
void StoreArchiveRefresh();
DWORD StoreArchiveApply(const std::wstring &device, DWORD attributes);
bool StoreArchiveBelow(const std::wstring &folder);
bool StoreArchiveSet(const std::wstring &device, bool folder, bool archive);
bool StoreArchiveForget(const std::wstring &device);
bool StoreArchiveCarry(const std::wstring &from, const std::wstring &to, bool keepSource);

// The bytes of a host file, at most limit of them; false with the last error set when it cannot
// be read (ERROR_FILE_TOO_LARGE beyond the limit).
bool StoreReadFile(const std::wstring &hostPath, std::string &bytes, size_t limit);
