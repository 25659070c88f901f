// Dragging tree items onto other items.
//
// Reached from the main window; while dragging is not built no drag starts, so the main window
// answers the notification as it does with the "Drag && Drop" option off.
#include "fileops/dragdrop.h"

DragStateRecord DragState = {false, nullptr, nullptr};

bool BeginTreeDrag(const NMTREEVIEWW *)
{
    DragState.SourceItem = nullptr;
    return false;
}

void DragMouseMove(int, int)
{
}

void DropDraggedItem()
{
    DragState.Active = false;
}

void DragScrollTick()
{
}
