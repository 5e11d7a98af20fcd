#include "tandrel/targets.h"

#include <algorithm>
#include <climits>

namespace tandrel {

bool IsEditClassName(std::string_view name) {
    name = name.substr(0, name.find('\0'));
    return name == "Edit" || name == "TEditControl";
}

TargetEdits FindTargetEdits(Point drop, int gap, const std::function<WindowHandle(Point)>& windowAt,
                            const std::function<std::string(WindowHandle)>& classOf) {
    // The probe rows, kept within the int range for any stored gap.
    const auto row = [&](int steps) {
        const long long y = static_cast<long long>(drop.y) + static_cast<long long>(steps) * gap;
        return Point{drop.x, static_cast<int>(std::clamp<long long>(y, INT_MIN, INT_MAX))};
    };
    const auto editAt = [&](int steps, WindowHandle& h) {
        h = windowAt(row(steps));
        return h != 0 && IsEditClassName(classOf(h));
    };

    WindowHandle h0 = 0, h1 = 0, h2 = 0, h3 = 0, h4 = 0;
    if (!editAt(0, h0))
        return {};
    if (editAt(-1, h1)) {
        if (editAt(-2, h2))
            return {h2, h1, h0};
        if (editAt(1, h3))
            return {h1, h0, h3};
        return {};
    }
    if (editAt(1, h3) && editAt(2, h4))
        return {h0, h3, h4};
    return {};
}

} // namespace tandrel
