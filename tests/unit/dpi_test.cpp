#include "tandrel/dpi.h"
#include "tandrel/monitor.h"

#include <gtest/gtest.h>

namespace tandrel {
namespace {

TEST(ScaleToDpi, RoundsHalvesAwayFromZeroAsTheSystemDoes) {
    struct Case {
        int v96;
        unsigned dpi;
        int want;
    };
    // clang-format off
    const Case cases[] = {
        {20, 96, 20}, {20, 0, 20}, {20, 144, 30}, {20, 120, 25}, {20, 192, 40},
        {13, 144, 20},   // 19.5 up
        {-11, 144, -17}, // -16.5 away from zero
        {-11, 120, -14}, // -13.75
        {7, 168, 12},    // 12.25 down
        {340, 106, 375}, {20, 106, 22},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(ScaleToDpi(c.v96, c.dpi), c.want) << c.v96 << " at " << c.dpi;
}

TEST(MagnifierClientSize, WholeBlocksAndTheStripAtEachDpi) {
    struct Case {
        unsigned dpi;
        bool readout;
        PixelSize want;
    };
    // clang-format off
    const Case cases[] = {
        {96, false, {340, 220}}, {96, true, {340, 240}},
        {144, false, {510, 330}}, {144, true, {510, 360}},
        {192, true, {680, 480}},
        // 22 px blocks: 374 wide, one less than 340 scaled (375).
        {106, false, {374, 242}}, {106, true, {374, 264}},
        {0, false, {340, 220}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const PixelSize got = MagnifierClientSize(c.dpi, c.readout);
        EXPECT_EQ(got, c.want) << c.dpi << (c.readout ? " with" : " without")
                               << " readout: " << got.width << " x " << got.height;
    }
}

TEST(CrossHairSizeForDpi, NearestShippedSizeTheLargerOnATie) {
    struct Case {
        unsigned dpi;
        int want;
    };
    // clang-format off
    const Case cases[] = {
        {0, 32}, {72, 32}, {96, 32}, {105, 32}, // 35 px is nearer 32
        {120, 48},                              // 40 px: a tie, the larger
        {144, 48}, {168, 64},                   // 56 px: a tie again
        {192, 64}, {288, 64}, {480, 64},        // past the largest shipped
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(CrossHairSizeForDpi(c.dpi), c.want) << c.dpi;
}

} // namespace
} // namespace tandrel
