// Pick mode as a person meets it: Start, the frozen screen, the magnifier,
// a click or Enter, the arrow keys, Escape; checked through what is visible
// (window rectangles and texts, the six fields, the clipboard, screen pixels).
#include "debug_output.h"
#include "pick_session.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

using namespace e2e;
using namespace pick;

namespace {

class PickMode : public SharedSession {
protected:
    void SetUp() override {
        SharedSession::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(Visible(s().main()));
    }

    // A point of the screen away from the magnifier's place (when shown) and
    // at least `margin` pixels inside the screen.
    POINT Away(std::mt19937& rng, int margin = 0) {
        const RECT vs = VirtualScreen();
        const RECT m = magnifierRect_;
        std::uniform_int_distribution<int> dx(vs.left + margin, vs.right - 1 - margin);
        std::uniform_int_distribution<int> dy(vs.top + margin, vs.bottom - 1 - margin);
        for (;;) {
            const POINT p{dx(rng), dy(rng)};
            if (!Inside(m, p))
                return p;
        }
    }
};

TEST_F(PickMode, StartFreezesTheWholeScreenAndTheMagnifierFollowsThePointer) {
    // Started by its keys with the pointer parked (see EnterPickModeParked).
    ASSERT_TRUE(s().EnterPickModeParked());
    EXPECT_TRUE(WaitUntil([&] { return !Visible(s().main()); }, 5s, 5ms))
        << "the main window stays while picking";
    ASSERT_TRUE(WaitUntil([&] { return Visible(s().overlay()); }, 5s, 5ms));
    HWND overlay = s().overlay();
    const RECT vs = VirtualScreen();
    const RECT r = WindowRect(overlay);
    EXPECT_TRUE(::EqualRect(&r, &vs))
        << r.left << "," << r.top << " " << r.right << "," << r.bottom;
    EXPECT_FALSE(::GetWindowLongW(overlay, GWL_STYLE) & WS_CAPTION) << "the overlay has no border";
    EXPECT_EQ(WindowText(overlay), L"DesktopForm");

    ASSERT_TRUE(WaitUntil([&] { return Visible(s().magnifier()); }, 5s));
    HWND m = s().magnifier();
    EXPECT_TRUE(IsTopmost(m));
    const RECT mr = WindowRect(m);
    // No position stored yet: the magnifier opens at the top-left.
    EXPECT_EQ(mr.left, 0);
    EXPECT_EQ(mr.top, 0);
    const RECT client = ClientRectOnScreen(m);
    EXPECT_EQ(client.right - client.left, S(340));
    EXPECT_EQ(client.bottom - client.top, S(220));
    const LONG style = ::GetWindowLongW(m, GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_FALSE(style & WS_THICKFRAME) << "the magnifier cannot be resized";

    // Noise, each marker swatch, and the corners where part of the view is
    // off the screen.
    std::vector<POINT> points = {{640, 600}, {641, 601}};
    for (const auto& sw : colorcard::kSwatches)
        points.push_back({sw.left + sw.width / 2, sw.top + sw.height / 2});
    points.push_back({vs.right - 1, vs.bottom - 1});
    points.push_back({vs.right - 1, vs.top});
    points.push_back({vs.left, vs.bottom - 1});
    points.push_back({vs.left + 3, vs.bottom - 3});
    for (const POINT p : points) {
        SCOPED_TRACE(testing::Message() << "pointer " << p.x << ", " << p.y);
        ASSERT_FALSE(Inside(mr, p));
        PointerTo(p.x, p.y);
        s().ExpectMagnifierShows(p);
    }
    // The swatches' marker colours, as the card means them.
    for (const auto& sw : colorcard::kSwatches) {
        const POINT p{sw.left + 10, sw.top + 10};
        PointerTo(p.x, p.y);
        ASSERT_TRUE(WaitUntil([&] { return WindowText(m) == Caption(p); }, 3s));
        const RECT c = ClientRectOnScreen(m);
        const int b = S(20);
        // A pixel of the square's top edge.
        const POINT edge{c.left + 8 * b + 3, c.top + 5 * b - 1};
        std::uint32_t got = 0;
        WaitUntil(
            [&] {
                got = CaptureScreen({edge.x, edge.y, edge.x + 1, edge.y + 1}).at(0, 0);
                return got == (sw.yellowMarker ? 0x0000FFFFu : 0x0000FF00u);
            },
            3s);
        EXPECT_EQ(got, sw.yellowMarker ? 0x0000FFFFu : 0x0000FF00u)
            << "swatch 0x" << std::hex << sw.color;
    }
    Tap(VK_ESCAPE);
    EXPECT_TRUE(s().BackToIdle());
}

// Over the frozen screen the pointer is the cross-hair of the size the
// monitor's DPI asks for (under Wine every monitor has the system's DPI), its
// hot spot on its middle pixel: read from the X server, which shows the
// image Wine made of it. Another process's cursor cannot be read from inside
// Wine.
TEST_F(PickMode, TheCrossHairIsOfTheSizeTheMonitorsDpiAsksFor) {
    if (Input() != InputPath::X)
        GTEST_SKIP() << "the cursor's image is read through the X path";
    struct Want {
        int dpi, size;
    };
    const Want wants[] = {{96, 32}, {120, 48}, {144, 48}, {192, 64}};
    const Want* want = nullptr;
    for (const Want& w : wants)
        if (w.dpi == ExpectedDpi())
            want = &w;
    ASSERT_TRUE(want) << "no size known for " << ExpectedDpi() << " DPI";
    s().ClickStart();
    ASSERT_TRUE(WaitUntil([&] { return Visible(s().overlay()); }, 5s, 5ms));
    const RECT vs = VirtualScreen();
    CursorImage shown;
    int moves = 0;
    const bool seen = WaitUntil(
        [&] {
            // A move over the overlay makes it set its cursor.
            PointerTo(vs.right - 40 - (moves++ % 2), vs.bottom - 40);
            shown = XCursorShown().value_or(CursorImage{});
            return shown.width == want->size;
        },
        3s);
    EXPECT_TRUE(seen) << "the cursor is " << shown.width << " px, want " << want->size;
    EXPECT_EQ(shown.height, want->size);
    EXPECT_EQ(shown.hot.x, want->size / 2);
    EXPECT_EQ(shown.hot.y, want->size / 2);
    Tap(VK_ESCAPE);
    EXPECT_TRUE(s().BackToIdle());
}

TEST_F(PickMode, AClickPicksAtTheReleaseAndCopyPutsTheTwoLines) {
    std::mt19937 rng(kSeed);
    ASSERT_TRUE(s().EnterPickMode());
    const POINT p = Away(rng, 20);
    PointerTo(p.x, p.y);
    PressAt(p.x, p.y);
    ASSERT_TRUE(WaitUntil([&] { return PictureGone(s().overlay(), p); }, 5s, 5ms));
    EXPECT_FALSE(Visible(s().magnifier()));
    // Still hidden a while after the press: this wait is about time.
    EXPECT_TRUE(HoldsFor([&] { return !Visible(s().main()); }, 300ms))
        << "the main window came back before the release";
    ReleaseAt(p.x, p.y);
    ASSERT_TRUE(s().BackToIdle());
    const auto c = colorcard::CardColor(kSeed, 0, p.x, p.y);
    EXPECT_EQ(s().Read(), ValuesOf(c)) << Show(s().Read());

    ASSERT_TRUE(WriteClipboardText(L"untouched"));
    s().ClickCopy();
    const Values v = ValuesOf(c);
    const std::wstring want =
        v[0] + L", " + v[1] + L", " + v[2] + L"\r\n" + v[3] + L", " + v[4] + L", " + v[5] + L"\r\n";
    std::wstring got;
    EXPECT_TRUE(WaitUntil(
        [&] {
            got = ReadClipboardText().value_or(L"");
            return got == want;
        },
        5s));
    EXPECT_EQ(Narrow(got), Narrow(want));
}

// The trace the next engineer reads with a debug-output viewer: a click
// pick's states, each change in the order it happened.
TEST_F(PickMode, APicksTraceShowsItsStatesInOrder) {
    DebugOutputListener listener;
    ASSERT_TRUE(listener.Ok()) << "another debug-output listener holds the buffer";
    std::mt19937 rng(kSeed + 7);
    ASSERT_TRUE(s().EnterPickMode());
    const POINT p = Away(rng, 20);
    PointerTo(p.x, p.y);
    PressAt(p.x, p.y);
    ASSERT_TRUE(WaitUntil([&] { return PictureGone(s().overlay(), p); }, 5s, 5ms));
    ReleaseAt(p.x, p.y);
    ASSERT_TRUE(s().BackToIdle());
    // "Tandrel: pick: LeftDown Active -> WaitingForRelease: PickAt ..."
    std::vector<std::string> changes;
    std::string all;
    const std::string prefix = "Tandrel: pick: ";
    for (const std::string& line : listener.LinesOf(s().tandrel().process().Id())) {
        all += line + "\n";
        const std::size_t arrow = line.find(" -> ");
        const std::size_t colon = line.find(':', arrow == std::string::npos ? 0 : arrow);
        if (line.rfind(prefix, 0) != 0 || arrow == std::string::npos || colon == std::string::npos)
            continue;
        const std::size_t space = line.rfind(' ', arrow - 1);
        const std::string before = line.substr(space + 1, arrow - space - 1);
        const std::string after = line.substr(arrow + 4, colon - arrow - 4);
        if (before != after)
            changes.push_back(before + " -> " + after);
    }
    const std::vector<std::string> want{"Idle -> Arming", "Arming -> Active",
                                        "Active -> WaitingForRelease", "WaitingForRelease -> Idle"};
    EXPECT_EQ(changes, want) << all;
}

TEST_F(PickMode, EnterPicksAtItsPressAndTheArrowsNudgeThePointer) {
    std::mt19937 rng(kSeed + 1);
    POINT p = Away(rng, 40);
    ASSERT_TRUE(s().EnterPickMode(p));
    PointerTo(p.x, p.y);
    HWND m = s().magnifier();
    ASSERT_TRUE(WaitUntil([&] { return WindowText(m) == Caption(p); }, 3s));
    struct Nudge {
        WORD vk;
        int dx, dy;
    };
    for (const Nudge n : {Nudge{VK_RIGHT, 1, 0}, Nudge{VK_DOWN, 0, 1}, Nudge{VK_DOWN, 0, 1},
                          Nudge{VK_LEFT, -1, 0}, Nudge{VK_UP, 0, -1}, Nudge{VK_LEFT, -1, 0}}) {
        FreshPointerTo(p, magnifierRect_);
        ASSERT_TRUE(WaitUntil([&] { return WindowText(m) == Caption(p); }, 3s));
        FreshPointerTo(p, magnifierRect_);
        KeyDown(n.vk);
        p = {p.x + n.dx, p.y + n.dy};
        EXPECT_TRUE(PointerSeenAt(p)) << "the pointer did not move to " << p.x << ", " << p.y;
        KeyUp(n.vk);
        EXPECT_TRUE(WaitUntil([&] { return WindowText(m) == Caption(p); }, 3s))
            << "after key " << n.vk << ": " << Narrow(WindowText(m)) << ", want "
            << Narrow(Caption(p));
    }
    s().ExpectMagnifierShows(p);

    FreshPointerTo(p, magnifierRect_);
    KeyDown(VK_RETURN);
    // Enter's release may go where nothing of ours hears it: pick mode ends
    // at the press, with the key still held.
    EXPECT_TRUE(s().BackToIdle()) << "pick mode waited for Enter's release";
    KeyUp(VK_RETURN);
    ASSERT_TRUE(s().BackToIdle());
    EXPECT_EQ(s().Read(), ValuesOf(colorcard::CardColor(kSeed, 0, p.x, p.y))) << Show(s().Read());
}

TEST_F(PickMode, EscapeCancelsWithTheOldValuesAndLeavesNoHookBehind) {
    std::mt19937 rng(kSeed + 2);
    ASSERT_TRUE(s().EnterPickMode());
    const POINT first = Away(rng, 10);
    ASSERT_TRUE(s().ClickPick(first));
    const Values before = s().Read();
    ASSERT_EQ(before, ValuesOf(colorcard::CardColor(kSeed, 0, first.x, first.y)));

    ASSERT_TRUE(s().EnterPickMode());
    POINT second = Away(rng, 10);
    while (colorcard::CardColor(kSeed, 0, second.x, second.y) ==
           colorcard::CardColor(kSeed, 0, first.x, first.y))
        second = Away(rng, 10);
    PointerTo(second.x, second.y);
    Tap(VK_ESCAPE);
    ASSERT_TRUE(s().BackToIdle());
    EXPECT_FALSE(Visible(s().magnifier()));
    EXPECT_EQ(s().Read(), before) << Show(s().Read());

    // Idle again: an arrow key is only a key now; the pointer stays. (The
    // arrows test sees the same kind of move while picking.)
    const POINT q{700, 700};
    PointerTo(q.x, q.y);
    ASSERT_TRUE(WaitUntil([&] { return CursorPos().x == q.x && CursorPos().y == q.y; }, 3s));
    FreshPointerTo(q);
    KeyDown(VK_RIGHT);
    EXPECT_FALSE(PointerSeenAt({q.x + 1, q.y}));
    KeyUp(VK_RIGHT);
    FreshPointerTo(q);
    KeyDown(VK_DOWN);
    EXPECT_FALSE(PointerSeenAt({q.x, q.y + 1}));
    KeyUp(VK_DOWN);
}

TEST_F(PickMode, TheOverlayIsFrozenWhileTheCardRepaints) {
    std::mt19937 rng(kSeed + 3);
    ASSERT_TRUE(s().EnterPickModeParked());
    // Below the main window's place, so the card shows there afterwards.
    POINT p = Away(rng, 20);
    while (p.y < 300)
        p = Away(rng, 20);
    ASSERT_TRUE(s().SetCardPhase(1));
    EXPECT_EQ(WindowText(s().card()), L"colorcard " + std::to_wstring(kSeed) + L" 1");
    PointerTo(p.x, p.y);
    s().ExpectMagnifierShows(p, 0);
    ASSERT_TRUE(s().ClickPick(p));
    EXPECT_EQ(s().Read(), ValuesOf(colorcard::CardColor(kSeed, 0, p.x, p.y))) << Show(s().Read());
    // The card really did change under the overlay.
    const auto now = colorcard::CardColor(kSeed, 1, p.x, p.y);
    EXPECT_TRUE(WaitUntil(
        [&] {
            return CaptureScreen({p.x, p.y, p.x + 1, p.y + 1}).at(0, 0) == now;
        },
        5s));
    ASSERT_TRUE(s().SetCardPhase(0));
    EXPECT_TRUE(WaitUntil(
        [&] {
            return CaptureScreen({p.x, p.y, p.x + 1, p.y + 1}).at(0, 0) ==
                   colorcard::CardColor(kSeed, 0, p.x, p.y);
        },
        5s));
}

// Sends `act` while pick mode is still arming; false when the overlay came
// first (the attempt proves nothing then and is repeated). With `pointer`
// the pointer goes there while idle and Start is pressed with Alt+S, for a
// key that reads the pointer: moved after Start, the pointer may be undone.
bool WhileArming(Session& s, const std::function<void()>& act, std::optional<POINT> pointer = {}) {
    if (!pointer)
        s.QuickClickStart();
    else if (!s.StartByKeysWithPointerAt(*pointer))
        return false;
    const auto hidden = std::chrono::steady_clock::now();
    if (!WaitUntil([&] { return !Visible(s.main()); }, 5s, 1ms))
        return false;
    if (Visible(s.overlay()) || std::chrono::steady_clock::now() - hidden > 120ms)
        return false;
    act();
    return true;
}

TEST_F(PickMode, EscapeWhileArmingEndsPickModeAndNoOverlayFollows) {
    bool armed = false;
    for (int attempt = 0; attempt < 5 && !armed; ++attempt) {
        armed = WhileArming(s(), [] { KeyDown(VK_ESCAPE); });
        KeyUp(VK_ESCAPE);
        if (!armed)
            s().EnsureIdle();
    }
    ASSERT_TRUE(armed) << "could not press Escape before the overlay";
    ASSERT_TRUE(WaitUntil([&] { return Visible(s().main()); }, 5s, 5ms));
    // Well past the overlay's due time nothing of pick mode shows.
    bool appeared = false;
    WaitUntil(
        [&] {
            appeared = appeared || Visible(s().overlay()) || Visible(s().magnifier()) ||
                       !Visible(s().main());
            return false;
        },
        800ms, 5ms);
    EXPECT_FALSE(appeared);
}

TEST_F(PickMode, APressOrEnterWhileArmingPicksOnceThePictureIsThere) {
    std::mt19937 rng(kSeed + 4);
    ASSERT_TRUE(s().EnterPickMode());
    ASSERT_TRUE(s().ClickPick(Away(rng, 10)));
    const Values before = s().Read();

    struct Case {
        const char* name;
        std::function<void(POINT)> act;
        // Enter reads the pointer, which is put at the place before Start:
        // a move sent once the overlay may be up (it can come within the
        // act) was seen undone, the key then reading the X pointer's place
        // at Start.
        bool pointerFirst;
    };
    const Case cases[] = {
        // Both halves inside the arming time.
        {"left press", [](POINT p) { QuickClick(p.x, p.y); }, false},
        {"Enter", [](POINT) { QuickTap(VK_RETURN); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const POINT p = Away(rng, 10);
        bool armed = false;
        for (int attempt = 0; attempt < 5 && !armed; ++attempt) {
            armed = WhileArming(
                s(), [&] { c.act(p); }, c.pointerFirst ? std::optional<POINT>(p) : std::nullopt);
            if (!armed)
                s().EnsureIdle();
        }
        ASSERT_TRUE(armed) << "could not act before the overlay";
        // Kept, not lost: it picks from the picture once that shows.
        EXPECT_TRUE(s().BackToIdle()) << "the early pick was lost";
        EXPECT_NE(s().Read(), before) << Show(s().Read());
        EXPECT_EQ(s().Read(), ValuesOf(colorcard::CardColor(kSeed, 0, p.x, p.y)))
            << Show(s().Read());
        s().EnsureIdle();
    }
}

TEST_F(PickMode, TwoHundredSeededPointsPickExactly) {
    std::mt19937 rng(kSeed + 5);
    const RECT vs = VirtualScreen();
    std::vector<POINT> points = {{vs.right - 1, vs.bottom - 1},
                                 {vs.right - 1, vs.top},
                                 {vs.left, vs.bottom - 1},
                                 {magnifierRect_.right, magnifierRect_.top},
                                 {magnifierRect_.left, magnifierRect_.bottom}};
    while (points.size() < 200)
        points.push_back(Away(rng));
    int wrong = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const POINT p = points[i];
        SCOPED_TRACE(testing::Message() << "pick " << i << " at " << p.x << ", " << p.y
                                        << (i % 2 ? " with Enter" : " with a click"));
        ASSERT_TRUE(i % 2 ? s().EnterPickMode(p) : s().EnterPickMode())
            << "main visible " << Visible(s().main()) << ", overlay " << Visible(s().overlay())
            << ", foreground " << Narrow(ClassName(::GetForegroundWindow())) << ", X focus "
            << XFocus() << " main " << XWindowOf(s().main()) << " card " << XWindowOf(s().card())
            << " overlay " << XWindowOf(s().overlay());
        const bool picked = i % 2 ? s().EnterPick(p) : s().ClickPick(p);
        ASSERT_TRUE(picked) << "caption " << Narrow(WindowText(s().magnifier())) << ", overlay "
                            << Visible(s().overlay()) << ", pointer " << CursorPos().x << ", "
                            << CursorPos().y;
        const Values want = ValuesOf(colorcard::CardColor(kSeed, 0, p.x, p.y));
        const Values got = s().Read();
        if (got != want) {
            ++wrong;
            ADD_FAILURE() << Show(got) << ", want " << Show(want);
            if (wrong >= 5)
                break;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(PickModeSettings, WithTheMagnifierOffNoneShowsAndEveryPressPicks) {
    Session s("[Setting]\r\nMon=0\r\n");
    ASSERT_TRUE(s.Ready());
    // Where the magnifier and the main window would be: both pick now.
    const POINT click{S(20), S(20)}, enter{S(150), S(100)};
    ASSERT_TRUE(s.EnterPickMode({}, false));
    // It must not show up a while later either: this wait is about time.
    EXPECT_TRUE(HoldsFor([&] { return !Visible(s.magnifier()); }, 400ms))
        << "the magnifier shows though it is off";
    ASSERT_TRUE(s.ClickPick(click));
    EXPECT_EQ(s.Read(), ValuesOf(colorcard::CardColor(kSeed, 0, click.x, click.y)))
        << Show(s.Read());
    ASSERT_TRUE(s.EnterPickMode(enter, false));
    EXPECT_FALSE(Visible(s.magnifier()));
    ASSERT_TRUE(s.EnterPick(enter));
    EXPECT_EQ(s.Read(), ValuesOf(colorcard::CardColor(kSeed, 0, enter.x, enter.y)))
        << Show(s.Read());
}

// + and - (main keyboard and keypad) step the sample's square in pick mode:
// the magnifier frames it, the pick reads its mean, and the choice is kept.
TEST(PickModeSettings, PlusAndMinusChangeTheSquareTheMagnifierFramesAndThePickReads) {
    Session s;
    ASSERT_TRUE(s.Ready());
    const POINT p{S(700), S(500)};
    ASSERT_TRUE(s.EnterPickModeParked());
    PointerTo(p.x, p.y);
    s.ExpectMagnifierShows(p, 0, {}, 1);
    struct Step {
        WORD vk;
        int sample;
    } const steps[] = {{VK_OEM_PLUS, 3}, {VK_ADD, 5},      {VK_ADD, 7},
                       {VK_ADD, 7},      {VK_SUBTRACT, 5}, {VK_OEM_MINUS, 3}};
    for (const Step& st : steps) {
        SCOPED_TRACE(st.sample);
        Tap(st.vk);
        s.ExpectMagnifierShows(p, 0, {}, st.sample);
    }
    ASSERT_TRUE(s.ClickPick(p));
    // The mean of the card's 3 x 3 pixels, each channel rounded, halves up.
    int sum[3] = {0, 0, 0};
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const std::uint32_t c = colorcard::CardColor(kSeed, 0, p.x + dx, p.y + dy);
            for (int ch = 0; ch < 3; ++ch)
                sum[ch] += static_cast<int>((c >> (8 * ch)) & 0xFF);
        }
    std::uint32_t mean = 0;
    for (int ch = 0; ch < 3; ++ch)
        mean |= static_cast<std::uint32_t>((2 * sum[ch] + 9) / 18) << (8 * ch);
    EXPECT_EQ(s.Read(), ValuesOf(mean)) << Show(s.Read());

    // The next pick mode starts with it.
    ASSERT_TRUE(s.EnterPickModeParked(3));
    PointerTo(p.x, p.y);
    s.ExpectMagnifierShows(p, 0, {}, 3);
    Tap(VK_ESCAPE);
    ASSERT_TRUE(s.BackToIdle());
    s.tandrel().ExitFromMenu();
    ASSERT_TRUE(s.tandrel().WaitExit().has_value());
    const std::string ini = ReadFileBytes(s.tandrel().ini());
    EXPECT_EQ(IniValue(ini, "Setting", "Sample").value_or("none"), "3") << ini;
}

TEST(PickModeSettings, TheMagnifierMovedByItsCaptionStaysThereAndIsStored) {
    const FullWindowDrag fullDrag;
    Session s("[Monitor]\r\nLeft=400\r\nTop=300\r\n");
    ASSERT_TRUE(s.Ready());
    ASSERT_TRUE(s.EnterPickMode());
    HWND m = s.magnifier();
    RECT r = WindowRect(m);
    EXPECT_EQ(r.left, 400) << "not at the stored place";
    EXPECT_EQ(r.top, 300);

    // A click on the magnifier's client picks nothing; pick mode goes on.
    const RECT client = ClientRectOnScreen(m);
    const POINT in{client.left + 30, client.top + 30};
    PressAt(in.x, in.y);
    ReleaseAt(in.x, in.y);
    // Nothing may end pick mode a while after it: this wait is about time.
    EXPECT_TRUE(
        HoldsFor([&] { return Visible(s.overlay()) && Visible(m) && !Visible(s.main()); }, 300ms))
        << "overlay " << Visible(s.overlay()) << ", magnifier " << Visible(m) << ", main "
        << Visible(s.main());

    // Drag it by its caption.
    const POINT grab{(r.left + r.right) / 2, (r.top + client.top) / 2};
    const int dx = 150, dy = 100;
    EXPECT_TRUE(DragCaptionBy(m, grab, dx, dy)) << "the magnifier did not follow the pointer";
    EXPECT_TRUE(WaitUntil([&] { return WindowRect(m).left == r.left + dx; }, 3s))
        << "the magnifier is at " << WindowRect(m).left << ", " << WindowRect(m).top;
    EXPECT_EQ(WindowRect(m).top, r.top + dy);
    EXPECT_TRUE(Visible(s.overlay())) << "the drag ended pick mode";
    EXPECT_FALSE(Visible(s.main()));
    // Over its new place a press still picks nothing.
    const RECT moved = ClientRectOnScreen(m);
    PressAt(moved.left + 30, moved.top + 30);
    ReleaseAt(moved.left + 30, moved.top + 30);
    // As above, a wait about time.
    EXPECT_TRUE(HoldsFor([&] { return Visible(s.overlay()); }, 300ms));
    Tap(VK_ESCAPE);
    ASSERT_TRUE(s.BackToIdle());
    EXPECT_EQ(s.Read(), Values{}) << "something was picked: " << Show(s.Read());

    ASSERT_TRUE(s.EnterPickMode());
    r = WindowRect(s.magnifier());
    EXPECT_EQ(r.left, 400 + dx) << "the next pick mode forgot the place";
    EXPECT_EQ(r.top, 300 + dy);
    Tap(VK_ESCAPE);
    ASSERT_TRUE(s.BackToIdle());

    s.tandrel().ExitFromMenu();
    ASSERT_TRUE(s.tandrel().WaitExit().has_value());
    const std::string ini = ReadFileBytes(s.tandrel().ini());
    EXPECT_EQ(IniValue(ini, "Monitor", "Left").value_or("none"), std::to_string(400 + dx)) << ini;
    EXPECT_EQ(IniValue(ini, "Monitor", "Top").value_or("none"), std::to_string(300 + dy)) << ini;
}

// The magnifier is the magnifier from the moment it shows: a press on it
// then, before Tandrel has handled its own show, picks nothing either.
TEST(PickModeSettings, APressOnTheMagnifierTheMomentItShowsPicksNothing) {
    Session s("[Monitor]\r\nLeft=400\r\nTop=300\r\n");
    ASSERT_TRUE(s.Ready());
    for (int cycle = 0; cycle < 10; ++cycle) {
        SCOPED_TRACE(testing::Message() << "cycle " << cycle);
        s.ClickStart();
        ASSERT_TRUE(WaitUntil([&] { return Visible(s.magnifier()); }, 5s, 1ms));
        const RECT c = ClientRectOnScreen(s.magnifier());
        QuickClick(c.left + 30, c.top + 30);
        // Nothing may end pick mode a while after it: a wait about time.
        EXPECT_TRUE(HoldsFor(
            [&] { return Visible(s.overlay()) && Visible(s.magnifier()) && !Visible(s.main()); },
            200ms))
            << "the press picked";
        Tap(VK_ESCAPE);
        ASSERT_TRUE(s.BackToIdle());
    }
    EXPECT_EQ(s.Read(), Values{}) << "something was picked: " << Show(s.Read());
}

TEST(PickModeSettings, AMagnifierStoredOffEveryMonitorShowsOnTheScreen) {
    Session s("[Monitor]\r\nLeft=30000\r\nTop=-20000\r\n");
    ASSERT_TRUE(s.Ready());
    ASSERT_TRUE(s.EnterPickMode());
    const RECT r = WindowRect(s.magnifier());
    const RECT vs = VirtualScreen();
    RECT on{};
    EXPECT_TRUE(::IntersectRect(&on, &r, &vs) && ::EqualRect(&on, &r))
        << "the magnifier is at " << r.left << ", " << r.top;
    Tap(VK_ESCAPE);
    ASSERT_TRUE(s.BackToIdle());
}

} // namespace
