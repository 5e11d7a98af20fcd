// Copy with a format of the INI file: one row per preset, a template of
// its own, and a template that does not parse (the two standard lines).
#include "pick_session.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

using namespace e2e;
using namespace pick;

namespace {

// A swatch of the card: red 50, green 150, blue 200 (#3296C8).
constexpr POINT kSwatchPoint{650, 410};

struct CopyRow {
    const char* format;
    const wchar_t* clipboard;
};

// clang-format off
const CopyRow kRows[] = {
    {"css-hex",    L"#3296C8"},
    {"css-rgb",    L"rgb(50, 150, 200)"},
    {"hsl",        L"hsl(200, 60%, 49%)"},
    {"hsv",        L"hsv(200, 75%, 78%)"},
    {"0x00BBGGRR", L"0x00C89632"},
    {"0xRRGGBB",   L"0x3296C8"},
    {"int-BBGGRR", L"13145650"},
    {"int-RRGGBB", L"3315400"},
    {"{r}\\n{gx} {{b}}\\n", L"50\r\n96 {b}\r\n"},
    // Unknown placeholder: the two lines of the fields.
    {"{red}",      L"50, 150, 200\r\n32, 96, C8\r\n"},
};
// clang-format on

class CopyFormat : public testing::TestWithParam<CopyRow> {};

} // namespace

TEST_P(CopyFormat, CopyPutsTheFormattedText) {
    const CopyRow& row = GetParam();
    ASSERT_EQ(colorcard::CardColor(kSeed, 0, kSwatchPoint.x, kSwatchPoint.y), 0x00C89632u);
    Session s("[Setting]\r\nMon=0\r\nCopyFormat=" + std::string(row.format) + "\r\n");
    ASSERT_TRUE(s.Ready()) << "Tandrel or the card did not start";
    ASSERT_TRUE(s.EnterPickMode(std::nullopt, false));
    ASSERT_TRUE(s.ClickPick(kSwatchPoint));
    // The fields are as ever.
    EXPECT_EQ(s.Read(), ValuesOf(0x00C89632)) << Show(s.Read());

    ASSERT_TRUE(WriteClipboardText(L"untouched"));
    s.ClickCopy();
    std::wstring got;
    EXPECT_TRUE(WaitUntil(
        [&] {
            got = ReadClipboardText().value_or(L"");
            return got == row.clipboard;
        },
        5s));
    EXPECT_EQ(Narrow(got), Narrow(row.clipboard));
}

INSTANTIATE_TEST_SUITE_P(PresetsAndTemplates, CopyFormat, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<CopyRow>& param) {
                             std::string n;
                             for (const char c : std::string(param.param.format))
                                 n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return std::to_string(param.index) + "_" + n;
                         });

TEST(CopyFormatBeforeAPick, LeavesTheClipboardAlone) {
    Session s("[Setting]\r\nMon=0\r\nCopyFormat=css-hex\r\n");
    ASSERT_TRUE(s.Ready());
    ASSERT_TRUE(WriteClipboardText(L"untouched"));
    const auto copy = ChildAt(s.main(), {S(6), S(8), S(6 + 25), S(8 + 25)});
    ASSERT_TRUE(copy);
    s.ClickCopy();
    // The click was taken: the button has the focus and is up again.
    ASSERT_TRUE(WaitUntil(
        [&] {
            return FocusOf(s.main()) == copy->hwnd &&
                   !(::SendMessageW(copy->hwnd, BM_GETSTATE, 0, 0) & BST_PUSHED);
        },
        5s, 5ms));
    // Nor may anything reach the clipboard a while later (not even the same
    // text: the system counts every change): this wait is about time.
    const DWORD changes = ::GetClipboardSequenceNumber();
    EXPECT_TRUE(HoldsFor([&] { return ::GetClipboardSequenceNumber() == changes; }, 500ms))
        << "the clipboard was changed";
    EXPECT_EQ(ReadClipboardText().value_or(L""), L"untouched");
}
