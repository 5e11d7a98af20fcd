// Timers of a form: WM_TIMER of the form's window, by id.
#include "form_internal.h"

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
    enabled_ = on;
    if (on)
        ::SetTimer(form_.Handle(), id_, interval_, nullptr);
    else
        ::KillTimer(form_.Handle(), id_);
}

void TTimer::SetInterval(UINT ms) {
    interval_ = ms;
    if (enabled_)
        ::SetTimer(form_.Handle(), id_, interval_, nullptr);
}

} // namespace tandrel::win
