// Reader and writer of the settings file, a Windows INI file.
//
// Reading follows the Windows private-profile functions:
// - Section and key names compare ASCII case-insensitively (A-Z = a-z; other
//   characters must match exactly). Blanks (space, tab) around names, around
//   '=' and at the end of a value are trimmed; a value of two or more
//   characters enclosed in a matching pair of double or single quotes loses
//   that pair.
// - A section line starts (after blanks) with '['; its name runs to the first
//   ']' of the line, and the rest of the line is ignored. A '[' line without
//   ']' is not a section and holds no key.
// - A key line is any other line with '='; the key is the text before the
//   first '='. Lines starting with ';' are comments; lines without '=' hold no
//   key. Lines before the first section are kept but never looked up.
// - The first section of a name wins, and within it the first key of a name;
//   later duplicates are kept untouched.
// - Encodings: UTF-16 LE or BE with byte-order mark, UTF-8 with byte-order
//   mark, otherwise the system ANSI code page through the codec given to
//   Parse. An odd trailing byte of a UTF-16 file is kept and written back at
//   the very end. NUL is an ordinary character. Any byte sequence parses;
//   garbage simply yields no usable keys.
// - Line endings CR LF, LF and a lone CR are all accepted.
//
// Writing keeps every line that is not changed byte for byte, with its own
// line ending, and keeps the byte-order mark. New lines take the file's most
// frequent line ending (CR LF on ties and for a file without any), except
// where that ending would run into the next line's and read back as one (a
// lone CR before an empty LF line: CR LF then), and a file whose last line had
// no line ending still ends without one.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tandrel {

enum class IniEncoding { Ansi, Utf8Bom, Utf16LeBom, Utf16BeBom };

enum class LineEnding { None, CrLf, Lf, Cr };

// Conversions between the system ANSI code page and wide text; the Windows
// side passes MultiByteToWideChar / WideCharToMultiByte here. encode answers
// nullopt for text the code page cannot represent. A missing function falls
// back to the ASCII codec.
struct AnsiCodec {
    std::function<std::wstring(std::string_view)> decode;
    std::function<std::optional<std::string>(std::wstring_view)> encode;
};

// Bytes below 0x80 map to themselves; other bytes decode to U+FFFD, and text
// beyond ASCII cannot be encoded.
AnsiCodec AsciiCodec();

class IniDocument {
public:
    // A file that does not exist yet: ANSI, CR LF.
    IniDocument();

    static IniDocument Parse(std::string_view fileBytes, AnsiCodec ansi = {});

    std::optional<std::wstring> Get(std::wstring_view section, std::wstring_view key) const;

    // Replaces the value of the first matching key in place (the text before
    // the value, and any blanks after it, stay as they were; an equal value
    // leaves the line untouched). Otherwise adds "key=value" after the last
    // non-blank, non-comment line of the first matching section, or after its
    // header. Otherwise appends "[section]" and the key at the end of the
    // file, with no blank line before it. A value that would not read back
    // as given (outer blanks, outer matching quotes) is written in double
    // quotes.
    // Returns false and changes nothing when a name is empty, has outer
    // blanks or contains a line break or NUL, when the key contains '=' or
    // starts with '[' or ';', when the section contains ']', when the value
    // contains a line break or NUL, or when the file's encoding cannot
    // represent the text.
    bool Set(std::wstring_view section, std::wstring_view key, std::wstring_view value);

    // Takes out the line of the first matching key (the one Get reads), with
    // its line ending; the other lines stay byte for byte. When it was the
    // last line and had no ending, the line before it loses its ending, so
    // the file still ends as it did. False when there was no such key.
    bool Remove(std::wstring_view section, std::wstring_view key);

    // The lines of the first matching section that hold something (neither
    // blank nor a comment: key lines and any others), decoded, as they stand.
    std::vector<std::wstring> SectionEntries(std::wstring_view section) const;

    // Puts entries in place of the lines SectionEntries reads: from the first
    // of them to the last, with any blank or comment line between them; blank
    // and comment lines before the first and after the last stay, and so does
    // every line outside the section. Without entries yet they go after the
    // header; without the section, "[section]" and the entries are appended
    // (nothing at all for no entries). Line endings follow Set: the last
    // entry takes the ending of the line it replaces, and a lone CR left
    // before an empty LF line becomes CR LF so the blank line stays; when the
    // entries go from the end of a file without a final ending, the line
    // before them loses its ending unless it is empty (it would go too).
    // Returns false and changes nothing when the section name is one Set
    // refuses, or an entry is empty, has outer blanks, starts with '[' or
    // ';', contains a line break or NUL, or cannot be encoded.
    bool SetSectionEntries(std::wstring_view section, std::span<const std::wstring> entries);

    // The bytes to write, in the file's encoding with its byte-order mark.
    std::string Serialize() const;

    IniEncoding Encoding() const { return encoding_; }
    // The ending given to lines this document adds.
    LineEnding NewLineEnding() const { return newEnding_; }

private:
    enum class Kind : unsigned char { Blank, Comment, Section, Key, Other };

    // Lines point into source_ until they are changed; then into owned_.
    // Names and values are decoded only when looked up.
    struct Line {
        std::size_t begin = 0, size = 0;          // bytes of the line without its ending
        std::size_t owned = kNotOwned;            // index into owned_
        std::size_t nameBegin = 0, nameEnd = 0;   // key name, in code units
        std::size_t valueBegin = 0, valueEnd = 0; // key value, in code units
        LineEnding ending = LineEnding::None;
        Kind kind = Kind::Blank;
    };
    static constexpr std::size_t kNotOwned = static_cast<std::size_t>(-1);

    std::string_view Raw(const Line& line) const;
    void SetRaw(Line& line, std::string raw);
    void Classify(Line& line) const;
    std::wstring Decode(std::string_view raw) const;
    std::optional<std::string> Encode(std::wstring_view text) const;
    std::wstring SectionName(const Line& line) const;
    std::wstring KeyName(const Line& line) const;
    std::wstring KeyValue(const Line& line) const;
    std::optional<std::size_t> FindSection(std::wstring_view section) const;
    std::size_t SectionEnd(std::size_t header) const;
    // The ending for a line added before lines_[next].
    LineEnding EndingBefore(std::size_t next) const;
    // Inserts lines with the new ending before lines_[at]; the last takes
    // lastEnding.
    void InsertLines(std::size_t at, const std::vector<std::string>& raws, LineEnding lastEnding);
    // At the end of the file, which keeps a last line without an ending.
    void AppendLines(const std::vector<std::string>& raws);
    // The entries of the section at lines_[header], for SetSectionEntries.
    void ReplaceEntries(std::size_t header, const std::vector<std::string>& raws);
    static bool IsEntry(const Line& line) {
        return line.kind == Kind::Key || line.kind == Kind::Other;
    }

    IniEncoding encoding_ = IniEncoding::Ansi;
    LineEnding newEnding_ = LineEnding::CrLf;
    AnsiCodec ansi_;
    std::string source_; // the file's bytes after the byte-order mark
    std::vector<std::string> owned_;
    std::vector<Line> lines_;
    std::string tail_; // an odd trailing byte of a UTF-16 file
};

} // namespace tandrel
