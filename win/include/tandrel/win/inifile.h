// The settings file on disk: whole-file reads and atomic saves around the
// portable IniDocument.
//
// Our own reader and writer rather than the private-profile functions: those
// cannot tell a missing or unreadable integer from 0 (GetPrivateProfileInt
// answers 0 for "abc" and for numbers beyond 32 bits), and WritePrivateProfile-
// String rewrites the file in place line by line in its own form (blanks
// around '=' and blank lines dropped, line ends changed), so a failed write
// can leave a truncated file. Here the file is read once, changed in memory
// with every other line kept byte for byte, and replaced in one step.
#pragma once

#include "tandrel/ini.h"
#include "tandrel/win/trace.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tandrel::win {

// The system ANSI code page (CP_ACP) for IniDocument.
AnsiCodec SystemAnsiCodec();

enum class FileRead { Ok, Missing, Unreadable };

struct FileBytes {
    FileRead status = FileRead::Missing;
    std::string bytes; // empty unless Ok
};

// The whole file. Larger than maxBytes counts as unreadable, so a stray huge
// file is neither loaded into memory nor overwritten.
[[nodiscard]] FileBytes ReadWholeFile(const std::wstring& path, std::size_t maxBytes = 16u << 20);

// Replaces the file with bytes through a temporary file in the same folder, so
// the file is either the old one or the new one, never a part: ReplaceFileW
// for an existing file (it keeps that file's attributes and security), a
// rename for a new one. A read-only file is not replaced. On any failure the
// old file is left as it was, the temporary file is removed and false is
// returned; the trace says which call failed.
[[nodiscard]] bool WriteFileAtomically(const std::wstring& path, std::string_view bytes);

// The document in the file: empty (a new file) when it is missing, nullopt
// when it exists but cannot be read.
[[nodiscard]] std::optional<IniDocument> LoadIniFile(const std::wstring& path);

// Reads the file as it is now, lets change edit it and writes it back when the
// bytes differ. Nothing is written when the file exists but cannot be read:
// what it holds is unknown and must not be lost. False when a needed write
// did not happen.
template <typename F> [[nodiscard]] bool UpdateIniFile(const std::wstring& path, F&& change) {
    const FileBytes before = ReadWholeFile(path);
    if (before.status == FileRead::Unreadable) {
        TraceFailure(L"reading the file to update");
        return false;
    }
    IniDocument doc = IniDocument::Parse(before.bytes, SystemAnsiCodec());
    change(doc);
    const std::string after = doc.Serialize();
    if (before.status == FileRead::Ok && after == before.bytes)
        return true;
    return WriteFileAtomically(path, after);
}

} // namespace tandrel::win
