/*
 * Rates how readable two colours are together. Each colour becomes a luminance through SplitColor
 * and Linear, two luminances give a ratio, and the ratio is compared with fixed thresholds or
 * turned into text.
 */
#include "tandrel/contrast.h"

#include <algorithm>
#include <cmath>

namespace tandrel {

namespace {

double Linear(int component) {
    const double c = std::clamp(component, 0, 255) / 255.0;
    // WCAG 2.0 wrote 0.03928 here; no 8-bit value lies between the two.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double RelativeLuminance(TColor c) {
    const ColorComponents p = SplitColor(c);
    return 0.2126 * Linear(p.red) + 0.7152 * Linear(p.green) + 0.0722 * Linear(p.blue);
}

double ContrastRatio(TColor a, TColor b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    // The lighter colour goes on top, so argument order does not matter; black and white give 1.05
    // / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double RequiredRatio(ContrastCheck check) {
    switch (check) {
    case ContrastCheck::NormalAA:
    case ContrastCheck::LargeAAA:
        return 4.5;
    case ContrastCheck::NormalAAA:
        return 7.0;
    case ContrastCheck::LargeAA:
    case ContrastCheck::NonTextAA:
        break;
    }
    return 3.0;
}

bool Passes(double ratio, ContrastCheck check) {
    return ratio >= RequiredRatio(check);
}

std::wstring ContrastRatioText(double ratio) {
    // Whole hundredths let the decimals print digit by digit, keeping zeros: 4.056 becomes 406,
    // then 4, 0 and 6.
    const long hundredths = std::lround(std::clamp(ratio, 0.0, 1000.0) * 100.0);
    const auto cents = static_cast<int>(hundredths % 100);
    return DecimalText(static_cast<int>(hundredths / 100)) + L"." + DecimalText(cents / 10) +
           DecimalText(cents % 10) + L" : 1";
}

std::wstring ContrastGrade(double ratio) {
    // Strictest first, since a ratio of 7 passes all three checks.
    if (Passes(ratio, ContrastCheck::NormalAAA))
        return L"AAA";
    if (Passes(ratio, ContrastCheck::NormalAA))
        return L"AA";
    if (Passes(ratio, ContrastCheck::LargeAA))
        return L"AA large";
    return L"fail";
}

} // namespace tandrel
