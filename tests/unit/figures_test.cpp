/*
 * Checks the arithmetic behind a performance table: Summarize reduces samples to median and
 * quartiles, Ratio and Met judge a Figure's measured samples against its floor samples or an
 * absolute goal, and FormatRow prints the result. A Figure with no floor samples is held to its
 * goal directly. With the excess flag the goal limits the difference from the floor, so a floor of
 * zero still gives a verdict.
 */
#include "tandrel/figures.h"

#include <gtest/gtest.h>

#include <limits>

namespace tandrel {
namespace {

TEST(Summarize, MedianAndQuartilesOfOrderedAndShuffledSamples) {
    struct Case {
        std::vector<double> samples;
        double median, low, high;
    };
    // The quartiles lie at 0.25 and 0.75 of the way from first to last sorted sample, between
    // neighbours in proportion. For 1, 5, 9 that is positions 0.5 and 1.5, hence 3 and 7.
    const Case cases[] = {
        {{5}, 5, 5, 5},
        {{1, 3}, 2, 1.5, 2.5},        // even count: between the middle two
        {{9, 1, 5}, 5, 3, 7},         // unsorted input
        {{1, 2, 3, 4, 100}, 3, 2, 4}, // one outlier moves neither quartile far
        {{2, 2, 2, 2}, 2, 2, 2},
    };
    for (const auto& c : cases) {
        const Summary s = Summarize(c.samples);
        EXPECT_DOUBLE_EQ(s.median, c.median) << ::testing::PrintToString(c.samples);
        EXPECT_DOUBLE_EQ(s.low, c.low) << ::testing::PrintToString(c.samples);
        EXPECT_DOUBLE_EQ(s.high, c.high) << ::testing::PrintToString(c.samples);
        EXPECT_EQ(s.count, static_cast<int>(c.samples.size()));
    }
    // No samples is a valid input that reports a count of 0.
    EXPECT_EQ(Summarize({}).count, 0);
}

TEST(Figure, RatioAndVerdictAgainstFloorOrAbsoluteGoal) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::vector<double> measured, floor;
        double goal;
        std::optional<double> ratio;
        bool met;
        bool excess = false;
    };
    // With excess set, 12 against 10 is 2 over and meets a goal of 2, though the ratio is still
    // reported as 1.2; 13 is 3 over and fails.
    const Case cases[] = {
        {{115, 110, 120}, {100, 100, 100}, 1.15, 1.15, true}, // exactly at the goal
        {{116}, {100}, 1.15, 1.16, false},
        {{50}, {100}, 1.2, 0.5, true},         // faster than the floor
        {{10}, {0}, 1.2, std::nullopt, false}, // zero floor: no verdict
        {{10}, {nan}, 1.2, std::nullopt, false},
        {{}, {100}, 1.2, std::nullopt, false}, // nothing measured
        {{300}, {}, 320, std::nullopt, true},  // absolute goal
        {{321}, {}, 320, std::nullopt, false},
        {{0}, {0}, 2, std::nullopt, true, true}, // excess: a zero floor is fine
        {{12}, {10}, 2, 1.2, true, true},
        {{13}, {10}, 2, 1.3, false, true},
    };
    for (const auto& c : cases) {
        Figure f{"x", "ms", 1, c.measured, c.floor, c.goal, c.excess};
        const auto r = Ratio(f);
        // This must stop the test on a mismatch, because the expected ratio is dereferenced below.
        ASSERT_EQ(r.has_value(), c.ratio.has_value());
        if (r) {
            EXPECT_NEAR(*r, *c.ratio, 1e-9);
        }
        EXPECT_EQ(Met(f), c.met);
    }
}

TEST(Figure, RowCarriesEveryColumnOnOneLine) {
    // The factor 1e3 turns seconds into milliseconds. The medians are 0.460 and 0.306, and 460 /
    // 306 prints as 1.50x, above 1.15.
    Figure f{"cold start", "ms", 1e3, {0.458, 0.460, 0.470}, {0.306, 0.300, 0.310}, 1.15};
    const std::string row = FormatRow(f);
    EXPECT_EQ(row.find('\n'), std::string::npos);
    EXPECT_NE(row.find("cold start"), std::string::npos);
    EXPECT_NE(row.find("460 ms"), std::string::npos);
    EXPECT_NE(row.find("306 ms"), std::string::npos);
    EXPECT_NE(row.find("1.50x"), std::string::npos);
    EXPECT_NE(row.find("<= 1.15x"), std::string::npos);
    EXPECT_NE(row.find("NOT MET"), std::string::npos);

    Figure size{"size", "KiB", 1, {300}, {}, 320};
    const std::string s = FormatRow(size);
    EXPECT_NE(s.find("<= 320 KiB"), std::string::npos);
    // A failed row ends in capitals, so the lower-case ending tells the verdicts apart.
    EXPECT_EQ(s.substr(s.size() - 3), "met");

    Figure wakeups{"wake-ups", "", 1, {3}, {0}, 2, true};
    const std::string w = FormatRow(wakeups);
    EXPECT_NE(w.find("<= floor+2"), std::string::npos);
    EXPECT_NE(w.find(" +3 "), std::string::npos); // the excess, not a ratio to zero
    EXPECT_NE(w.find("NOT MET"), std::string::npos);

    // Near a zero floor the excess is shown, never a huge ratio.
    Figure after{"after", "", 1, {1.01}, {0.0004}, 0.1, true};
    // The ratio would be 1.01 / 0.0004 = 2525; the excess, 1.0096, prints as +1.01.
    const std::string a = FormatRow(after);
    EXPECT_NE(a.find(" +1.01 "), std::string::npos);
    EXPECT_EQ(a.find("x "), std::string::npos);
}

} // namespace
} // namespace tandrel
