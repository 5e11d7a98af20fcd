/*
 * Geometry over rectangles in screen pixels: which monitor a point belongs to, where a stray point
 * or window has to move, and what the magnifier measures, samples and marks. The functions keep no
 * state; callers pass in the monitor lists. Points are settled by containment first, then by a
 * given handle, then by clamping. Windows and rectangle lists are settled by smallest squared
 * distance. Right and bottom edges are exclusive throughout.
 */
#include "tandrel/monitor.h"

#include "tandrel/dpi.h"

#include <algorithm>
#include <limits>

namespace tandrel {

namespace {

// Pixel gap between the spans [lo1, hi1) and [lo2, hi2); 0 when they overlap.
double AxisGap(long long lo1, long long hi1, long long lo2, long long hi2) {
    // Counts from the last pixel of one span to the first of the other, so touching spans are 1
    // apart, not 0: [0, 10) and [10, 20) give 10 - 10 + 1. Only a real overlap scores 0.
    if (hi1 <= lo2)
        return static_cast<double>(lo2 - hi1 + 1);
    if (hi2 <= lo1)
        return static_cast<double>(lo1 - hi2 + 1);
    return 0.0;
}

// Left squared, since callers only compare distances. In double, the square of a gap spanning the
// whole int range cannot overflow.
double Distance2(const Rect& a, const Rect& b) {
    const double dx = AxisGap(a.Left, a.Right, b.Left, b.Right);
    const double dy = AxisGap(a.Top, a.Bottom, b.Top, b.Bottom);
    return dx * dx + dy * dy;
}

// The rectangle of one pixel at p; for a point at INT_MAX it saturates to an
// empty one, so the distance is taken on the raw spans.
double Distance2(const Rect& r, Point p) {
    const double dx = AxisGap(r.Left, r.Right, p.x, static_cast<long long>(p.x) + 1);
    const double dy = AxisGap(r.Top, r.Bottom, p.y, static_cast<long long>(p.y) + 1);
    return dx * dx + dy * dy;
}

// Where a span of the given length starts so it lies within [lo, hi), or at
// lo when it is longer.
int FitStart(int start, int length, int lo, int hi) {
    // Widened because hi - length may not fit an int. In [0, 1920), a start of 1900 with length
    // 300 moves back to 1620; with length 2500 latest is -580, and lo wins.
    const long long latest = static_cast<long long>(hi) - length;
    if (start > latest)
        return static_cast<int>(std::max<long long>(latest, lo));
    return std::max(start, lo);
}

} // namespace

// The first entry containing p wins. A handle of 0 means there is no fallback, so a point outside
// every entry then yields nullopt.
std::optional<std::size_t> FindMonitorEntry(std::span<const TMonitorEntry> list, Point p,
                                            std::uintptr_t nearestHandle) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].Bounds.Contains(p))
            return i;
    if (nearestHandle != 0)
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].Handle == nearestHandle)
                return i;
    return std::nullopt;
}

Point ClampPoint(Point p, const Rect& r) {
    // An empty rectangle has no pixel to clamp to; Right - 1 could land left of Left.
    if (r.Empty())
        return p;
    if (p.x < r.Left)
        p.x = r.Left;
    if (p.y < r.Top)
        p.y = r.Top;
    if (p.x >= r.Right)
        p.x = r.Right - 1;
    if (p.y >= r.Bottom)
        p.y = r.Bottom - 1;
    return p;
}

Point ClampToMonitors(std::span<const TMonitorEntry> list, Point p, std::uintptr_t nearestHandle,
                      const Rect& virtualScreen) {
    if (const auto i = FindMonitorEntry(list, p, nearestHandle))
        p = ClampPoint(p, list[*i].Bounds);
    // A no-op while the list matches the virtual screen it was enumerated in.
    return ClampPoint(p, virtualScreen);
}

PixelSize MagnifierClientSize(unsigned dpi, bool readout) {
    // Scaled before multiplying, so the grid is a whole number of equal blocks.
    const int block = ScaleToDpi(kMagnifierBlock96, dpi);
    const int strip = readout ? ScaleToDpi(kMagnifierReadout96, dpi) : 0;
    return {kMagnifierColumns * block, kMagnifierRows * block + strip};
}

// Relative to the virtual screen's corner, which may be negative: x = -100 with origin -1920
// becomes 1820. Near an edge the result reaches past the picture, because it keeps its full size
// and the pointer's cell.
Rect MagnifierSourceRect(Point clamped, Point virtualOrigin) {
    const int x = clamped.x - virtualOrigin.x;
    const int y = clamped.y - virtualOrigin.y;
    return {x - kPointerColumn, y - kPointerRow, x + kMagnifierColumns - kPointerColumn,
            y + kMagnifierRows - kPointerRow};
}

TColor MarkerColor(TColor centre) {
    const ColorComponents c = SplitColor(centre);
    // Lime would be hard to see on a strong green, so pure green gets yellow; white has too much
    // red and keeps lime.
    return (c.green >= 200 && c.red < 160) ? clYellow : clLime;
}

// Returns rects.size() when there is no non-empty rectangle, so check before indexing. Ties go to
// the lower index.
std::size_t NearestRectIndex(std::span<const Rect> rects, Point p) {
    std::size_t best = rects.size();
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (rects[i].Empty())
            continue;
        const double d = Distance2(rects[i], p);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

std::optional<Point> RescueWindowPosition(const Rect& window, int captionHeight,
                                          std::span<const MonitorArea> monitors) {
    if (monitors.empty())
        return std::nullopt;
    // Only the caption counts: a window whose body is visible but whose caption is off every
    // monitor still gets moved. The minimum of 1 keeps the strip from being empty.
    const Rect caption = MakeRect({window.Left, window.Top}, std::max(window.Width(), 1),
                                  std::max(captionHeight, 1));
    for (const MonitorArea& m : monitors)
        if (Intersects(m.bounds, caption))
            return std::nullopt;

    // Stays the choice if every monitor's bounds are empty.
    const MonitorArea* nearest = &monitors.front();
    double bestDistance = std::numeric_limits<double>::infinity();
    const Rect probe = MakeRect({window.Left, window.Top}, std::max(window.Width(), 1),
                                std::max(window.Height(), 1));
    for (const MonitorArea& m : monitors) {
        if (m.bounds.Empty())
            continue;
        const double d = Distance2(m.bounds, probe);
        if (d < bestDistance) {
            bestDistance = d;
            nearest = &m;
        }
    }
    const Rect& work = nearest->work.Empty() ? nearest->bounds : nearest->work;
    // A window larger than the work area is aligned to its left or top edge, which keeps the
    // caption's start reachable.
    return Point{FitStart(window.Left, window.Width(), work.Left, work.Right),
                 FitStart(window.Top, window.Height(), work.Top, work.Bottom)};
}

} // namespace tandrel
