// The object store and the screen of the emulated handheld.
//
// The device's file system is one host folder (the image); device paths ("\My Documents\a.txt")
// are mapped onto it and back, and nothing outside it can be reached. Entries listed in the
// device's ROM list are read-only as ROM is. The handheld's own attribute bits are declared here
// from their documented values.
#pragma once

#include <windows.h>

#define FILE_ATTRIBUTE_INROM      0x00000040
#define FILE_ATTRIBUTE_ROMMODULE  0x00002000

// --- The layer's own set-up (not a handheld function) ------------------------------------------

// Chooses the device: a host folder holding "store" (the image), "rom.txt" (the ROM list) and
// "device.ini" (capacities). Without a call, the folder named by the environment variable
// CE_DEVICE_DIR is used on first need. Answers FALSE when the folder has no "store"
// (ERROR_PATH_NOT_FOUND) or when its ROM list is there but cannot be read (ERROR_FILE_CORRUPT):
// such a device stops, every file function then fails, and a program whose first use of the store
// loads it from CE_DEVICE_DIR writes why to its standard error and ends with
// CE_STORE_STOPPED_EXIT_CODE. Capacities in "device.ini" that are no whole number of bytes are
// reported once (debug output and standard error) and ignored.
BOOL CeStoreSetDevice(LPCWSTR hostFolder);

#define CE_STORE_STOPPED_EXIT_CODE 3

// Why the device cannot be used ("" when it can).
LPCWSTR CeStoreDeviceError(void);

// The device folder and image root in use ("" when none is set).
LPCWSTR CeStoreDeviceFolder(void);
LPCWSTR CeStoreImageRoot(void);

// Maps a device path to its host path ("\\?\" form) and back. FALSE with the thread's last
// error set (ERROR_INVALID_NAME, ERROR_FILENAME_EXCED_RANGE, ERROR_INSUFFICIENT_BUFFER,
// ERROR_PATH_NOT_FOUND when no device is set) when the path cannot be mapped.
BOOL CeStoreHostPath(LPCWSTR devicePath, LPWSTR host, size_t cchHost);
BOOL CeStoreDevicePath(LPCWSTR hostPath, LPWSTR device, size_t cchDevice);

// ROM membership of a device path: 0 not in ROM, FILE_ATTRIBUTE_INROM for a ROM file,
// FILE_ATTRIBUTE_INROM | FILE_ATTRIBUTE_ROMMODULE for a module.
DWORD CeStoreRomFlags(LPCWSTR devicePath);

// --- The handheld's file functions -------------------------------------------------------------

HANDLE CeFindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
BOOL   CeFindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data);
BOOL   CeFindClose(HANDLE find);
DWORD  CeGetFileAttributesW(LPCWSTR path);
BOOL   CeSetFileAttributesW(LPCWSTR path, DWORD attributes);
BOOL   CeCopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists);
BOOL   CeMoveFileW(LPCWSTR from, LPCWSTR to);
BOOL   CeDeleteFileW(LPCWSTR path);
BOOL   CeCreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security);
BOOL   CeRemoveDirectoryW(LPCWSTR path);
BOOL   CeGetDiskFreeSpaceExW(LPCWSTR path, PULARGE_INTEGER freeToCaller, PULARGE_INTEGER total,
                             PULARGE_INTEGER totalFree);
HANDLE CeCreateFileW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                     DWORD disposition, DWORD flags, HANDLE templateFile);

// The device path of a module of this process when it lies in the image (a program started from
// the device), else its host path.
DWORD CeGetModuleFileNameW(HMODULE module, LPWSTR name, DWORD cchName);

// The device's screen: a 240 x 320 display with the navigation bar above the work area and the
// menu bar below it.
BOOL CeSystemParametersInfoW(UINT action, UINT param, PVOID value, UINT winIni);

// Top-level windows as the handheld makes them: without WS_CAPTION a window has no caption (the
// desktop would force one on an overlapped window); the navigation bar shows its title instead.
HWND CeCreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                       int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);

// The handheld's activation: a window handle with its lowest bit set brings the window to the
// front together with the windows it owns (its last active pop-up takes the focus).
BOOL CeSetForegroundWindow(HWND window);

// Debug output: the handheld drops it when no debugger listens, and so does this one (the desktop
// below would spend tens of microseconds on each line).
void CeOutputDebugStringW(LPCWSTR text);

#define CE_SCREEN_WIDTH   240
#define CE_SCREEN_HEIGHT  320
#define CE_NAVBAR_HEIGHT  26
#define CE_MENUBAR_HEIGHT 26

// Device code calls these by their platform names. Code on the host side of the layer (the
// layer itself, its tools and its tests) defines CE_HOST_SIDE and sees the desktop functions.
#ifndef CE_HOST_SIDE
#undef FindFirstFile
#undef FindNextFile
#undef GetFileAttributes
#undef SetFileAttributes
#undef CopyFile
#undef MoveFile
#undef DeleteFile
#undef CreateDirectory
#undef RemoveDirectory
#undef GetDiskFreeSpaceEx
#undef CreateFile
#undef SystemParametersInfo
#undef GetModuleFileName
#undef CreateWindowEx
#undef OutputDebugString
#define FindFirstFileW        CeFindFirstFileW
#define FindNextFileW         CeFindNextFileW
#define FindClose             CeFindClose
#define GetFileAttributesW    CeGetFileAttributesW
#define SetFileAttributesW    CeSetFileAttributesW
#define CopyFileW             CeCopyFileW
#define MoveFileW             CeMoveFileW
#define DeleteFileW           CeDeleteFileW
#define CreateDirectoryW      CeCreateDirectoryW
#define RemoveDirectoryW      CeRemoveDirectoryW
#define GetDiskFreeSpaceExW   CeGetDiskFreeSpaceExW
#define CreateFileW           CeCreateFileW
#define SystemParametersInfoW CeSystemParametersInfoW
#define GetModuleFileNameW    CeGetModuleFileNameW
#define CreateWindowExW       CeCreateWindowExW
#define SetForegroundWindow   CeSetForegroundWindow
#define OutputDebugStringW    CeOutputDebugStringW
#define FindFirstFile         CeFindFirstFileW
#define FindNextFile          CeFindNextFileW
#define GetFileAttributes     CeGetFileAttributesW
#define SetFileAttributes     CeSetFileAttributesW
#define CopyFile              CeCopyFileW
#define MoveFile              CeMoveFileW
#define DeleteFile            CeDeleteFileW
#define CreateDirectory       CeCreateDirectoryW
#define RemoveDirectory       CeRemoveDirectoryW
#define GetDiskFreeSpaceEx    CeGetDiskFreeSpaceExW
#define CreateFile            CeCreateFileW
#define SystemParametersInfo  CeSystemParametersInfoW
#define GetModuleFileName     CeGetModuleFileNameW
#define CreateWindowEx        CeCreateWindowExW
#define OutputDebugString     CeOutputDebugStringW
#endif
