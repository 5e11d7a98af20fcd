// The search for three vertically stacked edit fields around a drop point.
#pragma once

#include "tandrel/geometry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tandrel {

using WindowHandle = std::uintptr_t;

struct TargetEdits {
    WindowHandle R = 0, G = 0, B = 0;
    bool Found() const { return R != 0 && G != 0 && B != 0; }
};

// Exactly "Edit" or "TEditControl", case-sensitive. The name ends at its
// first NUL, so the whole zero-filled class-name buffer may be passed.
bool IsEditClassName(std::string_view name);

// Probes at x = drop.x only, in this order: the drop point; one gap above;
// then two gaps above (bottom field) or one gap below (middle field) when the
// window one gap above is an edit, else one and two gaps below (top field).
// All three handles are set, or none. A probe that hits no window (handle 0)
// is not an edit, and classOf is not asked about it.
TargetEdits FindTargetEdits(Point drop, int gap, const std::function<WindowHandle(Point)>& windowAt,
                            const std::function<std::string(WindowHandle)>& classOf);

} // namespace tandrel
