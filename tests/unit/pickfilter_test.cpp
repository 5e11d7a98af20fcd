#include "tandrel/pickfilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tandrel;
using H = HookInput;
using S = PickState;

namespace {

struct Step {
    S phase;
    H in;
    PickKey key = PickKey::Other;
    OtherButton button = OtherButton::Right;
    bool inside = false;
    bool swallow;
};

std::string Where(size_t i, const Step& s) {
    return "step " + std::to_string(i) + " in " + PickStateName(s.phase) + " key " +
           PickKeyName(s.key) + " input " + std::to_string(static_cast<int>(s.in));
}

// Steps run in order through one filter, as one hook sees them.
void Feed(const std::vector<Step>& steps) {
    PickInputFilter f;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        EXPECT_EQ(f.Swallow(s.phase, s.in, s.key, s.button, s.inside), s.swallow) << Where(i, s);
    }
}

Step Key(S phase, H in, PickKey k, bool swallow) {
    return {phase, in, k, OtherButton::Right, false, swallow};
}
Step Mouse(S phase, H in, bool inside, bool swallow) {
    return {phase, in, PickKey::Other, OtherButton::Right, inside, swallow};
}
Step Button(S phase, H in, OtherButton b, bool swallow) {
    return {phase, in, PickKey::Other, b, false, swallow};
}

} // namespace

// Enter, Escape, + and - reach no other program from Start on, press and
// release; the other keys go on to the overlay, which has the keys.
TEST(PickInputFilter, PickModesKeysAreKeptFromStartToTheEndWithTheirReleases) {
    for (const PickKey k : {PickKey::Enter, PickKey::Escape, PickKey::Plus, PickKey::Minus})
        for (const S phase : {S::Arming, S::Active, S::WaitingForRelease}) {
            SCOPED_TRACE(PickKeyName(k));
            Feed({Key(phase, H::KeyDown, k, true), Key(phase, H::KeyUp, k, true)});
            // The release comes after pick mode has ended: still kept.
            Feed({Key(phase, H::KeyDown, k, true), Key(S::Idle, H::KeyUp, k, true)});
        }
    // The arrows go on to the overlay, which holds the keys: a kept arrow
    // would stop the pointer's nudge under Wine's X driver.
    for (const PickKey k : {PickKey::Left, PickKey::Up, PickKey::Right, PickKey::Down})
        Feed({Key(S::Active, H::KeyDown, k, false), Key(S::Active, H::KeyUp, k, false)});
    Feed({
        Key(S::Active, H::KeyDown, PickKey::Other, false),
        Key(S::Active, H::KeyUp, PickKey::Other, false),
        // Idle: nothing is kept, and a release whose press went through goes
        // through too.
        Key(S::Idle, H::KeyDown, PickKey::Enter, false),
        Key(S::Active, H::KeyUp, PickKey::Enter, false),
        // One release per kept press.
        Key(S::Active, H::KeyDown, PickKey::Escape, true),
        Key(S::Active, H::KeyUp, PickKey::Escape, true),
        Key(S::Active, H::KeyUp, PickKey::Escape, false),
    });
}

// Over the frozen picture no button or wheel reaches the windows below; the
// magnifier keeps its own input (it is moved by its caption, and clicked).
TEST(PickInputFilter, ThePictureKeepsEveryButtonAndTheWheelButTheMagnifiersOwn) {
    Feed({
        Mouse(S::Active, H::Move, false, false),
        Mouse(S::Active, H::LeftDown, false, true),
        Mouse(S::WaitingForRelease, H::LeftUp, false, true),
        Mouse(S::Active, H::Wheel, false, true),
        Mouse(S::Active, H::Wheel, true, false),
        // A press on the magnifier and its release go to it, even if pick
        // mode moved on in between.
        Mouse(S::Active, H::LeftDown, true, false),
        Mouse(S::WaitingForRelease, H::LeftUp, false, false),
        // The release of a kept press is kept after the end too.
        Mouse(S::WaitingForRelease, H::LeftDown, false, true),
        Mouse(S::Idle, H::LeftUp, false, true),
        // While arming a left press is an early pick, and kept with its
        // release; the other buttons and the wheel still belong to the
        // programs: no picture covers them yet.
        Mouse(S::Arming, H::LeftDown, false, true),
        Mouse(S::Arming, H::LeftUp, false, true),
        Mouse(S::Arming, H::Wheel, false, false),
        Mouse(S::Idle, H::LeftDown, false, false),
        Mouse(S::Idle, H::LeftUp, false, false),
    });
    for (const OtherButton b :
         {OtherButton::Right, OtherButton::Middle, OtherButton::X1, OtherButton::X2}) {
        SCOPED_TRACE(static_cast<int>(b));
        Feed({
            Button(S::Active, H::OtherDown, b, true),
            Button(S::Idle, H::OtherUp, b, true),
            Button(S::Arming, H::OtherDown, b, false),
            Button(S::Active, H::OtherUp, b, false),
        });
    }
    // Each button's release is matched to its own press.
    Feed({
        Button(S::Active, H::OtherDown, OtherButton::Right, true),
        Button(S::Active, H::OtherUp, OtherButton::Middle, false),
        Button(S::Active, H::OtherUp, OtherButton::Right, true),
    });
}
