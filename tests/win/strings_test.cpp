#include "tandrel/win/strings.h"

#include <gtest/gtest.h>

using namespace tandrel::win;

TEST(Strings, Utf8RoundTripAndInvalidInputIsReported) {
    const std::wstring jp = L"スタート(&S) 10進";
    const auto u8 = WideToUtf8(jp);
    ASSERT_TRUE(u8);
    EXPECT_EQ(Utf8ToWide(*u8), jp);
    EXPECT_FALSE(Utf8ToWide("\xC3\x28").has_value()) << "a broken sequence must not be guessed";
    EXPECT_EQ(Utf8ToWide(""), std::wstring());
}

TEST(Strings, AnsiConversionFollowsTheSystemCodePage) {
    const std::wstring help = L"Tandrel ヘルプ";
    const auto ansi = WideToAnsi(help);
    if (::GetACP() == 932) {
        ASSERT_TRUE(ansi.has_value());
        // ヘ in Shift_JIS is 0x83 0x77.
        EXPECT_EQ(ansi->substr(8, 2), std::string("\x83\x77"));
        EXPECT_EQ(AnsiToWide(*ansi), help);
    } else {
        EXPECT_FALSE(ansi.has_value()) << "Japanese has no form in code page " << ::GetACP();
    }
    // Plain ASCII is representable everywhere, digits and the minus sign included.
    EXPECT_EQ(WideToAnsi(L"-1 255"), std::string("-1 255"));
    // Explicit code pages do not depend on the system.
    EXPECT_FALSE(WideToAnsi(help, 1252).has_value());
    EXPECT_TRUE(WideToAnsi(help, 932).has_value());
}

TEST(Strings, FindWindowCompatFindsJapaneseTitlesOnEverySystem) {
    const std::wstring title = L"Tandrel ヘルプ test " + std::to_wstring(::GetCurrentProcessId());
    HWND w = ::CreateWindowExW(0, L"STATIC", title.c_str(), WS_POPUP, 0, 0, 10, 10, nullptr,
                               nullptr, nullptr, nullptr);
    ASSERT_TRUE(w);
    EXPECT_EQ(FindWindowCompat(nullptr, title.c_str()), w);
    EXPECT_EQ(FindWindowCompat(L"Static", title.c_str()), w);
    ::DestroyWindow(w);
    EXPECT_EQ(FindWindowCompat(nullptr, title.c_str()), nullptr);
}
