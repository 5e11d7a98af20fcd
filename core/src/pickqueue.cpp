/*
 * Runs pick events one at a time in arrival order; an event posted from inside Handle or run waits
 * for the outer loop.
 */
#include "tandrel/pickqueue.h"

namespace tandrel {

void PickEventQueue::Post(PickMode& mode, const PickEvent& e, const Runner& run) {
    waiting_.push_back(e);
    if (running_)
        return;
    running_ = true;
    try {
        while (!waiting_.empty()) {
            const PickEvent next = waiting_.front();
            waiting_.pop_front();
            run(next, mode.Handle(next));
        }
    } catch (...) {
        // Waiting events are dropped and the flag is cleared, so the next Post can run.
        waiting_.clear();
        running_ = false;
        throw;
    }
    running_ = false;
}

} // namespace tandrel
