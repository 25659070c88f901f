// The tap-and-hold context menu of the tree: opened 500 ms after the tree reports a tap and
// hold, unless a tap, a drag or the stylus coming up cancels it first.
#pragma once

#include "ce.h"

const UINT_PTR IDT_DRAG_SCROLL = 2003;
const UINT_PTR IDT_CONTEXT_MENU = 2004;
const UINT ContextMenuDelayMs = 500;

// A tap and hold was reported and its menu has not opened or been cancelled yet.
extern bool ContextMenuPending;

// GN_CONTEXTMENU: (re)starts the delay.
void BeginContextMenuDelay();
// A tap or the start of a drag: the pending menu will not open.
void CancelContextMenu();
// WM_LBUTTONUP of the main window: cancels a pending menu and gives up the capture.
void CancelContextMenuOnRelease();
// Timer 2004: opens the menu at the stylus when it is still pending.
void ContextMenuTimer();
// The menu the timer shows, for the current clipboard (the caller destroys it); none on failure.
HMENU BuildContextMenu();
