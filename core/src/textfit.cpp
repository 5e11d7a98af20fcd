#include "tandrel/textfit.h"

#include <algorithm>

namespace tandrel {

int FittedWidth(const Rect& control, int needed, std::span<const Rect> siblings, int clientWidth) {
    const int designed = control.Width();
    if (needed <= designed)
        return designed;
    int limit = std::max(clientWidth, control.Right);
    for (const Rect& s : siblings) {
        if (s.Empty() || s == control)
            continue;
        const bool sharesRows = s.Top < control.Bottom && control.Top < s.Bottom;
        // Only what starts at or right of our own right edge blocks growth;
        // an overlap the designer made is not ours to resolve.
        if (sharesRows && s.Left >= control.Right)
            limit = std::min(limit, s.Left);
    }
    return std::max(designed, std::min(needed, limit - control.Left));
}

} // namespace tandrel
