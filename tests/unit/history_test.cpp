/*
 * Follows picked colours from memory to the settings file and back. ColorHistory keeps them newest
 * first without repeats, LoadHistorySetting reads its size from the file, and LoadHistory and
 * StoreHistory move the colours through the [History] section of an IniDocument. The tests write
 * colours as 0xRRGGBB and convert them to the screen's order before a comparison. The file tests
 * also require that lines outside the stored entries survive byte for byte.
 */
#include "tandrel/history.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace tandrel;

namespace {

// A colour written as on the web, 0xRRGGBB, in the screen's 0x00BBGGRR.
constexpr TColor Web(std::uint32_t rgb) {
    // Red and blue change places and green stays: 0x112233 becomes 0x332211. Bits above the low 24
    // are lost, so an invalid colour can't be made with this helper.
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// The order is kept, so an expected history is listed newest first.
std::vector<TColor> Webs(std::initializer_list<std::uint32_t> rgbs) {
    std::vector<TColor> out;
    for (const std::uint32_t rgb : rgbs)
        out.push_back(Web(rgb));
    return out;
}

} // namespace

TEST(ColorHistory, NewestFirstRepeatsMoveToTheFrontAtMostSize) {
    struct Case {
        int size;
        std::vector<std::uint32_t> picks; // in the order picked
        std::vector<TColor> held;
    };
    // Picks run oldest to newest and held runs the other way. With size 3, picking 1, 2, 3, 1
    // gives 1, 3, 2: the repeat moves to the front and 2 stays, while picking 4 instead would push
    // 1 out.
    const Case cases[] = {
        {16, {}, {}},
        {16, {0x112233, 0x445566, 0x778899}, Webs({0x778899, 0x445566, 0x112233})},
        {16, {0x112233, 0x445566, 0x112233}, Webs({0x112233, 0x445566})},
        {16, {0x112233, 0x112233, 0x112233}, Webs({0x112233})},
        // The oldest falls off; a repeat of a held colour pushes none off.
        {3, {0x000001, 0x000002, 0x000003, 0x000004}, Webs({0x000004, 0x000003, 0x000002})},
        {3, {0x000001, 0x000002, 0x000003, 0x000001}, Webs({0x000001, 0x000003, 0x000002})},
        {3,
         {0x000001, 0x000002, 0x000003, 0x000004, 0x000002},
         Webs({0x000002, 0x000004, 0x000003})},
        {1, {0x000001, 0x000002}, Webs({0x000002})},
        {0, {0x000001, 0x000002}, {}},
        // Black and white are colours like any other.
        {16, {0x000000, 0xFFFFFF, 0x000000}, Webs({0x000000, 0xFFFFFF})},
        // A size outside 0..64 is the default, 16.
        {65, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << ", " << c.picks.size() << " picks");
        ColorHistory h(c.size);
        for (const std::uint32_t rgb : c.picks)
            h.Add(Web(rgb));
        EXPECT_EQ(h.Colors(), c.held);
    }
    // 64 is the largest size accepted. Of the picks 0 to 99 the last 64 remain, so the front is 99
    // and the back is 100 - 64 = 36.
    ColorHistory full(64);
    for (std::uint32_t i = 0; i < 100; ++i)
        full.Add(Web(i));
    ASSERT_EQ(full.Colors().size(), 64u);
    EXPECT_EQ(full.Colors().front(), Web(99));
    EXPECT_EQ(full.Colors().back(), Web(36));
}

TEST(ColorHistory, AFailedReadIsNoColour) {
    ColorHistory h;
    h.Add(Web(0x123456));
    // These go in without Web, which would mask off the top byte and turn this value into white.
    // 0xFFFFFFFF is what GetPixel returns on failure; the next value has just one bit set above
    // the 24 colour bits and is refused as well.
    h.Add(0xFFFFFFFF);
    h.Add(0x01000000);
    EXPECT_EQ(h.Colors(), Webs({0x123456}));
}

TEST(HistorySetting, SizeAndWhetherTheFileKeepsIt) {
    // The flag says whether the key is present in [Setting], not whether its value is usable:
    // "eight" and an empty value give the default 16 with true, while a key in another section
    // gives false.
    const std::pair<const char*, HistorySetting> cases[] = {
        {"", {16, false}},
        {"[Other]\nHistory=8\n", {16, false}},
        {"[Setting]\nHistory=8\n", {8, true}},
        {"[Setting]\nHistory=0\n", {0, true}},
        {"[Setting]\nHistory=64\n", {64, true}},
        {"[Setting]\nHistory=0x10\n", {16, true}},
        {"[Setting]\nHistory=65\n", {16, true}},
        {"[Setting]\nHistory=-1\n", {16, true}},
        {"[Setting]\nHistory=eight\n", {16, true}},
        {"[Setting]\nHistory=\n", {16, true}},
        {"[setting]\nhistory = 5 \n", {5, true}},
    };
    for (const auto& [file, setting] : cases) {
        SCOPED_TRACE(file);
        EXPECT_EQ(LoadHistorySetting(IniDocument::Parse(file)), setting);
    }
    // Both ends of 0..64 are allowed. A value outside becomes the default and is not clamped, so
    // -1 gives 16 and not 0.
    for (const auto& [in, out] : {std::pair{0, 0}, {64, 64}, {-1, 16}, {65, 16}, {INT_MIN, 16}})
        EXPECT_EQ(NormalizeHistorySize(in), out) << in;
}

TEST(HistoryEntry, SixHexDigitsRedFirst) {
    // Blanks around the six digits are dropped, but a blank inside, a prefix or a digit too many
    // makes the entry invalid. Digits may be in either case.
    const std::pair<std::wstring_view, std::optional<std::uint32_t>> cases[] = {
        {L"FF0000", 0xFF0000},
        {L"00ff00", 0x00FF00},
        {L"3a7BD5", 0x3A7BD5},
        {L"000000", 0x000000},
        {L" 123456\t", 0x123456},
        {L"FFFFF", std::nullopt},
        {L"FFFFFFF", std::nullopt},
        {L"#FF0000", std::nullopt},
        {L"0xFF00", std::nullopt},
        {L"GG0000", std::nullopt},
        {L"12 456", std::nullopt},
        {L"", std::nullopt},
        {L"  ", std::nullopt},
        {L"k=FF0000", std::nullopt},
        {L"\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16", std::nullopt}, // full-width digits
    };
    for (const auto& [text, rgb] : cases) {
        SCOPED_TRACE(testing::Message() << "'" << std::wstring(text) << "'");
        const auto c = ParseHistoryEntry(text);
        EXPECT_EQ(c, rgb ? std::optional<TColor>(Web(*rgb)) : std::nullopt);
        if (c) {
            // The text need not come back the same, only the colour: "3a7BD5" is mixed case, while
            // RgbHexText writes capitals, as the check after the loop shows.
            EXPECT_EQ(ParseHistoryEntry(RgbHexText(*c)), c);
        }
    }
    EXPECT_EQ(RgbHexText(Web(0x0A0B0C)), L"0A0B0C");
}

namespace {

// The size is passed to LoadHistory and must also come back from Size(), however few colours the
// file holds.
struct LoadCase {
    const char* name;
    const char* file;
    int size;
    std::vector<TColor> held;
};

// An unclosed "[nope" ends no section, so the colour after it still counts. The size limits
// colours and not lines: with size 2 and two bad lines, both valid colours load.
const LoadCase kLoads[] = {
    {"no section", "[Setting]\r\nHistory=8\r\n", 8, {}},
    {"newest first", "[History]\r\nFF0000\r\n00FF00\r\n0000FF\r\n", 16,
     Webs({0xFF0000, 0x00FF00, 0x0000FF})},
    {"malformed lines skipped",
     "[History]\r\nFF0000\r\n#00FF00\r\nk=000001\r\n\r\n; 000002\r\nzzzzzz\r\n12345\r\n"
     "[nope\r\n0000FF\r\n",
     16, Webs({0xFF0000, 0x0000FF})},
    {"a repeat keeps its newest place", "[History]\nFF0000\n00FF00\nff0000\n", 16,
     Webs({0xFF0000, 0x00FF00})},
    {"the size cuts the oldest", "[History]\n000001\n000002\n000003\n000004\n", 2,
     Webs({0x000001, 0x000002})},
    {"malformed lines do not count against the size", "[History]\nbad\n000001\nbad\n000002\n", 2,
     Webs({0x000001, 0x000002})},
    {"size zero", "[History]\n000001\n", 0, {}},
    {"first section of the name only", "[history]\n000001\n[Other]\n000002\n[History]\n000003\n",
     16, Webs({0x000001})},
    {"bytes beyond ASCII", "[History]\n\xFF\xFE\x01\nFF\x80\x81\x82\x83\n", 16, {}},
};

} // namespace

TEST(HistoryIni, LoadSkipsWhatIsNotAColourAndKeepsTheSize) {
    for (const LoadCase& c : kLoads) {
        SCOPED_TRACE(c.name);
        const ColorHistory h = LoadHistory(IniDocument::Parse(c.file), c.size);
        // The file lists newest first while Add puts each colour in front, so loading must not
        // reverse the order.
        EXPECT_EQ(h.Colors(), c.held);
        EXPECT_EQ(h.Size(), c.size);
    }
}

TEST(HistoryIni, RoundTripAndEveryOtherLineKept) {
    const std::string before = "; by hand\r\n[Setting]\r\nHistory=4\r\nGap = 30\r\n\r\n"
                               "[History]\r\n; newest first\r\n112233\r\nbad\r\n445566\r\n\r\n"
                               "[Form]\nLeft=5\n";
    IniDocument ini = IniDocument::Parse(before);
    ColorHistory h = LoadHistory(ini, LoadHistorySetting(ini).size);
    ASSERT_EQ(h.Colors(), Webs({0x112233, 0x445566}));
    // The size is 4. After 0xABCDEF the list is ABCDEF, 112233, 445566; the repeat brings 445566
    // to the front; black and white then go ahead of it and 112233 falls off the end.
    for (const std::uint32_t rgb : {0xABCDEF, 0x445566, 0x000000, 0xFFFFFF})
        h.Add(Web(rgb));
    // The entries are replaced as a block, so the "bad" line between the old colours goes too,
    // while the comment above them stays.
    StoreHistory(ini, h);
    EXPECT_EQ(ini.Serialize(), "; by hand\r\n[Setting]\r\nHistory=4\r\nGap = 30\r\n\r\n"
                               "[History]\r\n; newest first\r\nFFFFFF\r\n000000\r\n445566\r\n"
                               "ABCDEF\r\n\r\n[Form]\nLeft=5\n");
    const IniDocument again = IniDocument::Parse(ini.Serialize());
    EXPECT_EQ(LoadHistory(again, 4).Colors(), h.Colors());
    EXPECT_EQ(again.Get(L"Setting", L"Gap"), L"30");
    EXPECT_EQ(again.Get(L"Form", L"Left"), L"5");

    // Written unchanged, the file stays as it is.
    IniDocument same = IniDocument::Parse(ini.Serialize());
    StoreHistory(same, LoadHistory(same, 4));
    EXPECT_EQ(same.Serialize(), ini.Serialize());
}

TEST(HistoryIni, StoreIntoAFileWithoutTheSectionAndIntoUtf16) {
    ColorHistory h(8);
    h.Add(Web(0x0000FF));
    h.Add(Web(0xFF0000));
    IniDocument plain = IniDocument::Parse("[Setting]\nHistory=8");
    StoreHistory(plain, h);
    // The file had no final line ending: one is added before the new header, in the file's own LF
    // style, and the new last line again has none. 0xFF0000 was added last and so comes first.
    EXPECT_EQ(plain.Serialize(), "[Setting]\nHistory=8\n[History]\nFF0000\n0000FF");

    // The mark FF FE means little-endian, so each ASCII character is its own byte followed by a
    // zero byte.
    std::string utf16 = "\xFF\xFE";
    for (const char c : std::string_view("[History]\r\n010203\r\n")) {
        utf16.push_back(c);
        utf16.push_back('\0');
    }
    IniDocument wide = IniDocument::Parse(utf16);
    EXPECT_EQ(LoadHistory(wide, 8).Colors(), Webs({0x010203}));
    StoreHistory(wide, h);
    const IniDocument again = IniDocument::Parse(wide.Serialize());
    // Storing must keep the file's encoding, or the two-byte text would be read wrongly on the
    // next load.
    EXPECT_EQ(again.Encoding(), IniEncoding::Utf16LeBom);
    EXPECT_EQ(LoadHistory(again, 8).Colors(), h.Colors());

    // An empty history leaves a file without the section as it was.
    IniDocument none = IniDocument::Parse("[Setting]\r\nHistory=0\r\n");
    StoreHistory(none, ColorHistory(0));
    EXPECT_EQ(none.Serialize(), "[Setting]\r\nHistory=0\r\n");
}
