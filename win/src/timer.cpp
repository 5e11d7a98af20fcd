// Timers of a form: WM_TIMER of the form's window, by id.
#include "form_internal.h"

#include "tandrel/win/trace.h"

namespace tandrel::win {

namespace {
// Timer ids of a form's TTimers; below it stay free for the form's own.
constexpr UINT_PTR kFirstTimerId = 100;
} // namespace

TTimer& TForm::AddTimer(UINT interval, std::function<void()> onTimer) {
    const UINT_PTR id = kFirstTimerId + timers_.size();
    timers_.push_back(std::unique_ptr<TTimer>(new TTimer(*this, id, interval, std::move(onTimer))));
    return *timers_.back();
}

bool TForm::FireTimer(UINT_PTR id) {
    for (auto& t : timers_)
        if (t->id_ == id) {
            if (t->onTimer_)
                t->onTimer_();
            return true;
        }
    return false;
}

void TTimer::SetEnabled(bool on) {
    if (on == enabled_)
        return;
    if (on) {
        // Enabled only once the system holds the timer: a timer that never
        // fires must not read as running.
        enabled_ = ::SetTimer(form_.Handle(), id_, interval_, nullptr) != 0;
        if (!enabled_)
            TraceFailure(L"SetTimer");
        return;
    }
    enabled_ = false;
    if (!::KillTimer(form_.Handle(), id_))
        TraceFailure(L"KillTimer");
}

void TTimer::SetInterval(UINT ms) {
    interval_ = ms;
    if (enabled_ && !::SetTimer(form_.Handle(), id_, interval_, nullptr)) {
        // Whether the old timer still runs is not said; stop it, so the state is known.
        TraceFailure(L"SetTimer");
        ::KillTimer(form_.Handle(), id_);
        enabled_ = false;
    }
}

} // namespace tandrel::win
