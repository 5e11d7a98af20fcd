// Which top-left of a window is worth storing: the place it comes back to,
// never where it sits minimised (-32000, -32000 on Windows, the screen's
// bottom edge under Wine) or maximised.
#pragma once

#include "tandrel/geometry.h"

namespace tandrel {

enum class WindowShow { Normal, Minimized, Maximized };

// The restored rectangle's top-left is in workspace coordinates: (0, 0) is
// the top-left of the work area of the window's monitor, which differs from
// the monitor's when a taskbar sits at its top or left.
Point WorkspaceToScreen(Point workspace, const Rect& monitor, const Rect& work);

// Normal: where the window is now. Minimised or maximised: its restored
// top-left, converted to screen coordinates.
Point StoredWindowPosition(WindowShow show, Point windowTopLeft, Point restoredWorkspace,
                           const Rect& monitor, const Rect& work);

} // namespace tandrel
