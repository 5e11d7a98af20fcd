#include "tandrel/copyformat.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace tandrel;

namespace {

// #3A7BD5 as the screen gives it: 0x00BBGGRR.
constexpr TColor kBlue = 0x00D57B3A;

std::optional<std::wstring> Copy(const wchar_t* format, TColor c) {
    const auto t = ParseCopyFormat(std::wstring(format));
    if (!t)
        return std::nullopt;
    return ExpandCopyFormat(*t, c);
}

struct FormatCase {
    const wchar_t* format;
    TColor color;
    const wchar_t* want; // nullptr: the template is refused
};

const FormatCase kCases[] = {
    // Every placeholder.
    {L"{r} {g} {b}", kBlue, L"58 123 213"},
    {L"{rX}{gX}{bX}", 0x000A0B0C, L"0C0B0A"},
    {L"{rx}{gx}{bx}", 0x00ABCDEF, L"efcdab"},
    {L"{h} {s} {l}", kBlue, L"215 65 53"},
    {L"{h} {sv} {v}", kBlue, L"215 73 84"},
    {L"{bgr} {rgb}", kBlue, L"13990714 3832789"},
    // Greys have no hue or saturation; the primaries sit at 0, 120, 240.
    {L"{h},{s},{l},{sv},{v}", 0x00808080, L"0,0,50,0,50"},
    {L"{h},{s},{l}", 0x00000000, L"0,0,0"},
    {L"{h},{s},{l},{sv},{v}", 0x00FFFFFF, L"0,0,100,0,100"},
    {L"{h} {h} {h}", 0x000000FF, L"0 0 0"},
    {L"{h}", 0x0000FF00, L"120"},
    {L"{h}", 0x00FF0000, L"240"},
    // Hue near 360 goes round to 0, never 360.
    {L"{h}", 0x000100FF, L"0"},
    // Escapes, literals and line breaks.
    {L"{{r}} = {r}", kBlue, L"{r} = 58"},
    {L"a\\nb\\n", kBlue, L"a\r\nb\r\n"},
    {L"C:\\\\{r}", kBlue, L"C:\\58"},
    {L"%s%n%x{r}", kBlue, L"%s%n%x58"}, // no printf format: taken as it stands
    {L"赤={r}", kBlue, L"赤=58"},
    // Presets, by any case of their name.
    {L"css-hex", kBlue, L"#3A7BD5"},
    {L"CSS-HEX", kBlue, L"#3A7BD5"},
    {L"css-rgb", kBlue, L"rgb(58, 123, 213)"},
    {L"hsl", kBlue, L"hsl(215, 65%, 53%)"},
    {L"hsv", kBlue, L"hsv(215, 73%, 84%)"},
    {L"0x00BBGGRR", kBlue, L"0x00D57B3A"},
    {L"0xRRGGBB", kBlue, L"0x3A7BD5"},
    {L"int-BBGGRR", kBlue, L"13990714"},
    {L"int-RRGGBB", kBlue, L"3832789"},
    // The failed read: red 255, green 255, blue -1, as the fields show it;
    // the cylinder forms hold blue at 0.
    {L"{r} {g} {b}", 0xFFFFFFFF, L"255 255 -1"},
    {L"css-hex", 0xFFFFFFFF, L"#FFFFFFFFFFFF"},
    {L"{rx}{gx}{bx}", 0xFFFFFFFF, L"ffffffffffff"},
    {L"0x00BBGGRR", 0xFFFFFFFF, L"0x00FFFFFFFFFFFF"},
    {L"int-BBGGRR", 0xFFFFFFFF, L"-1"},
    {L"int-RRGGBB", 0xFFFFFFFF, L"16776959"},
    {L"hsl", 0xFFFFFFFF, L"hsl(60, 100%, 50%)"},
    // Refused: an unknown, unclosed or empty placeholder, a lone brace, a
    // backslash before anything but n and itself, a preset name with blanks.
    {L"{red}", kBlue, nullptr},
    {L"{R}", kBlue, nullptr},
    {L"{r", kBlue, nullptr},
    {L"{}", kBlue, nullptr},
    {L"r}", kBlue, nullptr},
    {L"{r}}", kBlue, nullptr},
    {L"\\t{r}", kBlue, nullptr},
    {L"{r}\\", kBlue, nullptr},
    {L"{%s}", kBlue, nullptr},
    {L"css hex", kBlue, L"css hex"}, // not a preset: a template of plain text
};

} // namespace

TEST(CopyFormat, ExpandsTemplatesAndPresets) {
    for (const FormatCase& k : kCases) {
        SCOPED_TRACE(testing::Message() << "format #" << (&k - kCases));
        const auto got = Copy(k.format, k.color);
        if (!k.want) {
            EXPECT_FALSE(got.has_value());
            continue;
        }
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, k.want);
    }
}

TEST(CopyFormat, MissingOrEmptyMeansTheStandardLines) {
    EXPECT_FALSE(ParseCopyFormat(std::nullopt).has_value());
    EXPECT_FALSE(ParseCopyFormat(std::wstring()).has_value());
}

TEST(CopyFormat, PresetNamesAreTheDocumentedOnes) {
    for (const wchar_t* name : {L"css-hex", L"css-rgb", L"hsl", L"hsv", L"0x00BBGGRR", L"0xRRGGBB",
                                L"int-BBGGRR", L"int-RRGGBB"}) {
        SCOPED_TRACE(testing::Message() << name);
        const auto preset = CopyPreset(name);
        ASSERT_TRUE(preset.has_value());
        EXPECT_TRUE(ParseCopyFormat(std::wstring(*preset)).has_value()) << "a preset must parse";
    }
    EXPECT_FALSE(CopyPreset(L"css").has_value());
    EXPECT_FALSE(CopyPreset(L"").has_value());
}

TEST(CopyFormatChoice, WhatTheMenuMarksForAValue) {
    struct Case {
        std::optional<std::wstring> value;
        CopyFormatChoice choice;
    };
    const Case cases[] = {
        {std::nullopt, {CopyFormatKind::Standard, 0}},
        {L"", {CopyFormatKind::Standard, 0}},
        {L"css-hex", {CopyFormatKind::Preset, 0}},
        {L"CSS-RGB", {CopyFormatKind::Preset, 1}},
        {L"int-RRGGBB", {CopyFormatKind::Preset, 7}},
        // A preset's own template written out is the user's, not the preset.
        {L"#{rX}{gX}{bX}", {CopyFormatKind::Custom, 0}},
        {L"rgb({r} {g} {b})", {CopyFormatKind::Custom, 0}},
        {L"{red}", {CopyFormatKind::Unreadable, 0}},
        {L"}", {CopyFormatKind::Unreadable, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyCopyFormat(c.value), c.choice) << (c.value ? "set" : "missing");
}

TEST(CopyFormatChoice, EveryListedPresetIsOneAndInItsPlace) {
    const auto names = CopyPresetNames();
    ASSERT_EQ(names.size(), 8u);
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(CopyPreset(names[i]).has_value());
        EXPECT_EQ(ClassifyCopyFormat(std::wstring(names[i])),
                  (CopyFormatChoice{CopyFormatKind::Preset, i}));
    }
}

TEST(ContrastCopy, RatioGradeAndBothColours) {
    // Colours as the screen gives them: 0x00BBGGRR.
    struct Case {
        TColor fg, bg;
        const wchar_t* text;
    };
    const Case cases[] = {
        {0x00767676, 0x00FFFFFF, L"4.54:1 AA #767676 on #FFFFFF"},
        {0x00000000, 0x00FFFFFF, L"21.00:1 AAA #000000 on #FFFFFF"},
        {0x00FFFFFF, 0x00000000, L"21.00:1 AAA #FFFFFF on #000000"},
        {0x00777777, 0x00FFFFFF, L"4.48:1 AA large #777777 on #FFFFFF"},
        // #A96800 on white is 4.4996: shown as 4.50, and not AA.
        {0x000068A9, 0x00FFFFFF, L"4.50:1 AA large #A96800 on #FFFFFF"},
        {0x00FFFFFF, 0x00FFFFFF, L"1.00:1 fail #FFFFFF on #FFFFFF"},
        {kBlue, 0x00000000, L"4.97:1 AA #3A7BD5 on #000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContrastCopyText(c.fg, c.bg), c.text);
}

TEST(ContrastCopy, WcagIsTheContrastPresetOnly) {
    EXPECT_TRUE(IsContrastPreset(L"wcag"));
    EXPECT_TRUE(IsContrastPreset(L"WCAG"));
    EXPECT_FALSE(IsContrastPreset(L"wcag2"));
    EXPECT_FALSE(IsContrastPreset(L""));
    EXPECT_FALSE(IsContrastPreset(L"css-hex"));
    // It names two colours, so it is none of the one-colour presets.
    EXPECT_FALSE(CopyPreset(L"wcag").has_value());
    for (const std::wstring_view name : CopyPresetNames())
        EXPECT_FALSE(IsContrastPreset(name)) << std::wstring(name);
}
