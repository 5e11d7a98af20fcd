// The averaged sample: the size of the square a pick reads, its INI value and
// the + and - steps of pick mode, and the mean over the square.
#pragma once

#include "tandrel/color.h"
#include "tandrel/geometry.h"
#include "tandrel/ini.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace tandrel {

// The side of the square: 1 (one pixel), 3, 5 or 7.
inline constexpr int kSampleDefault = 1;
inline constexpr int kSampleMax = 7;

// Anything but 1, 3, 5 or 7 becomes kSampleDefault.
int NormalizeSample(int n);
// [Setting] Sample, normalised; kSampleDefault without the key.
int LoadSample(const IniDocument& ini);
// + in pick mode: 1 -> 3 -> 5 -> 7, and 7 stays. - goes back down to 1.
int LargerSample(int n);
int SmallerSample(int n);

// The n x n square centred on p (n normalised first).
Rect SampleSquare(Point p, int n);

// The mean of the pixels of the n x n square around p that lie on the
// picture (0, 0, width, height): pixel(x, y) is asked for those only. Each
// channel is rounded to nearest, halves up. Nothing when no pixel of the
// square is on the picture.
std::optional<TColor> SampleMean(int width, int height,
                                 const std::function<TColor(int x, int y)>& pixel, Point p, int n);
// The same over colours stored row by row, width to a row.
std::optional<TColor> SampleMean(int width, int height, std::span<const TColor> pixels, Point p,
                                 int n);

} // namespace tandrel
