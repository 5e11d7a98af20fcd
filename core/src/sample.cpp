/*
 * Averages the colours in a square around a point, with the side read from the settings and
 * stepped up or down by two. Each size passes through NormalizeSample, so a number other than 1,
 * 3, 5 or 7 counts as the default. The part of the square outside the image is left out of the
 * mean.
 */
#include "tandrel/sample.h"

#include "tandrel/settings.h"

#include <algorithm>
#include <cstddef>

namespace tandrel {

int NormalizeSample(int n) {
    return (n == 1 || n == 3 || n == 5 || n == 7) ? n : kSampleDefault;
}

int LoadSample(const IniDocument& ini) {
    return NormalizeSample(ReadIniInteger(ini.Get(L"Setting", L"Sample"), kSampleDefault));
}

int LargerSample(int n) {
    return std::min(NormalizeSample(n) + 2, kSampleMax);
}

int SmallerSample(int n) {
    return std::max(NormalizeSample(n) - 2, 1);
}

Rect SampleSquare(Point p, int n) {
    // Right and bottom are exclusive: n = 3 at (10, 10) gives half 1 and spans 9 to 12, three
    // pixels each way.
    const int half = NormalizeSample(n) / 2;
    // Points come from the screen, far from the int range's ends.
    return {p.x - half, p.y - half, p.x + half + 1, p.y + half + 1};
}

std::optional<TColor> SampleMean(int width, int height,
                                 const std::function<TColor(int x, int y)>& pixel, Point p, int n) {
    const Rect square = SampleSquare(p, n);
    const int left = std::max(square.Left, 0), top = std::max(square.Top, 0);
    const int right = std::min(square.Right, width), bottom = std::min(square.Bottom, height);
    if (left >= right || top >= bottom)
        return std::nullopt;
    unsigned sums[3] = {0, 0, 0};
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const TColor c = pixel(x, y);
            for (unsigned k = 0; k < 3; ++k)
                sums[k] += (c >> (8 * k)) & 0xFF;
        }
    }
    const auto count = static_cast<unsigned>((right - left) * (bottom - top));
    TColor mean = 0;
    // Adding half the count rounds to nearest: a sum of 14 over 4 pixels gives (14 + 2) / 4 = 4.
    for (unsigned k = 0; k < 3; ++k)
        mean |= ((sums[k] + count / 2) / count) << (8 * k);
    return mean;
}

std::optional<TColor> SampleMean(int width, int height, std::span<const TColor> pixels, Point p,
                                 int n) {
    // The signs are tested first, as a negative side cast to size_t would turn huge.
    if (width <= 0 || height <= 0 ||
        pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return std::nullopt;
    return SampleMean(
        width, height,
        [&](int x, int y) {
            return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                          static_cast<std::size_t>(x)];
        },
        p, n);
}

} // namespace tandrel
