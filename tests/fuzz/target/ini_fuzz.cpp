// libFuzzer target: any file bytes through the INI document and the
// program's settings read and write. What must hold for every input:
// - parse then serialise gives the same bytes;
// - after the program's reads and its six writes, a fresh parse of the
//   result reads back exactly the six values;
// - the byte-order mark and an odd trailing byte of a UTF-16 file stay;
// - every line not rewritten survives byte for byte, in order, with its own
//   ending (lines are split here independently of the document's parser);
// - a last line without an ending stays without one.
// And for the [History] section, on its own parse of the same bytes: the
// history read (at a size the input picks) and written back with a few more
// picks reads back as written, the settings read as before, and (where the
// section can be found on the code units: all but the double-byte code page)
// only the section's entries changed.
#include "tandrel/history.h"
#include "tandrel/ini.h"
#include "tandrel/settings.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace tandrel;

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "ini_fuzz: %s\n", what);
    std::abort();
}

#define CHECK(cond)                                                                                \
    do {                                                                                           \
        if (!(cond))                                                                               \
            Fail(#cond);                                                                           \
    } while (0)

// A double-byte code page in the manner of Shift_JIS: lead bytes 0x81-0x9F and
// 0xE0-0xFC take a trail byte 0x40-0xFC (not 0x7F), which may be ']' or '\'.
bool IsLead(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
bool IsTrail(unsigned char c) {
    return c >= 0x40 && c <= 0xFC && c != 0x7F;
}

std::wstring DbcsDecode(std::string_view b) {
    std::wstring out;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const auto c = static_cast<unsigned char>(b[i]);
        if (IsLead(c) && i + 1 < b.size() && IsTrail(static_cast<unsigned char>(b[i + 1]))) {
            const auto t = static_cast<unsigned char>(b[++i]);
            out.push_back(static_cast<wchar_t>(0x4E00 + (c - 0x81) * 256 + t));
        } else {
            out.push_back(c < 0x80 ? static_cast<wchar_t>(c) : L'\xFFFD');
        }
    }
    return out;
}

std::optional<std::string> DbcsEncode(std::wstring_view s) {
    std::string out;
    for (const wchar_t c : s) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        const long v = static_cast<long>(c) - 0x4E00;
        if (v < 0 || v >= 124 * 256 || !IsLead(static_cast<unsigned char>(0x81 + v / 256)) ||
            !IsTrail(static_cast<unsigned char>(v % 256)))
            return std::nullopt;
        out.push_back(static_cast<char>(0x81 + v / 256));
        out.push_back(static_cast<char>(v % 256));
    }
    return out;
}

// --- an independent view of the file's lines --------------------------------

struct Layout {
    std::string_view bom;
    std::size_t unit = 1;
    bool bigEndian = false;
    std::string_view body; // between the byte-order mark and an odd tail byte
    std::string_view tail;
};

Layout LayoutOf(std::string_view bytes) {
    Layout l;
    for (const std::string_view bom : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"}) {
        if (bytes.starts_with(bom)) {
            l.bom = bytes.substr(0, bom.size());
            l.unit = bom.size() == 2 ? 2 : 1;
            l.bigEndian = bom == "\xFE\xFF";
            break;
        }
    }
    l.body = bytes.substr(l.bom.size());
    if (l.body.size() % l.unit) {
        l.tail = l.body.substr(l.body.size() - 1);
        l.body.remove_suffix(1);
    }
    return l;
}

enum Ending { kNone, kCrLf, kLf, kCr };

struct Line {
    std::u32string text; // code units
    Ending ending = kNone;
    bool operator==(const Line&) const = default;
};

std::vector<Line> Lines(const Layout& l) {
    std::u32string units;
    for (std::size_t i = 0; i < l.body.size(); i += l.unit) {
        const auto a = static_cast<unsigned char>(l.body[i]);
        if (l.unit == 1) {
            units.push_back(a);
            continue;
        }
        const auto b = static_cast<unsigned char>(l.body[i + 1]);
        units.push_back(l.bigEndian ? (char32_t(a) << 8 | b) : (char32_t(b) << 8 | a));
    }
    std::vector<Line> lines;
    Line cur;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char32_t c = units[i];
        if (c != U'\r' && c != U'\n') {
            cur.text.push_back(c);
            continue;
        }
        if (c == U'\r' && i + 1 < units.size() && units[i + 1] == U'\n') {
            cur.ending = kCrLf;
            ++i;
        } else {
            cur.ending = c == U'\r' ? kCr : kLf;
        }
        lines.push_back(cur);
        cur = Line{};
    }
    if (!cur.text.empty())
        lines.push_back(cur);
    return lines;
}

std::u32string Ascii(std::string_view s) {
    return std::u32string(s.begin(), s.end());
}

bool Blank(char32_t c) {
    return c == U' ' || c == U'\t';
}

char32_t Fold(char32_t c) {
    return (c >= U'A' && c <= U'Z') ? c - U'A' + U'a' : c;
}

bool SameNoCase(std::u32string_view a, std::u32string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i]))
            return false;
    return true;
}

// The six key lines the program writes, as "Key=value".
struct Written {
    std::u32string key;
    std::u32string value;
};

std::vector<Written> WrittenOf(const StoredSettings& s) {
    auto text = [](const std::wstring& w) { return std::u32string(w.begin(), w.end()); };
    return {{U"Left", text(FormatIniInteger(s.form.x))},
            {U"Top", text(FormatIniInteger(s.form.y))},
            {U"Left", text(FormatIniInteger(s.monitor.x))},
            {U"Top", text(FormatIniInteger(s.monitor.y))},
            {U"Gap", text(FormatIniInteger(s.setting.Gap))},
            {U"Mon", text(FormatIniBool(s.setting.Mon))}};
}

// A line the save may have added: one of our headers or key lines.
bool Added(const Line& out, const std::vector<Written>& written) {
    for (const char* h : {"[Form]", "[Monitor]", "[Setting]"})
        if (out.text == Ascii(h))
            return true;
    for (const Written& w : written)
        if (out.text == w.key + U"=" + w.value)
            return true;
    return false;
}

// A key line of ours whose value alone was replaced: the text before the
// value (key, blanks, '=', blanks) and the blanks after it are unchanged.
bool Rewritten(const Line& in, const Line& out, const std::vector<Written>& written) {
    const std::size_t eq = in.text.find(U'=');
    if (eq == std::u32string::npos)
        return false;
    std::size_t ks = 0, ke = eq;
    while (ks < eq && Blank(in.text[ks]))
        ++ks;
    while (ke > ks && Blank(in.text[ke - 1]))
        --ke;
    std::size_t vb = eq + 1, ve = in.text.size();
    while (vb < ve && Blank(in.text[vb]))
        ++vb;
    while (ve > vb && Blank(in.text[ve - 1]))
        --ve;
    const std::u32string_view key = std::u32string_view(in.text).substr(ks, ke - ks);
    for (const Written& w : written) {
        if (SameNoCase(key, w.key) &&
            out.text == in.text.substr(0, vb) + w.value + in.text.substr(ve))
            return true;
    }
    return false;
}

// Values to write, chosen by the input so that runs differ: extremes, the
// off-screen place of a minimised window, and the value already loaded (which
// must leave its line as it is).
int Pick(std::uint64_t& h, int loaded) {
    static const int kValues[] = {0, 1, -1, -32000, INT_MIN, INT_MAX, 1234, -5};
    const unsigned i = h & 15;
    h >>= 4;
    return i < 8 ? kValues[i] : loaded;
}

std::uint64_t Hash(std::string_view bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (const char c : bytes)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

void Check(std::string_view bytes, const AnsiCodec& codec) {
    IniDocument doc = IniDocument::Parse(bytes, codec);
    CHECK(doc.Serialize() == bytes);

    const StoredSettings loaded = LoadStoredSettings(doc);
    CHECK(loaded.setting.Gap >= 1 && loaded.setting.Gap <= 50);

    std::uint64_t h = Hash(bytes);
    StoredSettings want;
    want.form = {Pick(h, loaded.form.x), Pick(h, loaded.form.y)};
    want.monitor = {Pick(h, loaded.monitor.x), Pick(h, loaded.monitor.y)};
    want.setting.Gap = 1 + static_cast<int>(h % 50);
    want.setting.Mon = (h >> 8) & 1;
    if ((h >> 9) & 1)
        want.setting = loaded.setting;

    StoreSettings(doc, want);
    const std::string out = doc.Serialize();
    const IniDocument again = IniDocument::Parse(out, codec);
    CHECK(again.Encoding() == doc.Encoding());
    const StoredSettings read = LoadStoredSettings(again);
    CHECK(read.form == want.form);
    CHECK(read.monitor == want.monitor);
    CHECK(read.setting.Gap == want.setting.Gap);
    CHECK(read.setting.Mon == want.setting.Mon);

    const Layout li = LayoutOf(bytes), lo = LayoutOf(out);
    CHECK(lo.bom == li.bom);
    CHECK(lo.tail == li.tail);

    const std::vector<Line> in = Lines(li), got = Lines(lo);
    const std::vector<Written> written = WrittenOf(want);
    std::size_t i = 0, added = 0, rewritten = 0;
    for (const Line& o : got) {
        // The old last line may have gained an ending for what follows it.
        const bool lastOpen = i + 1 == in.size() && in[i].ending == kNone;
        if (i < in.size() && (o == in[i] || (lastOpen && o.text == in[i].text))) {
            ++i;
        } else if (i < in.size() && (o.ending == in[i].ending || lastOpen) &&
                   Rewritten(in[i], o, written)) {
            ++i, ++rewritten;
        } else if (Added(o, written)) {
            ++added;
        } else {
            Fail("a line was lost, changed or merged");
        }
    }
    CHECK(i == in.size());
    CHECK(added <= 9 && rewritten <= 6);
    CHECK(!got.empty());
    if (!in.empty())
        CHECK((in.back().ending == kNone) == (got.back().ending == kNone));
    else
        CHECK(got.back().ending != kNone);
}

// --- the [History] section ----------------------------------------------------

bool SkipBlanks(const Line& l, std::size_t& i) {
    i = 0;
    while (i < l.text.size() && Blank(l.text[i]))
        ++i;
    return i < l.text.size();
}

// A section header: '[' first, a ']' after it; its name trimmed into name.
bool IsHeader(const Line& l, std::u32string* name) {
    std::size_t i = 0;
    if (!SkipBlanks(l, i) || l.text[i] != U'[')
        return false;
    const std::size_t close = l.text.find(U']', i + 1);
    if (close == std::u32string::npos)
        return false;
    std::size_t b = i + 1, e = close;
    while (b < e && Blank(l.text[b]))
        ++b;
    while (e > b && Blank(l.text[e - 1]))
        --e;
    *name = l.text.substr(b, e - b);
    return true;
}

// Neither blank, nor a comment, nor a header.
bool IsEntryLine(const Line& l) {
    std::size_t i = 0;
    std::u32string name;
    return SkipBlanks(l, i) && l.text[i] != U';' && !IsHeader(l, &name);
}

// Where the written entries go: in[0, head) stays, then the new lines, then
// in[tail, end).
struct Splice {
    std::size_t head = 0, tail = 0;
    bool header = false; // "[History]" opens the new lines
};

Splice FindSplice(const std::vector<Line>& in) {
    std::u32string name;
    std::size_t h = 0;
    while (h < in.size() && !(IsHeader(in[h], &name) && SameNoCase(name, U"History")))
        ++h;
    if (h == in.size())
        return {in.size(), in.size(), true};
    std::size_t end = h + 1, first = 0, last = 0;
    for (; end < in.size() && !IsHeader(in[end], &name); ++end) {
        if (IsEntryLine(in[end])) {
            first = first ? first : end;
            last = end;
        }
    }
    if (!first)
        return {h + 1, h + 1, false};
    return {first, last + 1, false};
}

// The one kept line whose ending may change: the one before the new lines,
// when it was the file's last, or when the entries went and a lone CR would
// run into an empty LF line after it, or when the file's last line went.
bool EndingMayChange(const Line& in, const Line& out, const std::vector<Line>& got, std::size_t at,
                     bool added, bool lastLineWent) {
    if (in.ending == kNone)
        return out.ending != kNone;
    if (added)
        return false;
    if (lastLineWent)
        return !in.text.empty() && out.ending == kNone;
    return in.ending == kCr && out.ending == kCrLf && at + 1 < got.size() &&
           got[at + 1].text.empty() && got[at + 1].ending == kLf;
}

void CheckHistoryLines(const std::vector<Line>& in, const std::vector<Line>& got,
                       const std::vector<std::u32string>& entries) {
    const Splice sp = FindSplice(in);
    std::vector<std::u32string> added;
    if (!entries.empty() && sp.header)
        added.push_back(U"[History]");
    added.insert(added.end(), entries.begin(), entries.end());
    CHECK(got.size() == sp.head + added.size() + (in.size() - sp.tail));
    for (std::size_t i = 0; i < added.size(); ++i)
        CHECK(got[sp.head + i].text == added[i]);
    const bool lastLineWent =
        sp.tail == in.size() && sp.tail > sp.head && in.back().ending == kNone;
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (i >= sp.head && i < sp.head + added.size())
            continue;
        const std::size_t from = i < sp.head ? i : i - added.size() + (sp.tail - sp.head);
        CHECK(got[i].text == in[from].text);
        if (got[i].ending != in[from].ending)
            CHECK(i + 1 == sp.head &&
                  EndingMayChange(in[from], got[i], got, i, !added.empty(), lastLineWent));
    }
    // A blank line left last keeps its ending: the file then ends with one.
    const bool blankLeftLast = lastLineWent && in[sp.head - 1].text.empty();
    if (!in.empty() && !got.empty() && !blankLeftLast)
        CHECK((in.back().ending == kNone) == (got.back().ending == kNone));
    if (in.empty() && !got.empty())
        CHECK(got.back().ending != kNone);
}

void CheckHistory(std::string_view bytes, const AnsiCodec& codec, bool unitsHaveAsciiMeaning) {
    IniDocument doc = IniDocument::Parse(bytes, codec);
    const StoredSettings before = LoadStoredSettings(doc);
    std::uint64_t h = Hash(bytes) * 0x9E3779B97F4A7C15ull;
    const int size = static_cast<int>(h % 65);
    h >>= 8;
    ColorHistory history = LoadHistory(doc, size);
    CHECK(history.Colors().size() <= static_cast<std::size_t>(size));
    // A few picks: new colours, or a repeat of the oldest held.
    for (unsigned k = h & 3; k > 0; --k) {
        h >>= 2;
        const bool repeat = (h & 1) && !history.Colors().empty();
        history.Add(repeat ? history.Colors().back() : static_cast<TColor>((h >> 1) & 0xFFFFFF));
        h >>= 13;
    }
    StoreHistory(doc, history);
    const std::string out = doc.Serialize();
    const IniDocument again = IniDocument::Parse(out, codec);
    CHECK(again.Encoding() == doc.Encoding());
    CHECK(LoadHistory(again, size).Colors() == history.Colors());
    const StoredSettings after = LoadStoredSettings(again);
    CHECK(after.form == before.form && after.monitor == before.monitor);
    CHECK(after.setting.Gap == before.setting.Gap && after.setting.Mon == before.setting.Mon);

    const Layout li = LayoutOf(bytes), lo = LayoutOf(out);
    CHECK(lo.bom == li.bom);
    CHECK(lo.tail == li.tail);
    if (!unitsHaveAsciiMeaning)
        return;
    std::vector<std::u32string> entries;
    for (const TColor c : history.Colors()) {
        const std::wstring t = RgbHexText(c);
        entries.emplace_back(t.begin(), t.end());
    }
    CheckHistoryLines(Lines(li), Lines(lo), entries);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Check(bytes, {});
    Check(bytes, {DbcsDecode, DbcsEncode});
    CheckHistory(bytes, {}, true);
    CheckHistory(bytes, {DbcsDecode, DbcsEncode}, false);
    return 0;
}
