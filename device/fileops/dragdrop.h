// Dragging tree items onto other items: the drag picture, auto-scroll, drop highlight and the
// drop menu.
#pragma once

#include "ce.h"

struct DragStateRecord {
    bool Active;            // a drag is in progress
    HTREEITEM SourceItem;   // the dragged item, none when dragging is off
    HIMAGELIST DragImages;  // the source item's drag picture, released when the drag ends
};

extern DragStateRecord DragState;

// TVN_BEGINDRAGW of the main tree; answers whether a drag started (the notification then goes on
// to DefWindowProcW; otherwise the main window answers 0).
bool BeginTreeDrag(const NMTREEVIEWW *notification);
// WM_MOUSEMOVE of the main window while a drag is active; x and y in its client coordinates.
void DragMouseMove(int x, int y);
// WM_LBUTTONUP of the main window while a drag is active.
void DropDraggedItem();
// Timer 2003 (IDT_DRAG_SCROLL) of the main window.
void DragScrollTick();
// WM_CAPTURECHANGED of the main window: a drag that loses the capture before the stylus comes up
// ends as if nothing had been dragged (no drop menu); the clipboard keeps the dragged item.
void CancelTreeDrag();
