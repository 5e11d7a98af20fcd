// The text Copy puts on the clipboard when the INI file names a format of
// its own: a template with placeholders, or the name of a preset.
#pragma once

#include "tandrel/color.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tandrel {

// The template behind a preset name (case-insensitive): css-hex, css-rgb,
// hsl, hsv, 0x00BBGGRR, 0xRRGGBB, int-BBGGRR, int-RRGGBB.
std::optional<std::wstring_view> CopyPreset(std::wstring_view name);

// The template a CopyFormat value stands for: the preset's, or the value
// itself. Placeholders:
//   {r} {g} {b}     decimal, as the fields show them
//   {rX} {gX} {bX}  hexadecimal, as the fields show them
//   {rx} {gx} {bx}  the same in lower case
//   {h}             hue, 0..359 degrees (HSL and HSV alike)
//   {s} {l}         HSL saturation and lightness, percent
//   {sv} {v}        HSV saturation and value, percent
//   {bgr} {rgb}     b * 65536 + g * 256 + r and r * 65536 + g * 256 + b
// "{{" and "}}" stand for braces, "\n" for a line break (CR LF), "\\" for a
// backslash. Nothing (the two standard lines then) when the value is missing
// or empty, or does not parse: an unknown or unclosed placeholder, a lone
// "}", or any other "\".
std::optional<std::wstring> ParseCopyFormat(const std::optional<std::wstring>& value);

// The text for c by a template ParseCopyFormat gave. The components are
// those of the six fields (0xFFFFFFFF gives red 255, green 255, blue -1);
// hue, saturation, lightness and value are of the components held to 0..255.
std::wstring ExpandCopyFormat(std::wstring_view tmpl, TColor c);

// The preset names, in the order the context menu lists them.
std::span<const std::wstring_view> CopyPresetNames();

// What a CopyFormat value amounts to, as the menu marks it: none given (the
// two standard lines), one of the presets (by its index in CopyPresetNames),
// a template of the user's own, or a value that does not parse (the two
// standard lines, with a word to the user).
enum class CopyFormatKind : unsigned char { Standard, Preset, Custom, Unreadable };
struct CopyFormatChoice {
    CopyFormatKind kind = CopyFormatKind::Standard;
    std::size_t preset = 0;
    bool operator==(const CopyFormatChoice&) const = default;
};
CopyFormatChoice ClassifyCopyFormat(const std::optional<std::wstring>& value);

// The contrast window's own preset, "wcag" (any case), for two colours at
// once; it is not one of the single-colour presets above.
bool IsContrastPreset(std::wstring_view name);
// The ratio, the best level for normal text and both colours, foreground
// first: "4.53:1 AA #767676 on #FFFFFF".
std::wstring ContrastCopyText(TColor foreground, TColor background);

} // namespace tandrel
