// Sizes that follow a window's or a monitor's DPI.
#pragma once

namespace tandrel {

// v at 96 DPI scaled to dpi, rounded to the nearest pixel, halves away from
// zero (as the system's MulDiv). A dpi of 0 counts as 96.
int ScaleToDpi(int v96, unsigned dpi);

// The cross-hair image sizes shipped, smallest first.
inline constexpr int kCrossHairSizes[] = {32, 48, 64};

// Which shipped cross-hair a monitor of this DPI shows: the one nearest to
// 32 px scaled to the DPI, the larger of two equally near ones (a cursor a
// little large is found; one too small is not).
int CrossHairSizeForDpi(unsigned dpi);

} // namespace tandrel
