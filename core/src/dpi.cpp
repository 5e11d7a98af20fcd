/*
 * Scales lengths given for 96 dpi to another dpi, and picks the cross hair size nearest to the
 * scaled one.
 */
#include "tandrel/dpi.h"

#include <cstdlib>

namespace tandrel {

namespace {

constexpr int kCursor96 = 32;

} // namespace

int ScaleToDpi(int v96, unsigned dpi) {
    const long long d = dpi ? dpi : 96;
    const long long p = static_cast<long long>(v96) * d;
    // Rounds halves away from zero on both sides: 1 at 144 dpi is 1.5 and gives 2, and -1 gives
    // -2.
    const long long q = (std::llabs(p) + 48) / 96;
    return static_cast<int>(p < 0 ? -q : q);
}

int CrossHairSizeForDpi(unsigned dpi) {
    const int wanted = ScaleToDpi(kCursor96, dpi);
    int best = kCrossHairSizes[0];
    for (const int size : kCrossHairSizes)
        if (std::abs(size - wanted) <= std::abs(best - wanted))
            best = size;
    return best;
}

} // namespace tandrel
