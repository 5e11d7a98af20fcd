/*
 * Converts between the ini file's text and typed settings. A value that is missing or does not
 * parse takes its default, so loading does not report bad text. The history window's place is the
 * exception: it is a whole point or nothing. StoreOptionEdits writes just the options that were
 * edited.
 */
#include "tandrel/settings.h"

#include "tandrel/color.h"
#include "tandrel/sample.h"

#include <cstdint>

namespace tandrel {

namespace {

int DigitValue(wchar_t c, int base) {
    int d = -1;
    if (c >= L'0' && c <= L'9')
        d = c - L'0';
    else if (c >= L'a' && c <= L'f')
        d = c - L'a' + 10;
    else if (c >= L'A' && c <= L'F')
        d = c - L'A' + 10;
    // A hex letter in base 10 is refused here: 'a' gives 10, which is not below 10.
    return d < base ? d : -1;
}

// Digits only, accumulated while the value stays within limit.
std::optional<std::uint64_t> ParseDigits(std::wstring_view s, int base, std::uint64_t limit) {
    if (s.empty())
        return std::nullopt;
    std::uint64_t v = 0;
    for (const wchar_t c : s) {
        const int d = DigitValue(c, base);
        if (d < 0)
            return std::nullopt;
        // The limit is tested after each digit, so v is at most 0xFFFFFFFF before the
        // multiplication and cannot wrap 64 bits.
        v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        if (v > limit)
            return std::nullopt;
    }
    return v;
}

} // namespace

std::optional<int> ParseIniInteger(std::wstring_view text) {
    // Three characters guarantee a digit place after the prefix. A bare "0x" goes on to the
    // decimal branch and fails at the x, as does "-0x10".
    if (text.size() >= 3 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X')) {
        const auto v = ParseDigits(text.substr(2), 16, 0xFFFFFFFFu);
        if (!v)
            return std::nullopt;
        // Hex is taken as a 32-bit pattern, so 0xFFFFFFFF reads as -1.
        return static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(*v)));
    }
    bool negative = false;
    if (!text.empty() && (text[0] == L'+' || text[0] == L'-')) {
        negative = text[0] == L'-';
        text.remove_prefix(1);
    }
    // The negative side reaches one further: -2147483648 is accepted, 2147483648 is not.
    const std::uint64_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
    const auto v = ParseDigits(text, 10, limit);
    if (!v)
        return std::nullopt;
    // Negated in 64 bits, since 2147483648 does not fit an int before its sign is applied.
    const auto signedValue = static_cast<std::int64_t>(*v);
    return static_cast<int>(negative ? -signedValue : signedValue);
}

int ReadIniInteger(const std::optional<std::wstring>& raw, int def) {
    if (!raw)
        return def;
    return ParseIniInteger(*raw).value_or(def);
}

// Any number but 0 is true; a word such as "true" does not parse and gives def.
bool ReadIniBool(const std::optional<std::wstring>& raw, bool def) {
    return ReadIniInteger(raw, def ? 1 : 0) != 0;
}

int NormalizeGap(int gap) {
    // A gap out of range goes to the default, not to the nearer bound.
    return (gap < kGapMin || gap > kGapMax) ? kGapDefault : gap;
}

std::wstring FormatIniInteger(int value) {
    return DecimalText(value);
}

std::wstring FormatIniBool(bool value) {
    return value ? L"1" : L"0";
}

StoredSettings LoadStoredSettings(const IniDocument& ini) {
    StoredSettings s;
    s.form.x = ReadIniInteger(ini.Get(L"Form", L"Left"), 0);
    s.form.y = ReadIniInteger(ini.Get(L"Form", L"Top"), 0);
    s.monitor.x = ReadIniInteger(ini.Get(L"Monitor", L"Left"), 0);
    s.monitor.y = ReadIniInteger(ini.Get(L"Monitor", L"Top"), 0);
    s.setting.Gap = NormalizeGap(ReadIniInteger(ini.Get(L"Setting", L"Gap"), kGapDefault));
    s.setting.Mon = ReadIniBool(ini.Get(L"Setting", L"Mon"), true);
    return s;
}

void StoreSettings(IniDocument& ini, const StoredSettings& s) {
    // Our names and decimal values are ASCII, which every encoding holds.
    ini.Set(L"Form", L"Left", FormatIniInteger(s.form.x));
    ini.Set(L"Form", L"Top", FormatIniInteger(s.form.y));
    ini.Set(L"Monitor", L"Left", FormatIniInteger(s.monitor.x));
    ini.Set(L"Monitor", L"Top", FormatIniInteger(s.monitor.y));
    ini.Set(L"Setting", L"Gap", FormatIniInteger(s.setting.Gap));
    ini.Set(L"Setting", L"Mon", FormatIniBool(s.setting.Mon));
}

std::optional<Point> LoadHistoryFormPlace(const IniDocument& ini) {
    const auto read = [&](const wchar_t* key) {
        const auto raw = ini.Get(L"HistoryForm", key);
        return raw ? ParseIniInteger(*raw) : std::nullopt;
    };
    // One coordinate alone is no place, so the caller can tell an unusable entry from a stored (0,
    // 0).
    const auto left = read(L"Left"), top = read(L"Top");
    if (!left || !top)
        return std::nullopt;
    return Point{*left, *top};
}

void StoreHistoryFormPlace(IniDocument& ini, Point topLeft) {
    ini.Set(L"HistoryForm", L"Left", FormatIniInteger(topLeft.x));
    ini.Set(L"HistoryForm", L"Top", FormatIniInteger(topLeft.y));
}

bool LoadReadout(const IniDocument& ini) {
    return ReadIniBool(ini.Get(L"Setting", L"Readout"), false);
}

// An edit without a value leaves its key as it was. An empty text removes the key, so a later read
// finds it missing rather than blank.
void StoreOptionEdits(IniDocument& ini, const OptionEdits& e) {
    if (e.readout)
        ini.Set(L"Setting", L"Readout", FormatIniBool(*e.readout));
    const auto text = [&](const wchar_t* key, const std::optional<std::wstring>& value) {
        if (!value)
            return;
        if (value->empty())
            ini.Remove(L"Setting", key);
        else
            ini.Set(L"Setting", key, *value);
    };
    text(L"CopyFormat", e.copyFormat);
    text(L"HotKey", e.hotKey);
    if (e.sample)
        ini.Set(L"Setting", L"Sample", FormatIniInteger(NormalizeSample(*e.sample)));
}

} // namespace tandrel
