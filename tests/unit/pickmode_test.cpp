#include "tandrel/pickmode.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace tandrel;
using A = PickAction;
using K = PickEventKind;
using S = PickState;

namespace {

const char* Name(S s) {
    return PickStateName(s);
}

const char* Name(A a) {
    return PickActionName(a);
}

std::string Name(const PickEvent& e) {
    std::string s = PickEventName(e.kind);
    if (e.kind == K::KeyDown || e.kind == K::KeyUp)
        s += std::string(" ") + PickKeyName(e.key);
    if (e.source == InputSource::Window)
        s += " (window)";
    return s;
}

std::string Show(const std::vector<A>& list) {
    std::string s = "[";
    for (const A a : list)
        s += std::string(s.size() > 1 ? " " : "") + Name(a);
    return s + "]";
}

std::vector<A> List(const PickActions& a) {
    return {a.begin(), a.end()};
}

PickEvent Ev(K kind, PickKey key = PickKey::Other, Point at = {}, std::uint32_t time = 0,
             InputSource source = InputSource::Hook) {
    PickEvent e;
    e.kind = kind;
    e.key = key;
    e.at = at;
    e.time = time;
    e.source = source;
    return e;
}

PickEvent Win(PickEvent e) {
    e.source = InputSource::Window;
    return e;
}

PickEvent Inside(PickEvent e) {
    e.insideMagnifier = true;
    return e;
}

PickEvent Shown(bool magnifierOn) {
    PickEvent e = Ev(K::OverlayShown);
    e.magnifierOn = magnifierOn;
    return e;
}

PickEvent Poll(bool held) {
    PickEvent e = Ev(K::Timer);
    e.releaseHeld = held;
    return e;
}

// The states the table starts from, reached as a user would.
// ArmingEnter: Enter was pressed before the picture was there.
enum class From { Idle, Arming, ArmingEnter, Active, ActiveNoMagnifier, WaitingMouse };

const char* Name(From f) {
    switch (f) {
    case From::Idle:
        return "Idle";
    case From::Arming:
        return "Arming";
    case From::ArmingEnter:
        return "Arming (Enter pressed)";
    case From::Active:
        return "Active";
    case From::ActiveNoMagnifier:
        return "Active (magnifier off)";
    case From::WaitingMouse:
        return "Waiting (mouse)";
    }
    return "?";
}

PickMode Reach(From f) {
    PickMode m;
    if (f == From::Idle)
        return m;
    m.Handle(Ev(K::Start));
    if (f == From::Arming)
        return m;
    if (f == From::ArmingEnter) {
        m.Handle(Ev(K::KeyDown, PickKey::Enter, {5, 6}, 1000));
        return m;
    }
    m.Handle(Ev(K::Timer));
    m.Handle(Shown(f != From::ActiveNoMagnifier));
    if (f != From::ActiveNoMagnifier)
        m.Handle(Ev(K::MagnifierShown));
    if (f == From::Active || f == From::ActiveNoMagnifier)
        return m;
    m.Handle(Ev(K::LeftDown, PickKey::Other, {5, 6}, 1000));
    return m;
}

const std::vector<A> kEnd = {A::RemoveHooks, A::StopTimer, A::ShowMain, A::HidePickWindows};
// The picture and the magnifier go at the press; the overlay stays, empty,
// for the release.
const std::vector<A> kPick = {A::PickAt, A::HideMagnifier, A::EmptyOverlay, A::PollRelease};
// Enter's release may go where no hook or window of ours hears it: an Enter
// pick ends at the press.
const std::vector<A> kEnterPick = {A::PickAt, A::RemoveHooks, A::StopTimer, A::ShowMain,
                                   A::HidePickWindows};
const std::vector<A> kNone = {};

struct Row {
    From from;
    PickEvent event;
    S to;
    std::vector<A> actions;
};

void Check(const std::vector<Row>& rows) {
    for (const Row& r : rows) {
        PickMode m = Reach(r.from);
        const PickActions got = m.Handle(r.event);
        EXPECT_EQ(m.State(), r.to) << Name(r.from) << " + " << Name(r.event) << ": state "
                                   << Name(m.State()) << ", want " << Name(r.to);
        EXPECT_EQ(List(got), r.actions) << Name(r.from) << " + " << Name(r.event) << ": "
                                        << Show(List(got)) << ", want " << Show(r.actions);
        EXPECT_EQ(got.dropped, 0) << Name(r.from) << " + " << Name(r.event);
        EXPECT_EQ(m.Picking(), r.to != S::Idle);
    }
}

} // namespace

TEST(PickMode, StartArmsOnceAndTheTimerShowsTheOverlayThenTheMagnifier) {
    Check({
        {From::Idle, Ev(K::Start), S::Arming, {A::InstallHooks, A::HideMain, A::ArmTimer}},
        {From::Arming, Ev(K::Start), S::Arming, kNone},
        {From::Active, Ev(K::Start), S::Active, kNone},
        {From::WaitingMouse, Ev(K::Start), S::WaitingForRelease, kNone},
        {From::Arming, Ev(K::Timer), S::Active, {A::StopTimer, A::ShowOverlay}},
        {From::Arming,
         Ev(K::HooksFailed),
         S::Idle,
         {A::RemoveHooks, A::StopTimer, A::ShowMain, A::HidePickWindows, A::ReportHookFailure}},
        {From::Idle, Ev(K::HooksFailed), S::Idle, kNone},
        // A late or stray tick changes nothing.
        {From::Idle, Ev(K::Timer), S::Idle, {A::StopTimer}},
        {From::ActiveNoMagnifier, Ev(K::Timer), S::Active, {A::StopTimer}},
        // While the magnifier shows, the timer keeps it in front.
        {From::Active, Ev(K::Timer), S::Active, {A::KeepMagnifierInFront}},
    });

    PickMode m = Reach(From::Arming);
    m.Handle(Ev(K::Timer));
    EXPECT_EQ(List(m.Handle(Shown(true))), (std::vector<A>{A::ShowMagnifier}));
    EXPECT_TRUE(m.MagnifierShown());
    const PickActions a = m.Handle(Ev(K::MagnifierShown, PickKey::Other, {30, 40}));
    EXPECT_EQ(List(a), (std::vector<A>{A::UpdateMagnifier, A::TrackMagnifierRect, A::WatchOrder}));
    EXPECT_EQ(a.at, (Point{30, 40}));

    PickMode off = Reach(From::Arming);
    off.Handle(Ev(K::Timer));
    EXPECT_TRUE(off.Handle(Shown(false)).Empty());
    EXPECT_FALSE(off.MagnifierShown());
}

// A pick or an Escape handled while the overlay or the magnifier was being
// shown: after a pick the overlay that appeared stays empty for the release
// and the magnifier goes; after an end both go. Nothing else shows.
TEST(PickMode, APickHandledInsideTheShowsHidesWhatAppearedAfterIt) {
    struct Case {
        const char* name;
        PickEvent during;
        S state;
        std::vector<A> afterOverlay, afterMagnifier;
    } const cases[] = {
        {"click",
         Ev(K::LeftDown, PickKey::Other, {1, 2}, 7),
         S::WaitingForRelease,
         {A::EmptyOverlay},
         {A::HideMagnifier}},
        {"Enter",
         Ev(K::KeyDown, PickKey::Enter, {1, 2}, 7),
         S::Idle,
         {A::HidePickWindows},
         {A::HidePickWindows}},
        {"Escape",
         Ev(K::KeyDown, PickKey::Escape, {}, 7),
         S::Idle,
         {A::HidePickWindows},
         {A::HidePickWindows}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PickMode m = Reach(From::Arming);
        EXPECT_TRUE(m.Handle(Ev(K::Timer)).Has(A::ShowOverlay));
        m.Handle(c.during); // inside the overlay's Show()
        EXPECT_EQ(List(m.Handle(Shown(true))), c.afterOverlay);
        EXPECT_FALSE(m.MagnifierShown());
        EXPECT_EQ(m.State(), c.state);

        PickMode n = Reach(From::Arming);
        n.Handle(Ev(K::Timer));
        n.Handle(Shown(true));
        n.Handle(c.during); // inside the magnifier's Show()
        EXPECT_EQ(List(n.Handle(Ev(K::MagnifierShown))), c.afterMagnifier);
        EXPECT_EQ(n.State(), c.state);
    }
}

TEST(PickMode, EscapeEndsEveryStateWithHooksAndClosingAPickWindowIsEscape) {
    for (const auto kind : {K::KeyDown, K::CloseRequest}) {
        const PickKey key = kind == K::KeyDown ? PickKey::Escape : PickKey::Other;
        const PickEvent e = Ev(kind, key, {}, 50, InputSource::Window);
        const PickEvent h = Ev(kind, key, {}, 50);
        Check({
            {From::Idle, h, S::Idle, kNone},
            {From::Arming, h, S::Idle, kEnd},
            {From::Active, h, S::Idle, kEnd},
            {From::ActiveNoMagnifier, h, S::Idle, kEnd},
            {From::WaitingMouse, h, S::Idle, kEnd},
            {From::ArmingEnter, h, S::Idle, kEnd},
            // The overlay's and the magnifier's own copy, when no hook saw it.
            {From::Idle, e, S::Idle, kNone},
            {From::Active, e, S::Idle, kEnd},
            {From::WaitingMouse, e, S::Idle, kEnd},
        });
    }
    // A close request reaches the pick windows even before they show.
    Check({{From::Arming, Win(Ev(K::CloseRequest)), S::Idle, kEnd}});
}

TEST(PickMode, APickWaitsForTheReleaseOfTheSameInput) {
    const Point p{-300, 40};
    Check({
        {From::Active, Ev(K::LeftDown, PickKey::Other, p, 10), S::WaitingForRelease, kPick},
        {From::ActiveNoMagnifier, Ev(K::LeftDown, PickKey::Other, p, 10), S::WaitingForRelease,
         kPick},
        {From::Active, Ev(K::KeyDown, PickKey::Enter, p, 10), S::Idle, kEnterPick},
        // A press or Enter on the magnifier picks nothing.
        {From::Active, Inside(Ev(K::LeftDown, PickKey::Other, p, 10)), S::Active, kNone},
        {From::Active, Inside(Ev(K::KeyDown, PickKey::Enter, p, 10)), S::Active, kNone},
        // While arming there is no picture to read: a press and Enter wait
        // for it (see the early pick test).
        {From::Arming, Ev(K::LeftDown, PickKey::Other, p, 10), S::Arming, kNone},
        {From::Arming, Win(Ev(K::LeftDown, PickKey::Other, p, 10)), S::Arming, kNone},
        {From::Arming, Ev(K::KeyDown, PickKey::Enter, p, 10), S::Arming, kNone},
        {From::ArmingEnter, Ev(K::KeyDown, PickKey::Enter, p, 10), S::Arming, kNone},
        {From::Idle, Ev(K::LeftDown, PickKey::Other, p, 10), S::Idle, kNone},
        {From::Idle, Ev(K::KeyDown, PickKey::Enter, p, 10), S::Idle, kNone},
        // The release of the picking input ends it; the other input's does not.
        {From::WaitingMouse, Ev(K::LeftUp, PickKey::Other, p, 11), S::Idle, kEnd},
        {From::WaitingMouse, Ev(K::KeyUp, PickKey::Enter, p, 11), S::WaitingForRelease, kNone},
        {From::WaitingMouse, Ev(K::KeyUp, PickKey::Escape, p, 11), S::WaitingForRelease, kNone},
        // Enter while a click's release is awaited picks nothing more.
        {From::WaitingMouse, Ev(K::KeyDown, PickKey::Enter, p, 12), S::WaitingForRelease, kNone},
        // A new press of the button means its release went unreported: the
        // end is due, and the new press picks nothing.
        {From::WaitingMouse, Ev(K::LeftDown, PickKey::Other, p, 12), S::Idle, kEnd},
        // The overlay's copy of the picking press, whatever its time says.
        {From::WaitingMouse, Win(Ev(K::LeftDown, PickKey::Other, p, 12)), S::WaitingForRelease,
         kNone},
        // Releases outside a pick belong to nothing.
        {From::Active, Ev(K::LeftUp, PickKey::Other, p, 11), S::Active, kNone},
        {From::Arming, Ev(K::KeyUp, PickKey::Enter, p, 11), S::Arming, kNone},
        {From::Idle, Ev(K::LeftUp, PickKey::Other, p, 11), S::Idle, kNone},
    });
    PickMode m = Reach(From::Active);
    const PickActions a = m.Handle(Ev(K::LeftDown, PickKey::Other, p, 10));
    EXPECT_EQ(a.at, p);
    EXPECT_EQ(m.Pending(), PickInput::LeftButton);
    EXPECT_FALSE(m.MagnifierShown());
}

TEST(PickMode, AReleaseFromAnEarlierPickModeDoesNotEndTheNextOne) {
    // Escape while the button is still down, a new start, then that button's
    // release: the new pick mode goes on.
    PickMode m = Reach(From::WaitingMouse);
    m.Handle(Ev(K::KeyDown, PickKey::Escape, {}, 20));
    EXPECT_EQ(m.State(), S::Idle);
    m.Handle(Ev(K::Start));
    EXPECT_EQ(m.Pending(), PickInput::None);
    EXPECT_TRUE(m.Handle(Ev(K::LeftUp, PickKey::Other, {}, 21)).Empty());
    EXPECT_EQ(m.State(), S::Arming);
    m.Handle(Ev(K::Timer));
    m.Handle(Shown(true));
    EXPECT_TRUE(m.Handle(Ev(K::LeftUp, PickKey::Other, {}, 22)).Empty());
    EXPECT_TRUE(m.Handle(Ev(K::KeyUp, PickKey::Enter, {}, 23)).Empty());
    EXPECT_EQ(m.State(), S::Active);
}

// The overlay answers input too, for a hook the system dropped; the same
// input seen by both counts once.
TEST(PickMode, TheWindowsCopyOfAHookedInputCountsOnce) {
    const Point p{9, 9};
    {
        // Hook press, then the overlay's press of the same time: one pick.
        PickMode m = Reach(From::Active);
        EXPECT_EQ(List(m.Handle(Ev(K::LeftDown, PickKey::Other, p, 500))), kPick);
        EXPECT_TRUE(m.Handle(Win(Ev(K::LeftDown, PickKey::Other, p, 500))).Empty());
        // The hook's release ends it; the window's copy finds it ended.
        EXPECT_EQ(List(m.Handle(Ev(K::LeftUp, PickKey::Other, p, 501))), kEnd);
        EXPECT_TRUE(m.Handle(Win(Ev(K::LeftUp, PickKey::Other, p, 501))).Empty());
        EXPECT_EQ(m.State(), S::Idle);
    }
    {
        // Escape by the hook, the overlay's Escape afterwards: one end, and
        // a new pick mode is not ended by it.
        PickMode m = Reach(From::Active);
        EXPECT_EQ(List(m.Handle(Ev(K::KeyDown, PickKey::Escape, {}, 600))), kEnd);
        m.Handle(Ev(K::Start));
        m.Handle(Ev(K::Timer));
        m.Handle(Shown(true));
        EXPECT_TRUE(m.Handle(Win(Ev(K::KeyDown, PickKey::Escape, {}, 600))).Empty());
        EXPECT_EQ(m.State(), S::Active);
    }
    {
        // A dropped mouse hook: the overlay's own press and release pick and end.
        PickMode m = Reach(From::Active);
        m.Handle(Ev(K::MouseMove, PickKey::Other, p, 700)); // the hook's last sign of life
        EXPECT_EQ(List(m.Handle(Win(Ev(K::LeftDown, PickKey::Other, p, 900)))), kPick);
        EXPECT_EQ(m.Pending(), PickInput::LeftButton);
        EXPECT_EQ(List(m.Handle(Win(Ev(K::LeftUp, PickKey::Other, p, 950)))), kEnd);
    }
    {
        // A dropped keyboard hook: the overlay's Enter picks and ends; its
        // release finds pick mode over; its Escape ends.
        PickMode m = Reach(From::Active);
        const PickActions a = m.Handle(Win(Ev(K::KeyDown, PickKey::Enter, p, 40)));
        EXPECT_EQ(List(a), kEnterPick);
        EXPECT_EQ(a.at, p);
        EXPECT_EQ(m.State(), S::Idle);
        EXPECT_TRUE(m.Handle(Win(Ev(K::KeyUp, PickKey::Enter, p, 41))).Empty());
        PickMode n = Reach(From::Active);
        EXPECT_EQ(List(n.Handle(Win(Ev(K::KeyDown, PickKey::Escape, p, 42)))), kEnd);
    }
    {
        // A key's time says nothing about the mouse, and the other way round.
        PickMode m = Reach(From::Active);
        m.Handle(Ev(K::KeyDown, PickKey::Other, {}, 77));
        EXPECT_EQ(List(m.Handle(Win(Ev(K::LeftDown, PickKey::Other, p, 77)))), kPick);
    }
    // Moves and arrows stay the hooks' job; the windows' input means nothing
    // before the overlay shows or after pick mode.
    Check({
        {From::Active, Win(Ev(K::KeyDown, PickKey::Right, p, 3)), S::Active, kNone},
        {From::Active, Win(Ev(K::MouseMove, PickKey::Other, p, 3)), S::Active, kNone},
        {From::Arming, Win(Ev(K::KeyDown, PickKey::Escape, p, 3)), S::Arming, kNone},
        {From::Arming, Win(Ev(K::LeftDown, PickKey::Other, p, 3)), S::Arming, kNone},
        {From::Idle, Win(Ev(K::LeftDown, PickKey::Other, p, 3)), S::Idle, kNone},
    });
}

// A release no hook reports still ends pick mode, and nothing ends it while
// the release can still come: the overlay stays for it, holding the capture;
// the poll ends the wait once the capture is gone; a new press of the button
// proves the release. Enter waits for nothing, so losing the keys ends
// nothing.
TEST(PickMode, AMissedReleaseIsFoundAndNothingEndsAHeldOne) {
    const PickEvent focusLost = Win(Ev(K::FocusLost));
    Check({
        {From::WaitingMouse, Poll(true), S::WaitingForRelease, kNone},
        {From::WaitingMouse, Poll(false), S::Idle, kEnd},
        // The arming tick is not a poll.
        {From::Arming, Poll(false), S::Active, {A::StopTimer, A::ShowOverlay}},
        // The overlay's own copy of the release.
        {From::WaitingMouse, Win(Ev(K::LeftUp, PickKey::Other, {}, 30)), S::Idle, kEnd},
        {From::WaitingMouse, focusLost, S::WaitingForRelease, kNone},
        {From::Active, focusLost, S::Active, kNone},
        {From::Arming, focusLost, S::Arming, kNone},
        {From::Idle, focusLost, S::Idle, kNone},
    });
}

TEST(PickMode, ArrowsNudgeWhileHookedAndMovesFollowOnlyOutsideTheMagnifier) {
    struct Case {
        PickKey key;
        Point step;
    } const arrows[] = {{PickKey::Left, {-1, 0}},
                        {PickKey::Right, {1, 0}},
                        {PickKey::Up, {0, -1}},
                        {PickKey::Down, {0, 1}}};
    for (const Case& c : arrows)
        for (const From f : {From::Arming, From::ArmingEnter, From::Active, From::WaitingMouse}) {
            PickMode m = Reach(f);
            const PickActions a = m.Handle(Ev(K::KeyDown, c.key, {100, 200}, 5));
            EXPECT_EQ(List(a), (std::vector<A>{A::Nudge})) << Name(f);
            EXPECT_EQ(a.at, (Point{100, 200}));
            EXPECT_EQ(a.nudge, c.step);
        }
    Check({
        {From::Idle, Ev(K::KeyDown, PickKey::Left, {}, 5), S::Idle, kNone},
        {From::Active, Ev(K::KeyDown, PickKey::Other, {}, 5), S::Active, kNone},
        {From::Active, Ev(K::KeyUp, PickKey::Left, {}, 5), S::Active, kNone},
        {From::Active,
         Ev(K::MouseMove, PickKey::Other, {3, 4}, 5),
         S::Active,
         {A::UpdateMagnifier}},
        {From::Active,
         Inside(Ev(K::MouseMove, PickKey::Other, {3, 4}, 5)),
         S::Active,
         {A::TrackMagnifierRect}},
        {From::ActiveNoMagnifier, Ev(K::MouseMove, PickKey::Other, {3, 4}, 5), S::Active, kNone},
        {From::Arming, Ev(K::MouseMove, PickKey::Other, {3, 4}, 5), S::Arming, kNone},
        {From::WaitingMouse, Ev(K::MouseMove, PickKey::Other, {3, 4}, 5), S::WaitingForRelease,
         kNone},
    });
    PickMode m = Reach(From::Active);
    EXPECT_EQ(m.Handle(Ev(K::MouseMove, PickKey::Other, {3, 4}, 5)).at, (Point{3, 4}));
}

// + and - step the sample's square in every state of pick mode, and the
// state stays; idle they are nobody's.
TEST(PickMode, PlusAndMinusStepTheSampleInPickModeOnly) {
    for (const PickKey k : {PickKey::Plus, PickKey::Minus})
        for (const From f : {From::Arming, From::Active, From::WaitingMouse}) {
            PickMode m = Reach(f);
            const PickState before = m.State();
            const PickActions a = m.Handle(Ev(K::KeyDown, k, {100, 200}, 5));
            EXPECT_EQ(List(a), (std::vector<A>{A::ChangeSample})) << Name(f);
            EXPECT_EQ(a.sampleStep, k == PickKey::Plus ? 1 : -1) << Name(f);
            EXPECT_EQ(m.State(), before) << Name(f);
        }
    Check({
        {From::Idle, Ev(K::KeyDown, PickKey::Plus, {}, 5), S::Idle, kNone},
        {From::Active, Ev(K::KeyUp, PickKey::Plus, {}, 5), S::Active, kNone},
    });
}

TEST(PickMode, SessionEndAndCloseEndPickModeAndSaveOnceBetweenThem) {
    const std::vector<A> endQuietly = {A::RemoveHooks, A::StopTimer, A::HidePickWindows};
    auto with = [](std::vector<A> v, A extra) {
        v.push_back(extra);
        return v;
    };
    Check({
        {From::Idle, Ev(K::SessionEnd), S::Idle, {A::SaveSettings}},
        {From::Arming, Ev(K::SessionEnd), S::Idle, with(kEnd, A::SaveSettings)},
        {From::Active, Ev(K::SessionEnd), S::Idle, with(kEnd, A::SaveSettings)},
        {From::WaitingMouse, Ev(K::SessionEnd), S::Idle, with(kEnd, A::SaveSettings)},
        {From::ArmingEnter, Ev(K::SessionEnd), S::Idle, with(kEnd, A::SaveSettings)},
        {From::Idle, Ev(K::MainClose), S::Idle, {A::SaveSettings}},
        {From::Arming, Ev(K::MainClose), S::Idle, with(endQuietly, A::SaveSettings)},
        {From::Active, Ev(K::MainClose), S::Idle, with(endQuietly, A::SaveSettings)},
        {From::WaitingMouse, Ev(K::MainClose), S::Idle, with(endQuietly, A::SaveSettings)},
        {From::Idle, Ev(K::Exception), S::Idle, kNone},
        {From::Arming, Ev(K::Exception), S::Idle, kEnd},
        {From::Active, Ev(K::Exception), S::Idle, kEnd},
        {From::WaitingMouse, Ev(K::Exception), S::Idle, kEnd},
    });
    // Whichever comes first saves; the other does not.
    for (const auto first : {K::SessionEnd, K::MainClose}) {
        PickMode m = Reach(From::Active);
        EXPECT_TRUE(m.Handle(Ev(first)).Has(A::SaveSettings));
        EXPECT_TRUE(m.SettingsSaved());
        EXPECT_FALSE(m.Handle(Ev(K::MainClose)).Has(A::SaveSettings));
        EXPECT_FALSE(m.Handle(Ev(K::SessionEnd)).Has(A::SaveSettings));
    }
}

// An Enter or a press before the picture is kept, not lost: it picks from
// the picture once that is shown, where the pointer was at the press; a
// press still held then waits for its release like any click.
TEST(PickMode, AnEarlyPickPicksOnceThePictureIsThere) {
    PickMode m = Reach(From::Arming);
    EXPECT_TRUE(m.Handle(Ev(K::KeyDown, PickKey::Enter, {7, 8}, 60)).Empty());
    EXPECT_TRUE(m.EarlyPick());
    // The key's release and a later move before the picture change nothing.
    EXPECT_TRUE(m.Handle(Ev(K::KeyUp, PickKey::Enter, {7, 8}, 61)).Empty());
    EXPECT_TRUE(m.Handle(Ev(K::MouseMove, PickKey::Other, {50, 50}, 62)).Empty());
    EXPECT_EQ(List(m.Handle(Ev(K::Timer))), (std::vector<A>{A::StopTimer, A::ShowOverlay}));
    const PickActions a = m.Handle(Shown(true));
    EXPECT_EQ(List(a), kEnterPick);
    EXPECT_EQ(a.at, (Point{7, 8}));
    EXPECT_EQ(m.State(), S::Idle);
    EXPECT_FALSE(m.EarlyPick());
    struct Case {
        const char* name;
        bool released;
        S state;
        std::vector<A> actions;
    } const presses[] = {
        {"released before the picture", true, S::Idle, kEnterPick},
        {"held until the picture", false, S::WaitingForRelease, kPick},
    };
    for (const Case& c : presses) {
        SCOPED_TRACE(c.name);
        PickMode k = Reach(From::Arming);
        EXPECT_TRUE(k.Handle(Ev(K::LeftDown, PickKey::Other, {9, 3}, 70)).Empty());
        if (c.released) {
            EXPECT_TRUE(k.Handle(Ev(K::LeftUp, PickKey::Other, {9, 3}, 71)).Empty());
        }
        k.Handle(Ev(K::Timer));
        const PickActions b = k.Handle(Shown(true));
        EXPECT_EQ(List(b), c.actions) << Show(List(b));
        EXPECT_EQ(b.at, (Point{9, 3}));
        EXPECT_EQ(k.State(), c.state);
    }
    // Escape before the picture withdraws it: the next pick mode starts clean.
    PickMode n = Reach(From::ArmingEnter);
    EXPECT_EQ(List(n.Handle(Ev(K::KeyDown, PickKey::Escape, {}, 63))), kEnd);
    n.Handle(Ev(K::Start));
    n.Handle(Ev(K::Timer));
    EXPECT_EQ(List(n.Handle(Shown(true))), (std::vector<A>{A::ShowMagnifier}));
}

// Every state meets every event, from both sources: no list is longer than
// PickActions holds, so nothing is dropped unseen.
TEST(PickMode, NoEventYieldsMoreActionsThanTheListHolds) {
    const From states[] = {
        From::Idle,        From::Arming, From::ArmingEnter, From::Active, From::ActiveNoMagnifier,
        From::WaitingMouse};
    for (int k = 0; k <= static_cast<int>(K::Exception); ++k)
        for (const From f : states)
            for (const InputSource src : {InputSource::Hook, InputSource::Window})
                for (const PickKey key : {PickKey::Other, PickKey::Enter, PickKey::Escape}) {
                    PickMode m = Reach(f);
                    PickEvent e = Ev(static_cast<K>(k), key, {1, 1}, 5000, src);
                    e.magnifierOn = true;
                    const PickActions a = m.Handle(e);
                    EXPECT_EQ(a.dropped, 0) << Name(f) << " + " << Name(e);
                    EXPECT_LE(a.count, PickActions::kMax);
                }
}

TEST(PickMode, AnActionPastTheListsSizeIsCountedNotLostSilently) {
    PickActions a;
    for (int i = 0; i < PickActions::kMax; ++i)
        a.Add(A::Nudge);
    EXPECT_EQ(a.dropped, 0);
    a.Add(A::ShowMain);
    EXPECT_EQ(a.count, PickActions::kMax);
    EXPECT_EQ(a.dropped, 1);
    EXPECT_FALSE(a.Has(A::ShowMain));
}
