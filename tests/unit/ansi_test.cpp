/*
 * Tests the exact conversion of UTF-16 text to the bytes of a Windows code page, without touching
 * the real system. FakeWindows supplies the two callbacks of an AnsiSystem, ToAnsiExactly is run
 * against them, and the rule handed to the narrowing callback decides how the fake answers. The
 * expected result is either bytes that stand for the whole text or nullopt, so a best-fit letter
 * or a substituted '?' counts as failure. The flags per code page, the refusals made before any
 * call and the surrogate check have tests of their own.
 */
#include "tandrel/ansi.h"

#include <gtest/gtest.h>

#include <map>

using namespace tandrel;

namespace {

// The system conversion as Windows does it, for a few characters of each code
// page: UTF-8 refuses the no-best-fit flag and the default-character report
// (that is what broke every conversion on a UTF-8 system), code page 1252
// maps 'ā' to a plain 'a' unless told not to, and ISO-2022-JP (50220) takes
// no flags and writes '?' without saying so.
struct FakeWindows {
    // Holds only characters from 0x80 up, since Narrow copies ASCII itself. The empty 50220 entry
    // still has to exist: it makes every non-ASCII character a '?', while a code page without an
    // entry makes tables.at throw.
    std::map<unsigned, std::map<char16_t, std::string>> tables{
        {1252, {{u'é', "\xE9"}, {u'€', "\x80"}}},
        {932, {{u'ヘ', "\x83\x77"}, {u'ル', "\x83\x8B"}, {u'プ', "\x83\x76"}}},
        {50220, {}},
    };
    // Counts entries into Narrow, refused ones included; Widen leaves it alone.
    int calls = 0;

    // Encodes UTF-16 as UTF-8, joining surrogate pairs first. D83C DFA8 gives 0x10000 + (0x3C <<
    // 10) + 0x3A8 = 0x1F3A8, and the ++i steps over the low half so that it is not encoded again.
    // A stray half becomes U+FFFD.
    static std::string Utf8(std::u16string_view s) {
        std::string out;
        for (std::size_t i = 0; i < s.size(); ++i) {
            char32_t c = s[i];
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size())
                c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
            else if (c >= 0xD800 && c <= 0xDFFF)
                c = 0xFFFD;
            // The size of the code point picks one to four bytes. 'ā' (0x101) takes two: 0xC0 | 4
            // = C4, then 0x80 | 1 = 81.
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (c < 0x800) {
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                out += static_cast<char>(0xE0 | (c >> 12));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                out += static_cast<char>(0xF0 | (c >> 18));
                out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return out;
    }

    // usedDefault may be null, meaning that no report is wanted. It is set to true on a
    // substitution but never cleared here, so the caller has to start it at false.
    std::optional<std::string> Narrow(std::u16string_view s, unsigned cp, const AnsiRule& rule,
                                      bool* usedDefault) {
        ++calls;
        // Has to come before the table lookup, because 65001 has no entry in tables.
        if (cp == kCodePageUtf8) {
            if (rule.noBestFit || usedDefault)
                return std::nullopt; // ERROR_INVALID_FLAGS / ERROR_INVALID_PARAMETER
            if (rule.errInvalid && !IsWellFormedUtf16(s))
                return std::nullopt; // ERROR_NO_UNICODE_TRANSLATION
            return Utf8(s);
        }
        // Any flag or a non-null report pointer fails the whole call, so a rule that asks for
        // either on 50220 gets no text at all.
        if (cp == 50220 && (rule.noBestFit || rule.errInvalid || usedDefault))
            return std::nullopt;
        const auto& table = tables.at(cp);
        std::string out;
        for (char16_t c : s) {
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (auto it = table.find(c); it != table.end()) {
                out += it->second;
            } else if (cp == 1252 && c == u'ā' && !rule.noBestFit) {
                out += 'a'; // best fit, reported as an exact mapping
            } else {
                // With a null usedDefault the caller sees a successful call and a '?' that looks
                // like real text. That is the case on 50220, where comparing the text after a
                // round trip is what shows the loss.
                out += '?';
                if (usedDefault)
                    *usedDefault = true;
            }
        }
        return out;
    }

    std::optional<std::u16string> Widen(std::string_view s, unsigned cp) {
        if (cp != 50220)
            return std::nullopt;
        return std::u16string(s.begin(), s.end());
    }

    // Both callbacks capture this, so the fake must outlive the AnsiSystem made from it.
    AnsiSystem System() {
        return {[this](std::u16string_view s, unsigned cp, const AnsiRule& r, bool* d) {
                    return Narrow(s, cp, r, d);
                },
                [this](std::string_view s, unsigned cp) { return Widen(s, cp); }};
    }
};

// A high half followed by an ordinary letter. The z also ends the hex escape, which would swallow
// a following hex digit.
const std::u16string kLoneHigh = u"a\xD800z";
const std::u16string kLoneLow = u"\xDC00";

} // namespace

// The rows for 50229 and 50230, and for 57011 and 57012, sit on either side of a boundary: the
// first of each pair needs the round trip, the second is back to the flags and report of an
// ordinary code page.
TEST(AnsiRule, FlagsAndChecksPerCodePage) {
    struct Row {
        unsigned cp;
        bool noBestFit, reportDefault, errInvalid, roundTrip, holdsAll;
    } rows[] = {
        {932, true, true, false, false, false},    {1252, true, true, false, false, false},
        {936, true, true, false, false, false},    {65001, false, false, true, false, true},
        {54936, false, false, true, false, true},  {65000, false, false, false, false, true},
        {50220, false, false, false, true, false}, {50229, false, false, false, true, false},
        {52936, false, false, false, true, false}, {57002, false, false, false, true, false},
        {57011, false, false, false, true, false}, {42, false, false, false, true, false},
        {50230, true, true, false, false, false},  {57012, true, true, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.cp);
        const AnsiRule got = AnsiRuleFor(r.cp);
        EXPECT_EQ(got.noBestFit, r.noBestFit);
        EXPECT_EQ(got.reportDefault, r.reportDefault);
        EXPECT_EQ(got.errInvalid, r.errInvalid);
        EXPECT_EQ(got.roundTrip, r.roundTrip);
        EXPECT_EQ(got.holdsAllText, r.holdsAll);
    }
}

// A want of nullopt means refused, which is not the same as the empty string wanted for empty
// text. Some expected bytes are split into two literals because "\x805" would be read as one
// longer hex escape.
TEST(AnsiRule, ExactTextOrNothingInEachCodePage) {
    struct Row {
        unsigned cp;
        std::u16string text;
        std::optional<std::string> want;
    } rows[] = {
        // The help title and the mutex name, as a Japanese system holds them.
        {932, u"Tandrel ヘルプ", "Tandrel \x83\x77\x83\x8B\x83\x76"},
        {932, u"Tandrel_60D6E880-31C9", "Tandrel_60D6E880-31C9"},
        {932, u"é", std::nullopt},
        {932, u"ヘ" + kLoneHigh, std::nullopt},
        // A Western system: Japanese has no form, and no best fit either.
        {1252, u"Tandrel ヘルプ", std::nullopt},
        {1252, u"café €5",
         "caf\xE9 \x80"
         "5"},
        {1252, u"ā", std::nullopt},
        {1252, u"-1 255", "-1 255"},
        // A UTF-8 system holds every text; a lone surrogate is the one
        // thing it cannot hold.
        {65001, u"Tandrel ヘルプ", "Tandrel \xE3\x83\x98\xE3\x83\xAB\xE3\x83\x97"},
        {65001, u"ā €5 \U0001F3A8",
         "\xC4\x81 \xE2\x82\xAC"
         "5 \xF0\x9F\x8E\xA8"},
        {65001, u"12", "12"},
        {65001, kLoneHigh, std::nullopt},
        {65001, kLoneLow, std::nullopt},
        {65001, u"\xDC00\xD800", std::nullopt}, // the pair's halves the wrong way round
        // No report there: the text must come back as it went.
        {50220, u"plain", "plain"},
        {50220, u"ヘルプ", std::nullopt},
        // Empty text is empty everywhere, without asking the system.
        {932, u"", ""},
        {65001, u"", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "code page " << r.cp << ", row " << (&r - rows));
        FakeWindows fake;
        EXPECT_EQ(ToAnsiExactly(r.text, r.cp, fake.System()), r.want);
    }
}

// The call counter is what matters here. Had the lone surrogate reached the fake on 1252, it would
// have become a reported '?' and could still have ended as nullopt.
TEST(AnsiRule, EmptyTextAndLoneSurrogatesNeverReachTheSystem) {
    FakeWindows fake;
    EXPECT_EQ(ToAnsiExactly(u"", 932, fake.System()), std::string());
    EXPECT_EQ(ToAnsiExactly(kLoneHigh, 1252, fake.System()), std::nullopt);
    EXPECT_EQ(fake.calls, 0);
}

TEST(AnsiRule, AFailedSystemCallIsNoText) {
    // The widening callback is left empty, as neither 932 nor 65001 has a rule that asks for the
    // round trip.
    const AnsiSystem failing{[](std::u16string_view, unsigned, const AnsiRule&,
                                bool*) -> std::optional<std::string> { return std::nullopt; },
                             {}};
    // Plain ASCII fits both code pages, so nullopt can come only from the failed call, or in the
    // last check from having no callbacks at all.
    EXPECT_EQ(ToAnsiExactly(u"abc", 932, failing), std::nullopt);
    EXPECT_EQ(ToAnsiExactly(u"abc", 65001, failing), std::nullopt);
    EXPECT_EQ(ToAnsiExactly(u"abc", 65001, AnsiSystem{}), std::nullopt);
}

// A high half must be followed directly by a low one. D83C D83C DFA8 fails on its first unit
// although a valid pair follows, and D83C DFA8 DFA8 fails on the leftover low half.
TEST(AnsiRule, WellFormedUtf16) {
    struct Row {
        std::u16string text;
        bool ok;
    } rows[] = {
        {u"", true},
        {u"ヘルプ", true},
        {u"\U0001F3A8", true},
        {u"\xD83C", false},
        {u"\xDFA8", false},
        {u"\xD83C\xD83C\xDFA8", false},
        {u"\xD83C\xDFA8\xDFA8", false},
        {u"x\xD83C", false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(IsWellFormedUtf16(r.text), r.ok) << "row " << (&r - rows);
}
