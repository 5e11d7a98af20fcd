// The settings record and the rules by which its INI values are read and
// written.
#pragma once

#include "tandrel/geometry.h"
#include "tandrel/ini.h"

#include <optional>
#include <string>
#include <string_view>

namespace tandrel {

// The field spacing a drop probes with: its range, and what a value outside
// it becomes.
inline constexpr int kGapMin = 1;
inline constexpr int kGapMax = 50;
inline constexpr int kGapDefault = 25;

struct TSettingData {
    int Gap = kGapDefault;
    bool Mon = true;
};

// Signed decimal with an optional '+' or '-', or hexadecimal when the value
// has three or more characters and begins "0x" or "0X" (no sign then; up to
// 32 bits, so 0xFFFFFFFF is -1). Decimal must fit in a 32-bit int. Only ASCII
// digits count, and no blank is accepted anywhere: the INI reader has
// trimmed the value already, so a blank left in it (from a quoted value)
// makes the value unreadable, as any other stray character does.
std::optional<int> ParseIniInteger(std::wstring_view text);

// def when the value is missing or does not parse.
int ReadIniInteger(const std::optional<std::wstring>& raw, int def);
// Read as an integer with def as 1 or 0; non-zero is true.
bool ReadIniBool(const std::optional<std::wstring>& raw, bool def);

// Outside kGapMin..kGapMax the gap becomes kGapDefault, not the nearer bound.
int NormalizeGap(int gap);

std::wstring FormatIniInteger(int value); // signed decimal
std::wstring FormatIniBool(bool value);   // "1" or "0"

// Everything the program keeps in its INI file.
struct StoredSettings {
    Point form;    // main window's top-left
    Point monitor; // magnifier's top-left
    TSettingData setting;
};

StoredSettings LoadStoredSettings(const IniDocument& ini);
// Writes Form Left/Top, Monitor Left/Top, Setting Gap/Mon in that order, so a
// new file has its sections in the order Form, Monitor, Setting.
void StoreSettings(IniDocument& ini, const StoredSettings& s);

// The options of the context menu. Their keys are written only once the user
// has chosen a value, so a file without them behaves as it always has.
struct OptionEdits {
    std::optional<bool> readout;            // [Setting] Readout
    std::optional<std::wstring> copyFormat; // [Setting] CopyFormat; empty takes the key out
    std::optional<std::wstring> hotKey;     // [Setting] HotKey; empty takes the key out
    std::optional<int> sample;              // [Setting] Sample, normalised when written
};

// The history and contrast window's top-left, [HistoryForm] Left and Top:
// nothing unless both are there and read as integers (the window then opens
// beside the main window). Written once the window has been opened.
std::optional<Point> LoadHistoryFormPlace(const IniDocument& ini);
void StoreHistoryFormPlace(IniDocument& ini, Point topLeft);

// The magnifier's colour readout: off unless Readout is non-zero.
bool LoadReadout(const IniDocument& ini);
// Writes (or takes out) only the keys the edits hold.
void StoreOptionEdits(IniDocument& ini, const OptionEdits& e);

} // namespace tandrel
