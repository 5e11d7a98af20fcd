// The options of the context menu (オプション(&P)), as a person uses them: the
// magnifier's colour readout, the copy format and the start key; what each
// shows, what it does and what the INI file holds afterwards.
#include "pick_session.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <random>
#include <string>
#include <thread>

using namespace e2e;
using namespace pick;

namespace {

constexpr POINT kSwatchPoint{650, 410}; // red 50, green 150, blue 200

// The readout as the magnifier words it.
std::wstring Readout(colorcard::Color c) {
    const Values v = ValuesOf(c);
    return L"10進 " + v[0] + L", " + v[1] + L", " + v[2] + L"   16進 " + v[3] + L", " + v[4] +
           L", " + v[5];
}

// The magnifier's child windows that show.
std::vector<ChildInfo> ShownChildren(HWND m) {
    std::vector<ChildInfo> shown;
    for (const ChildInfo& c : Children(m))
        if (c.visible)
            shown.push_back(c);
    return shown;
}

// The view's part of the magnifier's client area: the top 17 x 11 blocks.
void ExpectViewShows(HWND m, POINT p) {
    std::string first;
    const int differing = WaitForView(m, ExpectedMagnifier(0, p), &first);
    EXPECT_EQ(differing, 0) << "pointer (" << p.x << ", " << p.y << "): " << first;
}

// A person's pace: a short wait of their own between steps.
void PersonPause(std::mt19937& rng) {
    std::this_thread::sleep_for(
        std::chrono::milliseconds(std::uniform_int_distribution<int>(40, 260)(rng)));
}

void ExitAndWait(Session& s) {
    s.tandrel().ExitFromMenu();
    ASSERT_EQ(s.tandrel().WaitExit().value_or(1234), 0u);
}

} // namespace

// --- the readout --------------------------------------------------------------

TEST(Readout, ShowsTheColourUnderTheMarkerAsThePointerAndTheArrowsMove) {
    Session s;
    ASSERT_TRUE(s.Ready());
    ASSERT_TRUE(ChooseMenuPath(s.main(), L"PL"));
    std::mt19937 rng(kSeed + 26);
    ASSERT_TRUE(s.EnterPickModeParked());
    HWND m = s.magnifier();
    const RECT mr = WindowRect(m);
    auto away = [&] {
        const RECT vs = VirtualScreen();
        for (;;) {
            const POINT p{std::uniform_int_distribution<int>(vs.left + 40, vs.right - 41)(rng),
                          std::uniform_int_distribution<int>(vs.top + 40, vs.bottom - 41)(rng)};
            if (!Inside(mr, p) && !Inside(mr, {p.x + 3, p.y + 3}) &&
                !Inside(mr, {p.x - 3, p.y - 3}))
                return p;
        }
    };
    // The strip is one line under a view of 17 x 11 blocks.
    const RECT client = ClientRectOnScreen(m);
    EXPECT_EQ(client.right - client.left, S(340));
    EXPECT_GT(client.bottom - client.top, S(220));
    const auto strip = ShownChildren(m);
    ASSERT_EQ(strip.size(), 1u) << "no readout strip";
    EXPECT_EQ(strip[0].rect.top, S(220));

    auto expectReadout = [&](POINT p) {
        const std::wstring want = Readout(colorcard::CardColor(kSeed, 0, p.x, p.y));
        std::wstring got;
        EXPECT_TRUE(WaitUntil(
            [&] {
                got = WindowText(strip[0].hwnd);
                return got == want && WindowText(m) == Caption(p);
            },
            3s))
            << "at (" << p.x << ", " << p.y << "): " << Narrow(got) << ", want " << Narrow(want);
    };
    for (int i = 0; i < 4; ++i) {
        const POINT p = away();
        PointerTo(p.x, p.y);
        expectReadout(p);
        PersonPause(rng);
    }
    POINT p = away();
    PointerTo(p.x, p.y);
    expectReadout(p);
    for (const auto& [vk, dx, dy] : {std::tuple{VK_RIGHT, 1, 0}, std::tuple{VK_DOWN, 0, 1},
                                     std::tuple{VK_LEFT, -1, 0}, std::tuple{VK_UP, 0, -1}}) {
        FreshPointerTo(p, mr);
        KeyDown(static_cast<WORD>(vk));
        KeyUp(static_cast<WORD>(vk));
        p = {p.x + dx, p.y + dy};
        expectReadout(p);
        PersonPause(rng);
    }
    // The view above it is as it always was.
    ExpectViewShows(m, p);
    Tap(VK_ESCAPE);
    ASSERT_TRUE(s.BackToIdle());

    ExitAndWait(s);
    const std::string ini = ReadFileBytes(s.tandrel().ini());
    EXPECT_EQ(IniValue(ini, "Setting", "Readout").value_or("-"), "1") << ini;
}

TEST(Readout, OffTheMagnifierIsAsBeforeAndTheIniGetsNoNewKey) {
    Session s;
    ASSERT_TRUE(s.Ready());
    const POINT p{300, 500};
    ASSERT_TRUE(s.EnterPickModeParked());
    HWND m = s.magnifier();
    PointerTo(p.x, p.y);
    EXPECT_TRUE(ShownChildren(m).empty()) << "a readout shows though it is off";
    const RECT client = ClientRectOnScreen(m);
    EXPECT_EQ(client.right - client.left, S(340));
    EXPECT_EQ(client.bottom - client.top, S(220));
    s.ExpectMagnifierShows(p);
    Tap(VK_ESCAPE);
    ASSERT_TRUE(s.BackToIdle());
    // Turned on and off again within the run: the user changed it, so it is kept.
    ExitAndWait(s);
    const std::string ini = ReadFileBytes(s.tandrel().ini());
    for (const char* key : {"Readout", "CopyFormat", "HotKey"})
        EXPECT_FALSE(IniValue(ini, "Setting", key).has_value()) << key << " written: " << ini;
}

// --- the copy format ----------------------------------------------------------

struct FormatItem {
    wchar_t mnemonic;
    const char* iniValue; // nullptr: no CopyFormat line
    const wchar_t* clipboard;
};

// clang-format off
const FormatItem kFormatItems[] = {
    {L'1', "css-hex",    L"#3296C8"},
    {L'2', "css-rgb",    L"rgb(50, 150, 200)"},
    {L'3', "hsl",        L"hsl(200, 60%, 49%)"},
    {L'4', "hsv",        L"hsv(200, 75%, 78%)"},
    {L'5', "0x00BBGGRR", L"0x00C89632"},
    {L'6', "0xRRGGBB",   L"0x3296C8"},
    {L'7', "int-BBGGRR", L"13145650"},
    {L'8', "int-RRGGBB", L"3315400"},
    {L'D', nullptr,      L"50, 150, 200\r\n32, 96, C8\r\n"},
};
// clang-format on

std::wstring CopyAndRead(Session& s) {
    WriteClipboardText(L"untouched");
    const DWORD before = ::GetClipboardSequenceNumber();
    s.ClickCopy();
    WaitUntil([&] { return ::GetClipboardSequenceNumber() != before; }, 5s);
    return ReadClipboardText().value_or(L"");
}

TEST(CopyFormatMenu, EachItemGivesItsTextAndTheLastOneSurvivesARestart) {
    // Started with a format of the INI, so 既定 has something to take out.
    Session s("[Setting]\r\nMon=0\r\nCopyFormat=hsv\r\n");
    ASSERT_TRUE(s.Ready());
    ASSERT_TRUE(s.EnterPickMode(std::nullopt, false));
    ASSERT_TRUE(s.ClickPick(kSwatchPoint));
    for (const FormatItem& it : kFormatItems) {
        SCOPED_TRACE(static_cast<char>(it.mnemonic));
        ASSERT_TRUE(ChooseMenuPath(s.main(), std::wstring(L"PF") + it.mnemonic));
        EXPECT_EQ(Narrow(CopyAndRead(s)), Narrow(it.clipboard));
    }
    // Last chosen: css-rgb, then a restart.
    ASSERT_TRUE(ChooseMenuPath(s.main(), L"PF2"));
    ExitAndWait(s);
    std::string ini = ReadFileBytes(s.tandrel().ini());
    EXPECT_EQ(IniValue(ini, "Setting", "CopyFormat").value_or("-"), "css-rgb") << ini;

    HWND main = s.tandrel().Start();
    ASSERT_TRUE(main);
    const RECT c = ClientRectOnScreen(main);
    Click(c.left + S(6 + 40), c.top + S(55 + 19)); // Start
    HWND overlay = s.tandrel().process().WaitWindow(L"TDesktopForm", nullptr, 5s);
    ASSERT_TRUE(overlay);
    ASSERT_TRUE(WaitOnXScreen(overlay));
    PointerTo(kSwatchPoint.x, kSwatchPoint.y);
    PressAt(kSwatchPoint.x, kSwatchPoint.y);
    ASSERT_TRUE(WaitUntil([&] { return PictureGone(overlay, kSwatchPoint); }, 5s, 5ms));
    ReleaseAt(kSwatchPoint.x, kSwatchPoint.y);
    ASSERT_TRUE(WaitUntil([&] { return Visible(main) && !Visible(overlay); }, 5s));
    WriteClipboardText(L"untouched");
    Click(c.left + S(6 + 12), c.top + S(8 + 12)); // Copy
    std::wstring got;
    EXPECT_TRUE(WaitUntil(
        [&] {
            got = ReadClipboardText().value_or(L"");
            return got == L"rgb(50, 150, 200)";
        },
        5s))
        << Narrow(got);

    // 既定 takes the key out again.
    ASSERT_TRUE(ChooseMenuPath(main, L"PFD"));
    s.tandrel().ExitFromMenu();
    ASSERT_EQ(s.tandrel().WaitExit().value_or(1234), 0u);
    ini = ReadFileBytes(s.tandrel().ini());
    EXPECT_FALSE(IniValue(ini, "Setting", "CopyFormat").has_value()) << ini;
}

// The balloon's words, which the tooltip gives as its text.
const std::wstring kUnreadable = L"コピーの形式を読めないため、既定の形式でコピーしました";

HWND ShownBalloon(Session& s) {
    HWND found = nullptr;
    for (HWND h = ::FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); h && !found;
         h = ::FindWindowExW(nullptr, h, TOOLTIPS_CLASSW, nullptr)) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(h, &pid);
        if (pid == s.tandrel().process().Id() && ::IsWindowVisible(h) &&
            WindowText(h) == kUnreadable)
            found = h;
    }
    return found;
}

TEST(CopyFormatMenu, ATemplateThatDoesNotParseCopiesTheTwoLinesAndSaysSoOnce) {
    Session s("[Setting]\r\nMon=0\r\nCopyFormat={red}\r\n");
    ASSERT_TRUE(s.Ready());
    ASSERT_TRUE(s.EnterPickMode(std::nullopt, false));
    ASSERT_TRUE(s.ClickPick(kSwatchPoint));
    EXPECT_EQ(Narrow(CopyAndRead(s)), Narrow(L"50, 150, 200\r\n32, 96, C8\r\n"));
    HWND balloon = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (balloon = ShownBalloon(s)) != nullptr; }, 5s))
        << "no word about the format";
    // By the copy button.
    const RECT b = WindowRect(balloon), main = WindowRect(s.main());
    EXPECT_LT(b.left, main.left + S(120));
    // It goes by itself, and a second copy does not bring it back.
    EXPECT_TRUE(WaitUntil([&] { return !ShownBalloon(s); }, 15s));
    EXPECT_EQ(Narrow(CopyAndRead(s)), Narrow(L"50, 150, 200\r\n32, 96, C8\r\n"));
    EXPECT_TRUE(HoldsFor([&] { return !ShownBalloon(s); }, 800ms)) << "said twice in one run";
}

// --- the start key dialog -----------------------------------------------------

HWND OpenHotKeyDialog(Session& s) {
    if (!ChooseMenuPath(s.main(), L"PK"))
        return nullptr;
    HWND d = s.tandrel().process().WaitWindow(L"THotKeyForm", nullptr, 5s);
    if (d)
        WaitUntil([&] { return ::GetForegroundWindow() == d; }, 5s);
    return d;
}

// The dialog's controls by class: the hotkey field, the status line (the
// widest static), the OK button.
struct HotKeyDialog {
    HWND field = nullptr, status = nullptr, ok = nullptr;
    RECT okRect{};
};

HotKeyDialog Controls(HWND d) {
    HotKeyDialog c;
    int widest = 0;
    for (const ChildInfo& ch : Children(d)) {
        if (ch.className == HOTKEY_CLASSW)
            c.field = ch.hwnd;
        else if (ch.className == L"Button" && ch.text == L"OK(&O)")
            c.ok = ch.hwnd;
        else if (ch.className == L"Static" && ch.rect.right - ch.rect.left > widest) {
            widest = ch.rect.right - ch.rect.left;
            c.status = ch.hwnd;
        }
    }
    if (c.ok)
        c.okRect = WindowRect(c.ok);
    return c;
}

void ClickButton(const RECT& r) {
    Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

TEST(HotKeyDialog, RegistersAKeyThatThenStartsAPick) {
    Session s("[Setting]\r\nMon=0\r\n");
    ASSERT_TRUE(s.Ready());
    HWND d = OpenHotKeyDialog(s);
    ASSERT_TRUE(d);
    const HotKeyDialog c = Controls(d);
    ASSERT_TRUE(c.field && c.status && c.ok);
    EXPECT_EQ(WindowText(c.status), L"開始キーはありません。");
    ASSERT_EQ(FocusOf(d), c.field);
    Chord({VK_CONTROL, VK_SHIFT, 'P'});
    EXPECT_TRUE(WaitUntil(
        [&] {
            return ::SendMessageW(c.field, HKM_GETHOTKEY, 0, 0) ==
                   MAKEWORD('P', HOTKEYF_CONTROL | HOTKEYF_SHIFT);
        },
        3s));
    ClickButton(c.okRect);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(d); }, 5s)) << Narrow(WindowText(c.status));

    // From another program's window the key starts a pick.
    ASSERT_TRUE(BringToFront(s.card()));
    Chord({VK_CONTROL, VK_SHIFT, 'P'});
    ASSERT_TRUE(WaitUntil([&] { return !Visible(s.main()) && Visible(s.overlay()); }, 5s, 5ms));
    ASSERT_TRUE(s.ClickPick(kSwatchPoint));
    EXPECT_EQ(s.Read(), ValuesOf(0x00C89632)) << Show(s.Read());
    ExitAndWait(s);
    const std::string ini = ReadFileBytes(s.tandrel().ini());
    EXPECT_EQ(IniValue(ini, "Setting", "HotKey").value_or("-"), "Ctrl+Shift+P") << ini;
}

struct StatusRow {
    const char* ini;    // the HotKey line's value
    bool heldElsewhere; // this test program holds Ctrl+Shift+P first
    const wchar_t* status;
};

// clang-format off
const StatusRow kStatusRows[] = {
    {"Ctrl+Shift+P", true,  L"このキーはほかのプログラムが使っています。別のキーを選んでください。"},
    {"Ctrl+Shift+",  false, L"このキーは使えません。Ctrl、Alt と組み合わせるか、F1～F24 を選んでください。"},
    {"F8",           false, L"このキーでどのウィンドウからでも色を取れます。"},
};
// clang-format on

TEST(HotKeyDialog, SaysWhetherTheKeyIsTandrelsAndIfNotWhy) {
    for (const StatusRow& row : kStatusRows) {
        SCOPED_TRACE(row.ini);
        if (row.heldElsewhere) {
            ASSERT_TRUE(::RegisterHotKey(nullptr, 7, MOD_CONTROL | MOD_SHIFT | MOD_NOREPEAT, 'P'));
        }
        {
            Session s("[Setting]\r\nMon=0\r\nHotKey=" + std::string(row.ini) + "\r\n");
            ASSERT_TRUE(s.Ready());
            HWND d = OpenHotKeyDialog(s);
            ASSERT_TRUE(d);
            const HotKeyDialog c = Controls(d);
            ASSERT_TRUE(c.status && c.ok);
            EXPECT_EQ(Narrow(WindowText(c.status)), Narrow(row.status));
            if (row.heldElsewhere) {
                // OK with the held key: still held, and the dialog stays to say so.
                ClickButton(c.okRect);
                EXPECT_TRUE(HoldsFor([&] { return ::IsWindowVisible(d) != FALSE; }, 500ms));
                EXPECT_EQ(Narrow(WindowText(c.status)), Narrow(row.status));
            }
            ::SetForegroundWindow(d);
            Tap(VK_ESCAPE);
            ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(d); }, 5s));
            ExitAndWait(s);
            // Nothing chosen: the line is as it was.
            const std::string ini = ReadFileBytes(s.tandrel().ini());
            EXPECT_EQ(IniValue(ini, "Setting", "HotKey").value_or("-"), row.ini) << ini;
        }
        if (row.heldElsewhere)
            ::UnregisterHotKey(nullptr, 7);
    }
}
