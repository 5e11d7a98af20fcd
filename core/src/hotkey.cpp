/*
 * Converts hot keys between text such as Ctrl+Shift+F5 and modifier bits with a Windows
 * virtual-key code. ParseHotKey splits at the plus signs: the last part has to be a key, the ones
 * before it modifiers. FormatHotKey builds the text and reads it back, so it returns only what
 * ParseHotKey turns into the same key again.
 */
#include "tandrel/hotkey.h"

#include "tandrel/color.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace tandrel {

namespace {

std::wstring_view Trim(std::wstring_view s) {
    while (!s.empty() && (s.front() == L' ' || s.front() == L'\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == L' ' || s.back() == L'\t'))
        s.remove_suffix(1);
    return s;
}

wchar_t Upper(wchar_t c) {
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

// Only part is folded, so upperName has to be in capitals already.
bool Is(std::wstring_view part, std::wstring_view upperName) {
    if (part.size() != upperName.size())
        return false;
    for (size_t i = 0; i < part.size(); ++i)
        if (Upper(part[i]) != upperName[i])
            return false;
    return true;
}

struct Named {
    std::wstring_view name;
    unsigned vk;
};

// A key added here also needs its display spelling in kShown, or FormatHotKey cannot write it.
constexpr std::array kNamedKeys{
    Named{L"SPACE", 0x20}, Named{L"PAGEUP", 0x21}, Named{L"PAGEDOWN", 0x22}, Named{L"END", 0x23},
    Named{L"HOME", 0x24},  Named{L"INSERT", 0x2D}, Named{L"DELETE", 0x2E},   Named{L"PAUSE", 0x13},
};

// The function keys follow one another from here, so F24 is 0x70 + 23 = 0x87.
constexpr unsigned kVkF1 = 0x70;

// The key's code, and whether it may stand without Ctrl, Alt or Win.
std::optional<std::pair<unsigned, bool>> KeyOf(std::wstring_view part) {
    // For letters and digits the virtual-key code equals the capital character.
    if (part.size() == 1) {
        const wchar_t c = Upper(part[0]);
        if ((c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9'))
            return std::pair{static_cast<unsigned>(c), false};
        return std::nullopt;
    }
    // A lone F was handled above, so part[1] exists, and the length limit leaves at most two
    // digits, which cannot overflow n. The part must not be empty; ParseHotKey sees to that.
    if (Upper(part[0]) == L'F' && part.size() <= 3) {
        unsigned n = 0;
        for (const wchar_t c : part.substr(1)) {
            if (c < L'0' || c > L'9')
                return std::nullopt;
            n = n * 10 + static_cast<unsigned>(c - L'0');
        }
        // The leading zero is refused, so F05 is not another spelling of F5.
        if (part[1] == L'0' || n < 1 || n > 24)
            return std::nullopt;
        return std::pair{kVkF1 + n - 1, true};
    }
    for (const Named& k : kNamedKeys)
        if (Is(part, k.name))
            return std::pair{k.vk, false};
    return std::nullopt;
}

std::optional<unsigned> ModifierOf(std::wstring_view part) {
    if (Is(part, L"CTRL") || Is(part, L"CONTROL"))
        return kHotKeyControl;
    if (Is(part, L"ALT"))
        return kHotKeyAlt;
    if (Is(part, L"SHIFT"))
        return kHotKeyShift;
    if (Is(part, L"WIN"))
        return kHotKeyWin;
    return std::nullopt;
}

} // namespace

std::optional<HotKey> ParseHotKey(const std::optional<std::wstring>& value) {
    if (!value)
        return std::nullopt;
    std::wstring_view rest = *value;
    HotKey key;
    for (;;) {
        const size_t plus = rest.find(L'+');
        // Without a further plus sign the count is npos, and the part is all that remains.
        const std::wstring_view part = Trim(rest.substr(0, plus));
        // Refuses empty text as well as Ctrl+ and Ctrl++A.
        if (part.empty())
            return std::nullopt;
        if (plus == std::wstring_view::npos) {
            const auto k = KeyOf(part);
            if (!k)
                return std::nullopt;
            // Shift is left out, because Shift+A is ordinary typing.
            const unsigned strong = kHotKeyControl | kHotKeyAlt | kHotKeyWin;
            if (!k->second && !(key.modifiers & strong))
                return std::nullopt;
            key.vk = k->first;
            return key;
        }
        const auto m = ModifierOf(part);
        // A modifier given twice is refused, also under its two names, as in Ctrl+Control+A.
        if (!m || (key.modifiers & *m))
            return std::nullopt;
        key.modifiers |= *m;
        rest.remove_prefix(plus + 1);
    }
}

std::optional<std::wstring> FormatHotKey(const HotKey& key) {
    std::wstring text;
    constexpr std::pair<unsigned, std::wstring_view> kModifierNames[] = {
        {kHotKeyControl, L"Ctrl+"},
        {kHotKeyAlt, L"Alt+"},
        {kHotKeyShift, L"Shift+"},
        {kHotKeyWin, L"Win+"},
    };
    // Collects the bits that no name covers; if one remains, the key has no text form.
    unsigned left = key.modifiers;
    for (const auto& [bit, name] : kModifierNames)
        if (left & bit) {
            text += name;
            left &= ~bit;
        }
    if (left)
        return std::nullopt;
    const unsigned vk = key.vk;
    if ((vk >= L'A' && vk <= L'Z') || (vk >= L'0' && vk <= L'9')) {
        text += static_cast<wchar_t>(vk);
    } else if (vk >= kVkF1 && vk < kVkF1 + 24) {
        // Code 0x74 gives 0x74 - 0x70 + 1 = 5, so F5.
        text += L'F' + DecimalText(static_cast<int>(vk - kVkF1 + 1));
    } else {
        // The names as a person writes them; ParseHotKey takes any case.
        constexpr Named kShown[] = {
            {L"Space", 0x20}, {L"PageUp", 0x21}, {L"PageDown", 0x22}, {L"End", 0x23},
            {L"Home", 0x24},  {L"Insert", 0x2D}, {L"Delete", 0x2E},   {L"Pause", 0x13},
        };
        const Named* named = nullptr;
        for (const Named& k : kShown)
            if (k.vk == vk)
                named = &k;
        if (!named)
            return std::nullopt;
        text += named->name;
    }
    // The same rules as reading: plain typing is never taken.
    if (ParseHotKey(text) != key)
        return std::nullopt;
    return text;
}

} // namespace tandrel
