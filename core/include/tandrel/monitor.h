// Monitor list, clamping and the magnifier's geometry; the rescue of a main
// window stored off every monitor.
#pragma once

#include "tandrel/color.h"
#include "tandrel/geometry.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tandrel {

struct TMonitorEntry {
    std::uintptr_t Handle = 0; // monitor handle
    Rect Bounds;               // in virtual-screen coordinates
};

// The first entry whose Bounds contain p; else the first whose Handle is
// nearestHandle (the system's nearest monitor to p; 0 matches nothing).
std::optional<std::size_t> FindMonitorEntry(std::span<const TMonitorEntry> list, Point p,
                                            std::uintptr_t nearestHandle);

// Into r: below Left -> Left, below Top -> Top, at or past Right -> Right - 1,
// at or past Bottom -> Bottom - 1. An empty r leaves p as it is.
Point ClampPoint(Point p, const Rect& r);

// The magnifier's clamp: into the monitor found by FindMonitorEntry, and into
// virtualScreen when none is found (the layout changed during a pick), so the
// point always stays on the frozen picture.
Point ClampToMonitors(std::span<const TMonitorEntry> list, Point p, std::uintptr_t nearestHandle,
                      const Rect& virtualScreen);

inline constexpr int kMagnifierColumns = 17;
inline constexpr int kMagnifierRows = 11;
// The pointer's pixel: column 8 and row 5, counted from 0.
inline constexpr int kPointerColumn = kMagnifierColumns / 2;
inline constexpr int kPointerRow = kMagnifierRows / 2;

// A source pixel's block and the readout strip under the view, at 96 DPI.
inline constexpr int kMagnifierBlock96 = 20;
inline constexpr int kMagnifierReadout96 = 20;

struct PixelSize {
    int width = 0, height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The magnifier's client area at dpi: 17 x 11 whole blocks of the scaled
// block size (the blocks win over the scaled design size, which can differ
// by a pixel), and the readout strip under them when it is on.
PixelSize MagnifierClientSize(unsigned dpi, bool readout);

// The 17 x 11 source pixels around a clamped point, in overlay coordinates
// (screen minus the virtual origin); the point's pixel is column 8, row 5.
Rect MagnifierSourceRect(Point clamped, Point virtualOrigin);

// Yellow where lime would not stand out: green >= 200 and red < 160.
TColor MarkerColor(TColor centre);

// Index of the rectangle nearest to p (Euclidean distance to its nearest
// pixel, 0 inside), the first on ties; empty rectangles are skipped.
// rects.size() when there is none.
std::size_t NearestRectIndex(std::span<const Rect> rects, Point p);

struct MonitorArea {
    Rect bounds;
    Rect work;
};

// nullopt when some monitor shows part of the window's caption strip (the top
// captionHeight rows, at least one, over the full width), so a stored
// position on a monitor is applied exactly as read; also nullopt without
// monitors. Otherwise the top-left that puts the window, at its size, into the
// work area of the monitor nearest to it (distance between the rectangles,
// first on ties), top-left aligned where the window is larger.
std::optional<Point> RescueWindowPosition(const Rect& window, int captionHeight,
                                          std::span<const MonitorArea> monitors);

} // namespace tandrel
