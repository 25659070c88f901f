// The handheld as the device program sees it. Device code includes this header and nothing
// else of the platform: a build for a real handheld would include the platform's own headers
// here instead, and no line of the device code would change.
#pragma once

#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif

#include <windows.h>
#include <windowsx.h>
#include <commctrl.h>
#include <shellapi.h>
#include <strsafe.h>

#include "ce_store.h"
#include "ce_shell.h"
