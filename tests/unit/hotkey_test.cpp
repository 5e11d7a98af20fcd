/*
 * Checks that ParseHotKey turns text into modifier bits and a virtual-key code, and that
 * FormatHotKey turns them back into text. Both refuse a combination that would take plain typing,
 * so text that one writes can be read by the other.
 */
#include "tandrel/hotkey.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace tandrel;

namespace {

// The modifiers are combined as bits, so the order in which the text names them makes no
// difference.
constexpr unsigned C = kHotKeyControl, A = kHotKeyAlt, S = kHotKeyShift, W = kHotKeyWin;

struct HotKeyCase {
    const wchar_t* text;
    std::optional<HotKey> want;
};

// Letters and digits are their own key codes. The function keys run from 0x70 for F1 to 0x70 + 23
// = 0x87 for F24, and may stand alone or with Shift.
const HotKeyCase kCases[] = {
    {L"Ctrl+Shift+P", HotKey{C | S, 'P'}},
    {L"ctrl+shift+p", HotKey{C | S, 'P'}},
    {L"Shift+Ctrl+P", HotKey{C | S, 'P'}},
    {L" Control + Alt + 7 ", HotKey{C | A, '7'}},
    {L"Win+Z", HotKey{W, 'Z'}},
    {L"Alt+Space", HotKey{A, 0x20}},
    {L"Ctrl+PageDown", HotKey{C, 0x22}},
    {L"Ctrl+Alt+Delete", HotKey{C | A, 0x2E}},
    {L"F1", HotKey{0, 0x70}},
    {L"Shift+F12", HotKey{S, 0x7B}},
    {L"f24", HotKey{0, 0x87}},
    // Plain typing is never taken: a letter, digit or named key needs Ctrl,
    // Alt or Win.
    {L"P", std::nullopt},
    {L"Shift+P", std::nullopt},
    {L"Space", std::nullopt},
    // Malformed.
    {L"", std::nullopt},
    {L"Ctrl+", std::nullopt},
    {L"+P", std::nullopt},
    {L"Ctrl++P", std::nullopt},
    {L"Ctrl+Ctrl+P", std::nullopt},
    {L"Ctrl+Shift", std::nullopt},
    {L"Ctrl+P+Q", std::nullopt},
    {L"Ctrl+PQ", std::nullopt},
    {L"Hyper+P", std::nullopt},
    {L"Ctrl+F0", std::nullopt},
    {L"Ctrl+F25", std::nullopt},
    {L"Ctrl+F01", std::nullopt},
    {L"Ctrl+Ｐ", std::nullopt}, // a full-width letter is not the key
    {L"Ctrl-Shift-P", std::nullopt},
};

} // namespace

TEST(HotKey, ParsesModifiersAndOneKey) {
    for (const HotKeyCase& k : kCases) {
        // The row number is a distance between addresses, so the loop variable must stay a
        // reference into the array.
        SCOPED_TRACE(testing::Message() << "case #" << (&k - kCases));
        EXPECT_EQ(ParseHotKey(std::wstring(k.text)), k.want);
    }
    // Missing text is accepted and gives no hot key, just as empty text does.
    EXPECT_EQ(ParseHotKey(std::nullopt), std::nullopt);
}

TEST(FormatHotKey, WritesWhatParseReadsBackAndNothingForPlainTyping) {
    struct Case {
        HotKey key;
        std::optional<std::wstring> text;
    };
    // The output order is fixed as Ctrl, Alt, Shift, Win, whatever the order of the bits. The last
    // row adds 0x10 to Ctrl, and the whole key is refused rather than the extra bit being ignored.
    const Case cases[] = {
        {{C | S, 'P'}, L"Ctrl+Shift+P"},
        {{S | C | A | W, '7'}, L"Ctrl+Alt+Shift+Win+7"},
        {{0, 0x77}, L"F8"},
        {{S, 0x87}, L"Shift+F24"},
        {{A, 0x21}, L"Alt+PageUp"},
        {{C, 0x22}, L"Ctrl+PageDown"},
        {{W, 0x20}, L"Win+Space"},
        {{C, 0x13}, L"Ctrl+Pause"},
        // Plain typing, or a key without a name here.
        {{0, 'P'}, std::nullopt},
        {{S, 'P'}, std::nullopt},
        {{C, 0xBA}, std::nullopt},
        {{C, 0}, std::nullopt},
        {{0x10 | C, 'P'}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatHotKey(c.key), c.text) << c.key.modifiers << " " << c.key.vk;
        // A key name written here must be one that the parser knows; rows without text have
        // nothing to read back.
        if (c.text) {
            EXPECT_EQ(ParseHotKey(*c.text), c.key);
        }
    }
}
