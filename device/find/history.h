// The find history: the first Look in folders and Named patterns, kept in the registry keys
// FindL and FindF below the options key.
#pragma once

#include "ce.h"

// Puts an empty entry and then the stored entries at the top of the two lists (the entry stored
// as "FindString1" ends above "FindString0"). Creates the keys when they are missing.
void LoadFindHistory(HWND lookIn, HWND named);
// Stores the first entries of the two lists; 1 when both keys were written, 0 when one could
// not be opened.
int SaveFindHistory(HWND lookIn, HWND named);
