/*
 * Builds and tests rectangles that include their left and top edges but not the right and bottom
 * ones, computing in long long and clamping to int.
 */
#include "tandrel/geometry.h"

#include <algorithm>
#include <climits>

namespace tandrel {

namespace {

int Saturate(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

int Extent(int low, int high) {
    // Reversed edges give 0, and a span from INT_MIN to INT_MAX gives INT_MAX.
    return high > low ? Saturate(static_cast<long long>(high) - low) : 0;
}

} // namespace

bool Rect::Contains(Point p) const {
    return Left <= p.x && p.x < Right && Top <= p.y && p.y < Bottom;
}

int Rect::Width() const {
    return Extent(Left, Right);
}

int Rect::Height() const {
    return Extent(Top, Bottom);
}

bool Intersects(const Rect& a, const Rect& b) {
    // Without this, an empty rectangle lying inside another would pass the comparisons below.
    if (a.Empty() || b.Empty())
        return false;
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

Rect MakeRect(Point topLeft, int width, int height) {
    return {topLeft.x, topLeft.y, Saturate(static_cast<long long>(topLeft.x) + std::max(width, 0)),
            Saturate(static_cast<long long>(topLeft.y) + std::max(height, 0))};
}

} // namespace tandrel
