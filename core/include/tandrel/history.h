// The history of picks: newest first, a repeat moves to the front, at most
// [Setting] History colours; kept in the INI file's [History] section, one
// RRGGBB a line, when that key is there.
#pragma once

#include "tandrel/color.h"
#include "tandrel/ini.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandrel {

inline constexpr int kHistoryMin = 0;
inline constexpr int kHistoryMax = 64;
inline constexpr int kHistoryDefault = 16;

// Outside kHistoryMin..kHistoryMax the size becomes kHistoryDefault.
int NormalizeHistorySize(int size);

// What [Setting] History asks for. Without the key the history lives for the
// run only, at the default size; with it (even unreadable, which gives the
// default size) it is kept in the file.
struct HistorySetting {
    int size = kHistoryDefault;
    bool kept = false;
    bool operator==(const HistorySetting&) const = default;
};
HistorySetting LoadHistorySetting(const IniDocument& ini);

class ColorHistory {
public:
    explicit ColorHistory(int size = kHistoryDefault) : size_(NormalizeHistorySize(size)) {}

    // At the front; a colour already held moves there. A failed read (any
    // bit above 0x00FFFFFF) is no colour and is not added.
    void Add(TColor c);

    const std::vector<TColor>& Colors() const { return colors_; }
    int Size() const { return size_; }

private:
    int size_;
    std::vector<TColor> colors_; // newest first
};

// An entry is RgbHexText of the colour; reading takes six hexadecimal digits
// of either case, with blanks around them.
std::optional<TColor> ParseHistoryEntry(std::wstring_view text);

// The [History] section's colours, newest first, at most size of them; lines
// that are not a colour, and repeats of one already read, are skipped.
ColorHistory LoadHistory(const IniDocument& ini, int size);
// Writes the colours into [History] in place of its entries; every other line
// of the file stays as it was.
void StoreHistory(IniDocument& ini, const ColorHistory& history);

} // namespace tandrel
