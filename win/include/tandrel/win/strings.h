// Text conversions between UTF-8, UTF-16 and the system ANSI code page.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace tandrel::win {

// Conversions report failure (invalid input) as nullopt instead of guessing.
[[nodiscard]] std::optional<std::wstring> Utf8ToWide(std::string_view s);
[[nodiscard]] std::optional<std::string> WideToUtf8(std::wstring_view s);

// Text for the ANSI form of a call (see tandrel/ansi.h for why those come
// first and which checks apply in which code page). Nullopt when a character
// has no exact form in the code page, so callers can fall back to the wide
// form of a call instead of sending '?' to the system.
[[nodiscard]] std::optional<std::string> WideToAnsi(std::wstring_view s, UINT codePage = CP_ACP);
[[nodiscard]] std::wstring AnsiToWide(std::string_view s, UINT codePage = CP_ACP);

// FindWindowA with converted texts, or FindWindowW when they cannot be
// represented in the ANSI code page. Null pointers mean "any".
HWND FindWindowCompat(const wchar_t* className, const wchar_t* title);

} // namespace tandrel::win
