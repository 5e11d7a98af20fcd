// Pick mode's events, handled one at a time. An action may cause events of
// its own (a window shown, hooks that failed), and input may arrive while an
// action pumps messages: those wait until the list being carried out is
// done, so no list runs against a state that has moved on.
#pragma once

#include "tandrel/pickmode.h"

#include <deque>
#include <functional>

namespace tandrel {

class PickEventQueue {
public:
    // Carries out one event's list; may call Post again.
    using Runner = std::function<void(const PickEvent& e, const PickActions& a)>;

    // Handles e now, or once the list being carried out is done. If the
    // runner throws, the events still waiting are dropped (pick mode's end
    // for the error comes next).
    void Post(PickMode& mode, const PickEvent& e, const Runner& run);
    bool Running() const { return running_; }

private:
    std::deque<PickEvent> waiting_;
    bool running_ = false;
};

} // namespace tandrel
