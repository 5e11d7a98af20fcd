#include "tandrel/copyformat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cwctype>

namespace tandrel {

namespace {

struct Preset {
    std::wstring_view name, format;
};

constexpr std::array kPresets{
    Preset{L"css-hex", L"#{rX}{gX}{bX}"},
    Preset{L"css-rgb", L"rgb({r}, {g}, {b})"},
    Preset{L"hsl", L"hsl({h}, {s}%, {l}%)"},
    Preset{L"hsv", L"hsv({h}, {sv}%, {v}%)"},
    Preset{L"0x00BBGGRR", L"0x00{bX}{gX}{rX}"},
    Preset{L"0xRRGGBB", L"0x{rX}{gX}{bX}"},
    Preset{L"int-BBGGRR", L"{bgr}"},
    Preset{L"int-RRGGBB", L"{rgb}"},
};

struct Placeholder {
    std::wstring_view name;
    CopyField field;
};

constexpr std::array kPlaceholders{
    Placeholder{L"r", CopyField::RedDec},         Placeholder{L"g", CopyField::GreenDec},
    Placeholder{L"b", CopyField::BlueDec},        Placeholder{L"rX", CopyField::RedHex},
    Placeholder{L"gX", CopyField::GreenHex},      Placeholder{L"bX", CopyField::BlueHex},
    Placeholder{L"rx", CopyField::RedHexLower},   Placeholder{L"gx", CopyField::GreenHexLower},
    Placeholder{L"bx", CopyField::BlueHexLower},  Placeholder{L"h", CopyField::Hue},
    Placeholder{L"s", CopyField::HslSaturation},  Placeholder{L"l", CopyField::HslLightness},
    Placeholder{L"sv", CopyField::HsvSaturation}, Placeholder{L"v", CopyField::HsvValue},
    Placeholder{L"bgr", CopyField::IntBgr},       Placeholder{L"rgb", CopyField::IntRgb},
};

bool SameIgnoringAsciiCase(std::wstring_view a, std::wstring_view b) {
    auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [&](wchar_t x, wchar_t y) { return lower(x) == lower(y); });
}

std::optional<CopyTemplate> ParseTemplate(std::wstring_view s) {
    CopyTemplate out;
    auto literal = [&](std::wstring_view text) {
        if (out.empty() || out.back().field != CopyField::Literal)
            out.push_back({CopyField::Literal, {}});
        out.back().text += text;
    };
    for (size_t i = 0; i < s.size(); ++i) {
        const wchar_t c = s[i];
        const wchar_t next = i + 1 < s.size() ? s[i + 1] : L'\0';
        if (c == L'\\') {
            if (next == L'n')
                literal(L"\r\n");
            else if (next == L'\\')
                literal(L"\\");
            else
                return std::nullopt;
            ++i;
        } else if (c == L'{' && next == L'{') {
            literal(L"{");
            ++i;
        } else if (c == L'}' && next == L'}') {
            literal(L"}");
            ++i;
        } else if (c == L'}') {
            return std::nullopt;
        } else if (c == L'{') {
            const size_t close = s.find(L'}', i + 1);
            if (close == std::wstring_view::npos)
                return std::nullopt;
            const std::wstring_view name = s.substr(i + 1, close - i - 1);
            const auto p = std::find_if(kPlaceholders.begin(), kPlaceholders.end(),
                                        [&](const Placeholder& ph) { return ph.name == name; });
            if (p == kPlaceholders.end())
                return std::nullopt;
            out.push_back({p->field, {}});
            i = close;
        } else {
            literal(std::wstring_view(&s[i], 1));
        }
    }
    return out;
}

std::wstring LowerHex(int v) {
    std::wstring t = HexText(v);
    for (wchar_t& ch : t)
        if (ch >= L'A' && ch <= L'F')
            ch = static_cast<wchar_t>(ch - L'A' + L'a');
    return t;
}

struct Cylinder {
    int hue, hslS, hslL, hsvS, hsvV;
};

int Percent(double f) {
    return static_cast<int>(std::lround(f * 100.0));
}

Cylinder ToCylinder(ColorComponents p) {
    const double r = std::clamp(p.red, 0, 255) / 255.0;
    const double g = std::clamp(p.green, 0, 255) / 255.0;
    const double b = std::clamp(p.blue, 0, 255) / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const double d = mx - mn;
    double h = 0;
    if (d > 0) {
        if (mx == r)
            h = 60.0 * std::fmod((g - b) / d + 6.0, 6.0);
        else if (mx == g)
            h = 60.0 * ((b - r) / d + 2.0);
        else
            h = 60.0 * ((r - g) / d + 4.0);
    }
    int hue = static_cast<int>(std::lround(h)) % 360;
    const double l = (mx + mn) / 2.0;
    const double sl = d == 0 ? 0.0 : d / (1.0 - std::fabs(2.0 * l - 1.0));
    const double sv = mx == 0 ? 0.0 : d / mx;
    return {hue, Percent(sl), Percent(l), Percent(sv), Percent(mx)};
}

} // namespace

std::optional<std::wstring_view> CopyPreset(std::wstring_view name) {
    for (const Preset& p : kPresets)
        if (SameIgnoringAsciiCase(p.name, name))
            return p.format;
    return std::nullopt;
}

std::optional<CopyTemplate> ParseCopyFormat(const std::optional<std::wstring>& value) {
    if (!value || value->empty())
        return std::nullopt;
    const auto preset = CopyPreset(*value);
    return ParseTemplate(preset ? *preset : std::wstring_view(*value));
}

std::wstring ExpandCopyFormat(const CopyTemplate& t, TColor c) {
    const ColorComponents p = SplitColor(c);
    const Cylinder cy = ToCylinder(p);
    // Each field's number, in the order of CopyField after Literal; the
    // three hex pairs repeat the components.
    const int values[] = {p.red,
                          p.green,
                          p.blue,
                          p.red,
                          p.green,
                          p.blue,
                          p.red,
                          p.green,
                          p.blue,
                          cy.hue,
                          cy.hslS,
                          cy.hslL,
                          cy.hsvS,
                          cy.hsvV,
                          p.blue * 65536 + p.green * 256 + p.red,
                          p.red * 65536 + p.green * 256 + p.blue};
    std::wstring out;
    for (const CopyPiece& piece : t) {
        const auto f = static_cast<int>(piece.field);
        if (piece.field == CopyField::Literal)
            out += piece.text;
        else if (piece.field >= CopyField::RedHexLower && piece.field <= CopyField::BlueHexLower)
            out += LowerHex(values[f - 1]);
        else if (piece.field >= CopyField::RedHex && piece.field <= CopyField::BlueHex)
            out += HexText(values[f - 1]);
        else
            out += DecimalText(values[f - 1]);
    }
    return out;
}

} // namespace tandrel
