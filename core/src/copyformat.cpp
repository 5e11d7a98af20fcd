/*
 * Writes a colour as text by a template with placeholders in braces, and checks such templates.
 * Scan does both jobs: ParseCopyFormat runs it without output to accept or refuse a template, and
 * ExpandCopyFormat runs it with the colour's numbers to write the text. A preset name is first
 * exchanged for its built-in template, which then takes the same path. ExpandCopyFormat drops
 * Scan's result, so its template has to have passed ParseCopyFormat; a malformed one gives the
 * text only up to the error.
 */
#include "tandrel/copyformat.h"

#include "tandrel/contrast.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tandrel {

namespace {

struct Preset {
    std::wstring_view name, format;
};

// The position in this table is the index ClassifyCopyFormat returns. It finds the entry by its
// format, so no two formats may be equal.
constexpr Preset kPresets[] = {
    {L"css-hex", L"#{rX}{gX}{bX}"},
    {L"css-rgb", L"rgb({r}, {g}, {b})"},
    {L"hsl", L"hsl({h}, {s}%, {l}%)"},
    {L"hsv", L"hsv({h}, {sv}%, {v}%)"},
    {L"0x00BBGGRR", L"0x00{bX}{gX}{rX}"},
    {L"0xRRGGBB", L"0x{rX}{gX}{bX}"},
    {L"int-BBGGRR", L"{bgr}"},
    {L"int-RRGGBB", L"{rgb}"},
};

enum class Base : unsigned char { Decimal, Upper, Lower };

// The numbers a placeholder can show, in this order.
enum Number { R, G, B, Hue, HslS, HslL, HsvS, HsvV, Bgr, Rgb, kNumbers };

struct Placeholder {
    std::wstring_view name;
    Number number;
    Base base;
};

// Matched with exact case, since rX and rx differ only in the case of the digits they give.
constexpr Placeholder kPlaceholders[] = {
    {L"r", R, Base::Decimal},     {L"g", G, Base::Decimal},    {L"b", B, Base::Decimal},
    {L"rX", R, Base::Upper},      {L"gX", G, Base::Upper},     {L"bX", B, Base::Upper},
    {L"rx", R, Base::Lower},      {L"gx", G, Base::Lower},     {L"bx", B, Base::Lower},
    {L"h", Hue, Base::Decimal},   {L"s", HslS, Base::Decimal}, {L"l", HslL, Base::Decimal},
    {L"sv", HsvS, Base::Decimal}, {L"v", HsvV, Base::Decimal}, {L"bgr", Bgr, Base::Decimal},
    {L"rgb", Rgb, Base::Decimal},
};

wchar_t Lower(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

std::wstring Text(int v, Base base) {
    if (base == Base::Decimal)
        return DecimalText(v);
    std::wstring t = HexText(v);
    if (base == Base::Lower)
        for (wchar_t& ch : t)
            ch = Lower(ch);
    return t;
}

// One pass over the template: checks it, and with `numbers` writes the text.
bool Scan(std::wstring_view s, const int* numbers, std::wstring* out) {
    for (size_t i = 0; i < s.size(); ++i) {
        const wchar_t c = s[i];
        // NUL at the end of the template, so a lone backslash there matches no escape and is
        // refused.
        const wchar_t next = i + 1 < s.size() ? s[i + 1] : L'\0';
        std::wstring_view piece(&s[i], 1);
        if (c == L'\\') {
            if (next != L'n' && next != L'\\')
                return false;
            piece = next == L'n' ? L"\r\n" : L"\\";
            ++i;
        } else if ((c == L'{' || c == L'}') && next == c) {
            // A doubled brace stands for one: piece already holds the first, and only the second
            // is skipped.
            ++i;
        } else if (c == L'}') {
            return false;
        } else if (c == L'{') {
            // The name ends at the first closing brace. An empty name, as in {}, is not in the
            // table and is refused.
            const size_t close = s.find(L'}', i + 1);
            if (close == std::wstring_view::npos)
                return false;
            const std::wstring_view name = s.substr(i + 1, close - i - 1);
            const Placeholder* p =
                std::find_if(std::begin(kPlaceholders), std::end(kPlaceholders),
                             [&](const Placeholder& ph) { return ph.name == name; });
            if (p == std::end(kPlaceholders))
                return false;
            // numbers is read only when there is output, so a mere check may pass null for both.
            if (out)
                *out += Text(numbers[p->number], p->base);
            // The loop's own increment then steps past the closing brace.
            i = close;
            continue;
        }
        if (out)
            out->append(piece);
    }
    return true;
}

int Percent(double f) {
    return static_cast<int>(std::lround(f * 100.0));
}

bool SameName(std::wstring_view a, std::wstring_view b) {
    // Comparing with both end iterators also compares the lengths, so a mere beginning of a name
    // does not match.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](wchar_t x, wchar_t y) { return Lower(x) == Lower(y); });
}

} // namespace

std::optional<std::wstring_view> CopyPreset(std::wstring_view name) {
    for (const Preset& p : kPresets)
        if (SameName(p.name, name))
            return p.format;
    return std::nullopt;
}

// A preset name comes back as its template, so the result can go to ExpandCopyFormat without
// another lookup.
std::optional<std::wstring> ParseCopyFormat(const std::optional<std::wstring>& value) {
    if (!value || value->empty())
        return std::nullopt;
    const auto preset = CopyPreset(*value);
    std::wstring t(preset ? *preset : std::wstring_view(*value));
    if (!Scan(t, nullptr, nullptr))
        return std::nullopt;
    return t;
}

std::wstring ExpandCopyFormat(std::wstring_view tmpl, TColor c) {
    const ColorComponents p = SplitColor(c);
    const double r = std::clamp(p.red, 0, 255) / 255.0;
    const double g = std::clamp(p.green, 0, 255) / 255.0;
    const double b = std::clamp(p.blue, 0, 255) / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
    // Counted in sixths of the circle; it stays 0 for greys, where d is 0 and cannot be divided
    // by.
    double h = 0;
    // Adding 6 before fmod keeps the red sector from going negative: red 1, green 0, blue 0.5
    // gives -0.5 + 6 = 5.5, which is 330 degrees.
    if (d > 0)
        h = mx == r   ? std::fmod((g - b) / d + 6.0, 6.0)
            : mx == g ? (b - r) / d + 2.0
                      : (r - g) / d + 4.0;
    const double l = (mx + mn) / 2.0;
    int numbers[kNumbers];
    numbers[R] = p.red;
    numbers[G] = p.green;
    numbers[B] = p.blue;
    // The remainder brings a hue that rounds up to 360 back to 0.
    numbers[Hue] = static_cast<int>(std::lround(h * 60.0)) % 360;
    // With red 255 and the others 51, d is 0.8 and l is 0.6, so this gives 0.8 / 0.8 = 100%, while
    // the HSV saturation below is 0.8 / 1 = 80%. Black and white would divide by 0 here, hence the
    // test of d.
    numbers[HslS] = Percent(d == 0 ? 0.0 : d / (1.0 - std::fabs(2.0 * l - 1.0)));
    numbers[HslL] = Percent(l);
    numbers[HsvS] = Percent(mx == 0 ? 0.0 : d / mx);
    numbers[HsvV] = Percent(mx);
    numbers[Bgr] = p.blue * 65536 + p.green * 256 + p.red;
    numbers[Rgb] = p.red * 65536 + p.green * 256 + p.blue;
    std::wstring out;
    Scan(tmpl, numbers, &out);
    return out;
}

namespace {
constexpr std::wstring_view kPresetNames[] = {kPresets[0].name, kPresets[1].name, kPresets[2].name,
                                              kPresets[3].name, kPresets[4].name, kPresets[5].name,
                                              kPresets[6].name, kPresets[7].name};
// Stops the build when a preset is added to kPresets but not to the list above.
static_assert(std::size(kPresetNames) == std::size(kPresets));
} // namespace

std::span<const std::wstring_view> CopyPresetNames() {
    return kPresetNames;
}

CopyFormatChoice ClassifyCopyFormat(const std::optional<std::wstring>& value) {
    if (!value || value->empty())
        return {};
    // Only names are looked up here: a value that spells out a preset's template counts as Custom.
    if (const auto preset = CopyPreset(*value))
        for (std::size_t i = 0; i < std::size(kPresets); ++i)
            if (kPresets[i].format == *preset)
                return {CopyFormatKind::Preset, i};
    if (!ParseCopyFormat(value))
        return {CopyFormatKind::Unreadable, 0};
    return {CopyFormatKind::Custom, 0};
}

// This name is not in kPresets, so CopyPreset does not find it and callers have to ask here.
bool IsContrastPreset(std::wstring_view name) {
    return SameName(name, L"wcag");
}

std::wstring ContrastCopyText(TColor foreground, TColor background) {
    const double ratio = ContrastRatio(foreground, background);
    std::wstring text = ContrastRatioText(ratio);
    text.replace(text.find(L' '), 3, L":"); // "4.53 : 1" -> "4.53:1"
    return text + L' ' + ContrastGrade(ratio) + L" #" + RgbHexText(foreground) + L" on #" +
           RgbHexText(background);
}

} // namespace tandrel
