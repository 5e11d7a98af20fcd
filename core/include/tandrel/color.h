// Colour value of a picked pixel and the texts shown for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tandrel {

// 0x00BBGGRR: red in the low byte, as the Windows pixel read returns it.
using TColor = std::uint32_t;

inline constexpr TColor clWhite = 0x00FFFFFF;
inline constexpr TColor clBlack = 0x00000000;
inline constexpr TColor clYellow = 0x0000FFFF;
inline constexpr TColor clLime = 0x0000FF00;

struct ColorComponents {
    int red = 0;
    int green = 0;
    int blue = 0;
};

// Red and green are masked; blue is the arithmetic shift of the signed value
// with no mask, so 0xFFFFFFFF gives blue -1.
ColorComponents SplitColor(TColor c);

std::wstring DecimalText(int component); // "%i"
std::wstring HexText(int component);     // "%02X"

struct ColorTexts {
    std::wstring redDec, greenDec, blueDec;
    std::wstring redHex, greenHex, blueHex;
};

ColorTexts MakeColorTexts(TColor c);

// "RRGGBB", upper case, of the components held to 0..255 (a failed read, blue
// -1, gives "FFFF00").
std::wstring RgbHexText(TColor c);

// The two clipboard lines, each ended by CR LF; nothing when any field is empty.
std::optional<std::wstring> MakeClipboardText(const ColorTexts& shown);

// The magnifier's one-line readout of the colour under its marker, decimal
// then hexadecimal, in the words the main window uses: "10進 50, 150, 200
// 16進 32, 96, C8". Without a colour (nothing under the marker) it is empty.
std::wstring ReadoutText(std::optional<TColor> c);

} // namespace tandrel
