/*
 * Tests the pair of colours whose contrast is shown, where either slot may be empty.
 * PairOfLatestPicks fills the slots from the pick history and Swapped exchanges them. PairRatio
 * then gives a ratio or nullopt, and that one optional value feeds the ratio line, the verdict
 * lines and the spoken-style sentence, which must agree with each other.
 */
#include "tandrel/contrastpair.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tandrel;

namespace {

constexpr TColor kBlack = 0x000000, kWhite = 0xFFFFFF;
// Values are 0x00BBGGRR, so red is the low byte and 0xFF0000 is blue.
constexpr TColor kRed = 0x0000FF, kBlue = 0xFF0000;
// 0xA96800 on the web: 4.4996 against white, shown as 4.50.
constexpr TColor kJustUnder = 0x0068A9;

// The newest pick becomes the foreground and the one before it the second slot. Older picks are
// ignored, and a single pick leaves the second slot empty.
struct LatestCase {
    std::vector<TColor> history; // newest first
    ContrastPair pair;
};

TEST(ContrastPair, TheLastPickIsTheTextOnTheOneBefore) {
    const LatestCase cases[] = {
        {{}, {}},
        {{kRed}, {kRed, std::nullopt}},
        {{kRed, kBlue}, {kRed, kBlue}},
        {{kWhite, kBlack, kRed}, {kWhite, kBlack}},
    };
    for (const LatestCase& c : cases) {
        SCOPED_TRACE(c.history.size());
        EXPECT_EQ(PairOfLatestPicks(c.history), c.pair);
    }
}

TEST(ContrastPair, SwapExchangesTheSlotsAnEmptyOneToo) {
    EXPECT_EQ(Swapped({kRed, kBlue}), (ContrastPair{kBlue, kRed}));
    EXPECT_EQ(Swapped({kRed, std::nullopt}), (ContrastPair{std::nullopt, kRed}));
    EXPECT_EQ(Swapped(Swapped({kBlack, kWhite})), (ContrastPair{kBlack, kWhite}));
}

TEST(ContrastPair, ARatioNeedsBothSlots) {
    EXPECT_FALSE(PairRatio({}).has_value());
    EXPECT_FALSE(PairRatio({kBlack, std::nullopt}).has_value());
    EXPECT_FALSE(PairRatio({std::nullopt, kWhite}).has_value());
    // An ASSERT, since the next line dereferences the optional and must not run without a value.
    ASSERT_TRUE(PairRatio({kBlack, kWhite}).has_value());
    EXPECT_DOUBLE_EQ(*PairRatio({kBlack, kWhite}), *PairRatio({kWhite, kBlack}));
}

// Two of the five checks are compared as single lines; the sentence holds all five verdicts.
// Without a ratio a line shows "-" rather than a failure.
struct LineCase {
    ContrastPair pair;
    const wchar_t* ratio;
    const wchar_t* normalAA;
    const wchar_t* largeAAA;
    const wchar_t* sentence;
};

// Shown 4.50 and still failing normal AA: the lines read the unrounded ratio.
const LineCase kLines[] = {
    {{kBlack, kWhite},
     L"21.00 : 1",
     L"通常の文字 AA: 合格",
     L"大きな文字 AAA: 合格",
     L"コントラスト比 21.00 : 1。通常の文字 AA 合格、大きな文字 AA 合格、通常の文字 AAA 合格、"
     L"大きな文字 AAA 合格、文字以外 AA 合格。"},
    {{kWhite, kWhite},
     L"1.00 : 1",
     L"通常の文字 AA: 不合格",
     L"大きな文字 AAA: 不合格",
     L"コントラスト比 1.00 : 1。通常の文字 AA 不合格、大きな文字 AA 不合格、通常の文字 AAA "
     L"不合格、大きな文字 AAA 不合格、文字以外 AA 不合格。"},
    {{kJustUnder, kWhite},
     L"4.50 : 1",
     L"通常の文字 AA: 不合格",
     L"大きな文字 AAA: 不合格",
     L"コントラスト比 4.50 : 1。通常の文字 AA 不合格、大きな文字 AA 合格、通常の文字 AAA "
     L"不合格、大きな文字 AAA 不合格、文字以外 AA 合格。"},
    {{kBlack, std::nullopt},
     L"- : 1",
     L"通常の文字 AA: -",
     L"大きな文字 AAA: -",
     L"コントラスト比は、2 つの色を取ると表示されます。"},
};

TEST(ContrastPair, TheLinesAndTheSentenceSayTheSameVerdicts) {
    for (const LineCase& c : kLines) {
        // value_or keeps the trace printable if a row has no foreground.
        SCOPED_TRACE(testing::Message() << c.pair.foreground.value_or(0xFFFFFFFF));
        // Computed once per row, so the lines and the sentence are judged on the same unrounded
        // number.
        const std::optional<double> ratio = PairRatio(c.pair);
        EXPECT_EQ(ContrastRatioLine(ratio), c.ratio);
        EXPECT_EQ(ContrastVerdictLine(ratio, ContrastCheck::NormalAA), c.normalAA);
        EXPECT_EQ(ContrastVerdictLine(ratio, ContrastCheck::LargeAAA), c.largeAAA);
        EXPECT_EQ(ContrastSentence(ratio), c.sentence);
    }
}

} // namespace
