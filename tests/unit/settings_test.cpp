/*
 * Pins down how settings travel between typed values and INI text: parsing and formatting of
 * single values, loading with defaults, and storing into a document that may already hold other
 * content. Loading takes a parsed document and falls back where a value is missing or unreadable.
 * Storing edits the document in place, and Serialize then shows the exact bytes, so layout, line
 * ends and encoding are checked along with the values. The later tests cover option edits and the
 * history form's place, which touch their own keys and leave the rest alone.
 */
#include "tandrel/settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <utility>

using namespace tandrel;

namespace {

// An empty expected value means the text is refused as a whole; no leading part of it is used.
struct ParseCase {
    // A view, so that a row can give its length and include a NUL character, as the last one does.
    std::wstring_view text;
    std::optional<int> expected;
};

// Decimal text must fit a signed int, while hexadecimal may fill all 32 bits and wrap to negative:
// 2147483648 is refused but 0x80000000 is INT_MIN. A sign and the 0x prefix do not combine.
const ParseCase kParseCases[] = {
    {L"0", 0},
    {L"25", 25},
    {L"-3", -3},
    {L"+5", 5},
    {L"007", 7}, // decimal, not octal
    {L"-0", 0},
    {L"2147483647", INT_MAX},
    {L"-2147483648", INT_MIN},
    {L"0x10", 16},
    {L"0X1f", 31},
    {L"0x0", 0},
    {L"0x7FFFFFFF", INT_MAX},
    {L"0xFFFFFFFF", -1}, // all 32 bits, two's complement
    {L"0x80000000", INT_MIN},
    {L"0x0000000000010", 16}, // leading zeros do not count against the 32 bits
    {L"", std::nullopt},
    {L"0x", std::nullopt}, // two characters: not hexadecimal, not decimal
    {L"0X", std::nullopt},
    {L"2147483648", std::nullopt},
    {L"-2147483649", std::nullopt},
    {L"99999999999999999999999", std::nullopt},
    {L"0x100000000", std::nullopt},
    {L"0xFFFFFFFFFFFFFFFFFF", std::nullopt},
    {L"-", std::nullopt},
    {L"+", std::nullopt},
    {L"--1", std::nullopt},
    {L" 7", std::nullopt}, // the reader trims; a blank left over is a stray character
    {L"7 ", std::nullopt},
    {L"abc", std::nullopt},
    {L"12abc", std::nullopt},
    {L"1e3", std::nullopt},
    {L"1.0", std::nullopt},
    {L"0x1g", std::nullopt},
    {L"0x-1", std::nullopt},
    {L"-0x10", std::nullopt}, // the prefix must open the value
    {L"+0x10", std::nullopt},
    {L"0b101", std::nullopt},
    {L"\uFF11\uFF12", std::nullopt}, // full-width digits
    {std::wstring_view(L"12\0", 3), std::nullopt},
};

} // namespace

TEST(IniInteger, ParsesDecimalAndPrefixedHexOnly) {
    for (const ParseCase& c : kParseCases) {
        // The view is copied into a std::wstring because that is a type the message can print.
        SCOPED_TRACE(testing::Message() << "'" << std::wstring(c.text) << "'");
        EXPECT_EQ(ParseIniInteger(c.text), c.expected);
    }
}

// The caller cannot tell a missing value from a malformed one, since both give the default. The
// default comes back as passed, negative ones included.
TEST(IniInteger, MissingOrUnreadableGivesTheDefault) {
    EXPECT_EQ(ReadIniInteger(std::nullopt, 42), 42);
    EXPECT_EQ(ReadIniInteger(L"", 42), 42);
    EXPECT_EQ(ReadIniInteger(L"abc", -7), -7);
    EXPECT_EQ(ReadIniInteger(L"0x", 9), 9);
    EXPECT_EQ(ReadIniInteger(L"0x10", 9), 16);
    EXPECT_EQ(ReadIniInteger(L"-12", 9), -12);
}

// The default becomes 1 or 0, the text is read as an integer, and non-zero is true. Words are
// therefore unreadable and give the default: "yes" is false when the default is false. 0x100 is
// true, so the whole number counts and not its low byte.
TEST(IniBool, IsAnIntegerWithDefaultOneOrZero) {
    struct {
        std::optional<std::wstring> raw;
        bool def, expected;
    } const cases[] = {
        {L"0", true, false},        {L"1", false, true},
        {L"2", false, true},        {L"-1", false, true},
        {L"0x0", true, false},      {L"0x100", false, true},
        {std::nullopt, true, true}, {std::nullopt, false, false},
        {L"yes", true, true},       {L"yes", false, false},
        {L"", true, true},          {L"true", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.raw ? *c.raw : L"<missing>") << " def " << c.def);
        EXPECT_EQ(ReadIniBool(c.raw, c.def), c.expected);
    }
}

// Values out of range are replaced, not clamped to the nearer limit: 51 becomes 25 rather than 50,
// and 0 becomes 25 rather than 1.
TEST(Gap, OutsideOneToFiftyBecomesTwentyFive) {
    const std::pair<int, int> cases[] = {{1, 1},   {50, 50},      {2, 2},       {49, 49},
                                         {0, 25},  {51, 25},      {-3, 25},     {25, 25},
                                         {-1, 25}, {INT_MIN, 25}, {INT_MAX, 25}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(NormalizeGap(in), out) << in;
}

TEST(IniFormat, WritesSignedDecimalAndOneOrZero) {
    EXPECT_EQ(FormatIniInteger(0), L"0");
    EXPECT_EQ(FormatIniInteger(-1280), L"-1280");
    EXPECT_EQ(FormatIniInteger(INT_MIN), L"-2147483648");
    EXPECT_EQ(FormatIniInteger(INT_MAX), L"2147483647");
    EXPECT_EQ(FormatIniBool(true), L"1");
    EXPECT_EQ(FormatIniBool(false), L"0");
    // What is written must read back unchanged. INT_MIN is the hard one, as its digits without the
    // sign do not fit an int.
    for (const int v : {0, 1, -1, 16, INT_MIN, INT_MAX})
        EXPECT_EQ(ParseIniInteger(FormatIniInteger(v)), v);
}

namespace {

struct LoadCase {
    // A C string ends at its first NUL, so the UTF-16 row can hold no more than the byte order
    // mark.
    const char* file;
    Point form, monitor;
    int gap;
    bool mon;
};

// Names match in any case, and blanks around names and values are dropped. Quotes come off after
// that, so the blank inside " 11" stays and makes the value unreadable. A semicolon after a value
// is part of it, so "5 ; five" gives 0. With a repeated section the first one counts: Top=3 in the
// second [Form] is not seen.
const LoadCase kLoadCases[] = {
    {"", {0, 0}, {0, 0}, 25, true}, // first run
    {"\xFF\xFE", {0, 0}, {0, 0}, 25, true},
    {"[Form]\r\nLeft=120\r\nTop=-40\r\n[Monitor]\r\nLeft=-800\r\nTop=300\r\n"
     "[Setting]\r\nGap=12\r\nMon=0\r\n",
     {120, -40},
     {-800, 300},
     12,
     false},
    {"[Setting]\nGap=0\n", {0, 0}, {0, 0}, 25, true},
    {"[Setting]\nGap=51\n", {0, 0}, {0, 0}, 25, true},
    {"[Setting]\nGap=-3\n", {0, 0}, {0, 0}, 25, true},
    {"[Setting]\nGap=abc\n", {0, 0}, {0, 0}, 25, true},
    {"[Setting]\nGap=\n", {0, 0}, {0, 0}, 25, true},
    {"[Setting]\nGap=1\n", {0, 0}, {0, 0}, 1, true},
    {"[Setting]\nGap=50\n", {0, 0}, {0, 0}, 50, true},
    {"[Setting]\nGap=0x20\n", {0, 0}, {0, 0}, 32, true},
    {"[Setting]\nMon=2\n", {0, 0}, {0, 0}, 25, true},
    {"[Setting]\nMon=-1\n", {0, 0}, {0, 0}, 25, true},
    {"[Setting]\nMon=abc\n", {0, 0}, {0, 0}, 25, true},
    {"[Form]\nLeft=0x10\nTop=0x\n", {16, 0}, {0, 0}, 25, true},
    {"[Form]\nLeft=4294967296\nTop=-99999999999\n", {0, 0}, {0, 0}, 25, true},
    {"[form]\nleft=5\n[MONITOR]\nTOP=6\n[setting]\nmON=0\n", {5, 0}, {0, 6}, 25, false},
    {"[Form]\nLeft = 7\nTop\t=\t8  \n  [ Setting ]  \n  Gap =  9 \n", {7, 8}, {0, 0}, 9, true},
    {"[Form]\nLeft=1\nLeft=2\n[Form]\nTop=3\n", {1, 0}, {0, 0}, 25, true}, // first wins
    {"[Form]\nLeft=\"11\"\nTop='12'\n", {11, 12}, {0, 0}, 25, true},
    {"[Form]\nLeft=\" 11\"\n", {0, 0}, {0, 0}, 25, true},
    {"[Form]\n;Left=5\nTop=5 ; five\n", {0, 0}, {0, 0}, 25, true},
};

} // namespace

TEST(StoredSettings, LoadAppliesDefaultsAndRules) {
    for (const LoadCase& c : kLoadCases) {
        SCOPED_TRACE(c.file);
        // One bad value does not spoil the others, as every field falls back by itself: Left=0x10
        // with Top=0x loads as {16, 0}.
        const StoredSettings s = LoadStoredSettings(IniDocument::Parse(c.file));
        EXPECT_EQ(s.form, c.form);
        EXPECT_EQ(s.monitor, c.monitor);
        EXPECT_EQ(s.setting.Gap, c.gap);
        EXPECT_EQ(s.setting.Mon, c.mon);
    }
}

TEST(StoredSettings, NewFileHasSixKeysInSectionOrder) {
    // A document that was not parsed from a file has no line ends to follow, and comes out with
    // CRLF and no byte order mark.
    IniDocument ini;
    StoreSettings(ini, {{-5, 10}, {1300, -20}, {7, false}});
    EXPECT_EQ(ini.Serialize(), "[Form]\r\nLeft=-5\r\nTop=10\r\n"
                               "[Monitor]\r\nLeft=1300\r\nTop=-20\r\n"
                               "[Setting]\r\nGap=7\r\nMon=0\r\n");
    const StoredSettings back = LoadStoredSettings(IniDocument::Parse(ini.Serialize()));
    EXPECT_EQ(back.form, (Point{-5, 10}));
    EXPECT_EQ(back.monitor, (Point{1300, -20}));
    EXPECT_EQ(back.setting.Gap, 7);
    EXPECT_FALSE(back.setting.Mon);
}

// The value of the first Gap is replaced between its blanks, and the second Gap stays because
// loading does not read it. Missing keys go to the end of their section, and a missing section
// goes to the end of the file. Left=999 is untouched since it belongs to another section.
TEST(StoredSettings, SaveKeepsForeignContentInPlace) {
    const std::string before = "; written by hand\r\n"
                               "[Other]\r\nLeft=999\r\n\r\n"
                               "[Setting]\r\n; spacing of the probes\r\n  Gap = 25  \r\n"
                               "Extra=keep me\r\nGap=40\r\n"
                               "[Form]\r\nTop=3\r\n";
    IniDocument ini = IniDocument::Parse(before);
    StoreSettings(ini, {{8, 3}, {1, 2}, {30, true}});
    EXPECT_EQ(ini.Serialize(), "; written by hand\r\n"
                               "[Other]\r\nLeft=999\r\n\r\n"
                               "[Setting]\r\n; spacing of the probes\r\n  Gap = 30  \r\n"
                               "Extra=keep me\r\nGap=40\r\nMon=1\r\n"
                               "[Form]\r\nTop=3\r\nLeft=8\r\n"
                               "[Monitor]\r\nLeft=1\r\nTop=2\r\n");
}

TEST(StoredSettings, WritingBackWhatWasLoadedChangesOnlyRewrittenValues) {
    // Values that read back as they are stay byte for byte, spacing and quotes too.
    const std::string same = "[Form]\nLeft = 10\nTop=\"20\"\n[Monitor]\nLeft=-3\nTop=4\n"
                             "[Setting]\nGap=25\nMon=1\n";
    IniDocument a = IniDocument::Parse(same);
    // Loading finishes before the store begins, so the values come from the document as it was
    // parsed.
    StoreSettings(a, LoadStoredSettings(a));
    EXPECT_EQ(a.Serialize(), same);

    // Loaded values that normalise are written in their normal form.
    IniDocument b = IniDocument::Parse("[Form]\nLeft=0x10\nTop=0\n[Monitor]\nLeft=0\nTop=0\n"
                                       "[Setting]\nGap=99\nMon=-1\n");
    // Text is what decides, not the number: 0x10 equals 16 and is still rewritten, while the
    // quoted "20" above reads as the text 20 and stays. Gap=99 was loaded as 25 and Mon=-1 as
    // true, so these are written as 25 and 1.
    StoreSettings(b, LoadStoredSettings(b));
    EXPECT_EQ(b.Serialize(), "[Form]\nLeft=16\nTop=0\n[Monitor]\nLeft=0\nTop=0\n"
                             "[Setting]\nGap=25\nMon=1\n");
}

TEST(StoredSettings, SaveIntoUtf16FileStaysUtf16) {
    // The bytes are built one by one because a literal with NULs in it would be cut short when
    // turned into a string.
    std::string file = "\xFF\xFE";
    for (const char c : std::string_view("[Setting]\r\nGap=5\r\n")) {
        file.push_back(c);
        // In little-endian UTF-16 an ASCII character is its own byte followed by a zero byte.
        file.push_back('\0');
    }
    IniDocument ini = IniDocument::Parse(file);
    EXPECT_EQ(LoadStoredSettings(ini).setting.Gap, 5);
    StoreSettings(ini, {{1, 2}, {3, 4}, {6, false}});
    const std::string out = ini.Serialize();
    // The last three characters, "5", CR and LF, take two bytes each, hence 6. An assertion that
    // stops the test, since the checks below mean little if the start of the file was damaged.
    ASSERT_TRUE(out.starts_with(file.substr(0, file.size() - 6))); // up to "Gap="
    const IniDocument again = IniDocument::Parse(out);
    EXPECT_EQ(again.Encoding(), IniEncoding::Utf16LeBom);
    const StoredSettings s = LoadStoredSettings(again);
    EXPECT_EQ(s.form, (Point{1, 2}));
    EXPECT_EQ(s.monitor, (Point{3, 4}));
    EXPECT_EQ(s.setting.Gap, 6);
    EXPECT_FALSE(s.setting.Mon);
}

// An unset edit leaves its key as it is, and an empty string removes the key. Removing CopyFormat
// changes nothing here because the file has none. Readout has no such removal: false is written as
// 0.
TEST(OptionEdits, OnlyTheKeysChosenAreWrittenOrTakenOut) {
    const std::string before = "[Setting]\r\nGap=5\r\nHotKey=F8\r\n";
    struct Case {
        OptionEdits edits;
        std::string after;
    };
    // Passing {} gives an optional without a value, while L"" gives one that holds an empty
    // string; the cases rely on that difference. The sample edit is not set here and has its own
    // test.
    const auto edits = [](std::optional<bool> readout, std::optional<std::wstring> copyFormat,
                          std::optional<std::wstring> hotKey) {
        OptionEdits e;
        e.readout = readout;
        e.copyFormat = std::move(copyFormat);
        e.hotKey = std::move(hotKey);
        return e;
    };
    const Case cases[] = {
        {edits({}, {}, {}), before},
        {edits(true, {}, {}), "[Setting]\r\nGap=5\r\nHotKey=F8\r\nReadout=1\r\n"},
        {edits(false, {}, {}), "[Setting]\r\nGap=5\r\nHotKey=F8\r\nReadout=0\r\n"},
        {edits({}, L"css-hex", {}), "[Setting]\r\nGap=5\r\nHotKey=F8\r\nCopyFormat=css-hex\r\n"},
        {edits({}, L"", {}), before},
        {edits({}, {}, L"Ctrl+Shift+P"), "[Setting]\r\nGap=5\r\nHotKey=Ctrl+Shift+P\r\n"},
        {edits({}, {}, L""), "[Setting]\r\nGap=5\r\n"},
    };
    for (const Case& c : cases) {
        // Parsed afresh for every case, so that an edit does not carry over into the next.
        IniDocument doc = IniDocument::Parse(before);
        StoreOptionEdits(doc, c.edits);
        EXPECT_EQ(doc.Serialize(), c.after);
    }
}

// The same integer rule as Mon but with the opposite default, so abc gives false here where it
// leaves Mon true.
TEST(OptionEdits, ReadoutIsOffUnlessSetNonZero) {
    const std::pair<const char*, bool> cases[] = {
        {"", false},
        {"[Setting]\nReadout=0\n", false},
        {"[Setting]\nReadout=1\n", true},
        {"[Setting]\nReadout=2\n", true},
        {"[Setting]\nReadout=abc\n", false},
    };
    for (const auto& [text, on] : cases)
        EXPECT_EQ(LoadReadout(IniDocument::Parse(text)), on) << text;
}

// A chosen 1 is written out even though loading would give 1 without the key. A size outside 1, 3,
// 5 and 7 is stored as 1, as with 4 here.
TEST(OptionEdits, SampleIsWrittenOnceChosenAsOneOfTheFourSizes) {
    const std::pair<std::optional<int>, std::string> cases[] = {
        {std::nullopt, "[Setting]\r\nGap=5\r\n"},  {3, "[Setting]\r\nGap=5\r\nSample=3\r\n"},
        {7, "[Setting]\r\nGap=5\r\nSample=7\r\n"}, {1, "[Setting]\r\nGap=5\r\nSample=1\r\n"},
        {4, "[Setting]\r\nGap=5\r\nSample=1\r\n"},
    };
    for (const auto& [sample, after] : cases) {
        IniDocument doc = IniDocument::Parse("[Setting]\r\nGap=5\r\n");
        OptionEdits e;
        e.sample = sample;
        StoreOptionEdits(doc, e);
        EXPECT_EQ(doc.Serialize(), after);
    }
}

// Half a position is no position: with Top missing or unreadable the result is empty, where the
// main form would take 0 for that coordinate. The place in [Form] is not used as a substitute.
TEST(HistoryFormPlace, NeedsBothKeysReadableAndRoundTrips) {
    struct Case {
        const char* file;
        std::optional<Point> place;
    };
    const Case cases[] = {
        {"", std::nullopt},
        {"[HistoryForm]\r\nLeft=10\r\n", std::nullopt},
        {"[HistoryForm]\r\nLeft=10\r\nTop=x\r\n", std::nullopt},
        {"[HistoryForm]\r\nLeft=-800\r\nTop=0x20\r\n", Point{-800, 32}},
        {"[Form]\r\nLeft=1\r\nTop=2\r\n", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadHistoryFormPlace(IniDocument::Parse(c.file)), c.place) << c.file;

    IniDocument ini = IniDocument::Parse("[Setting]\r\nGap=5\r\n");
    // The section does not exist yet, so it is added after [Setting], which keeps its content.
    StoreHistoryFormPlace(ini, {-5, 700});
    EXPECT_EQ(ini.Serialize(), "[Setting]\r\nGap=5\r\n[HistoryForm]\r\nLeft=-5\r\nTop=700\r\n");
    EXPECT_EQ(LoadHistoryFormPlace(ini), (Point{-5, 700}));
}
