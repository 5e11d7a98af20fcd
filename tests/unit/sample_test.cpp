#include "tandrel/sample.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

using namespace tandrel;

namespace {

// A colour written as on the web, 0xRRGGBB, in the screen's 0x00BBGGRR.
constexpr TColor Web(std::uint32_t rgb) {
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// A picture of 6 x 5 unrelated colours, row by row.
constexpr int kWidth = 6, kHeight = 5;
constexpr std::uint32_t kPicture[kWidth * kHeight] = {
    0xF5B314, 0x8DEF93, 0x926B6C, 0x648EF2, 0x25DCA5, 0x217813, //
    0x824158, 0xAA87B6, 0x817DC7, 0xBEA7E6, 0xCE4921, 0x5DDE0E, //
    0x7EE4BA, 0x7ACAF7, 0xFB7A91, 0x24864F, 0x284F93, 0xD9B587, //
    0xD5F7DE, 0x1AFD15, 0xE103D5, 0xB30D4E, 0x06326F, 0xF4FF5D, //
    0x818137, 0x466A1F, 0xACF85A, 0x747723, 0x482D64, 0x328DD5, //
};

std::vector<TColor> Picture() {
    std::vector<TColor> p;
    for (const std::uint32_t rgb : kPicture)
        p.push_back(Web(rgb));
    return p;
}

struct MeanCase {
    Point at;
    int n;
    std::optional<std::uint32_t> mean; // 0xRRGGBB
};

const MeanCase kMeans[] = {
    // Inside: 3 x 3 and 5 x 5 patches, and the single pixel.
    {{2, 2}, 3, 0x94809B},
    {{2, 2}, 5, 0x83897F},
    {{3, 2}, 1, 0x24864F},
    // At an edge: the six pixels on the picture.
    {{0, 2}, 3, 0x83BC9E},
    {{5, 1}, 3, 0x689556},
    {{2, 0}, 3, 0x9299B9},
    // At a corner: four pixels, or 4 x 4 of a 7 x 7 square.
    {{0, 0}, 3, 0xAC9B6D},
    {{5, 4}, 3, 0x5D7B81},
    {{0, 0}, 7, 0x989496},
    {{5, 0}, 5, 0x6A9576},
    // Wider than the picture is high: 7 x 5 of it, less the column past its edge.
    {{2, 2}, 7, 0x82917A},
    // A centre off the picture still averages what of the square is on it.
    {{-1, 2}, 3, 0x9CB4A5},
    {{6, 2}, 1, std::nullopt},
    {{-2, -2}, 3, std::nullopt},
    // A size that is not 1, 3, 5 or 7 reads one pixel.
    {{3, 2}, 4, 0x24864F},
    {{3, 2}, 9, 0x24864F},
};

} // namespace

TEST(SampleMean, AveragesThePixelsOfTheSquareOnThePicture) {
    const std::vector<TColor> picture = Picture();
    for (const MeanCase& c : kMeans) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y << " n " << c.n);
        const auto got = SampleMean(kWidth, kHeight, picture, c.at, c.n);
        if (!c.mean) {
            EXPECT_FALSE(got.has_value());
            continue;
        }
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, Web(*c.mean));
    }
}

TEST(SampleMean, AsksOnlyForPixelsOnThePictureEachOnce) {
    std::vector<int> asked(kWidth * kHeight, 0);
    const std::vector<TColor> picture = Picture();
    const auto pixel = [&](int x, int y) {
        EXPECT_TRUE(x >= 0 && x < kWidth && y >= 0 && y < kHeight) << x << "," << y;
        ++asked.at(static_cast<std::size_t>(y * kWidth + x));
        return picture.at(static_cast<std::size_t>(y * kWidth + x));
    };
    EXPECT_EQ(SampleMean(kWidth, kHeight, pixel, {5, 4}, 7), Web(0x8B7C78));
    int total = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            EXPECT_EQ(asked[static_cast<std::size_t>(y * kWidth + x)], x >= 2 && y >= 1 ? 1 : 0);
            total += asked[static_cast<std::size_t>(y * kWidth + x)];
        }
    EXPECT_EQ(total, 16);
}

TEST(SampleMean, EachChannelRoundsToNearestHalvesUp) {
    // Red 0.25, green 0.5, blue 0.75 over a 2 x 2 corner.
    const std::vector<TColor> p = {Web(0x000000), Web(0x000001), Web(0x000101), Web(0x010101)};
    EXPECT_EQ(SampleMean(2, 2, p, {0, 0}, 3), Web(0x000101));
    // 254.5 rounds to 255, never past it.
    const std::vector<TColor> q = {Web(0xFEFEFE), Web(0xFFFFFF)};
    EXPECT_EQ(SampleMean(2, 1, q, {0, 0}, 3), Web(0xFFFFFF));
}

TEST(SampleMean, APictureTooSmallForItsSizeGivesNothing) {
    const std::vector<TColor> p(5, clWhite);
    EXPECT_FALSE(SampleMean(3, 2, p, {0, 0}, 3).has_value());
    EXPECT_FALSE(SampleMean(0, 0, std::span<const TColor>(), {0, 0}, 1).has_value());
}

TEST(SampleSize, StepsAndValues) {
    const std::pair<int, int> larger[] = {{1, 3}, {3, 5}, {5, 7}, {7, 7}, {2, 3}, {0, 3}};
    for (const auto& [from, to] : larger)
        EXPECT_EQ(LargerSample(from), to) << from;
    const std::pair<int, int> smaller[] = {{7, 5}, {5, 3}, {3, 1}, {1, 1}, {8, 1}, {-7, 1}};
    for (const auto& [from, to] : smaller)
        EXPECT_EQ(SmallerSample(from), to) << from;
    const std::pair<const char*, int> files[] = {
        {"", 1},
        {"[Setting]\nSample=1\n", 1},
        {"[Setting]\nSample=3\n", 3},
        {"[Setting]\nSample=5\n", 5},
        {"[Setting]\nSample=7\n", 7},
        {"[Setting]\nSample=0x5\n", 5},
        {"[Setting]\nSample=2\n", 1},
        {"[Setting]\nSample=9\n", 1},
        {"[Setting]\nSample=-3\n", 1},
        {"[Setting]\nSample=0\n", 1},
        {"[Setting]\nSample=3x3\n", 1},
        {"[Setting]\nSample=\n", 1},
        {"[Other]\nSample=5\n", 1},
    };
    for (const auto& [file, n] : files)
        EXPECT_EQ(LoadSample(IniDocument::Parse(file)), n) << file;
}

TEST(SampleSize, SquareIsCentredOnThePoint) {
    EXPECT_EQ(SampleSquare({10, 20}, 1), (Rect{10, 20, 11, 21}));
    EXPECT_EQ(SampleSquare({10, 20}, 3), (Rect{9, 19, 12, 22}));
    EXPECT_EQ(SampleSquare({0, 0}, 7), (Rect{-3, -3, 4, 4}));
    EXPECT_EQ(SampleSquare({10, 20}, 6), (Rect{10, 20, 11, 21}));
}
