/*
 * Tests how a TColor, red in its lowest byte, is turned into the texts a user sees and copies.
 * MakeColorTexts yields decimal and hexadecimal fields for each channel, and MakeClipboardText
 * joins them into two lines or gives nothing if a field is empty. The number writers are compared
 * with printf, and ReadoutText with its complete line.
 */
#include "tandrel/color.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <limits>

using namespace tandrel;

namespace {

// The d fields are the decimal texts and the h fields the hexadecimal ones, each in the order red,
// green, blue.
struct ColorCase {
    TColor c;
    const wchar_t *rd, *gd, *bd, *rh, *gh, *bh;
};

// 0x000080FF reads from the low end: FF is red 255, 80 is green 128 and 00 is blue 0. Two hex
// digits are a minimum width, so a larger value is written in full.
const ColorCase kColorCases[] = {
    {0x00000000, L"0", L"0", L"0", L"00", L"00", L"00"},
    {0x00FFFFFF, L"255", L"255", L"255", L"FF", L"FF", L"FF"},
    {0x000080FF, L"255", L"128", L"0", L"FF", L"80", L"00"},
    {0x000A0B0C, L"12", L"11", L"10", L"0C", L"0B", L"0A"},
    {0x00ABCDEF, L"239", L"205", L"171", L"EF", L"CD", L"AB"},
    // The invalid-read value: blue is the unmasked arithmetic shift.
    {0xFFFFFFFF, L"255", L"255", L"-1", L"FF", L"FF", L"FFFFFFFF"},
    // A high byte that is set leaks into blue the same way.
    {0x01020304, L"4", L"3", L"258", L"04", L"03", L"102"},
};

} // namespace

TEST(ColorTexts, FollowTheExtractionAndFormatRules) {
    for (const ColorCase& k : kColorCases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.c);
        const ColorTexts t = MakeColorTexts(k.c);
        EXPECT_EQ(t.redDec, k.rd);
        EXPECT_EQ(t.greenDec, k.gd);
        EXPECT_EQ(t.blueDec, k.bd);
        EXPECT_EQ(t.redHex, k.rh);
        EXPECT_EQ(t.greenHex, k.gh);
        EXPECT_EQ(t.blueHex, k.bh);
    }
}

TEST(ClipboardText, IsTwoLinesEachEndedByCrLf) {
    EXPECT_EQ(MakeClipboardText(MakeColorTexts(0x000080FF)),
              std::wstring(L"255, 128, 0\r\nFF, 80, 00\r\n"));
}

TEST(ClipboardText, NothingWhileAnyFieldIsEmpty) {
    EXPECT_FALSE(MakeClipboardText(ColorTexts{}).has_value());
    ColorTexts t = MakeColorTexts(0x123456);
    t.greenDec.clear();
    EXPECT_FALSE(MakeClipboardText(t).has_value());
    // Built afresh so that blueHex is the one empty field; greenDec was cleared above.
    t = MakeColorTexts(0x123456);
    t.blueHex.clear();
    EXPECT_FALSE(MakeClipboardText(t).has_value());
}

// The texts are written without printf; printf itself is the reference.
TEST(ColorTexts, NumberTextsAreWhatPrintfWrites) {
    // clang-format off
    const int values[] = {0,   1,     9,       10,      15,  16,     99,     100,    255,
                          256, 65535, 0x10000, 1 << 24, -1,  -9,     -10,    -255,   -32768,
                          std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    // clang-format on
    for (const int v : values) {
        // The longest text is "-2147483648", 11 characters and the terminator, so 32 leaves room.
        wchar_t dec[32], hex[32];
        std::swprintf(dec, 32, L"%i", v);
        // %X takes an unsigned argument, and the cast turns -1 into FFFFFFFF.
        std::swprintf(hex, 32, L"%02X", static_cast<unsigned>(v));
        EXPECT_EQ(DecimalText(v), dec) << v;
        EXPECT_EQ(HexText(v), hex) << v;
    }
}

// 0x00C89632 has red 0x32 = 50, green 0x96 = 150 and blue 0xC8 = 200. Black is a colour like the
// others and gets its zeros; an absent colour gives the empty text.
TEST(ReadoutText, DecimalThenHexadecimalAndEmptyWithoutAColour) {
    EXPECT_EQ(ReadoutText(0x00C89632), L"10進 50, 150, 200   16進 32, 96, C8");
    EXPECT_EQ(ReadoutText(clBlack), L"10進 0, 0, 0   16進 00, 00, 00");
    EXPECT_EQ(ReadoutText(std::nullopt), L"");
}
