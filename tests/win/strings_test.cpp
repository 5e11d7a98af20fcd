/*
 * Checks text conversion, window lookup and ini saving under whatever ANSI code page the system
 * uses. Text must convert exactly or yield no value, never a near match. Expectations that depend
 * on the machine branch on GetACP, while explicit code pages give fixed results everywhere.
 */
#include "tandrel/win/inifile.h"
#include "tandrel/win/strings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace tandrel::win;

TEST(Strings, Utf8RoundTripAndInvalidInputIsReported) {
    const std::wstring jp = L"スタート(&S) 10進";
    const auto u8 = WideToUtf8(jp);
    ASSERT_TRUE(u8);
    EXPECT_EQ(Utf8ToWide(*u8), jp);
    // 0xC3 opens a two-byte sequence and needs a second byte from 0x80 to 0xBF; 0x28 is a plain
    // bracket.
    EXPECT_FALSE(Utf8ToWide("\xC3\x28").has_value()) << "a broken sequence must not be guessed";
    EXPECT_EQ(Utf8ToWide(""), std::wstring());
}

TEST(Strings, AnsiConversionFollowsTheSystemCodePage) {
    const std::wstring help = L"Tandrel ヘルプ";
    const auto ansi = WideToAnsi(help);
    if (::GetACP() == 932) {
        // "Tandrel " takes 8 bytes, so the first kana starts at offset 8 and fills two bytes.
        ASSERT_TRUE(ansi.has_value());
        // ヘ in Shift_JIS is 0x83 0x77.
        EXPECT_EQ(ansi->substr(8, 2), std::string("\x83\x77"));
        EXPECT_EQ(AnsiToWide(*ansi), help);
    } else if (::GetACP() == CP_UTF8) {
        // A UTF-8 system holds every text.
        EXPECT_EQ(ansi, std::string("Tandrel \xE3\x83\x98\xE3\x83\xAB\xE3\x83\x97"));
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
    // The window is never shown, and the process id in its title keeps the last lookup from
    // finding another run's window.
    HWND w = ::CreateWindowExW(0, L"STATIC", title.c_str(), WS_POPUP, 0, 0, 10, 10, nullptr,
                               nullptr, nullptr, nullptr);
    ASSERT_TRUE(w);
    EXPECT_EQ(FindWindowCompat(nullptr, title.c_str()), w);
    // Window class names ignore case, so "Static" matches the STATIC class used above.
    EXPECT_EQ(FindWindowCompat(L"Static", title.c_str()), w);
    ::DestroyWindow(w);
    EXPECT_EQ(FindWindowCompat(nullptr, title.c_str()), nullptr);
}

// The system's own conversion under the rule, for explicit code pages.
TEST(Strings, AnsiTextIsExactOrNothingInEachCodePage) {
    // 0xD800 is a high surrogate and needs a low one after it. The hex escape ends at z because z
    // is not a hex digit.
    const std::wstring loneSurrogate = L"a\xD800z";
    struct Row {
        UINT cp;
        std::wstring text;
        std::optional<std::string> want;
    } rows[] = {
        {932, L"Tandrel ヘルプ", "Tandrel \x83\x77\x83\x8B\x83\x76"},
        {932, L"é", std::nullopt},
        {1252, L"café", "caf\xE9"},
        {1252, L"ヘルプ", std::nullopt},
        {1252, L"\x0101", std::nullopt}, // no best fit to a plain 'a'
        {CP_UTF8, L"Tandrel ヘルプ", "Tandrel \xE3\x83\x98\xE3\x83\xAB\xE3\x83\x97"},
        {CP_UTF8, L"\xD83C\xDFA8", "\xF0\x9F\x8E\xA8"},
        {CP_UTF8, loneSurrogate, std::nullopt},
        {CP_UTF8, L"-1 255", "-1 255"},
        {1252, loneSurrogate, std::nullopt},
    };
    for (const Row& r : rows)
        EXPECT_EQ(WideToAnsi(r.text, r.cp), r.want)
            << "code page " << r.cp << ", row " << (&r - rows);
}

// What broke on a UTF-8 system: the save wrote nothing because every
// conversion failed, plain ASCII included.
TEST(Strings, TheIniFileIsWrittenInTheSystemCodePage) {
    wchar_t dir[MAX_PATH];
    ASSERT_GT(::GetTempPathW(MAX_PATH, dir), 0u);
    const std::wstring path =
        std::wstring(dir) + L"tandrel-ansi-" + std::to_wstring(::GetCurrentProcessId()) + L".ini";
    ::DeleteFileW(path.c_str());
    const UINT acp = ::GetACP();
    // These are the two system code pages for which the test expects the kana title to be stored.
    const bool japanese = acp == 932 || acp == CP_UTF8;
    // A refused value must not spoil the save: under 1252, Set returns false for Title, yet the
    // update succeeds and Gap is written.
    EXPECT_TRUE(UpdateIniFile(path, [&](tandrel::IniDocument& ini) {
        EXPECT_TRUE(ini.Set(L"Setting", L"Gap", L"5"));
        EXPECT_EQ(ini.Set(L"Setting", L"Title", L"ヘルプ"), japanese);
    }));
    // The file is read and deleted before the ASSERT below, which would leave the test at once on
    // failure.
    const FileBytes got = ReadWholeFile(path);
    ::DeleteFileW(path.c_str());
    ASSERT_EQ(got.status, FileRead::Ok);
    std::string want = "[Setting]\r\nGap=5\r\n";
    if (acp == 932)
        want += "Title=\x83\x77\x83\x8B\x83\x76\r\n";
    else if (acp == CP_UTF8)
        want += "Title=\xE3\x83\x98\xE3\x83\xAB\xE3\x83\x97\r\n";
    EXPECT_EQ(got.bytes, want) << "code page " << acp;
}

#ifdef TANDREL_EXPECTED_ACP
// Otherwise this build would only repeat the others.
TEST(Strings, TheManifestSetsTheAnsiCodePage) {
    EXPECT_EQ(::GetACP(), static_cast<UINT>(TANDREL_EXPECTED_ACP));
}
#endif
