/*
 * Tests the contrast ratio between two colours, from the luminance of one colour up to the
 * verdicts. RelativeLuminance weighs the channels, ContrastRatio compares two colours, and the
 * resulting number goes separately to ContrastRatioText, Passes and ContrastGrade. Text is rounded
 * to hundredths while verdicts and grades use the number as it is, so many cases sit right beside
 * a threshold.
 */
#include "tandrel/contrast.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tandrel;

namespace {

// A colour written as on the web, 0xRRGGBB, in the screen's 0x00BBGGRR.
constexpr TColor Web(std::uint32_t rgb) {
    // Swaps the outer bytes and leaves green in place: 0x3A7BD5 becomes 0xD57B3A.
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// The order of the fields is the order of the five flags in each row of kPairs, so moving one
// silently changes what the rows mean.
struct Verdicts {
    bool normalAA, largeAA, normalAAA, largeAAA, nonTextAA;
};

// The ratio is (lighter + 0.05) / (darker + 0.05) on luminances, so black and white give 1.05 /
// 0.05 = 21, the largest possible, and two equal colours give 1.
struct PairCase {
    std::uint32_t fg, bg; // 0xRRGGBB
    const wchar_t* text;
    Verdicts verdicts;
};

// Ratios just beside a threshold show the threshold itself and still fail:
// the verdict reads the unrounded ratio.
const PairCase kPairs[] = {
    {0x000000, 0xFFFFFF, L"21.00 : 1", {true, true, true, true, true}},
    {0xFFFFFF, 0xFFFFFF, L"1.00 : 1", {false, false, false, false, false}},
    {0x000000, 0x000000, L"1.00 : 1", {false, false, false, false, false}},
    {0x777777, 0xFFFFFF, L"4.48 : 1", {false, true, false, false, true}},
    {0x767676, 0xFFFFFF, L"4.54 : 1", {true, true, false, true, true}},
    {0xFF0000, 0xFFFFFF, L"4.00 : 1", {false, true, false, false, true}},
    {0x0000FF, 0xFFFF00, L"8.00 : 1", {true, true, true, true, true}},
    {0x3A7BD5, 0x000000, L"4.97 : 1", {true, true, false, true, true}},
    // 4.4996: shown 4.50, fails normal AA and large AAA.
    {0xA96800, 0xFFFFFF, L"4.50 : 1", {false, true, false, false, true}},
    // 4.50003: passes them.
    {0xEC1400, 0xFFFFFF, L"4.50 : 1", {true, true, false, true, true}},
    // 2.9998 and 3.0002 at large text AA and non-text.
    {0x7FA100, 0xFFFFFF, L"3.00 : 1", {false, false, false, false, false}},
    {0x10AD00, 0xFFFFFF, L"3.00 : 1", {false, true, false, false, true}},
    // 6.9998 and 7.0003 at normal text AAA.
    {0xB11800, 0xFFFFFF, L"7.00 : 1", {true, true, false, true, true}},
    {0x884900, 0xFFFFFF, L"7.00 : 1", {true, true, true, true, true}},
};

} // namespace

TEST(Contrast, KnownPairsTheirTextAndVerdicts) {
    for (const PairCase& c : kPairs) {
        SCOPED_TRACE(testing::Message() << std::hex << c.fg << " on " << c.bg);
        // Runs each pair both ways round: the ratio must not depend on which colour is the text.
        for (const double ratio :
             {ContrastRatio(Web(c.fg), Web(c.bg)), ContrastRatio(Web(c.bg), Web(c.fg))}) {
            EXPECT_EQ(ContrastRatioText(ratio), c.text);
            EXPECT_EQ(Passes(ratio, ContrastCheck::NormalAA), c.verdicts.normalAA);
            EXPECT_EQ(Passes(ratio, ContrastCheck::LargeAA), c.verdicts.largeAA);
            EXPECT_EQ(Passes(ratio, ContrastCheck::NormalAAA), c.verdicts.normalAAA);
            EXPECT_EQ(Passes(ratio, ContrastCheck::LargeAAA), c.verdicts.largeAAA);
            EXPECT_EQ(Passes(ratio, ContrastCheck::NonTextAA), c.verdicts.nonTextAA);
        }
    }
}

// The three weights add up to 1, which is why white comes out at exactly 1.0. Full primaries show
// each weight alone, so a mix-up of red and blue in the byte order would be caught here.
TEST(Contrast, LuminanceEndsAndTheChannelWeights) {
    EXPECT_DOUBLE_EQ(RelativeLuminance(Web(0x000000)), 0.0);
    EXPECT_DOUBLE_EQ(RelativeLuminance(Web(0xFFFFFF)), 1.0);
    EXPECT_DOUBLE_EQ(RelativeLuminance(Web(0xFF0000)), 0.2126);
    EXPECT_DOUBLE_EQ(RelativeLuminance(Web(0x00FF00)), 0.7152);
    EXPECT_DOUBLE_EQ(RelativeLuminance(Web(0x0000FF)), 0.0722);
    // The linear segment at the dark end: 10 / 255 / 12.92.
    EXPECT_NEAR(RelativeLuminance(Web(0x0A0A0A)), 10.0 / 255.0 / 12.92, 1e-12);
    // A failed read (blue -1) counts as yellow.
    EXPECT_DOUBLE_EQ(RelativeLuminance(0xFFFFFFFF), RelativeLuminance(Web(0xFFFF00)));
}

// 4.5349 and 4.5351 lie on either side of a half hundredth and go to 4.53 and 4.54. 9.996 carries
// into a second digit before the point, and whole numbers keep their two decimals.
TEST(Contrast, TextRoundsToNearestHundredth) {
    const std::pair<double, const wchar_t*> cases[] = {
        {1.0, L"1.00 : 1"},    {4.499, L"4.50 : 1"},  {4.494, L"4.49 : 1"},   {4.5349, L"4.53 : 1"},
        {4.5351, L"4.54 : 1"}, {9.996, L"10.00 : 1"}, {20.999, L"21.00 : 1"}, {3.05, L"3.05 : 1"},
    };
    for (const auto& [ratio, text] : cases)
        EXPECT_EQ(ContrastRatioText(ratio), text) << ratio;
}

// A threshold itself passes, so the comparison has to include equality. Three limits serve five
// checks: 3.0 for large text AA and non-text, 4.5 for normal AA and large AAA, 7.0 for normal AAA.
TEST(Contrast, ThresholdsCompareTheUnroundedRatio) {
    struct Case {
        double ratio;
        ContrastCheck check;
        bool pass;
    };
    const Case cases[] = {
        {4.499, ContrastCheck::NormalAA, false},  {4.5, ContrastCheck::NormalAA, true},
        {2.999, ContrastCheck::LargeAA, false},   {3.0, ContrastCheck::LargeAA, true},
        {6.999, ContrastCheck::NormalAAA, false}, {7.0, ContrastCheck::NormalAAA, true},
        {4.499, ContrastCheck::LargeAAA, false},  {4.5, ContrastCheck::LargeAAA, true},
        {2.999, ContrastCheck::NonTextAA, false}, {3.0, ContrastCheck::NonTextAA, true},
    };
    // The check is cast to int for the failure message because a scoped enum has no stream output
    // of its own.
    for (const Case& c : cases)
        EXPECT_EQ(Passes(c.ratio, c.check), c.pass)
            << c.ratio << " check " << static_cast<int>(c.check);
}

// The levels are tried against the same limits: from 7.0 AAA, from 4.5 AA, from 3.0 AA for large
// text only, and below that fail. 6.999 would be shown as 7.00 and is still AA.
TEST(Contrast, GradeIsTheBestLevelForNormalText) {
    const std::pair<double, const wchar_t*> cases[] = {
        {21.0, L"AAA"},       {7.0, L"AAA"},      {6.999, L"AA"},   {4.5, L"AA"},
        {4.499, L"AA large"}, {3.0, L"AA large"}, {2.999, L"fail"}, {1.0, L"fail"},
    };
    for (const auto& [ratio, grade] : cases)
        EXPECT_EQ(ContrastGrade(ratio), grade) << ratio;
}
