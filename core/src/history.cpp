/*
 * Keeps distinct colours with the newest in front, up to a set size, and stores them in the
 * History section of an INI document. The file lists them in the same order, newest first, so
 * LoadHistory adds them in reverse. A TColor has red in its low byte while the file has RRGGBB,
 * which ParseHistoryEntry converts.
 */
#include "tandrel/history.h"

#include "tandrel/settings.h"

#include <algorithm>
#include <cstddef>

namespace tandrel {

namespace {

int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

} // namespace

int NormalizeHistorySize(int size) {
    // A size out of range becomes the default, not the nearest limit.
    return (size < kHistoryMin || size > kHistoryMax) ? kHistoryDefault : size;
}

HistorySetting LoadHistorySetting(const IniDocument& ini) {
    const auto raw = ini.Get(L"Setting", L"History");
    // The second member tells that the key exists, even if its value is not usable.
    return {NormalizeHistorySize(ReadIniInteger(raw, kHistoryDefault)), raw.has_value()};
}

void ColorHistory::Add(TColor c) {
    if (c > 0x00FFFFFF)
        return;
    // A colour already held moves to the front instead of appearing twice.
    const auto held = std::find(colors_.begin(), colors_.end(), c);
    if (held != colors_.end())
        colors_.erase(held);
    colors_.insert(colors_.begin(), c);
    if (colors_.size() > static_cast<std::size_t>(size_))
        colors_.resize(static_cast<std::size_t>(size_));
}

std::optional<TColor> ParseHistoryEntry(std::wstring_view text) {
    const std::size_t b = text.find_first_not_of(L" \t");
    if (b == std::wstring_view::npos)
        return std::nullopt;
    text = text.substr(b, text.find_last_not_of(L" \t") + 1 - b);
    if (text.size() != 6)
        return std::nullopt;
    TColor rgb = 0;
    for (const wchar_t c : text) {
        const int d = HexDigit(c);
        if (d < 0)
            return std::nullopt;
        rgb = rgb << 4 | static_cast<TColor>(d);
    }
    // Swaps the outer bytes: FF8000 in the file becomes 0x0080FF.
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

ColorHistory LoadHistory(const IniDocument& ini, int size) {
    ColorHistory history(size);
    std::vector<TColor> read;
    for (const std::wstring& line : ini.SectionEntries(L"History")) {
        const auto c = ParseHistoryEntry(line);
        // Repeats are dropped before the cut below, so they take no room from other colours.
        if (c && std::find(read.begin(), read.end(), *c) == read.end())
            read.push_back(*c);
    }
    if (read.size() > static_cast<std::size_t>(history.Size()))
        read.resize(static_cast<std::size_t>(history.Size()));
    // Oldest first, so the newest ends at the front.
    std::reverse(read.begin(), read.end());
    for (const TColor c : read)
        history.Add(c);
    return history;
}

void StoreHistory(IniDocument& ini, const ColorHistory& history) {
    std::vector<std::wstring> entries;
    for (const TColor c : history.Colors())
        entries.push_back(RgbHexText(c));
    // Hexadecimal digits are ASCII, which every encoding holds.
    ini.SetSectionEntries(L"History", entries);
}

} // namespace tandrel
