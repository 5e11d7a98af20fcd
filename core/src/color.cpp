#include "tandrel/color.h"

#include <cwchar>

namespace tandrel {

ColorComponents SplitColor(TColor c) {
    const auto v = static_cast<std::int32_t>(c);
    return {v & 0xFF, (v >> 8) & 0xFF, v >> 16};
}

std::wstring DecimalText(int component) {
    wchar_t buf[16];
    std::swprintf(buf, 16, L"%i", component);
    return buf;
}

std::wstring HexText(int component) {
    wchar_t buf[16];
    std::swprintf(buf, 16, L"%02X", static_cast<unsigned>(component));
    return buf;
}

ColorTexts MakeColorTexts(TColor c) {
    const ColorComponents p = SplitColor(c);
    return {DecimalText(p.red), DecimalText(p.green), DecimalText(p.blue),
            HexText(p.red),     HexText(p.green),     HexText(p.blue)};
}

std::optional<std::wstring> MakeClipboardText(const ColorTexts& t) {
    if (t.redDec.empty() || t.greenDec.empty() || t.blueDec.empty())
        return std::nullopt;
    if (t.redHex.empty() || t.greenHex.empty() || t.blueHex.empty())
        return std::nullopt;
    return t.redDec + L", " + t.greenDec + L", " + t.blueDec + L"\r\n" + t.redHex + L", " +
           t.greenHex + L", " + t.blueHex + L"\r\n";
}

} // namespace tandrel
