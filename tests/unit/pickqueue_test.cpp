/*
 * Posts events to a pick state machine through its queue and records which actions come out, with
 * runners that post again while their own list is still running. Post feeds an event to the mode,
 * hands the resulting actions to the runner, and returns once nested posts have been worked off
 * too. The mode and the queue are shared across the posts of a test, so each step depends on the
 * state the last one left.
 */
#include "tandrel/pickqueue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace tandrel;
using A = PickAction;
using K = PickEventKind;

namespace {

// The magnifier flag is fixed when the event is made. By the time the queue reaches it in the
// first test, the press has already hidden the magnifier.
PickEvent Shown() {
    PickEvent e = MakePickEvent(K::OverlayShown);
    e.magnifierOn = true;
    return e;
}

} // namespace

// The overlay's show posts OverlayShown, and a press handled inside the show
// posts its own event: each list runs whole, against the state it was made
// for, in the order the events came.
TEST(PickEventQueue, EventsPostedByAnActionWaitForTheListToFinish) {
    PickMode mode;
    PickEventQueue q;
    std::vector<std::string> log;
    // Captured by reference because the runner passes itself to the nested posts; it must outlive
    // the outer Post.
    PickEventQueue::Runner run = [&](const PickEvent& e, const PickActions& a) {
        for (const A act : a) {
            log.push_back(std::string(PickEventName(e.kind)) + ":" + PickActionName(act));
            if (act == A::ShowOverlay) {
                PickEvent press = MakePickEvent(K::LeftDown);
                press.at = {3, 4};
                press.time = 9;
                q.Post(mode, press, run);
                q.Post(mode, Shown(), run);
                // Nothing of those ran yet.
                EXPECT_EQ(mode.State(), PickState::Active);
            }
        }
    };
    q.Post(mode, MakePickEvent(K::Start), run);
    q.Post(mode, MakePickEvent(K::Timer), run);
    EXPECT_FALSE(q.Running());
    EXPECT_EQ(mode.State(), PickState::WaitingForRelease);
    // LeftDown is handled before OverlayShown, so the latter meets WaitingForRelease and yields
    // EmptyOverlay alone.
    const std::vector<std::string> want = {
        "Start:InstallHooks",        "Start:HideMain",        "Start:ArmTimer",
        "Timer:StopTimer",           "Timer:ShowOverlay",     "LeftDown:PickAt",
        "LeftDown:HideMagnifier",    "LeftDown:EmptyOverlay", "LeftDown:PollRelease",
        "OverlayShown:EmptyOverlay",
    };
    EXPECT_EQ(log, want);
}

TEST(PickEventQueue, AThrowingListDropsWhatWaitedAndTheNextPostRuns) {
    PickMode mode;
    PickEventQueue q;
    int runs = 0;
    PickEventQueue::Runner failing = [&](const PickEvent&, const PickActions&) {
        ++runs;
        // Queued before the throw, so there is something to drop: a Timer that still ran would
        // make runs 2.
        q.Post(mode, MakePickEvent(K::Timer), failing);
        throw std::runtime_error("action failed");
    };
    EXPECT_THROW(q.Post(mode, MakePickEvent(K::Start), failing), std::runtime_error);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(q.Running());
    std::vector<K> seen;
    // A leftover Timer would show up in seen ahead of Exception.
    q.Post(mode, MakePickEvent(K::Exception),
           [&](const PickEvent& e, const PickActions&) { seen.push_back(e.kind); });
    EXPECT_EQ(seen, std::vector<K>{K::Exception});
    EXPECT_EQ(mode.State(), PickState::Idle);
}
