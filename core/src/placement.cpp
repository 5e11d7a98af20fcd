/*
 * Turns workspace coordinates, which count from the work area's corner, into screen coordinates,
 * and picks the window position to store.
 */
#include "tandrel/placement.h"

#include <cstdint>

namespace tandrel {

namespace {

int SaturatedAdd(int a, std::int64_t b) {
    const std::int64_t v = a + b;
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int>(v);
}

} // namespace

Point WorkspaceToScreen(Point workspace, const Rect& monitor, const Rect& work) {
    // With a bar 40 pixels high along the top, dy is 40 and workspace y 100 becomes screen y 140.
    const std::int64_t dx = std::int64_t{work.Left} - monitor.Left;
    const std::int64_t dy = std::int64_t{work.Top} - monitor.Top;
    return {SaturatedAdd(workspace.x, dx), SaturatedAdd(workspace.y, dy)};
}

Point StoredWindowPosition(WindowShow show, Point windowTopLeft, Point restoredWorkspace,
                           const Rect& monitor, const Rect& work) {
    if (show == WindowShow::Normal)
        return windowTopLeft;
    return WorkspaceToScreen(restoredWorkspace, monitor, work);
}

} // namespace tandrel
