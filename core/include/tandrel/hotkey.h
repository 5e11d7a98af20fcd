// The start hotkey of the INI file ("Ctrl+Shift+P"), read into the form the
// system's hotkey registration takes.
#pragma once

#include <optional>
#include <string>

namespace tandrel {

// The system's modifier bits for a hotkey.
inline constexpr unsigned kHotKeyAlt = 0x0001;
inline constexpr unsigned kHotKeyControl = 0x0002;
inline constexpr unsigned kHotKeyShift = 0x0004;
inline constexpr unsigned kHotKeyWin = 0x0008;

struct HotKey {
    unsigned modifiers = 0;
    unsigned vk = 0; // virtual-key code
    bool operator==(const HotKey&) const = default;
};

// Modifiers and one key joined by '+', in any case, blanks around the parts
// allowed: Ctrl (or Control), Alt, Shift, Win; then A-Z, 0-9, F1-F24, Space,
// Insert, Delete, Home, End, PageUp, PageDown, Pause. A letter, digit or
// named key needs Ctrl, Alt or Win, so no plain typing is ever taken from
// other programs; a function key may stand alone. Nothing when the value is
// missing, empty or does not parse.
std::optional<HotKey> ParseHotKey(const std::optional<std::wstring>& value);

// Where the start key stands: none asked for, held by Tandrel, not a key
// Tandrel takes, or held by another program.
enum class HotKeyState : unsigned char { None, Registered, Invalid, Taken };

// The INI text of a key ("Ctrl+Shift+P": modifiers in the order Ctrl, Alt,
// Shift, Win), which ParseHotKey reads back as the same key. Nothing for a
// key ParseHotKey would not take (plain typing, a key it has no name for).
std::optional<std::wstring> FormatHotKey(const HotKey& key);

} // namespace tandrel
