// The display monitors as the core's value rectangles.
#pragma once

#include <windows.h>

#include "tandrel/monitor.h"

#include <optional>
#include <vector>

namespace tandrel::win {

class TForm;

// The virtual screen: all monitors, from its (possibly negative) origin.
[[nodiscard]] RECT VirtualScreenRect();

// Bounds and work area of every monitor, in enumeration order.
[[nodiscard]] std::vector<MonitorArea> MonitorAreas();

// Where the form should go instead of `pos` when no monitor would show any
// part of its caption there (a monitor since removed, a hand-edited file);
// nothing when `pos` is reachable as it is.
[[nodiscard]] std::optional<POINT> ReachablePosition(const TForm& form, POINT pos);

} // namespace tandrel::win
