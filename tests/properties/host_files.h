// Files written on the host side of the object store.
#pragma once

#include <windows.h>

#include <string>

// Writes `name` into the device folder through its host path, even where the device path would
// be longer than the store accepts.
bool WriteHostFile(const std::wstring &deviceFolder, const std::wstring &name, const std::string &content);
// Makes the folder `name` inside the device folder through its host path.
bool MakeHostFolder(const std::wstring &deviceFolder, const std::wstring &name);
// Removes an empty folder, even one the store keeps (the card's).
bool RemoveHostFolder(const std::wstring &deviceFolder);
// Gives the entry a last-write time.
bool SetHostWriteTime(const std::wstring &devicePath, const SYSTEMTIME &when);
