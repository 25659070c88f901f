// Shared by the object store's own sources.
#pragma once

#define CE_HOST_SIDE
#include "ce_store.h"

#include <string>
#include <vector>

// Validates a device path and maps it to "\\?\<image><path>". With allowWildcards the last
// component may hold '*' and '?'. Sets the last error and answers false when it cannot.
bool StoreMap(LPCWSTR devicePath, std::wstring &host, bool allowWildcards = false);

// The device path in a normal form (no trailing '\' except the root), or false as StoreMap.
bool StoreNormalise(LPCWSTR devicePath, std::wstring &device, bool allowWildcards = false);

// True when the path is "\Storage Card" itself (the mount point of the card).
bool StoreIsCardRoot(const std::wstring &device);
// True when the path lies on the storage card ("\Storage Card" or below).
bool StoreIsOnCard(const std::wstring &device);
// True when a ROM entry lies at or below this folder.
bool StoreRomBelow(const std::wstring &device);

// A capacity the device configures in "device.ini" (section, "Capacity"), or 0.
ULONGLONG StoreCapacity(LPCWSTR section);

// Host attributes as the handheld reports them for this device path.
DWORD StoreDeviceAttributes(const std::wstring &device, DWORD hostAttributes);

// The archive bit the handheld keeps (see archive.cpp).
void StoreArchiveLoad(const std::wstring &deviceFolder);
DWORD StoreArchiveApply(const std::wstring &device, DWORD attributes);
void StoreArchiveSet(const std::wstring &device, bool folder, bool archive);
void StoreArchiveForget(const std::wstring &device);
void StoreArchiveCarry(const std::wstring &from, const std::wstring &to, bool keepSource);

// The lines of a UTF-8 text file of the host (line ends removed); false when it cannot be read.
bool StoreReadLines(const std::wstring &hostPath, std::vector<std::wstring> &lines);

// Device paths compare ignoring case: the form they are kept in.
std::wstring StoreUpper(const std::wstring &s);
