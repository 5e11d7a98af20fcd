/*
 * Converts text between UTF-16, UTF-8 and ANSI code pages, and finds windows by ANSI name where
 * that loses nothing. The conversions call the system twice, first for the length and then for the
 * text. The UTF-8 pair and WideToAnsi report failure as nullopt, while AnsiToWide returns an empty
 * string. WideToAnsi leaves the decision to ToAnsiExactly, which gets the system calls through
 * SystemConversions.
 */
#include "tandrel/win/strings.h"

#include "tandrel/ansi.h"

namespace tandrel::win {

std::optional<std::wstring> Utf8ToWide(std::string_view s) {
    // The system call fails on a zero length, so without this an empty string would look like
    // invalid input.
    if (s.empty())
        return std::wstring();
    // An explicit length means the view needs no terminator and the count includes none: the three
    // UTF-8 bytes of U+20AC give n = 1.
    const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(),
                                        static_cast<int>(s.size()), nullptr, 0);
    if (n <= 0)
        return std::nullopt;
    std::wstring out(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), static_cast<int>(s.size()),
                          out.data(), n);
    return out;
}

std::optional<std::string> WideToUtf8(std::wstring_view s) {
    // As in Utf8ToWide, empty input is a success, not an error; an unpaired surrogate gives
    // nullopt.
    if (s.empty())
        return std::string();
    const int n = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, s.data(),
                                        static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return std::nullopt;
    std::string out(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, s.data(), static_cast<int>(s.size()),
                          out.data(), n, nullptr, nullptr);
    return out;
}

namespace {

// The system's conversions, with the flags the code page's rule allows.
const AnsiSystem& SystemConversions() {
    static const AnsiSystem system{
        [](std::u16string_view s, unsigned cp, const AnsiRule& rule,
           bool* usedDefault) -> std::optional<std::string> {
            const DWORD flags = (rule.noBestFit ? WC_NO_BEST_FIT_CHARS : 0) |
                                (rule.errInvalid ? WC_ERR_INVALID_CHARS : 0);
            const auto* w = reinterpret_cast<const wchar_t*>(s.data());
            const int len = static_cast<int>(s.size());
            BOOL used = FALSE;
            // Null unless the caller asks, because for some code pages, UTF-8 among them, the
            // system rejects this argument.
            BOOL* usedArg = usedDefault ? &used : nullptr;
            const int n = ::WideCharToMultiByte(cp, flags, w, len, nullptr, 0, nullptr, usedArg);
            if (n <= 0)
                return std::nullopt;
            std::string out(static_cast<size_t>(n), '\0');
            // The count must match the first call's, or the buffer would hold something other than
            // the full text.
            if (::WideCharToMultiByte(cp, flags, w, len, out.data(), n, nullptr, usedArg) != n)
                return std::nullopt;
            if (usedDefault)
                *usedDefault = used != FALSE;
            return out;
        },
        [](std::string_view s, unsigned cp) -> std::optional<std::u16string> {
            const int len = static_cast<int>(s.size());
            const int n =
                ::MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, s.data(), len, nullptr, 0);
            if (n <= 0)
                return std::nullopt;
            std::u16string out(static_cast<size_t>(n), u'\0');
            ::MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, s.data(), len,
                                  reinterpret_cast<wchar_t*>(out.data()), n);
            return out;
        }};
    return system;
}

} // namespace

std::optional<std::string> WideToAnsi(std::wstring_view s, UINT codePage) {
    // The casts between wchar_t and char16_t rely on both being 16 bits wide.
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    // The rule depends on the real code page, so CP_ACP is resolved first.
    const UINT cp = codePage == CP_ACP ? ::GetACP() : codePage;
    const std::u16string_view text(reinterpret_cast<const char16_t*>(s.data()), s.size());
    return ToAnsiExactly(text, cp, SystemConversions());
}

std::wstring AnsiToWide(std::string_view s, UINT codePage) {
    if (s.empty())
        return {};
    // With no flags, invalid bytes are replaced or dropped instead of failing the call, unlike in
    // Utf8ToWide.
    const int n =
        ::MultiByteToWideChar(codePage, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    if (n <= 0)
        return {};
    std::wstring out(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(codePage, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
    return out;
}

HWND FindWindowCompat(const wchar_t* className, const wchar_t* title) {
    std::optional<std::string> cls, ttl;
    bool ansiOk = true;
    // A null name stays null, which FindWindow takes as matching every class or title.
    if (className) {
        cls = WideToAnsi(className);
        ansiOk = ansiOk && cls.has_value();
    }
    if (title) {
        ttl = WideToAnsi(title);
        ansiOk = ansiOk && ttl.has_value();
    }
    // One name that does not convert sends both to the wide call, so the search never uses a
    // half-converted pair.
    if (ansiOk)
        return ::FindWindowA(cls ? cls->c_str() : nullptr, ttl ? ttl->c_str() : nullptr);
    return ::FindWindowW(className, title);
}

} // namespace tandrel::win
