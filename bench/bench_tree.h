// What the benchmarks that start Tarnwick in their own process share: the message pump and the
// captions of its tree's items.
#pragma once

#include "bench_folders.h"

#include <commctrl.h>

// Dispatches what is queued for this thread, and returns when the queue is empty.
void Pump();
// The caption of an item of the program's tree ("" when it has none).
std::wstring Caption(HTREEITEM item);
// The child of `parent` in the program's tree whose caption is `caption`, or null.
HTREEITEM ChildNamed(HTREEITEM parent, const wchar_t *caption);
