// The link between the desktop's device services and the emulated device: which device folder
// is the partner, and whether it is connected.
//
// A device folder holds store\ (the object store), rom.txt, device.ini and prefix\. It counts as
// connected while it has its store and a file named "connected" beside it. The folder is named by
// the desktop registry value HKLM\Software\Tarnwick\Device Services "Device" (written when the
// services are installed), else by the environment variable TARNWICK_DEVICE, else it is the
// default device under the user's data folder.
#pragma once

#include <windows.h>

BOOL FindDeviceFolder(wchar_t *folder, size_t cch);
BOOL IsDeviceConnected(const wchar_t *folder);
