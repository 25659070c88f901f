// What the benchmarks that start Tarnwick in their own process share: the message pump and the
// look-up of an item of its tree by caption.
#pragma once

#include "bench_folders.h"

#include <commctrl.h>

// Dispatches what is queued for this thread, and returns when the queue is empty.
void Pump();
// The child of `parent` in the program's tree whose caption is `caption`, or null.
HTREEITEM ChildNamed(HTREEITEM parent, const wchar_t *caption);
