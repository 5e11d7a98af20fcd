/*
 * Holds IniDocument to two promises: lookups follow fixed profile-file rules, and a save changes
 * nothing but what was asked. The tests parse raw bytes, read with Get or SectionEntries, change
 * with Set, Remove or SetSectionEntries, and compare Serialize with the exact bytes expected. A
 * refused change must leave the document as it was. Most changes are also parsed again from the
 * saved bytes, because a result can be right in memory and still read back differently. Encoding,
 * line endings and malformed lines are part of what must survive.
 */
#include "tandrel/ini.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

using namespace tandrel;
using namespace std::string_literals;

namespace {

// Bytes of UTF-16 text with its byte-order mark.
std::string Utf16(std::u16string_view s, bool bigEndian = false) {
    // Neither mark holds a zero byte, so it can be built from a plain literal. U+0041 then follows
    // as 41 00, or as 00 41 in big-endian order; a surrogate pair goes out as two units.
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t c : s) {
        const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
        out.push_back(bigEndian ? hi : lo);
        out.push_back(bigEndian ? lo : hi);
    }
    return out;
}

// An empty optional means that no such key is found, while an empty string means that the key is
// there without a value. The file is a std::string so that it can hold NUL bytes.
struct GetCase {
    std::string file;
    const wchar_t* section;
    const wchar_t* key;
    std::optional<std::wstring> expected;
};

// A lookup stops at the first section of the name even when the key is not in it, so a Left in a
// second [Form] is never reached. A header's name ends at the first ']' and the rest of that line
// is ignored. Quotes are removed once: ""x"" reads as "x", and a single quote mark is no pair and
// stays.
const GetCase kGetCases[] = {
    {"[Form]\r\nLeft=5\r\n", L"Form", L"Left", L"5"},
    {"[Form]\nLeft=5", L"Form", L"Left", L"5"},
    {"[Form]\rLeft=5\r", L"Form", L"Left", L"5"},
    {"[Form]\r\nTop=1\nLeft=5\rX=2", L"Form", L"Left", L"5"},
    // Names compare ASCII case-insensitively.
    {"[fORM]\nLEFT=5\n", L"Form", L"left", L"5"},
    // Blanks around names, around '=' and after the value.
    {"  [ Form ]  \n \t Left \t= \t5 \t\n", L"Form", L"Left", L"5"},
    {"[Form] trailing text\nLeft=5\n", L"Form", L"Left", L"5"},
    {"[Form]\nLeft=\n", L"Form", L"Left", L""},
    {"[Form]\nLeft=a=b\n", L"Form", L"Left", L"a=b"},
    {"[Form]\nLeft=5 ; not a comment\n", L"Form", L"Left", L"5 ; not a comment"},
    // One matching pair of quotes goes.
    {"[Form]\nLeft=\"  5 \"\n", L"Form", L"Left", L"  5 "},
    {"[Form]\nLeft='x'\n", L"Form", L"Left", L"x"},
    {"[Form]\nLeft=\"\"\n", L"Form", L"Left", L""},
    {"[Form]\nLeft=\"\"x\"\"\n", L"Form", L"Left", L"\"x\""},
    {"[Form]\nLeft=\"x'\n", L"Form", L"Left", L"\"x'"},
    {"[Form]\nLeft=\"\n", L"Form", L"Left", L"\""},
    {"[Form]\nLeft=x\"\n", L"Form", L"Left", L"x\""},
    // First section and first key of a name win.
    {"[Form]\nLeft=1\nLeft=2\n", L"Form", L"Left", L"1"},
    {"[Form]\nTop=1\n[Form]\nLeft=2\n", L"Form", L"Left", std::nullopt},
    {"[Form]\n[Other]\nLeft=2\n", L"Form", L"Left", std::nullopt},
    // Comments, lines without '=', lines before any section.
    {"[Form]\n;Left=1\nLeft=2\n", L"Form", L"Left", L"2"},
    {"[Form]\n  ; Left=1\n", L"Form", L"Left", std::nullopt},
    {"[Form]\nLeft\n", L"Form", L"Left", std::nullopt},
    {"Left=1\n[Form]\nTop=2\n", L"Form", L"Left", std::nullopt},
    {"[Form]Left=1\n", L"Form", L"Left", std::nullopt},
    // A '[' line without ']' is no section and does not end one.
    {"[Form\nLeft=1\n", L"Form", L"Left", std::nullopt},
    {"[Form]\n[Broken\nLeft=1\n", L"Form", L"Left", L"1"},
    {"[Form]]\nLeft=1\n", L"Form", L"Left", L"1"},
    {"[]\nLeft=1\n", L"", L"Left", L"1"},
    // NUL is an ordinary character.
    {"[Form]\nLeft=1\0 2\n"s, L"Form", L"Left", L"1\0 2"s},
    {"[Fo\0rm]\nLeft=1\n"s, L"Form", L"Left", std::nullopt},
    // Case folding is ASCII only.
    {"[Form]\n\xC4=1\n", L"Form", L"\xE4", std::nullopt},
};

} // namespace

TEST(IniGet, FollowsTheProfileLookupRules) {
    for (const GetCase& c : kGetCases) {
        SCOPED_TRACE(testing::Message() << c.file);
        const IniDocument ini = IniDocument::Parse(c.file);
        EXPECT_EQ(ini.Get(c.section, c.key), c.expected);
        // Reading must leave the document unchanged, so the bytes come back exactly, with blanks,
        // quotes and broken lines as they were.
        EXPECT_EQ(ini.Serialize(), c.file);
    }
}

TEST(IniEncoding, DetectedFromTheByteOrderMark) {
    struct {
        std::string file;
        IniEncoding encoding;
    } const cases[] = {
        {"[S]\nk=\xE8\xA8\xAD\xE5\xAE\x9A\xF0\x9F\x98\x80\n", IniEncoding::Ansi},
        {"\xEF\xBB\xBF[S]\nk=\xE8\xA8\xAD\xE5\xAE\x9A\xF0\x9F\x98\x80\n", IniEncoding::Utf8Bom},
        {Utf16(u"[S]\r\nk=\u8A2D\u5B9A\U0001F600\r\n"), IniEncoding::Utf16LeBom},
        {Utf16(u"[S]\r\nk=\u8A2D\u5B9A\U0001F600\r\n", true), IniEncoding::Utf16BeBom},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.encoding));
        IniDocument ini = IniDocument::Parse(c.file);
        EXPECT_EQ(ini.Encoding(), c.encoding);
        EXPECT_EQ(ini.Serialize(), c.file);
        // The value is 3 + 3 + 4 = 10 bytes, each read as one replacement character. Set can't
        // encode the new text without a codec, so it returns false and the original bytes stay.
        if (c.encoding == IniEncoding::Ansi) {
            // No codec given: bytes beyond ASCII read as replacement characters.
            EXPECT_EQ(ini.Get(L"S", L"k"), std::wstring(10, L'\xFFFD'));
            EXPECT_FALSE(ini.Set(L"S", L"k", L"\u8A2D"));
            EXPECT_EQ(ini.Serialize(), c.file);
            continue;
        }
        EXPECT_EQ(ini.Get(L"S", L"k"), L"\u8A2D\u5B9A\U0001F600");
        // Text beyond ASCII, a surrogate pair included, is written in the file's encoding.
        ASSERT_TRUE(ini.Set(L"S", L"k", L"\U0001F600\u8272"));
        // This creates a section and a key that are themselves beyond ASCII, so names go through
        // the encoding as well as values.
        ASSERT_TRUE(ini.Set(L"\u8272", L"\u5024", L"\u00E9"));
        const IniDocument again = IniDocument::Parse(ini.Serialize());
        EXPECT_EQ(again.Encoding(), c.encoding);
        EXPECT_EQ(again.Get(L"S", L"k"), L"\U0001F600\u8272");
        EXPECT_EQ(again.Get(L"\u8272", L"\u5024"), L"\u00E9");
    }
}

// Added text must be in two-byte units, line ending included: "j=2\r\n" takes ten bytes. A
// single-byte ending would shift everything after it. The big-endian file ends without a line
// ending, so one goes in before [T] and none after the last line.
TEST(IniEncoding, Utf16WritesNewLinesInItsOwnByteOrder) {
    IniDocument le = IniDocument::Parse(Utf16(u"[S]\r\nk=1\r\n"));
    ASSERT_TRUE(le.Set(L"S", L"j", L"2"));
    EXPECT_EQ(le.Serialize(), Utf16(u"[S]\r\nk=1\r\nj=2\r\n"));
    IniDocument be = IniDocument::Parse(Utf16(u"[S]\nk=1", true));
    ASSERT_TRUE(be.Set(L"T", L"j", L"2"));
    EXPECT_EQ(be.Serialize(), Utf16(u"[S]\nk=1\n[T]\nj=2", true));
}

TEST(IniEncoding, InvalidUtf8IsKeptAndReadAsReplacement) {
    const std::string file = "\xEF\xBB\xBF[S]\nk=a\xC3\x28\xE2\x82\n";
    IniDocument ini = IniDocument::Parse(file);
    // C3 needs a continuation byte and 0x28 is not one, so C3 is replaced and "(" is kept. The
    // cut-off E2 82 gives one replacement for each byte.
    EXPECT_EQ(ini.Get(L"S", L"k"), L"a\xFFFD(\xFFFD\xFFFD");
    ASSERT_TRUE(ini.Set(L"S", L"j", L"1"));
    // The bad bytes are written back as they were. Saving the decoded text instead would put
    // replacement characters in the file for good.
    EXPECT_EQ(ini.Serialize(), "\xEF\xBB\xBF[S]\nk=a\xC3\x28\xE2\x82\nj=1\n");
}

namespace {

// A double-byte code page in miniature: 0x81 leads a pair whose trail byte may
// be ']' or '\', as in the code pages of East Asian Windows.
std::wstring FakeDbcsDecode(std::string_view b) {
    std::wstring out;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const auto c = static_cast<unsigned char>(b[i]);
        // 0x81 takes the next byte with it: 81 5D becomes U+4E5D. As the last byte it has no
        // partner and passes through as U+0081, like other single bytes.
        if (c == 0x81 && i + 1 < b.size())
            out.push_back(static_cast<wchar_t>(0x4E00 + static_cast<unsigned char>(b[++i])));
        else
            out.push_back(static_cast<wchar_t>(c));
    }
    return out;
}

// Reverses the decoder for ASCII and for U+4E00 to U+4EFF. Other characters give no result, even
// U+00E9, which the decoder can produce from the byte E9; that lets a test see Set fail.
std::optional<std::string> FakeDbcsEncode(std::wstring_view s) {
    std::string out;
    for (const wchar_t c : s) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c >= 0x4E00 && c <= 0x4EFF) {
            out.push_back('\x81');
            out.push_back(static_cast<char>(c - 0x4E00));
        } else {
            return std::nullopt;
        }
    }
    return out;
}

} // namespace

TEST(IniEncoding, AnsiGoesThroughTheGivenCodec) {
    // "\x81]" is one character whose trail byte is ']': the name ends at the second ']'.
    const std::string file = "[\x81]]\r\n\x81\x5C=\x81=\r\n";
    IniDocument ini = IniDocument::Parse(file, {FakeDbcsDecode, FakeDbcsEncode});
    EXPECT_EQ(ini.Encoding(), IniEncoding::Ansi);
    // The line has two '=' bytes, and the second is the trail byte of the value, 81 3D. The key
    // likewise ends in a backslash byte. A search through undecoded bytes would split the section
    // name too early.
    EXPECT_EQ(ini.Get(L"\u4E5D", L"\u4E5C"), L"\u4E3D");
    ASSERT_TRUE(ini.Set(L"\u4E5D", L"\u4E5C", L"\u4E41"));
    ASSERT_TRUE(ini.Set(L"\u4E5D", L"k", L"v"));
    EXPECT_EQ(ini.Serialize(), "[\x81]]\r\n\x81\x5C=\x81\x41\r\nk=v\r\n");
    // One character that the codec refuses makes the whole Set fail, and the earlier value stays
    // readable.
    EXPECT_FALSE(ini.Set(L"\u4E5D", L"k", L"\u00E9")); // not in the code page
    EXPECT_EQ(ini.Get(L"\u4E5D", L"k"), L"v");
    // Its ']' byte closes no section.
    const IniDocument open = IniDocument::Parse("[A]\r\n[\x81]\r\nk=1\r\n", {FakeDbcsDecode, {}});
    // The second line decodes to "[" and U+4E5D with no closing bracket, so k belongs to [A]. A
    // decoder alone is enough for reading.
    EXPECT_EQ(open.Get(L"A", L"k"), L"1");
}

namespace {

// The sets are {section, key, value} and are applied in order to one document, so a later one may
// rely on a section that an earlier one created.
struct SetCase {
    const char* name;
    std::string before;
    std::vector<std::array<const wchar_t*, 3>> sets;
    std::string after;
};

// An added line takes the file's most frequent ending: with two CR LF and three LF it gets LF, and
// a changed line keeps its own. A tie between LF and CR LF gives CR LF. Set compares values after
// quotes are removed, so writing 1 over '1' changes nothing. It adds quotes where reading would
// otherwise strip something: " 1" would lose its blank and 'x' its quotes, while "x has no pair to
// lose and is written bare.
const SetCase kSetCases[] = {
    {"new file",
     "",
     {{L"A", L"k", L"1"}, {L"B", L"k", L"2"}, {L"A", L"j", L"3"}},
     "[A]\r\nk=1\r\nj=3\r\n[B]\r\nk=2\r\n"},
    {"in place, spacing kept",
     "[A]\r\n  k =\t 1  \r\n",
     {{L"A", L"K", L"22"}},
     "[A]\r\n  k =\t 22  \r\n"},
    {"quotes replaced", "[A]\r\nk=\"1\"\r\n", {{L"A", L"k", L"2"}}, "[A]\r\nk=2\r\n"},
    {"equal value untouched", "[A]\r\nk = '1' \r\n", {{L"A", L"k", L"1"}}, "[A]\r\nk = '1' \r\n"},
    {"names keep their case", "[a]\r\nK=1\r\n", {{L"A", L"k", L"2"}}, "[a]\r\nK=2\r\n"},
    {"empty value filled", "[A]\r\nk=\r\n", {{L"A", L"k", L"5"}}, "[A]\r\nk=5\r\n"},
    {"first duplicate only",
     "[A]\r\nk=1\r\nk=2\r\n[A]\r\nk=3\r\n",
     {{L"A", L"k", L"9"}},
     "[A]\r\nk=9\r\nk=2\r\n[A]\r\nk=3\r\n"},
    {"added after the last entry, before blanks and comments",
     "[A]\r\nx=1\r\nodd line\r\n\r\n; about B\r\n[B]\r\ny=2\r\n",
     {{L"A", L"z", L"3"}},
     "[A]\r\nx=1\r\nodd line\r\nz=3\r\n\r\n; about B\r\n[B]\r\ny=2\r\n"},
    {"added under an empty section's header",
     "[A]\r\n\r\n[B]\r\n",
     {{L"A", L"k", L"v"}},
     "[A]\r\nk=v\r\n\r\n[B]\r\n"},
    {"added to the first of two sections",
     "[A]\r\nx=1\r\n[A]\r\n",
     {{L"A", L"k", L"v"}},
     "[A]\r\nx=1\r\nk=v\r\n[A]\r\n"},
    {"new section after everything, no blank line",
     "; top\r\nk=0\r\n[A]\r\nx=1\r\n\r\n",
     {{L"B", L"k", L"v"}},
     "; top\r\nk=0\r\n[A]\r\nx=1\r\n\r\n[B]\r\nk=v\r\n"},
    {"no final line ending stays so (section)",
     "[A]\r\nx=1",
     {{L"A", L"y", L"2"}},
     "[A]\r\nx=1\r\ny=2"},
    {"no final line ending stays so (file)",
     "[A]\r\nx=1",
     {{L"B", L"y", L"2"}},
     "[A]\r\nx=1\r\n[B]\r\ny=2"},
    {"header as last line", "[A]", {{L"A", L"y", L"2"}}, "[A]\r\ny=2"},
    {"LF file",
     "[A]\nx=1\n",
     {{L"A", L"y", L"2"}, {L"B", L"z", L"3"}},
     "[A]\nx=1\ny=2\n[B]\nz=3\n"},
    {"CR file", "[A]\rx=1\r", {{L"B", L"z", L"3"}}, "[A]\rx=1\r[B]\rz=3\r"},
    {"mixed: the most frequent ending, own endings kept",
     "[A]\r\nx=1\ny=2\nw=0\r\nv=5\n",
     {{L"A", L"z", L"3"}, {L"A", L"x", L"4"}},
     "[A]\r\nx=4\ny=2\nw=0\r\nv=5\nz=3\n"},
    {"mixed tie: CR LF", "[A]\nx=1\r\n", {{L"A", L"z", L"3"}}, "[A]\nx=1\r\nz=3\r\n"},
    // A lone CR before an empty LF line would read back as one CR LF, and the
    // blank line would be lost: CR LF there instead.
    {"CR file, added under the header before an empty LF line",
     "[Form]\r\n\n\r\r",
     {{L"Form", L"Left", L"0"}, {L"Form", L"Top", L"0"}},
     "[Form]\r\nLeft=0\r\nTop=0\r\n\n\r\r"},
    {"CR file, added after an odd line before an empty LF line",
     "[Form]\r\rM\r\n\n",
     {{L"Form", L"Left", L"0"}},
     "[Form]\r\rM\r\nLeft=0\r\n\n"},
    {"CR file, all six keys around an empty LF line",
     "\r\r[Form]\rk=1\n\n[Monitor]\r",
     {{L"Form", L"Left", L"0"},
      {L"Form", L"Top", L"0"},
      {L"Monitor", L"Left", L"0"},
      {L"Monitor", L"Top", L"0"},
      {L"Setting", L"Gap", L"25"},
      {L"Setting", L"Mon", L"1"}},
     "\r\r[Form]\rk=1\nLeft=0\r\nTop=0\r\n\n[Monitor]\rLeft=0\rTop=0\r[Setting]\rGap=25\rMon=1\r"},
    {"CR file, a lone CR where nothing can merge",
     "[A]\rx=1\r;c\n\r\r[B]\r",
     {{L"A", L"y", L"2"}, {L"B", L"z", L"3"}},
     "[A]\rx=1\ry=2\r;c\n\r\r[B]\rz=3\r"},
    {"value that needs quotes to read back",
     "[A]\r\n",
     {{L"A", L"a", L" 1"}, {L"A", L"b", L"'x'"}, {L"A", L"c", L"\"x"}},
     "[A]\r\na=\" 1\"\r\nb=\"'x'\"\r\nc=\"x\r\n"},
};

} // namespace

TEST(IniSet, ChangesOnlyWhatItMust) {
    for (const SetCase& c : kSetCases) {
        SCOPED_TRACE(c.name);
        IniDocument ini = IniDocument::Parse(c.before);
        for (const auto& [section, key, value] : c.sets) {
            // A refused Set ends this row's test at once, since the later sets and the byte
            // comparison depend on it.
            ASSERT_TRUE(ini.Set(section, key, value));
            EXPECT_EQ(ini.Get(section, key), value);
        }
        EXPECT_EQ(ini.Serialize(), c.after);
        // What was written reads back the same way from the bytes.
        const IniDocument again = IniDocument::Parse(ini.Serialize());
        // Compares the lookup in memory with the lookup from saved bytes, which catches a line
        // ending that merges with its neighbour.
        for (const auto& [section, key, value] : c.sets)
            EXPECT_EQ(again.Get(section, key), ini.Get(section, key));
    }
}

TEST(IniSet, RefusesWhatCannotBeWrittenAndChangesNothing) {
    // Each of these would read back as something else or can't be encoded. "k=j" would become key
    // k with value "j=v", ";k" a comment, and a line break in a value would start a second line.
    // Blanks at the edge of a name would be trimmed. Some input that reading accepts is refused
    // here: NUL, and the empty section name, although "[]" can be looked up.
    struct {
        std::wstring section, key, value;
    } const cases[] = {
        {L"", L"k", L"v"},       {L"A", L"", L"v"},         {L" A", L"k", L"v"},
        {L"A", L"k ", L"v"},     {L"A]", L"k", L"v"},       {L"A\r\nB", L"k", L"v"},
        {L"A", L"k=j", L"v"},    {L"A", L"[k", L"v"},       {L"A", L";k", L"v"},
        {L"A", L"k\n", L"v"},    {L"A", L"k", L"v\r\nx=1"}, {L"A", L"k", L"v\n"},
        {L"A", L"k", L"v\rw"},   {L"A", L"k", L"v\0"s},     {L"A\0"s, L"k", L"v"},
        {L"A", L"k", L"\u8272"}, // beyond ASCII in a file without a codec
    };
    const std::string file = "[A]\r\nk=1\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.section << "/" << c.key << "/" << c.value);
        IniDocument ini = IniDocument::Parse(file);
        EXPECT_FALSE(ini.Set(c.section, c.key, c.value));
        EXPECT_EQ(ini.Serialize(), file);
        // The key that the file already holds must keep its value, also in the rows that name the
        // same section and key.
        EXPECT_EQ(ini.Get(L"A", L"k"), L"1");
    }
}

TEST(IniBadInput, OddFilesParseAndSurviveASave) {
    // The s suffix keeps zero bytes that would otherwise end the string. The cut at 9 bytes leaves
    // the two-byte mark, three whole characters "[Fo" and half of the next.
    const std::string cases[] = {
        "",
        "\xEF\xBB\xBF",
        "\xFF\xFE",
        "\xFE\xFF",
        "\xFF",
        "\xEF\xBB",
        "\r\n\r\n\n\r",
        "\0\0\0\0\n\0"s,
        "=\n[\n]\n[]=\n;\n",
        Utf16(u"[Form]\r\nLeft=1\r\n") + "X", // truncated UTF-16
        Utf16(u"[Form]\r\nLeft=1\r\n").substr(0, 9),
        "\xFF\xFE\x00\xD8\x00\xD8[\0"s,      // lone surrogates
        "\xFF\xFE\x00\x00\x5B\x00\x00\x00"s, // looks like UTF-32
        std::string(1 << 20, '['),           // one very long line
        std::string(1 << 17, '\n'),          // many lines
        "[Form]\r\nLeft=" + std::string(1 << 20, '7') + "\r\n",
    };
    for (const std::string& file : cases) {
        // Only the first 40 bytes go into the failure message, as some of the files are a megabyte
        // long.
        SCOPED_TRACE(testing::Message() << file.substr(0, 40));
        IniDocument ini = IniDocument::Parse(file);
        EXPECT_EQ(ini.Serialize(), file); // nothing changed, nothing lost
        EXPECT_EQ(ini.Get(L"Setting", L"Gap"), std::nullopt);
        // Even a file that is empty, or nothing but a byte-order mark, must accept a new section.
        ASSERT_TRUE(ini.Set(L"Setting", L"Gap", L"7"));
        const std::string out = ini.Serialize();
        const IniDocument again = IniDocument::Parse(out);
        EXPECT_EQ(again.Get(L"Setting", L"Gap"), L"7");
        // The encoding must not change with the save, so a file that was just a mark is still read
        // as UTF-16 or UTF-8 afterwards.
        EXPECT_EQ(again.Encoding(), ini.Encoding());
    }
}

TEST(IniBadInput, TruncatedUtf16KeepsItsOddByteAtTheEnd) {
    const std::string file = Utf16(u"[S]\r\nk=1") + "X";
    IniDocument ini = IniDocument::Parse(file);
    EXPECT_EQ(ini.Encoding(), IniEncoding::Utf16LeBom);
    EXPECT_EQ(ini.Get(L"S", L"k"), L"1");
    ASSERT_TRUE(ini.Set(L"S", L"j", L"2"));
    // The stray byte stays behind the new text. Left in its old place it would push "\r\nj=2" off
    // by one byte, and every unit after it would be read from two wrong halves.
    EXPECT_EQ(ini.Serialize(), Utf16(u"[S]\r\nk=1\r\nj=2") + "X");
}

TEST(IniBadInput, BinaryGarbageYieldsNoKeysAndLosesNothing) {
    // mt19937 gives the same sequence for the same seed everywhere, so the files are identical on
    // each run and a failure can be repeated.
    std::mt19937 rng(20240611);
    for (const std::size_t size : {1u, 7u, 64u, 1000u, 65536u}) {
        std::string file(size, '\0');
        for (char& c : file)
            c = static_cast<char>(rng() & 0xFF);
        SCOPED_TRACE(size);
        IniDocument ini = IniDocument::Parse(file);
        EXPECT_EQ(ini.Serialize(), file);
        EXPECT_EQ(ini.Get(L"Form", L"Left"), std::nullopt);
        ASSERT_TRUE(ini.Set(L"Form", L"Left", L"5"));
        const std::string out = ini.Serialize();
        EXPECT_EQ(out.substr(0, file.size()), file); // the garbage stays, ours follows
        EXPECT_EQ(IniDocument::Parse(out).Get(L"Form", L"Left"), L"5");
    }
}

TEST(IniRemove, TakesOutTheLineGetReadsAndKeepsTheRest) {
    struct Case {
        std::string before, after;
        bool removed;
    };
    // Section and key names match in either case here too. When the removed line was the last and
    // had no ending, the ending before it goes as well: "a=1\r\nk=2" becomes "a=1".
    const Case cases[] = {
        {"[S]\r\na=1\r\nK=2\r\nb=3\r\n", "[S]\r\na=1\r\nb=3\r\n", true},
        // The first of two; another section's key of that name stays.
        {"[T]\nk=0\n[s]\nk=1\nk=2\n", "[T]\nk=0\n[s]\nk=2\n", true},
        // The last line had no ending: the file still ends without one.
        {"[S]\r\na=1\r\nk=2", "[S]\r\na=1", true},
        {"[S]\r\na=1\r\n", "[S]\r\na=1\r\n", false},
        {"[T]\r\nk=1\r\n", "[T]\r\nk=1\r\n", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        IniDocument doc = IniDocument::Parse(c.before);
        // The result tells whether a line was taken out. A missing key or section is no error and
        // leaves the bytes alone.
        EXPECT_EQ(doc.Remove(L"S", L"k"), c.removed) << c.before;
        EXPECT_EQ(doc.Serialize(), c.after) << c.before;
    }
}

namespace {

// The entries are both what is written and what must be read back, so one list serves for each
// check.
struct EntriesCase {
    const char* name;
    std::string before;
    std::vector<std::wstring> entries;
    std::string after;
};

// The new lines replace everything from the first old entry to the last, so comments and blanks
// between entries go while those around them stay. The last new line takes the ending of the last
// old one: after "old2\n", BB ends in LF although AA gets the file's usual CR LF. Emptying a
// section whose last line had no ending drops the ending before it too, unless that belongs to a
// blank line, which would then be lost.
const EntriesCase kEntriesCases[] = {
    {"new file", "", {L"AA", L"BB"}, "[H]\r\nAA\r\nBB\r\n"},
    {"new file, nothing to write", "", {}, ""},
    {"replaced, other sections byte for byte",
     "[A]\r\n k = 1 \r\n[H]\r\nold\r\nk=v\r\n[B]\n x\n",
     {L"AA"},
     "[A]\r\n k = 1 \r\n[H]\r\nAA\r\n[B]\n x\n"},
    {"blanks and comments around the entries stay, those between go",
     "[H]\r\n; ours\r\nold1\r\n\r\n;between\r\nold2\r\n\r\n; about B\r\n[B]\r\n",
     {L"AA", L"BB", L"CC"},
     "[H]\r\n; ours\r\nAA\r\nBB\r\nCC\r\n\r\n; about B\r\n[B]\r\n"},
    {"emptied", "[H]\r\nold1\r\nold2\r\n\r\n[B]\r\n", {}, "[H]\r\n\r\n[B]\r\n"},
    {"emptied, last line had no ending", "[A]\r\n[H]\r\nold", {}, "[A]\r\n[H]"},
    {"emptied, a blank line before the last stays", "[H]\n\nold", {}, "[H]\n\n"},
    {"no final ending stays so", "[H]\r\nold", {L"AA", L"BB"}, "[H]\r\nAA\r\nBB"},
    {"header as last line", "[A]\nk=1\n[H]", {L"AA"}, "[A]\nk=1\n[H]\nAA"},
    {"header only, then others", "[H]\r\n\r\n[B]\r\n", {L"AA"}, "[H]\r\nAA\r\n\r\n[B]\r\n"},
    {"appended, no blank line", "[A]\nk=1", {L"AA"}, "[A]\nk=1\n[H]\nAA"},
    {"first of two sections only",
     "[h]\r\nold\r\n[H]\r\nkeep\r\n",
     {L"AA"},
     "[h]\r\nAA\r\n[H]\r\nkeep\r\n"},
    {"own endings of the replaced last line kept",
     "[H]\r\nold1\rold2\n[B]\r\n",
     {L"AA", L"BB"},
     "[H]\r\nAA\r\nBB\n[B]\r\n"},
    // "[H]\r" then an empty "\n" line would read back as one CR LF.
    {"CR header before an empty LF line when emptied", "[H]\rold\r\n\n[B]\r", {}, "[H]\r\n\n[B]\r"},
    {"CR file", "[A]\rk=1\r", {L"AA", L"BB"}, "[A]\rk=1\r[H]\rAA\rBB\r"},
};

} // namespace

TEST(IniSectionEntries, ReplacesTheEntriesOnly) {
    for (const EntriesCase& c : kEntriesCases) {
        SCOPED_TRACE(c.name);
        IniDocument ini = IniDocument::Parse(c.before);
        ASSERT_TRUE(ini.SetSectionEntries(L"H", c.entries));
        EXPECT_EQ(ini.SectionEntries(L"H"), c.entries);
        EXPECT_EQ(ini.Serialize(), c.after);
        // The second read starts from the saved bytes, so entries that would merge or turn into a
        // header show up here.
        EXPECT_EQ(IniDocument::Parse(ini.Serialize()).SectionEntries(L"H"), c.entries);
    }
}

TEST(IniSectionEntries, ReadsEveryLineThatHoldsSomething) {
    const IniDocument ini = IniDocument::Parse("x\n[h]\n  a b \n\n; c\n k = v\n[d\n[H]\ny\n");
    // Entries come back as whole lines with their blanks, and "[d" counts because it is no
    // complete header. "x" stands before the section and "y" in a second one of the same name, so
    // neither is returned.
    EXPECT_EQ(ini.SectionEntries(L"H"), (std::vector<std::wstring>{L"  a b ", L" k = v", L"[d"}));
    EXPECT_TRUE(ini.SectionEntries(L"None").empty());
}

TEST(IniSectionEntries, RefusesWhatWouldNotReadBackAndChangesNothing) {
    // Entries would be lost, trimmed, split or taken for a header or comment. One bad entry
    // refuses the whole list, so "AA" beside an empty entry is not written either. Writing is
    // stricter than reading: SectionEntries can return a line with blanks at its edges, which
    // SetSectionEntries would then refuse.
    const std::vector<std::vector<std::wstring>> cases = {
        {L"AA", L""}, {L" AA"},  {L"AA\t"},  {L"[AA]"},   {L";AA"},
        {L"A\r\nB"},  {L"A\nB"}, {L"A\0B"s}, {L"\u8272"},
    };
    const std::string file = "[H]\r\nold\r\n";
    for (const auto& entries : cases) {
        IniDocument ini = IniDocument::Parse(file);
        EXPECT_FALSE(ini.SetSectionEntries(L"H", entries));
        EXPECT_EQ(ini.Serialize(), file);
    }
    IniDocument ini = IniDocument::Parse(file);
    // The section name is checked as well as the entries: "H]" would end at its own bracket and
    // read back as "H".
    EXPECT_FALSE(ini.SetSectionEntries(L"H]", std::vector<std::wstring>{L"AA"}));
    EXPECT_FALSE(ini.SetSectionEntries(L"", std::vector<std::wstring>{L"AA"}));
    EXPECT_EQ(ini.Serialize(), file);
}
