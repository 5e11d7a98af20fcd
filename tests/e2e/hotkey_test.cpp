// The start hotkey of the INI file, pressed through the system while another
// program has the keyboard: it starts pick mode as Start does, and a key that
// is taken or does not parse leaves Tandrel working and the INI line as it was.
#include "pick_session.h"

#include <gtest/gtest.h>

#include <string>

using namespace e2e;
using namespace pick;

namespace {

constexpr POINT kSwatchPoint{650, 410}; // red 50, green 150, blue 200
const std::string kIni = "[Setting]\r\nMon=0\r\nHotKey=Ctrl+Shift+P\r\n";

void PressCtrlShiftP() {
    Chord({VK_CONTROL, VK_SHIFT, 'P'});
}

// The card's own X focus, read late, also sets the modifier keys back to the
// X keyboard's: the shortcut goes once the card has held the front a while.
bool CardInFront(Session& s) {
    return BringToFront(s.card());
}

// The thread of w runs a menu's loop.
bool InMenuMode(HWND w) {
    GUITHREADINFO gui{};
    gui.cbSize = sizeof(gui);
    return ::GetGUIThreadInfo(::GetWindowThreadProcessId(w, nullptr), &gui) &&
           (gui.flags & GUI_INMENUMODE);
}

testing::AssertionResult PickModeShows(Session& s) {
    if (WaitUntil([&] { return !Visible(s.main()) && Visible(s.overlay()); }, 5s, 5ms))
        return testing::AssertionSuccess();
    HWND front = ::GetForegroundWindow();
    return testing::AssertionFailure()
           << "no pick mode: the main window " << (Visible(s.main()) ? "shown" : "hidden")
           << (::IsIconic(s.main()) ? " and minimised" : "") << ", the overlay "
           << (Visible(s.overlay()) ? "shown" : "hidden") << ", in front "
           << Narrow(front ? ClassName(front) : L"nothing");
}

// After a clean exit: the INI line is there exactly as written.
void ExpectLineKept(Session& s, const std::string& line) {
    s.tandrel().ExitFromMenu();
    ASSERT_EQ(s.tandrel().WaitExit().value_or(1234), 0u);
    const std::string ini = ReadFileBytes(s.tandrel().ini());
    EXPECT_NE(ini.find(line + "\r\n"), std::string::npos) << ini;
    // The settings of the program are written as ever.
    EXPECT_TRUE(IniValue(ini, "Form", "Left").has_value()) << ini;
}

} // namespace

TEST(StartHotKey, StartsPickModeFromAnotherWindowAndPicks) {
    Session s(kIni);
    ASSERT_TRUE(s.Ready());
    ASSERT_TRUE(CardInFront(s));
    PressCtrlShiftP();
    ASSERT_TRUE(PickModeShows(s)) << "the hotkey did not start pick mode";
    ASSERT_TRUE(s.ClickPick(kSwatchPoint));
    EXPECT_EQ(s.Read(), ValuesOf(0x00C89632)) << Show(s.Read());
    ExpectLineKept(s, "HotKey=Ctrl+Shift+P");
}

TEST(StartHotKey, FromAMinimisedWindowThePickEndsWithTheWindowRestored) {
    Session s(kIni);
    ASSERT_TRUE(s.Ready());
    ::ShowWindow(s.main(), SW_MINIMIZE);
    ASSERT_TRUE(WaitUntil([&] { return ::IsIconic(s.main()) != FALSE; }, 3s));
    ASSERT_TRUE(CardInFront(s));
    PressCtrlShiftP();
    ASSERT_TRUE(PickModeShows(s));
    ASSERT_TRUE(s.ClickPick(kSwatchPoint));
    EXPECT_FALSE(::IsIconic(s.main())) << "the picked values are out of sight";
    EXPECT_EQ(s.Read(), ValuesOf(0x00C89632)) << Show(s.Read());
}

TEST(StartHotKey, DoesNothingWhileADialogOrTheMenuIsOpenOrPickModeRuns) {
    Session s(kIni);
    ASSERT_TRUE(s.Ready());
    for (const wchar_t mnemonic : {L'O', L'V'}) {
        SCOPED_TRACE(static_cast<char>(mnemonic));
        ChooseMenuItem(s.main(), mnemonic);
        const wchar_t* cls = mnemonic == L'O' ? L"TSettingForm" : L"TVersionForm";
        HWND dlg = s.tandrel().process().WaitWindow(cls);
        ASSERT_TRUE(dlg);
        // Open once it has come to the front; the card is brought over it then.
        ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == dlg; }, 5s, 5ms));
        ASSERT_TRUE(CardInFront(s));
        PressCtrlShiftP();
        // Nothing may start for a while: this wait is about time.
        EXPECT_TRUE(HoldsFor([&] { return !Visible(s.overlay()) && Visible(s.main()); }, 600ms))
            << "pick mode started over a dialog";
        ::SetForegroundWindow(dlg);
        WaitUntil([&] { return ::GetForegroundWindow() == dlg; }, 3s);
        Tap(VK_ESCAPE);
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(dlg); }, 5s));
    }
    // Nor while the context menu is open.
    {
        // The card may still take the front back once more (its X focus
        // arriving late), and a menu whose window loses the focus so closes
        // at once: the main window first holds the front.
        ASSERT_TRUE(BringToFront(s.main()));
        const POINT at = MenuClickPoint(s.main());
        RightClick(at.x, at.y);
        ASSERT_TRUE(WaitMenuOpen());
        ASSERT_TRUE(MenuTakesKeys());
        PressCtrlShiftP();
        // As above, a wait about time.
        EXPECT_TRUE(HoldsFor([&] { return !Visible(s.overlay()); }, 600ms))
            << "pick mode started over the menu";
        Tap(VK_ESCAPE);
        ASSERT_TRUE(
            WaitUntil([] { return !::IsWindowVisible(::FindWindowW(L"#32768", nullptr)); }, 5s));
        // The menu's window goes before its loop ends, and until then the key
        // is the menu's to ignore: the next press waits for the loop's end.
        ASSERT_TRUE(WaitUntil([&] { return !InMenuMode(s.main()); }, 5s));
    }
    // Pressed again in pick mode, it neither ends nor restarts it.
    ASSERT_TRUE(CardInFront(s));
    PressCtrlShiftP();
    ASSERT_TRUE(PickModeShows(s));
    PressCtrlShiftP();
    // Pick mode must go on a while after it: a wait about time.
    EXPECT_TRUE(HoldsFor([&] { return Visible(s.overlay()); }, 400ms))
        << "the second press ended or restarted pick mode";
    Tap(VK_ESCAPE);
    ASSERT_TRUE(s.BackToIdle());
    // Nor may it start again a while later: a wait about time.
    EXPECT_TRUE(HoldsFor([&] { return !Visible(s.overlay()) && Visible(s.main()); }, 600ms))
        << "a second press started pick mode again";
}

TEST(StartHotKey, AKeyAnotherProgramHoldsLeavesTandrelWorking) {
    // This test program holds the key first, as another program would.
    ASSERT_TRUE(::RegisterHotKey(nullptr, 7, MOD_CONTROL | MOD_SHIFT | MOD_NOREPEAT, 'P'));
    {
        Session s(kIni);
        ASSERT_TRUE(s.Ready());
        ASSERT_TRUE(CardInFront(s));
        PressCtrlShiftP();
        bool ours = false;
        WaitUntil(
            [&] {
                MSG m;
                while (::PeekMessageW(&m, nullptr, WM_HOTKEY, WM_HOTKEY, PM_REMOVE))
                    ours = ours || m.wParam == 7;
                return ours;
            },
            3s);
        EXPECT_TRUE(ours) << "the key did not reach the program that holds it";
        // Nor does Tandrel start a while later: this wait is about time.
        EXPECT_TRUE(HoldsFor([&] { return !Visible(s.overlay()); }, 300ms));
        // Start works as ever.
        ASSERT_TRUE(s.EnterPickMode(std::nullopt, false));
        ASSERT_TRUE(s.ClickPick(kSwatchPoint));
        EXPECT_EQ(s.Read(), ValuesOf(0x00C89632));
        ExpectLineKept(s, "HotKey=Ctrl+Shift+P");
    }
    ::UnregisterHotKey(nullptr, 7);
}

TEST(StartHotKey, AValueThatDoesNotParseIsKeptAndIgnored) {
    Session s("[Setting]\r\nMon=0\r\nHotKey=Ctrl+Shift+\r\n");
    ASSERT_TRUE(s.Ready());
    ASSERT_TRUE(s.EnterPickMode(std::nullopt, false));
    Tap(VK_ESCAPE);
    ASSERT_TRUE(s.BackToIdle());
    ExpectLineKept(s, "HotKey=Ctrl+Shift+");
}
