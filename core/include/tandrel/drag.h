// The drag gesture from the main window's value label and swatch: a left
// press starts it when all three values are there, the release drops them,
// Escape or a lost pointer capture end it without a drop.
#pragma once

namespace tandrel {

enum class DragInput { Press, Release, Escape, CaptureLost };

struct DragStep {
    bool dragging = false;
    bool showDragCursor = false; // the drag cursor goes up
    bool restoreCursor = false;  // the default cursor comes back
    bool drop = false;           // send the values to the fields under the pointer
    friend bool operator==(const DragStep&, const DragStep&) = default;
};

DragStep NextDragStep(bool dragging, DragInput input, bool valuesComplete);

} // namespace tandrel
