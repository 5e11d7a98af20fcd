#include "tandrel/win/strings.h"

namespace tandrel::win {

std::optional<std::wstring> Utf8ToWide(std::string_view s) {
    if (s.empty())
        return std::wstring();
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

std::optional<std::string> WideToAnsi(std::wstring_view s, UINT codePage) {
    if (s.empty())
        return std::string();
    BOOL usedDefault = FALSE;
    const int n =
        ::WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, s.data(), static_cast<int>(s.size()),
                              nullptr, 0, nullptr, &usedDefault);
    if (n <= 0 || usedDefault)
        return std::nullopt;
    std::string out(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, s.data(), static_cast<int>(s.size()),
                          out.data(), n, nullptr, &usedDefault);
    if (usedDefault)
        return std::nullopt;
    return out;
}

std::wstring AnsiToWide(std::string_view s, UINT codePage) {
    if (s.empty())
        return {};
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
    if (className) {
        cls = WideToAnsi(className);
        ansiOk = ansiOk && cls.has_value();
    }
    if (title) {
        ttl = WideToAnsi(title);
        ansiOk = ansiOk && ttl.has_value();
    }
    if (ansiOk)
        return ::FindWindowA(cls ? cls->c_str() : nullptr, ttl ? ttl->c_str() : nullptr);
    return ::FindWindowW(className, title);
}

} // namespace tandrel::win
