// The contrast between two colours as WCAG 2.x defines it, the verdicts the
// contrast window shows, and the text of the ratio.
#pragma once

#include "tandrel/color.h"

#include <string>

namespace tandrel {

// Relative luminance, 0 (black) to 1 (white), of the sRGB components held to
// 0..255 (a failed read's blue of -1 counts as 0).
double RelativeLuminance(TColor c);

// (lighter + 0.05) / (darker + 0.05): 1 to 21, the same either way round.
double ContrastRatio(TColor a, TColor b);

// The success criteria the window judges, and the ratio each needs.
enum class ContrastCheck : unsigned char { NormalAA, LargeAA, NormalAAA, LargeAAA, NonTextAA };
inline constexpr ContrastCheck kContrastChecks[] = {
    ContrastCheck::NormalAA, ContrastCheck::LargeAA, ContrastCheck::NormalAAA,
    ContrastCheck::LargeAAA, ContrastCheck::NonTextAA};
double RequiredRatio(ContrastCheck check);

// Compares the ratio as computed, never the two decimals shown: 4.499 shows
// as 4.50 and still fails normal text AA.
bool Passes(double ratio, ContrastCheck check);

// The ratio to two decimals, rounded to nearest: "4.53 : 1".
std::wstring ContrastRatioText(double ratio);

// The best level normal text reaches: "AAA", "AA", "AA large" (large text
// and non-text only) or "fail".
std::wstring ContrastGrade(double ratio);

} // namespace tandrel
