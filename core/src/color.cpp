/*
 * Splits a colour value into red, green and blue and builds the decimal, hexadecimal, clipboard
 * and readout texts from them. SplitColor feeds the text builders, while DecimalText and HexText
 * write digits from the end of a local buffer backwards, lowest digit first, so no reversal is
 * needed. No state is kept between calls.
 */
#include "tandrel/color.h"

#include <algorithm>

namespace tandrel {

ColorComponents SplitColor(TColor c) {
    const auto v = static_cast<std::int32_t>(c);
    // Blue is shifted but not masked, so the top byte and the sign stay in it: 0x01000000 gives
    // blue 256, and a negative colour gives a negative blue.
    return {v & 0xFF, (v >> 8) & 0xFF, v >> 16};
}

// The texts of printf's "%i" and "%02X", written out by hand: the program
// needs nothing else of the printf family, which costs more image than all of
// the colour code.
std::wstring DecimalText(int component) {
    wchar_t buf[12];
    wchar_t* p = buf + 12;
    // The magnitude as unsigned, so INT_MIN has one too.
    unsigned m =
        component < 0 ? 0u - static_cast<unsigned>(component) : static_cast<unsigned>(component);
    do {
        *--p = static_cast<wchar_t>(L'0' + m % 10);
        m /= 10;
    } while (m);
    if (component < 0)
        *--p = L'-';
    return std::wstring(p, buf + 12);
}

std::wstring HexText(int component) {
    static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
    wchar_t buf[8];
    wchar_t* p = buf + 8;
    unsigned v = static_cast<unsigned>(component);
    do {
        *--p = kDigits[v & 0xF];
        v >>= 4;
    } while (v);
    // Pads a lone digit, so 10 gives 0A; -1 gives eight F digits, which fill the buffer exactly.
    if (buf + 8 - p < 2)
        *--p = L'0';
    return std::wstring(p, buf + 8);
}

ColorTexts MakeColorTexts(TColor c) {
    const ColorComponents p = SplitColor(c);
    return {DecimalText(p.red), DecimalText(p.green), DecimalText(p.blue),
            HexText(p.red),     HexText(p.green),     HexText(p.blue)};
}

std::wstring RgbHexText(TColor c) {
    const ColorComponents p = SplitColor(c);
    // The clamp holds each part to two digits, so a blue of 256 becomes FF.
    return HexText(std::clamp(p.red, 0, 255)) + HexText(std::clamp(p.green, 0, 255)) +
           HexText(std::clamp(p.blue, 0, 255));
}

std::optional<std::wstring> MakeClipboardText(const ColorTexts& t) {
    if (t.redDec.empty() || t.greenDec.empty() || t.blueDec.empty())
        return std::nullopt;
    if (t.redHex.empty() || t.greenHex.empty() || t.blueHex.empty())
        return std::nullopt;
    return t.redDec + L", " + t.greenDec + L", " + t.blueDec + L"\r\n" + t.redHex + L", " +
           t.greenHex + L", " + t.blueHex + L"\r\n";
}

std::wstring ReadoutText(std::optional<TColor> c) {
    if (!c)
        return {};
    const ColorTexts t = MakeColorTexts(*c);
    return L"10進 " + t.redDec + L", " + t.greenDec + L", " + t.blueDec + L"   16進 " + t.redHex +
           L", " + t.greenHex + L", " + t.blueHex;
}

} // namespace tandrel
