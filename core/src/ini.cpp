/*
 * Reads an INI file as a list of lines, looks up and changes entries, and writes the file back
 * with untouched lines byte for byte as they were. Parse finds the encoding and cuts the source
 * into lines held as offsets; Classify then marks each line's kind and its name and value ranges.
 * Lookups decode names when asked. Edits encode their new text before they change a line, so a
 * refused edit leaves the document as it was. Serialize joins mark, lines, endings and any odd
 * last byte.
 */
#include "tandrel/ini.h"

#include <array>
#include <cstdint>

namespace tandrel {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsBlank(char32_t c) {
    return c == U' ' || c == U'\t';
}

// Only ASCII letters are folded, so other letters in section and key names have to match exactly.
wchar_t FoldAscii(wchar_t c) {
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

bool EqualNoCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

std::wstring_view Trim(std::wstring_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool IsQuote(wchar_t c) {
    return c == L'"' || c == L'\'';
}

bool Quoted(std::wstring_view v) {
    // The length test keeps a single quote character from counting as both ends.
    return v.size() >= 2 && IsQuote(v.front()) && v.front() == v.back();
}

// Appends one code point as wchar_t: a surrogate pair where wchar_t is 16 bits.
void PutCodePoint(std::wstring& out, char32_t cp) {
    if constexpr (sizeof(wchar_t) == 2) {
        if (cp >= 0x10000) {
            // The pair carries the 20 bits left after the subtraction: U+1F600 leaves 0xF600,
            // which gives D83D and DE00.
            cp -= 0x10000;
            out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
            return;
        }
    }
    out.push_back(static_cast<wchar_t>(cp));
}

// Code points of wide text; a lone surrogate comes out as itself.
template <class F> void ForEachCodePoint(std::wstring_view s, F f) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t c = static_cast<char32_t>(s[i]);
        if constexpr (sizeof(wchar_t) == 2) {
            // Drops the sign extension that a signed 16-bit wchar_t would bring.
            c &= 0xFFFF;
            // A high surrogate is joined only with a low one right after it; otherwise it is
            // passed on alone.
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size()) {
                const char32_t d = static_cast<char32_t>(s[i + 1]) & 0xFFFF;
                if (d >= 0xDC00 && d < 0xE000) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00);
                    ++i;
                }
            }
        }
        f(c);
    }
}

std::wstring DecodeUtf8(std::string_view b) {
    std::wstring out;
    out.reserve(b.size());
    std::size_t i = 0;
    while (i < b.size()) {
        const auto c0 = static_cast<unsigned char>(b[i]);
        // The number of continuation bytes. C0, C1 and bytes above F4 cannot begin a valid
        // sequence and fall to the last branch, as does a stray continuation byte.
        std::size_t need = 0;
        // min is the smallest code point that needs this length; anything lower was encoded in too
        // many bytes.
        char32_t cp = 0, min = 0;
        if (c0 < 0x80) {
            out.push_back(static_cast<wchar_t>(c0));
            ++i;
            continue;
        } else if (c0 >= 0xC2 && c0 <= 0xDF) {
            need = 1;
            cp = c0 & 0x1F;
            min = 0x80;
        } else if (c0 >= 0xE0 && c0 <= 0xEF) {
            need = 2;
            cp = c0 & 0x0F;
            min = 0x800;
        } else if (c0 >= 0xF0 && c0 <= 0xF4) {
            need = 3;
            cp = c0 & 0x07;
            min = 0x10000;
        } else {
            PutCodePoint(out, kReplacement);
            ++i;
            continue;
        }
        std::size_t k = 1;
        // Stops early at the end of the input or at a byte that is no continuation; k is then not
        // above need, which marks the sequence as cut short.
        for (; k <= need && i + k < b.size(); ++k) {
            const auto ck = static_cast<unsigned char>(b[i + k]);
            if ((ck & 0xC0) != 0x80)
                break;
            cp = (cp << 6) | (ck & 0x3F);
        }
        // Also refuses overlong forms, such as E0 80 80 for 0, and encoded surrogates. Only the
        // lead byte is skipped, so E3 81 followed by A gives two replacements and then the A,
        // which is not swallowed.
        if (k <= need || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) {
            PutCodePoint(out, kReplacement);
            ++i; // resynchronise on the next byte
            continue;
        }
        PutCodePoint(out, cp);
        i += need + 1;
    }
    return out;
}

std::optional<std::string> EncodeUtf8(std::wstring_view s) {
    std::string out;
    // The callback cannot end the walk, so a failure is noted here and the partial output is
    // discarded afterwards.
    bool ok = true;
    ForEachCodePoint(s, [&](char32_t c) {
        // A lone surrogate has no UTF-8 form, so text that holds one is refused as a whole.
        if (c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
            ok = false;
        } else if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    });
    if (!ok)
        return std::nullopt;
    return out;
}

// Code units of the file: bytes, or 16-bit units in the file's byte order.
struct Units {
    std::size_t size = 1;
    bool bigEndian = false;

    std::size_t Count(std::string_view raw) const { return raw.size() / size; }

    // i counts units, not bytes, so the structure characters can be compared in the same way for
    // each encoding.
    char32_t At(std::string_view raw, std::size_t i) const {
        if (size == 1)
            return static_cast<unsigned char>(raw[i]);
        const auto a = static_cast<unsigned char>(raw[2 * i]);
        const auto b = static_cast<unsigned char>(raw[2 * i + 1]);
        // The bytes 3B 00 are 0x003B, a semicolon, in little-endian order and 0x3B00 in big-endian
        // order.
        return bigEndian ? (char32_t(a) << 8 | b) : (char32_t(b) << 8 | a);
    }

    // Takes unit positions, as Classify stores them, and returns the bytes between them. The view
    // lasts only as long as raw's storage.
    std::string_view Slice(std::string_view raw, std::size_t from, std::size_t to) const {
        return raw.substr(from * size, (to - from) * size);
    }

    void Put(std::string& out, char32_t unit) const {
        if (size == 1) {
            out.push_back(static_cast<char>(unit));
            return;
        }
        const char hi = static_cast<char>((unit >> 8) & 0xFF), lo = static_cast<char>(unit & 0xFF);
        out.push_back(bigEndian ? hi : lo);
        out.push_back(bigEndian ? lo : hi);
    }
};

Units UnitsOf(IniEncoding e) {
    switch (e) {
    case IniEncoding::Utf16LeBom:
        return {2, false};
    case IniEncoding::Utf16BeBom:
        return {2, true};
    // ANSI and UTF-8 are both scanned by the byte; the difference lies in the mark and in Decode
    // and Encode.
    default:
        return {1, false};
    }
}

std::string_view Bom(IniEncoding e) {
    switch (e) {
    case IniEncoding::Utf8Bom:
        return "\xEF\xBB\xBF";
    case IniEncoding::Utf16LeBom:
        return "\xFF\xFE";
    case IniEncoding::Utf16BeBom:
        return "\xFE\xFF";
    default:
        return "";
    }
}

std::wstring DecodeUtf16(std::string_view raw, Units u) {
    std::wstring out;
    const std::size_t n = u.Count(raw);
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        char32_t c = u.At(raw, i);
        // A 16-bit wchar_t takes the units as they are, pairs included. A wider one holds a whole
        // code point, so pairs are joined first.
        if constexpr (sizeof(wchar_t) != 2) {
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < n) {
                const char32_t d = u.At(raw, i + 1);
                if (d >= 0xDC00 && d < 0xE000) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00);
                    ++i;
                }
            }
        }
        out.push_back(static_cast<wchar_t>(c));
    }
    return out;
}

std::optional<std::string> EncodeUtf16(std::wstring_view s, Units u) {
    std::string out;
    bool ok = true;
    // Unlike EncodeUtf8, this writes a lone surrogate as it is, so text that DecodeUtf16 read with
    // one can be written again.
    ForEachCodePoint(s, [&](char32_t c) {
        if (c > 0x10FFFF) {
            ok = false;
        } else if (c >= 0x10000) {
            c -= 0x10000;
            u.Put(out, 0xD800 + (c >> 10));
            u.Put(out, 0xDC00 + (c & 0x3FF));
        } else {
            u.Put(out, c);
        }
    });
    if (!ok)
        return std::nullopt;
    return out;
}

std::wstring DecodeAscii(std::string_view b) {
    std::wstring out;
    out.reserve(b.size());
    for (const char ch : b) {
        const auto c = static_cast<unsigned char>(ch);
        // The original byte is lost in this text, but EncodeAscii refuses the replacement
        // character, so it cannot be written back by mistake.
        out.push_back(c < 0x80 ? static_cast<wchar_t>(c) : static_cast<wchar_t>(kReplacement));
    }
    return out;
}

std::optional<std::string> EncodeAscii(std::wstring_view s) {
    std::string out;
    out.reserve(s.size());
    for (const wchar_t c : s) {
        if (static_cast<char32_t>(c) >= 0x80)
            return std::nullopt;
        out.push_back(static_cast<char>(c));
    }
    return out;
}

bool HasLineBreakOrNul(std::wstring_view s) {
    // The length is given because the literal holds a NUL, at which the view would otherwise end.
    return s.find_first_of(std::wstring_view(L"\r\n\0", 3)) != std::wstring_view::npos;
}

bool ValidName(std::wstring_view s) {
    // Blanks at the ends would be trimmed when the name is read back, and it would no longer
    // match.
    return !s.empty() && Trim(s).size() == s.size() && !HasLineBreakOrNul(s);
}

bool ValidSection(std::wstring_view s) {
    // The first closing bracket ends the name on reading, so the name itself cannot hold one.
    return ValidName(s) && s.find(L']') == std::wstring_view::npos;
}

// A line that reads back as an entry of its section, unchanged.
bool ValidEntry(std::wstring_view s) {
    // At the front of a line these two characters start a section or a comment.
    return ValidName(s) && s.front() != L'[' && s.front() != L';';
}

// The encoding a byte order mark names, which is then cut off; ANSI without one.
IniEncoding TakeBom(std::string_view& bytes) {
    for (const IniEncoding e :
         {IniEncoding::Utf8Bom, IniEncoding::Utf16LeBom, IniEncoding::Utf16BeBom}) {
        if (bytes.starts_with(Bom(e))) {
            bytes.remove_prefix(Bom(e).size());
            return e;
        }
    }
    return IniEncoding::Ansi;
}

std::size_t CountLineBreaks(const Units& u, std::string_view src) {
    const std::size_t n = u.Count(src);
    std::size_t breaks = 0;
    for (std::size_t i = 0; i < n; ++i)
        breaks += u.At(src, i) == U'\n' || u.At(src, i) == U'\r';
    return breaks;
}

} // namespace

AnsiCodec AsciiCodec() {
    return {DecodeAscii, EncodeAscii};
}

IniDocument::IniDocument() : ansi_(AsciiCodec()) {}

IniDocument IniDocument::Parse(std::string_view bytes, AnsiCodec ansi) {
    IniDocument doc;
    // Each function that is given replaces its ASCII default; one left empty keeps the default, so
    // Decode and Encode have something to call.
    if (ansi.decode)
        doc.ansi_.decode = std::move(ansi.decode);
    if (ansi.encode)
        doc.ansi_.encode = std::move(ansi.encode);

    // This also shortens bytes, so the offsets below count from after the mark. Serialize puts the
    // mark back.
    doc.encoding_ = TakeBom(bytes);
    const Units u = UnitsOf(doc.encoding_);
    // UTF-16 text can end in half a unit. That byte belongs to no line and is kept aside for
    // Serialize.
    if (bytes.size() % u.size != 0) {
        doc.tail_.assign(1, bytes.back()); // the odd last byte
        bytes.remove_suffix(1);
    }
    // Lines refer to this text by offset rather than by view, so they stay right when the document
    // is copied or moved.
    doc.source_ = bytes;
    const std::string_view src = doc.source_;

    std::array<std::size_t, 4> counts{}; // by LineEnding
    const std::size_t n = u.Count(src);
    doc.lines_.reserve(CountLineBreaks(u, src) + 16); // room for the few lines a save adds

    std::size_t start = 0, i = 0;
    while (i < n) {
        const char32_t c = u.At(src, i);
        if (c != U'\n' && c != U'\r') {
            ++i;
            continue;
        }
        Line line;
        // begin and size are in bytes, whereas the name and value ranges that Classify sets are in
        // units from the start of the line.
        line.begin = start * u.size;
        line.size = (i - start) * u.size;
        // Tested before the single characters, or CR LF would become a CR line and an empty LF
        // line.
        if (c == U'\r' && i + 1 < n && u.At(src, i + 1) == U'\n') {
            line.ending = LineEnding::CrLf;
            i += 2;
        } else {
            line.ending = c == U'\n' ? LineEnding::Lf : LineEnding::Cr;
            ++i;
        }
        ++counts[static_cast<std::size_t>(line.ending)];
        // Classify reads the line through Raw, so begin and size have to be set by now.
        doc.Classify(line);
        doc.lines_.push_back(line);
        start = i;
    }
    // Text after the last break is a line without an ending. A file that ends in a break gets no
    // extra empty line, so Serialize does not add one.
    if (start < n) {
        Line line;
        line.begin = start * u.size;
        line.size = (n - start) * u.size;
        doc.Classify(line);
        doc.lines_.push_back(line);
    }

    // New lines use the ending that is most frequent in the file. The comparison is strict, so a
    // tie, or a file without breaks, keeps the ending already set.
    for (const LineEnding e : {LineEnding::Lf, LineEnding::Cr}) {
        if (counts[static_cast<std::size_t>(e)] > counts[static_cast<std::size_t>(doc.newEnding_)])
            doc.newEnding_ = e;
    }
    return doc;
}

std::string_view IniDocument::Raw(const Line& line) const {
    // Once a line has its own text, begin and size no longer count. The view returned holds only
    // until that text or owned_ changes.
    if (line.owned != kNotOwned)
        return owned_[line.owned];
    return std::string_view(source_).substr(line.begin, line.size);
}

void IniDocument::SetRaw(Line& line, std::string raw) {
    // The first edit takes a new slot and later ones reuse it. Slots of removed lines stay,
    // because erasing one would shift the indexes that other lines hold.
    if (line.owned == kNotOwned) {
        line.owned = owned_.size();
        owned_.push_back(std::move(raw));
    } else {
        owned_[line.owned] = std::move(raw);
    }
    // The old ranges belong to the old text and have to be found again.
    Classify(line);
}

std::wstring IniDocument::Decode(std::string_view raw) const {
    switch (encoding_) {
    case IniEncoding::Ansi:
        return ansi_.decode(raw);
    case IniEncoding::Utf8Bom:
        return DecodeUtf8(raw);
    default:
        return DecodeUtf16(raw, UnitsOf(encoding_));
    }
}

std::optional<std::string> IniDocument::Encode(std::wstring_view text) const {
    switch (encoding_) {
    case IniEncoding::Ansi:
        return ansi_.encode(text);
    case IniEncoding::Utf8Bom:
        return EncodeUtf8(text);
    default:
        return EncodeUtf16(text, UnitsOf(encoding_));
    }
}

// The structure characters ('[', ';', '=', blanks) are found in the code
// units: none of them occurs inside a multi-unit character of UTF-8, UTF-16
// or the ANSI code pages Windows uses (trail bytes start at 0x40). Only ']'
// can be a trail byte, so the section name is searched in decoded text.
void IniDocument::Classify(Line& line) const {
    const Units u = UnitsOf(encoding_);
    const std::string_view raw = Raw(line);
    const std::size_t n = u.Count(raw);
    // Lines come here again after an edit, so the old result is cleared first. A line without an
    // equals sign, or a bracket that is not closed, stays Other.
    line.kind = Kind::Other;
    line.nameBegin = line.nameEnd = line.valueBegin = line.valueEnd = 0;

    std::size_t s = 0;
    while (s < n && IsBlank(u.At(raw, s)))
        ++s;
    if (s == n) {
        line.kind = Kind::Blank;
        return;
    }
    const char32_t first = u.At(raw, s);
    // A semicolon starts a comment only as the first character that is not blank; after a value it
    // is part of the value.
    if (first == U';') {
        line.kind = Kind::Comment;
        return;
    }
    if (first == U'[') {
        line.nameBegin = s + 1;
        // The range runs to the end of the line; SectionName looks for the closing bracket after
        // decoding.
        line.nameEnd = n;
        // Rare enough to decode here; the name itself is decoded on lookup.
        if (Decode(u.Slice(raw, s + 1, n)).find(L']') != std::wstring::npos)
            line.kind = Kind::Section;
        return;
    }
    // The first equals sign divides the line, so a = b=c has the value b=c.
    std::size_t eq = s;
    while (eq < n && u.At(raw, eq) != U'=')
        ++eq;
    if (eq == n)
        return;
    std::size_t ke = eq;
    while (ke > s && IsBlank(u.At(raw, ke - 1)))
        --ke;
    // In a line made of key, a blank, an equals sign, two blanks, v and a blank, the name is units
    // 0 to 3 and the value 7 to 8, ends excluded. With only blanks after the sign, the value is an
    // empty range at the end of the line, where Set can still put one.
    std::size_t vb = eq + 1, ve = n;
    while (vb < ve && IsBlank(u.At(raw, vb)))
        ++vb;
    while (ve > vb && IsBlank(u.At(raw, ve - 1)))
        --ve;
    line.kind = Kind::Key;
    line.nameBegin = s;
    line.nameEnd = ke;
    line.valueBegin = vb;
    line.valueEnd = ve;
}

std::wstring IniDocument::SectionName(const Line& line) const {
    const Units u = UnitsOf(encoding_);
    const std::wstring rest = Decode(u.Slice(Raw(line), line.nameBegin, line.nameEnd));
    // Text after the closing bracket is ignored, and blanks inside the brackets are trimmed.
    return std::wstring(Trim(std::wstring_view(rest).substr(0, rest.find(L']'))));
}

std::wstring IniDocument::KeyName(const Line& line) const {
    const Units u = UnitsOf(encoding_);
    // Trim returns a view into the temporary from Decode, so the copy has to be made within this
    // expression.
    return std::wstring(Trim(Decode(u.Slice(Raw(line), line.nameBegin, line.nameEnd))));
}

std::wstring IniDocument::KeyValue(const Line& line) const {
    const Units u = UnitsOf(encoding_);
    std::wstring value = Decode(u.Slice(Raw(line), line.valueBegin, line.valueEnd));
    // Takes off one pair only, the counterpart of the pair Set may add.
    if (Quoted(value))
        value = value.substr(1, value.size() - 2);
    return value;
}

std::optional<std::size_t> IniDocument::FindSection(std::wstring_view section) const {
    // The first section of that name counts; later ones with the same name are not looked at.
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Kind::Section && EqualNoCase(SectionName(lines_[i]), section))
            return i;
    return std::nullopt;
}

// Gives the index after the section's last line, which is the next header or the end of the file.
std::size_t IniDocument::SectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::Section)
        ++i;
    return i;
}

std::optional<std::wstring> IniDocument::Get(std::wstring_view section,
                                             std::wstring_view key) const {
    const auto header = FindSection(section);
    if (!header)
        return std::nullopt;
    const std::size_t end = SectionEnd(*header);
    // With a repeated key the first one counts, as it does in Set and Remove.
    for (std::size_t i = *header + 1; i < end; ++i)
        if (lines_[i].kind == Kind::Key && EqualNoCase(KeyName(lines_[i]), key))
            return KeyValue(lines_[i]);
    return std::nullopt;
}

bool IniDocument::Remove(std::wstring_view section, std::wstring_view key) {
    const auto header = FindSection(section);
    if (!header)
        return false;
    const std::size_t end = SectionEnd(*header);
    for (std::size_t i = *header + 1; i < end; ++i) {
        // Only the first match is removed. If the key is repeated further down in the section, Get
        // then finds that one.
        if (lines_[i].kind != Kind::Key || !EqualNoCase(KeyName(lines_[i]), key))
            continue;
        // When the file's last line goes and had no break, the line before it gives up its own, so
        // the file still ends without one.
        if (i + 1 == lines_.size() && lines_[i].ending == LineEnding::None && i > 0)
            lines_[i - 1].ending = LineEnding::None;
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
    }
    return false;
}

bool IniDocument::Set(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
    if (!ValidSection(section))
        return false;
    // Such a key would read back under another name, or as a section or comment.
    if (!ValidName(key) || key.find(L'=') != std::wstring_view::npos || key.front() == L'[' ||
        key.front() == L';')
        return false;
    if (HasLineBreakOrNul(value))
        return false;

    std::wstring text(value);
    // Reading trims blanks and takes off one pair of quotes, so a value that has either at its
    // ends gets an extra pair to come back unchanged.
    if (Trim(value).size() != value.size() || Quoted(value))
        text = L'"' + text + L'"';
    // All three are encoded before a line is touched, so text the encoding cannot hold changes
    // nothing.
    const auto encodedValue = Encode(text);
    const auto encodedKey = Encode(std::wstring(key) + L'=');
    const auto encodedHeader = Encode(L'[' + std::wstring(section) + L']');
    if (!encodedValue || !encodedKey || !encodedHeader)
        return false;

    const auto header = FindSection(section);
    if (header) {
        const std::size_t end = SectionEnd(*header);
        // The last key or unrecognised line of the section, or the header if it has none. A new
        // key goes after it, ahead of the comments and blank lines that close the section.
        std::size_t last = *header;
        for (std::size_t i = *header + 1; i < end; ++i) {
            Line& line = lines_[i];
            if (line.kind == Kind::Key && EqualNoCase(KeyName(line), key)) {
                // An equal value leaves the line's bytes alone, including the kind of quotes
                // around it.
                if (KeyValue(line) == value)
                    return true;
                const Units u = UnitsOf(encoding_);
                const std::string_view raw = Raw(line);
                // Only the value range is replaced; indentation, the blanks around the equals sign
                // and those at the end stay. The whole new string is built before SetRaw replaces
                // the text that raw views.
                SetRaw(line, std::string(u.Slice(raw, 0, line.valueBegin)) + *encodedValue +
                                 std::string(u.Slice(raw, line.valueEnd, u.Count(raw))));
                return true;
            }
            if (line.kind == Kind::Key || line.kind == Kind::Other)
                last = i;
        }
        Line added;
        if (lines_[last].ending == LineEnding::None)
            lines_[last].ending = newEnding_; // the file's last line; the new one takes its place
        else
            added.ending = EndingBefore(last + 1);
        SetRaw(added, *encodedKey + *encodedValue);
        // The line is copied in with its text already in owned_, so its index stays good wherever
        // it lands.
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(last) + 1, added);
        return true;
    }

    Line head, added;
    head.ending = newEnding_;
    added.ending = newEnding_;
    // A file without a final break keeps that form: the old last line gets a break and the new
    // last line has none.
    if (!lines_.empty() && lines_.back().ending == LineEnding::None) {
        lines_.back().ending = newEnding_;
        added.ending = LineEnding::None;
    }
    SetRaw(head, *encodedHeader);
    SetRaw(added, *encodedKey + *encodedValue);
    lines_.push_back(head);
    lines_.push_back(added);
    return true;
}

// Chooses the ending for a line that is about to be inserted in front of lines_[next]; next may be
// the end of the file.
LineEnding IniDocument::EndingBefore(std::size_t next) const {
    // A lone CR followed by an empty LF line would read back as one CR LF,
    // and the blank line would be gone.
    if (newEnding_ == LineEnding::Cr && next < lines_.size() && Raw(lines_[next]).empty() &&
        lines_[next].ending == LineEnding::Lf)
        return LineEnding::CrLf;
    return newEnding_;
}

// Unlike Get, this returns each entry as the whole decoded line, with its outer blanks and quotes.
std::vector<std::wstring> IniDocument::SectionEntries(std::wstring_view section) const {
    std::vector<std::wstring> entries;
    const auto header = FindSection(section);
    if (!header)
        return entries;
    const std::size_t end = SectionEnd(*header);
    for (std::size_t i = *header + 1; i < end; ++i)
        if (IsEntry(lines_[i]))
            entries.push_back(Decode(Raw(lines_[i])));
    return entries;
}

void IniDocument::InsertLines(std::size_t at, const std::vector<std::string>& raws,
                              LineEnding lastEnding) {
    std::vector<Line> added(raws.size());
    for (std::size_t i = 0; i < raws.size(); ++i) {
        // Only the caller knows what follows the block, so the last line takes the ending it was
        // given.
        added[i].ending = i + 1 == raws.size() ? lastEnding : newEnding_;
        // SetRaw touches only owned_ and the line passed to it, so it can be used before the line
        // is in lines_.
        SetRaw(added[i], raws[i]);
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
}

bool IniDocument::SetSectionEntries(std::wstring_view section,
                                    std::span<const std::wstring> entries) {
    const auto encodedHeader = Encode(L'[' + std::wstring(section) + L']');
    if (!ValidSection(section) || !encodedHeader)
        return false;
    std::vector<std::string> raws;
    for (const std::wstring& entry : entries) {
        // One entry that would not read back unchanged, or cannot be encoded, refuses the whole
        // set before anything is replaced.
        auto raw = ValidEntry(entry) ? Encode(entry) : std::nullopt;
        if (!raw)
            return false;
        raws.push_back(std::move(*raw));
    }
    // A section that does not exist is created only if there are entries to put in it.
    if (const auto header = FindSection(section)) {
        ReplaceEntries(*header, raws);
    } else if (!raws.empty()) {
        // The header goes in as the first of the new lines, so AppendLines settles the endings for
        // all of them together.
        raws.insert(raws.begin(), *encodedHeader);
        AppendLines(raws);
    }
    return true;
}

void IniDocument::AppendLines(const std::vector<std::string>& raws) {
    // The new last line takes over a missing final break, as in Set.
    LineEnding last = newEnding_;
    if (!lines_.empty() && lines_.back().ending == LineEnding::None) {
        lines_.back().ending = newEnding_;
        last = LineEnding::None;
    }
    InsertLines(lines_.size(), raws, last);
}

void IniDocument::ReplaceEntries(std::size_t header, const std::vector<std::string>& raws) {
    const std::size_t end = SectionEnd(header);
    // end doubles as the sign that no entry was found, since a real index is below it.
    std::size_t first = end, last = end;
    for (std::size_t i = header + 1; i < end; ++i) {
        if (IsEntry(lines_[i])) {
            first = first == end ? i : first;
            last = i;
        }
    }
    if (first == end) { // none yet: after the header
        if (raws.empty())
            return;
        LineEnding ending = EndingBefore(header + 1);
        if (lines_[header].ending == LineEnding::None) {
            lines_[header].ending = newEnding_; // the file's last line; the entries follow it
            ending = LineEnding::None;
        }
        InsertLines(header + 1, raws, ending);
        return;
    }
    // Read before the lines are erased. The last new entry takes it over, so a file that had no
    // final break still has none.
    const LineEnding ending = lines_[last].ending;
    // Erases the whole span, so comments and blank lines between the first and the last entry go
    // as well; those before and after it stay.
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(first),
                 lines_.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    if (!raws.empty()) {
        InsertLines(first, raws, ending);
        return;
    }
    // The section header lies before first, so this line exists.
    Line& before = lines_[first - 1];
    // It is the file's last line now; an empty one keeps its ending, else
    // the blank line would go with it.
    if (ending == LineEnding::None)
        before.ending = Raw(before).empty() ? before.ending : LineEnding::None;
    else if (before.ending == LineEnding::Cr && Raw(lines_[first]).empty() &&
             lines_[first].ending == LineEnding::Lf)
        before.ending = LineEnding::CrLf; // else the two would read back as one ending
}

std::string IniDocument::Serialize() const {
    const Units u = UnitsOf(encoding_);
    std::string out(Bom(encoding_));
    // Only an estimate to save reallocations; edited lines may need more, and the string then
    // grows.
    out.reserve(out.size() + source_.size() + tail_.size() + 4 * u.size * lines_.size());
    for (const Line& line : lines_) {
        out += Raw(line);
        // CR LF passes both tests, so CR has to be written first. Put gives each character the
        // width and byte order of the file.
        if (line.ending == LineEnding::CrLf || line.ending == LineEnding::Cr)
            u.Put(out, U'\r');
        if (line.ending == LineEnding::CrLf || line.ending == LineEnding::Lf)
            u.Put(out, U'\n');
    }
    out += tail_;
    return out;
}

} // namespace tandrel
