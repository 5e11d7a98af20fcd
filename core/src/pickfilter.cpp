#include "tandrel/pickfilter.h"

#include <cstddef>

namespace tandrel {

namespace {

// While the frozen picture shows, the windows under it get no pointer input;
// the magnifier keeps its own, so it can be moved and clicked.
bool OverPicture(PickState phase, bool insideMagnifier) {
    return (phase == PickState::Active && !insideMagnifier) ||
           phase == PickState::WaitingForRelease;
}

bool IsArrow(PickKey k) {
    return k == PickKey::Left || k == PickKey::Up || k == PickKey::Right || k == PickKey::Down;
}

bool Consume(bool& held) {
    const bool was = held;
    held = false;
    return was;
}

} // namespace

bool PickInputFilter::Swallow(PickState phase, HookInput in, PickKey key, OtherButton button,
                              bool insideMagnifier) {
    const auto k = static_cast<std::size_t>(key);
    const auto b = static_cast<std::size_t>(button);
    switch (in) {
    case HookInput::Move:
        return false;
    case HookInput::KeyDown:
        // Enter, Escape, + and - belong to pick mode from Start on; other
        // keys go on to the window with the keys, the overlay. So do the
        // arrows: kept, they stop the pointer's nudge under Wine's X driver.
        if (phase == PickState::Idle || key == PickKey::Other || IsArrow(key))
            return false;
        keyHeld_[k] = true;
        return true;
    case HookInput::KeyUp:
        return Consume(keyHeld_[k]);
    case HookInput::LeftDown:
        // While arming a press is an early pick, kept for the picture.
        if (!OverPicture(phase, insideMagnifier) && phase != PickState::Arming)
            return false;
        leftHeld_ = true;
        return true;
    case HookInput::LeftUp:
        return Consume(leftHeld_);
    case HookInput::OtherDown:
        if (!OverPicture(phase, insideMagnifier))
            return false;
        otherHeld_[b] = true;
        return true;
    case HookInput::OtherUp:
        return Consume(otherHeld_[b]);
    case HookInput::Wheel:
        return OverPicture(phase, insideMagnifier);
    }
    return false;
}

} // namespace tandrel
