#include "tandrel/drag.h"

namespace tandrel {

DragStep NextDragStep(bool dragging, DragInput input, bool valuesComplete) {
    DragStep s;
    s.dragging = dragging;
    switch (input) {
    case DragInput::Press:
        if (!dragging && valuesComplete) {
            s.dragging = true;
            s.showDragCursor = true;
        }
        break;
    case DragInput::Release:
        if (dragging) {
            s.dragging = false;
            s.restoreCursor = true;
            s.drop = true;
        }
        break;
    case DragInput::Escape:
    case DragInput::CaptureLost:
        // Without the capture the release goes to another window: the
        // gesture is over, and nothing is sent.
        if (dragging) {
            s.dragging = false;
            s.restoreCursor = true;
        }
        break;
    }
    return s;
}

} // namespace tandrel
