// The text Copy puts on the clipboard when the INI file names a format of
// its own: a template with placeholders, or the name of a preset.
#pragma once

#include "tandrel/color.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandrel {

// One piece of a parsed template.
enum class CopyField {
    Literal,
    RedDec,
    GreenDec,
    BlueDec, // {r} {g} {b}: as the decimal fields show them
    RedHex,
    GreenHex,
    BlueHex, // {rX} {gX} {bX}: as the hex fields show them
    RedHexLower,
    GreenHexLower,
    BlueHexLower, // {rx} {gx} {bx}
    Hue,          // {h}: 0..359 degrees, HSL and HSV alike
    HslSaturation,
    HslLightness, // {s} {l}: percent
    HsvSaturation,
    HsvValue, // {sv} {v}: percent
    IntBgr,   // {bgr}: b * 65536 + g * 256 + r, in decimal
    IntRgb,   // {rgb}: r * 65536 + g * 256 + b, in decimal
};

struct CopyPiece {
    CopyField field = CopyField::Literal;
    std::wstring text; // the literal's text
    bool operator==(const CopyPiece&) const = default;
};

using CopyTemplate = std::vector<CopyPiece>;

// The template behind a preset name (case-insensitive): css-hex, css-rgb,
// hsl, hsv, 0x00BBGGRR, 0xRRGGBB, int-BBGGRR, int-RRGGBB.
std::optional<std::wstring_view> CopyPreset(std::wstring_view name);

// A preset name or a template. In a template "{{" and "}}" stand for braces,
// "\n" for a line break (CR LF), "\\" for a backslash. Nothing (the two
// standard lines then) when the value is missing or empty, or does not parse:
// an unknown or unclosed placeholder, a lone "}", or any other "\".
std::optional<CopyTemplate> ParseCopyFormat(const std::optional<std::wstring>& value);

// The text for c. The components are those of the six fields (0xFFFFFFFF
// gives red 255, green 255, blue -1); hue, saturation, lightness and value
// are of the components held to 0..255.
std::wstring ExpandCopyFormat(const CopyTemplate& t, TColor c);

} // namespace tandrel
