// Pick mode keeps its input to itself: another program's window with a
// focused field, under the frozen picture, receives nothing of a pick; the
// overlay holds the foreground; no pick waits for a release that cannot come.
#include "pick_session.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace pick;

const std::string kHotKeyIni = "[Setting]\r\nHotKey=Ctrl+Shift+P\r\n";

// The counting window of another program, right of Tandrel's main window.
class Counter {
public:
    explicit Counter(HWND main) {
        const RECT vs = VirtualScreen(), m = WindowRect(main);
        const int x = m.right + 40, y = vs.top + 40;
        rect_ = {x, y, x + std::min(560L, vs.right - x - 40), y + 420};
        proc_ = Process::Start(BinDir() / L"fixture_inputcount.exe",
                               L"--at=" + std::to_wstring(rect_.left) + L"," +
                                   std::to_wstring(rect_.top) + L" --size=" +
                                   std::to_wstring(rect_.right - rect_.left) + L"," +
                                   std::to_wstring(rect_.bottom - rect_.top));
        wnd_ = proc_.WaitWindow(L"FixtureInputCount");
    }
    HWND window() const { return wnd_; }
    const RECT& rect() const { return rect_; }

    int Count() const {
        const std::wstring t = WindowText(wnd_);
        return t.rfind(L"Input ", 0) == 0 ? std::wcstol(t.c_str() + 6, nullptr, 10) : -1;
    }

    // A click of the person's own on the field: once the field has counted
    // it, it has counted everything sent to it before (input is handled in
    // order). True when nothing but that click came since `before`, besides
    // the messages named in `allowed` (e.g. " KEYUP(17)").
    bool OnlyTheSentinelSince(int before, const std::wstring& allowed = L"") {
        const POINT p{rect_.left + 20 + 25 * (++sentinels_ % 10), rect_.bottom - 30};
        // The allowed input came in too: the sentinel's two come after it.
        const auto ok = Names(L":" + allowed);
        PointerTo(p.x, p.y);
        Click(p.x, p.y);
        WaitUntil([&] { return Count() >= before + 2 + static_cast<int>(ok.size()); }, 5s);
        const std::wstring t = WindowText(wnd_);
        last_ = Narrow(t);
        const auto names = Names(t);
        std::vector<std::wstring> rest;
        for (size_t i = static_cast<size_t>(before); i < names.size(); ++i)
            if (std::find(ok.begin(), ok.end(), names[i]) == ok.end())
                rest.push_back(names[i]);
        return rest == std::vector<std::wstring>{L"LBUTTONDOWN", L"LBUTTONUP"};
    }
    const std::string& last() const { return last_; }

private:
    // The names of a title "Input N: A B ...".
    static std::vector<std::wstring> Names(const std::wstring& title) {
        std::vector<std::wstring> out;
        std::wistringstream in(title.substr(title.find(L':') + 1));
        for (std::wstring n; in >> n;)
            out.push_back(n);
        return out;
    }

    Process proc_;
    HWND wnd_ = nullptr;
    RECT rect_{};
    int sentinels_ = 0;
    std::string last_;
};

// A point on the counter that the magnifier does not cover.
POINT FreePoint(const Counter& c, const RECT& m, int n) {
    for (int i = 0;; ++i) {
        const POINT p{c.rect().left + 60 + (37 * (n + i)) % 300,
                      c.rect().top + 60 + (23 * (n + i)) % 200};
        if (!Inside(m, p))
            return p;
    }
}

bool OverlayInFront(Session& s) {
    return WaitUntil([&] { return ::GetForegroundWindow() == s.overlay(); }, 2s, 5ms);
}

void PressCtrlShiftP() {
    Chord({VK_CONTROL, VK_SHIFT, 'P'});
}

enum class Way { Click, Enter, ArrowsThenEscape, OtherButtonsThenClick, HotKeyThenEnter };

const char* Name(Way w) {
    switch (w) {
    case Way::Click:
        return "click pick";
    case Way::Enter:
        return "Enter pick";
    case Way::ArrowsThenEscape:
        return "arrows, + and -, then Escape";
    case Way::OtherButtonsThenClick:
        return "right and middle click and the wheel, then a click pick";
    case Way::HotKeyThenEnter:
        return "hotkey start over the counter, then an Enter pick";
    }
    return "?";
}

TEST(PickInput, NoInputOfPickModeReachesTheProgramUnderThePicture) {
    Session s(kHotKeyIni, RECT{0, 0, 8, 8});
    ASSERT_TRUE(s.Ready());
    Counter c(s.main());
    ASSERT_TRUE(c.window());
    int n = 0;
    // Where the magnifier stood in the last pick mode.
    RECT magnifier{};
    for (const Way w : {Way::Click, Way::Enter, Way::ArrowsThenEscape, Way::OtherButtonsThenClick,
                        Way::HotKeyThenEnter}) {
        SCOPED_TRACE(Name(w));
        const int before = c.Count();
        POINT p{};
        if (w == Way::Enter) {
            // The pointer goes to its place before Start: sent moves made
            // while the overlay is up leave the X pointer on Start, and Wine
            // turns the magnifier's crossing there into a move back to it,
            // inside the magnifier, where Enter does not pick.
            p = FreePoint(c, magnifier, ++n);
            ASSERT_TRUE(s.EnterPickMode(p));
            ASSERT_FALSE(Inside(WindowRect(s.magnifier()), p)) << "the magnifier moved";
        } else if (w == Way::HotKeyThenEnter) {
            ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == c.window(); }, 3s));
            PressCtrlShiftP();
            ASSERT_TRUE(
                WaitUntil([&] { return Visible(s.overlay()) && Visible(s.magnifier()); }, 5s));
        } else {
            ASSERT_TRUE(s.EnterPickMode())
                << "main " << Visible(s.main()) << " overlay " << Visible(s.overlay())
                << " magnifier " << Visible(s.magnifier()) << " alive " << ::IsWindow(s.main())
                << " foreground " << ::GetForegroundWindow() << " main " << s.main();
        }
        EXPECT_TRUE(OverlayInFront(s)) << "foreground " << ::GetForegroundWindow();
        magnifier = WindowRect(s.magnifier());
        if (w != Way::Enter)
            p = FreePoint(c, magnifier, ++n);
        switch (w) {
        case Way::Click:
            EXPECT_TRUE(s.ClickPick(p));
            break;
        case Way::Enter:
        case Way::HotKeyThenEnter:
            EXPECT_TRUE(s.EnterPick(p));
            break;
        case Way::ArrowsThenEscape:
            PointerTo(p.x, p.y);
            for (const WORD vk : {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_ADD, VK_OEM_PLUS,
                                  VK_SUBTRACT, VK_OEM_MINUS})
                Tap(vk);
            Tap(VK_ESCAPE);
            EXPECT_TRUE(s.BackToIdle());
            break;
        case Way::OtherButtonsThenClick:
            PointerTo(p.x, p.y);
            RightClick(p.x, p.y);
            MiddleDown(p.x, p.y);
            MiddleUp(p.x, p.y);
            Wheel(p.x, p.y, 1);
            Wheel(p.x, p.y, -1);
            EXPECT_TRUE(Visible(s.overlay()));
            EXPECT_TRUE(s.ClickPick(p));
            break;
        }
        // The field is white: a pick shows it.
        if (w != Way::ArrowsThenEscape) {
            EXPECT_EQ(s.Read(), (Values{L"255", L"255", L"255", L"FF", L"FF", L"FF"}))
                << Show(s.Read());
        }
        // The hotkey's own keys are typed while the counter is in front: they
        // are the person's input to it, not pick mode's.
        const std::wstring hotKeys = L" KEYDOWN(17) KEYDOWN(16) KEYUP(80) KEYUP(16) KEYUP(17)";
        EXPECT_TRUE(c.OnlyTheSentinelSince(before, w == Way::HotKeyThenEnter ? hotKeys : L""))
            << "the counter got: " << c.last();
        s.EnsureIdle();
    }
}

} // namespace

namespace {

// Enter right after Start, before the picture is there, is not lost: it
// picks once the picture is shown.
TEST(PickInput, AnEnterBeforeThePictureIsTherePicks) {
    if (Input() != InputPath::X)
        GTEST_SKIP() << "Wine reads the pointer of sent input late while the overlay appears";
    Session s;
    ASSERT_TRUE(s.Ready());
    const POINT p{420, 260};
    PointerTo(p.x, p.y);
    if (Input() == InputPath::SendInput)
        Settle(150ms); // the X pointer follows sent input only after a while
    s.ClickStart();
    ASSERT_TRUE(WaitUntil([&] { return !Visible(s.main()); }, 5s, 2ms));
    const bool early = !Visible(s.overlay());
    FreshPointerTo(p);
    Tap(VK_RETURN);
    EXPECT_TRUE(s.BackToIdle());
    EXPECT_EQ(s.Read(), ValuesOf(colorcard::CardColor(kSeed, 0, p.x, p.y)))
        << Show(s.Read()) << (early ? "" : " (the picture was there already)");
}

// Another X client takes the keyboard focus while the picture is prepared,
// or from the overlay once it has it (a window manager, a notice may): the
// X server then drops Wine's own focus request. Enter, held as a finger
// holds it, still ends pick mode with its pick.
TEST(PickInput, EnterEndsPickModeWhateverAnotherClientDoesWithTheFocus) {
    if (Input() != InputPath::X)
        GTEST_SKIP() << "the keyboard focus of the X server";
    const POINT p{700, 600};
    for (const bool whileArming : {true, false}) {
        SCOPED_TRACE(whileArming ? "taken while arming" : "taken from the overlay");
        Session s;
        ASSERT_TRUE(s.Ready());
        ASSERT_TRUE(s.StartByKeysWithPointerAt(p));
        ASSERT_TRUE(WaitUntil([&] { return !Visible(s.main()); }, 5s, 1ms));
        if (whileArming) {
            ASSERT_TRUE(XFocusToRoot());
        }
        ASSERT_TRUE(WaitUntil([&] { return Visible(s.overlay()) && Visible(s.magnifier()); }, 5s));
        if (!whileArming) {
            const std::string overlay = "ok " + std::to_string(XWindowOf(s.overlay())) + " ";
            EXPECT_TRUE(WaitUntil([&] { return XFocus().rfind(overlay, 0) == 0; }, 3s))
                << "the overlay never had the X focus: " << XFocus();
            ASSERT_TRUE(XFocusToRoot());
        }
        KeyDown(VK_RETURN);
        Settle(100ms); // the finger on the key: a wait about time
        KeyUp(VK_RETURN);
        EXPECT_TRUE(s.BackToIdle()) << "X focus " << XFocus();
        EXPECT_EQ(s.Read(), ValuesOf(colorcard::CardColor(kSeed, 0, p.x, p.y))) << Show(s.Read());
        s.EnsureIdle();
    }
}

// Dragged by its caption, the magnifier is where the system has it: a click
// on it picks nothing, and its view never shows the magnifier itself.
TEST(PickInput, AMovedMagnifierIsNeverPickedAndTheViewFollowsAfterIt) {
    if (Input() != InputPath::X)
        GTEST_SKIP() << "a drag by the caption is a person's, through the X server";
    const FullWindowDrag fullDrag;
    Session s;
    ASSERT_TRUE(s.Ready());
    const Values before = s.Read();
    ASSERT_TRUE(s.EnterPickMode());
    HWND m = s.magnifier();
    const RECT r0 = WindowRect(m), c0 = ClientRectOnScreen(m);
    // The caption's middle, then a drag by a person's steps.
    const POINT grip{(r0.left + r0.right) / 2, (r0.top + c0.top) / 2};
    ASSERT_TRUE(DragCaptionBy(m, grip, 150, 120)) << "the magnifier did not follow the pointer";
    ASSERT_TRUE(WaitUntil([&] { return WindowRect(m).left == r0.left + 150; }, 3s))
        << "the magnifier did not move: " << WindowRect(m).left;
    const RECT c1 = ClientRectOnScreen(m);
    const POINT inside{(c1.left + c1.right) / 2, (c1.top + c1.bottom) / 2};
    PointerTo(inside.x, inside.y);
    Click(inside.x, inside.y);
    // Pick mode goes on and nothing was picked (a wait about time).
    EXPECT_TRUE(HoldsFor([&] { return Visible(s.overlay()) && !Visible(s.main()); }, 400ms));
    EXPECT_EQ(s.Read(), before) << Show(s.Read());
    Tap(VK_ESCAPE);
    ASSERT_TRUE(s.BackToIdle());

    ASSERT_TRUE(s.EnterPickModeParked());
    const RECT r2 = WindowRect(s.magnifier());
    POINT p{r2.left - 60, r2.bottom + 40};
    if (!Inside(VirtualScreen(), p))
        p = {r2.right + 60, r2.top + 20};
    PointerTo(p.x, p.y);
    s.ExpectMagnifierShows(p);
    EXPECT_TRUE(s.ClickPick(p));
    EXPECT_EQ(s.Read(), ValuesOf(colorcard::CardColor(kSeed, 0, p.x, p.y))) << Show(s.Read());
}

} // namespace
