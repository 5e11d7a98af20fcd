// Which input the hooks keep from every other program during pick mode. The
// hook procedures ask this for each event and return at once; it holds only
// what it needs to keep a press and its release together.
#pragma once

#include "tandrel/pickmode.h"

#include <array>
#include <cstdint>

namespace tandrel {

enum class HookInput : std::uint8_t {
    Move,
    LeftDown,
    LeftUp,
    OtherDown, // right, middle or an extra button
    OtherUp,
    Wheel,
    KeyDown,
    KeyUp,
};

// The buttons besides the left one, by their place in this list.
enum class OtherButton : std::uint8_t { Right, Middle, X1, X2 };

class PickInputFilter {
public:
    // True when the event must reach no window: the hook returns nonzero and
    // calls no further hook. `phase` is pick mode's state as last published;
    // `insideMagnifier` whether the pointer is on the magnifier.
    bool Swallow(PickState phase, HookInput in, PickKey key, OtherButton button,
                 bool insideMagnifier);

private:
    // Presses kept from the other programs: their releases are kept too,
    // whatever the phase by then, so no program sees half a click.
    bool leftHeld_ = false;
    std::array<bool, 4> otherHeld_{};
    std::array<bool, kPickKeyCount> keyHeld_{};
};

} // namespace tandrel
