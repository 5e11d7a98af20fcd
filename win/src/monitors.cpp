/*
 * Reads the monitor layout in screen coordinates and uses it to check a saved or wanted window
 * position. EnumDisplayMonitors calls AddMonitorArea once per monitor, which fills the vector that
 * ReachablePosition hands to RescueWindowPosition.
 */
#include "tandrel/win/monitors.h"

#include "tandrel/win/application.h"
#include "tandrel/win/form.h"

namespace tandrel::win {

namespace {

BOOL CALLBACK AddMonitorArea(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    // push_back can throw, and an exception must not pass through the system's callback.
    return Guarded(
        [&] {
            MONITORINFO mi{};
            mi.cbSize = sizeof(mi);
            // A monitor that cannot be read is left out, and the enumeration goes on.
            if (::GetMonitorInfoW(monitor, &mi)) {
                const RECT& b = mi.rcMonitor;
                const RECT& w = mi.rcWork;
                reinterpret_cast<std::vector<MonitorArea>*>(data)->push_back(
                    {{b.left, b.top, b.right, b.bottom}, {w.left, w.top, w.right, w.bottom}});
            }
            return TRUE;
        },
        FALSE);
}

} // namespace

RECT VirtualScreenRect() {
    // The origin is negative when a monitor lies left of or above the primary one: x = -1920 and a
    // width of 3840 give a right edge of 1920.
    const int x = ::GetSystemMetrics(SM_XVIRTUALSCREEN), y = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    return {x, y, x + ::GetSystemMetrics(SM_CXVIRTUALSCREEN),
            y + ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

std::vector<MonitorArea> MonitorAreas() {
    std::vector<MonitorArea> areas;
    ::EnumDisplayMonitors(nullptr, nullptr, &AddMonitorArea, reinterpret_cast<LPARAM>(&areas));
    return areas;
}

std::optional<POINT> ReachablePosition(const TForm& form, POINT pos) {
    // The caption strip is what lies above the client area, frame included.
    POINT client{0, 0};
    ::ClientToScreen(form.Handle(), &client);
    // Measured where the window stands now, not at pos: a client top of 131 and a window top of
    // 100 give 31.
    const int captionHeight = client.y - form.Top();
    const auto place = RescueWindowPosition(MakeRect({pos.x, pos.y}, form.Width(), form.Height()),
                                            captionHeight, MonitorAreas());
    if (!place)
        return std::nullopt;
    return POINT{place->x, place->y};
}

} // namespace tandrel::win
