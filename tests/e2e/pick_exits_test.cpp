// Pick mode off its happy path: other buttons and the wheel on the frozen
// picture, closing the overlay or the magnifier, the session ending. Each
// way out must leave no hook and no pick window, and keep the values.
#include "pick_session.h"

#include <gtest/gtest.h>

#include <functional>

using namespace e2e;
using namespace pick;

namespace {

// True when `upper` comes before `lower` in the window order.
bool Above(HWND upper, HWND lower) {
    for (HWND h = ::GetWindow(lower, GW_HWNDPREV); h; h = ::GetWindow(h, GW_HWNDPREV))
        if (h == upper)
            return true;
    return false;
}

// With no hook left an arrow key is only a key: the pointer stays.
void ExpectNoHookLeft() {
    const POINT q{700, 200};
    PointerTo(q.x, q.y);
    ASSERT_TRUE(WaitUntil([&] { return CursorPos().x == q.x && CursorPos().y == q.y; }, 3s));
    FreshPointerTo(q);
    KeyDown(VK_RIGHT);
    EXPECT_FALSE(PointerSeenAt({q.x + 1, q.y})) << "an arrow key still moves the pointer";
    KeyUp(VK_RIGHT);
}

// Keys typed into another program's field arrive there.
void ExpectKeysReachAnotherProgram() {
    Process stack = Process::Start(BinDir() / L"fixture_editstack.exe", L"--at=700,450");
    HWND w = stack.WaitWindow(L"FixtureEditStack");
    ASSERT_TRUE(w);
    HWND field = nullptr;
    for (const ChildInfo& c : Children(w))
        if (c.text == L"field0")
            field = c.hwnd;
    ASSERT_TRUE(field);
    const RECT r = WindowRect(field);
    Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == w; }, 3s));
    Tap(VK_END);
    Tap('Q');
    Tap('7');
    EXPECT_TRUE(WaitUntil([&] { return WindowText(field) == L"field0q7"; }, 3s))
        << Narrow(WindowText(field));
}

TEST(PickExits, OtherButtonsAndTheWheelKeepTheMagnifierInFrontAndOneClickPicks) {
    Session s;
    ASSERT_TRUE(s.Ready());
    struct Case {
        const char* name;
        std::function<void(POINT)> act;
    };
    const Case cases[] = {
        {"right click",
         [](POINT p) {
             RightDown(p.x, p.y);
             RightUp(p.x, p.y);
         }},
        {"middle click",
         [](POINT p) {
             MiddleDown(p.x, p.y);
             MiddleUp(p.x, p.y);
         }},
        {"wheel", [](POINT p) { Wheel(p.x, p.y, -1); }},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(s.EnterPickMode());
        HWND overlay = s.overlay(), m = s.magnifier();
        const RECT mr = WindowRect(m);
        const POINT p{static_cast<int>(mr.right) + 120 + 37 * i,
                      static_cast<int>(mr.bottom) + 90 + 23 * i};
        ++i;
        c.act(p);
        // Nothing may end pick mode for a while after it: this wait is about time.
        EXPECT_TRUE(HoldsFor([&] { return Visible(overlay) && Visible(m); }, 300ms))
            << "overlay " << Visible(overlay) << ", magnifier " << Visible(m);
        // Wine restacks asynchronously: in front again within moments, not
        // hidden for the rest of pick mode.
        EXPECT_TRUE(WaitUntil([&] { return Above(m, overlay); }, 2s))
            << "the overlay rose above the magnifier";
        EXPECT_FALSE(Visible(s.main()));
        // The magnifier still follows, and is still in front after that.
        const POINT q{p.x + 5, p.y + 3};
        PointerTo(q.x, q.y);
        EXPECT_TRUE(WaitUntil([&] { return WindowText(m) == Caption(q); }, 3s))
            << Narrow(WindowText(m));
        EXPECT_TRUE(WaitUntil([&] { return Above(m, overlay); }, 2s));
        // One click picks and brings the main window back.
        PressAt(q.x, q.y);
        ASSERT_TRUE(WaitUntil([&] { return PictureGone(overlay, q); }, 5s, 5ms));
        ReleaseAt(q.x, q.y);
        ASSERT_TRUE(s.BackToIdle()) << "one click did not end pick mode";
        EXPECT_EQ(s.Read(), ValuesOf(colorcard::CardColor(kSeed, 0, q.x, q.y))) << Show(s.Read());
        EXPECT_FALSE(Visible(m));
    }
}

TEST(PickExits, ClosingTheOverlayOrTheMagnifierEndsPickModeWithTheOldValues) {
    Session s;
    ASSERT_TRUE(s.Ready());
    ASSERT_TRUE(s.EnterPickMode());
    const RECT mr = WindowRect(s.magnifier());
    const POINT first{static_cast<int>(mr.right) + 40, static_cast<int>(mr.bottom) + 40};
    ASSERT_TRUE(s.ClickPick(first));
    const Values before = s.Read();
    ASSERT_EQ(before, ValuesOf(colorcard::CardColor(kSeed, 0, first.x, first.y)));

    struct Case {
        const char* name;
        std::function<void(Session&)> act;
    };
    const Case cases[] = {
        {"Alt+F4",
         [](Session& session) {
             // Alt+F4 acts on the window with the keys: pick mode gives them
             // to the overlay, once its activation has been handled.
             EXPECT_EQ(::GetForegroundWindow(), session.overlay());
             EXPECT_TRUE(
                 WaitUntil([&] { return FocusOf(session.overlay()) == session.overlay(); }, 3s))
                 << "the keys are with " << Narrow(ClassName(FocusOf(session.overlay())));
             Chord({VK_MENU, VK_F4});
         }},
        {"WM_CLOSE to the overlay",
         [](Session& session) { ::PostMessageW(session.overlay(), WM_CLOSE, 0, 0); }},
        {"WM_CLOSE to the magnifier",
         [](Session& session) { ::PostMessageW(session.magnifier(), WM_CLOSE, 0, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Parked away from the magnifier: each time the magnifier comes up
        // or back in front under the X pointer, Wine sets the modifier keys
        // to what the X server holds, and sent input's Alt is not there, so
        // F4 would come without it.
        ASSERT_TRUE(s.EnterPickModeParked());
        // Somewhere else than the first pick, so a pick would show.
        PointerTo(first.x + 60, first.y + 30);
        c.act(s);
        EXPECT_TRUE(s.BackToIdle()) << "pick mode goes on";
        EXPECT_FALSE(Visible(s.overlay()));
        EXPECT_FALSE(Visible(s.magnifier()));
        EXPECT_EQ(s.Read(), before) << Show(s.Read());
        ExpectNoHookLeft();
        s.EnsureIdle();
    }
    ExpectKeysReachAnotherProgram();
    // And pick mode still works after all that.
    ASSERT_TRUE(s.EnterPickMode());
    ASSERT_TRUE(s.ClickPick({first.x + 7, first.y + 9}));
    EXPECT_EQ(s.Read(), ValuesOf(colorcard::CardColor(kSeed, 0, first.x + 7, first.y + 9)));
}

bool Send(HWND h, UINT msg, WPARAM wp, LPARAM lp, DWORD_PTR* result) {
    return ::SendMessageTimeoutW(h, msg, wp, lp, SMTO_ABORTIFHUNG, 10000, result) != 0;
}

TEST(PickExits, TheSessionsEndSavesOnceIdleOrPickingAndEndsPickMode) {
    for (const bool picking : {false, true}) {
        SCOPED_TRACE(picking ? "in pick mode" : "idle");
        Session s("[Setting]\r\nGap=3\r\nMon=1\r\n[Monitor]\r\nLeft=400\r\nTop=300\r\n");
        ASSERT_TRUE(s.Ready());
        // The file no longer says what the program holds.
        const std::string elsewhere = "[Setting]\r\nGap=9\r\nMon=0\r\n";
        WriteFileBytes(s.tandrel().ini(), elsewhere);
        if (picking) {
            ASSERT_TRUE(s.EnterPickMode());
            EXPECT_EQ(WindowRect(s.magnifier()).left, 400);
        }
        HWND main = s.main();
        const RECT mainRect = WindowRect(main);

        DWORD_PTR answer = 0;
        ASSERT_TRUE(Send(main, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, &answer));
        EXPECT_EQ(answer, static_cast<DWORD_PTR>(TRUE)) << "the session's end was refused";
        // Answered once the program has done its part: a sync point.
        ASSERT_TRUE(Send(main, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, &answer));

        const std::string ini = ReadFileBytes(s.tandrel().ini());
        EXPECT_EQ(IniValue(ini, "Setting", "Gap").value_or("none"), "3") << ini;
        EXPECT_EQ(IniValue(ini, "Setting", "Mon").value_or("none"), "1") << ini;
        EXPECT_EQ(IniValue(ini, "Monitor", "Left").value_or("none"), "400") << ini;
        EXPECT_EQ(IniValue(ini, "Monitor", "Top").value_or("none"), "300") << ini;
        EXPECT_EQ(IniValue(ini, "Form", "Left").value_or("none"), std::to_string(mainRect.left))
            << ini;
        EXPECT_FALSE(Visible(s.overlay()));
        EXPECT_FALSE(Visible(s.magnifier()));
        EXPECT_TRUE(Visible(main));
        ExpectNoHookLeft();

        // A close afterwards does not write a second time.
        WriteFileBytes(s.tandrel().ini(), elsewhere);
        ::PostMessageW(main, WM_CLOSE, 0, 0);
        ASSERT_TRUE(s.tandrel().WaitExit().has_value());
        EXPECT_EQ(ReadFileBytes(s.tandrel().ini()), elsewhere);
    }
}

} // namespace
