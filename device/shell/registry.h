// Registry access of the options and the find history (all texts wide).
#pragma once

#include "ce.h"

// Opens root\subKey (root none: HKEY_CURRENT_USER) with full access, creating it when missing;
// answers the open key or none.
HKEY OpenOrCreateKey(HKEY root, const wchar_t *subKey);
// Copies the string value into output (at least 260 characters); 1 when read, 0 otherwise
// with output untouched.
int ReadStringValue(HKEY key, const wchar_t *valueName, wchar_t *output);
// Stores text as REG_SZ, terminator included; 1 on success.
int WriteStringValue(HKEY key, const wchar_t *valueName, const wchar_t *text);
// 1 when the key was closed.
int CloseKey(HKEY key);
// Deletes HKEY_CURRENT_USER\subKey; the outcome is not reported.
void DeleteUserKey(const wchar_t *subKey);
