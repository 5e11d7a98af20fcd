#include "tandrel/pickmode.h"

namespace tandrel {

namespace {

bool IsKeyEvent(PickEventKind k) {
    return k == PickEventKind::KeyDown || k == PickEventKind::KeyUp;
}

bool IsMouseEvent(PickEventKind k) {
    return k == PickEventKind::LeftDown || k == PickEventKind::LeftUp ||
           k == PickEventKind::MouseMove;
}

Point ArrowStep(PickKey k) {
    switch (k) {
    case PickKey::Left:
        return {-1, 0};
    case PickKey::Right:
        return {1, 0};
    case PickKey::Up:
        return {0, -1};
    case PickKey::Down:
        return {0, 1};
    default:
        return {0, 0};
    }
}

} // namespace

const char* PickStateName(PickState s) {
    switch (s) {
    case PickState::Idle:
        return "Idle";
    case PickState::Arming:
        return "Arming";
    case PickState::Active:
        return "Active";
    case PickState::WaitingForRelease:
        return "WaitingForRelease";
    }
    return "?";
}

const char* PickEventName(PickEventKind k) {
    switch (k) {
    case PickEventKind::Start:
        return "Start";
    case PickEventKind::HooksFailed:
        return "HooksFailed";
    case PickEventKind::Timer:
        return "Timer";
    case PickEventKind::OverlayShown:
        return "OverlayShown";
    case PickEventKind::MagnifierShown:
        return "MagnifierShown";
    case PickEventKind::KeyDown:
        return "KeyDown";
    case PickEventKind::KeyUp:
        return "KeyUp";
    case PickEventKind::LeftDown:
        return "LeftDown";
    case PickEventKind::LeftUp:
        return "LeftUp";
    case PickEventKind::MouseMove:
        return "MouseMove";
    case PickEventKind::FocusLost:
        return "FocusLost";
    case PickEventKind::CloseRequest:
        return "CloseRequest";
    case PickEventKind::MainClose:
        return "MainClose";
    case PickEventKind::SessionEnd:
        return "SessionEnd";
    case PickEventKind::Exception:
        return "Exception";
    }
    return "?";
}

const char* PickActionName(PickAction a) {
    switch (a) {
    case PickAction::InstallHooks:
        return "InstallHooks";
    case PickAction::RemoveHooks:
        return "RemoveHooks";
    case PickAction::HideMain:
        return "HideMain";
    case PickAction::ShowMain:
        return "ShowMain";
    case PickAction::ArmTimer:
        return "ArmTimer";
    case PickAction::PollRelease:
        return "PollRelease";
    case PickAction::WatchOrder:
        return "WatchOrder";
    case PickAction::KeepMagnifierInFront:
        return "KeepMagnifierInFront";
    case PickAction::StopTimer:
        return "StopTimer";
    case PickAction::ShowOverlay:
        return "ShowOverlay";
    case PickAction::ShowMagnifier:
        return "ShowMagnifier";
    case PickAction::PickAt:
        return "PickAt";
    case PickAction::HideMagnifier:
        return "HideMagnifier";
    case PickAction::EmptyOverlay:
        return "EmptyOverlay";
    case PickAction::HidePickWindows:
        return "HidePickWindows";
    case PickAction::Nudge:
        return "Nudge";
    case PickAction::ChangeSample:
        return "ChangeSample";
    case PickAction::UpdateMagnifier:
        return "UpdateMagnifier";
    case PickAction::TrackMagnifierRect:
        return "TrackMagnifierRect";
    case PickAction::SaveSettings:
        return "SaveSettings";
    case PickAction::ReportHookFailure:
        return "ReportHookFailure";
    }
    return "?";
}

const char* PickKeyName(PickKey k) {
    switch (k) {
    case PickKey::Other:
        return "Other";
    case PickKey::Enter:
        return "Enter";
    case PickKey::Escape:
        return "Escape";
    case PickKey::Left:
        return "Left";
    case PickKey::Up:
        return "Up";
    case PickKey::Right:
        return "Right";
    case PickKey::Down:
        return "Down";
    case PickKey::Plus:
        return "Plus";
    case PickKey::Minus:
        return "Minus";
    }
    return "?";
}

bool PickActions::Has(PickAction a) const {
    for (const PickAction x : *this)
        if (x == a)
            return true;
    return false;
}

bool PickMode::Duplicate(const PickEvent& e) const {
    if (e.source != InputSource::Window)
        return false;
    if (IsKeyEvent(e.kind))
        return keySeen_ && keyTime_ == e.time;
    if (IsMouseEvent(e.kind))
        return mouseSeen_ && mouseTime_ == e.time;
    return false;
}

void PickMode::Remember(const PickEvent& e) {
    if (e.source != InputSource::Hook)
        return;
    if (IsKeyEvent(e.kind)) {
        keySeen_ = true;
        keyTime_ = e.time;
    } else if (IsMouseEvent(e.kind)) {
        mouseSeen_ = true;
        mouseTime_ = e.time;
    }
}

void PickMode::End(PickActions& a, bool showMain) {
    a.Add(PickAction::RemoveHooks);
    a.Add(PickAction::StopTimer);
    // The main window first: hiding the overlay while it is the active
    // window would hand the activation (and, through the X server, the
    // keyboard focus) to whatever program lies below, only to take it back.
    if (showMain)
        a.Add(PickAction::ShowMain);
    a.Add(PickAction::HidePickWindows);
    state_ = PickState::Idle;
    pending_ = PickInput::None;
    magnifierShown_ = false;
    early_ = Early::None;
}

void PickMode::PickWithClick(PickActions& a, Point at) {
    a.at = at;
    a.Add(PickAction::PickAt);
    a.Add(PickAction::HideMagnifier);
    state_ = PickState::WaitingForRelease;
    pending_ = PickInput::LeftButton;
    magnifierShown_ = false;
    // The overlay stays, empty, holding the capture: the release comes to
    // it (or, through the X server, to its window by the pointer grab).
    a.Add(PickAction::EmptyOverlay);
    // The poll ends the wait once the overlay no longer holds the capture,
    // as then the release may go anywhere.
    a.Add(PickAction::PollRelease);
}

void PickMode::PickWithEnter(PickActions& a, Point at) {
    a.at = at;
    a.Add(PickAction::PickAt);
    // Ends at the press: the release goes to the window with the keys, and
    // the main window, shown now, takes them.
    End(a, true);
}

void PickMode::OnStart(PickActions& a) {
    if (state_ != PickState::Idle)
        return;
    state_ = PickState::Arming;
    // Nothing has picked in this pick mode yet: a release left over from an
    // earlier one must not end it.
    pending_ = PickInput::None;
    magnifierShown_ = false;
    early_ = Early::None;
    a.Add(PickAction::InstallHooks);
    a.Add(PickAction::HideMain);
    a.Add(PickAction::ArmTimer);
}

void PickMode::OnTimer(PickActions& a, const PickEvent& e) {
    if (state_ == PickState::Arming) {
        a.Add(PickAction::StopTimer);
        // Active before the show: input handled while it runs already
        // belongs to the shown overlay.
        state_ = PickState::Active;
        a.Add(PickAction::ShowOverlay);
    } else if (state_ == PickState::WaitingForRelease) {
        if (pending_ == PickInput::LeftButton && !e.releaseHeld)
            End(a, true);
    } else if (state_ == PickState::Active && magnifierShown_) {
        a.Add(PickAction::KeepMagnifierInFront);
    } else {
        a.Add(PickAction::StopTimer);
    }
}

void PickMode::OnOverlayShown(PickActions& a, const PickEvent& e) {
    if (state_ == PickState::Active && early_ != Early::None) {
        // The pick came before the picture: it picks from it now, where the
        // pointer was at the press. A press still held waits for its release.
        const Early early = early_;
        early_ = Early::None;
        if (early == Early::Press)
            PickWithClick(a, earlyAt_);
        else
            PickWithEnter(a, earlyAt_);
    } else if (state_ == PickState::Active) {
        if (e.magnifierOn) {
            magnifierShown_ = true;
            a.Add(PickAction::ShowMagnifier);
        }
    } else if (state_ == PickState::WaitingForRelease) {
        // Picked while the overlay was being shown: it stays for the
        // release, empty.
        a.Add(PickAction::EmptyOverlay);
    } else {
        // Ended while the overlay was being shown.
        a.Add(PickAction::HidePickWindows);
    }
}

void PickMode::OnMagnifierShown(PickActions& a, const PickEvent& e) {
    if (state_ == PickState::Active && magnifierShown_) {
        a.at = e.at;
        a.Add(PickAction::UpdateMagnifier);
        a.Add(PickAction::TrackMagnifierRect);
        // Wine restacks the overlay in front now and then without a message
        // to either window; a look every so often undoes that.
        a.Add(PickAction::WatchOrder);
    } else if (state_ == PickState::WaitingForRelease) {
        a.Add(PickAction::HideMagnifier);
    } else {
        a.Add(PickAction::HidePickWindows);
    }
}

void PickMode::OnKeyDown(PickActions& a, const PickEvent& e) {
    if (state_ == PickState::Idle)
        return;
    if (e.key == PickKey::Escape) {
        End(a, true);
    } else if (e.key == PickKey::Enter) {
        if (state_ == PickState::Active && !e.insideMagnifier) {
            PickWithEnter(a, e.at);
        } else if (state_ == PickState::Arming && early_ == Early::None) {
            // No picture yet: the key is kept, not lost.
            early_ = Early::Enter;
            earlyAt_ = e.at;
        }
    } else if (ArrowStep(e.key) != Point{0, 0} && e.source == InputSource::Hook) {
        a.at = e.at;
        a.nudge = ArrowStep(e.key);
        a.Add(PickAction::Nudge);
    } else if (e.key == PickKey::Plus || e.key == PickKey::Minus) {
        // For this pick and the next ones; the magnifier shows the new square.
        a.sampleStep = e.key == PickKey::Plus ? 1 : -1;
        a.Add(PickAction::ChangeSample);
    }
}

void PickMode::OnLeftDown(PickActions& a, const PickEvent& e) {
    // A press on the magnifier is the user moving it.
    if (state_ == PickState::Active && !e.insideMagnifier)
        PickWithClick(a, e.at);
    // No picture yet: the press is kept, as an early Enter is.
    else if (state_ == PickState::Arming && e.source == InputSource::Hook &&
             early_ == Early::None) {
        early_ = Early::Press;
        earlyAt_ = e.at;
    }
    // A new press of the button whose release is awaited: it went up
    // unreported in between. Only a hook's word counts: the overlay's copy of
    // the picking press itself comes in after the pick.
    else if (state_ == PickState::WaitingForRelease && e.source == InputSource::Hook)
        End(a, true);
}

void PickMode::OnLeftUp(PickActions& a) {
    if (state_ == PickState::WaitingForRelease)
        End(a, true);
    else if (state_ == PickState::Arming && early_ == Early::Press)
        early_ = Early::Click;
}

void PickMode::OnMouseMove(PickActions& a, const PickEvent& e) {
    if (state_ != PickState::Active || !magnifierShown_ || e.source != InputSource::Hook)
        return;
    if (e.insideMagnifier) {
        a.Add(PickAction::TrackMagnifierRect);
    } else {
        a.at = e.at;
        a.Add(PickAction::UpdateMagnifier);
    }
}

void PickMode::OnEndRequest(PickActions& a, bool showMain) {
    if (state_ != PickState::Idle)
        End(a, showMain);
}

void PickMode::OnSaveRequest(PickActions& a, const PickEvent& e) {
    OnEndRequest(a, e.kind == PickEventKind::SessionEnd);
    // Once: session end and the close that may follow it write the same
    // values; the second write would only cost the file a rewrite.
    if (!saved_) {
        saved_ = true;
        a.Add(PickAction::SaveSettings);
    }
}

PickActions PickMode::Handle(const PickEvent& e) {
    PickActions a;
    if (Duplicate(e))
        return a;
    Remember(e);
    // The overlay and the magnifier only stand in for the hooks while they
    // are on screen, and only for the keys and buttons that end or pick.
    if (e.source == InputSource::Window && (IsKeyEvent(e.kind) || IsMouseEvent(e.kind)) &&
        state_ != PickState::Active && state_ != PickState::WaitingForRelease)
        return a;

    switch (e.kind) {
    case PickEventKind::Start:
        OnStart(a);
        break;
    case PickEventKind::HooksFailed:
        if (state_ != PickState::Idle) {
            End(a, true);
            a.Add(PickAction::ReportHookFailure);
        }
        break;
    case PickEventKind::Timer:
        OnTimer(a, e);
        break;
    case PickEventKind::OverlayShown:
        OnOverlayShown(a, e);
        break;
    case PickEventKind::MagnifierShown:
        OnMagnifierShown(a, e);
        break;
    case PickEventKind::KeyDown:
        OnKeyDown(a, e);
        break;
    case PickEventKind::KeyUp:
        // No key's release ends anything: Enter ends at its press.
        break;
    case PickEventKind::LeftDown:
        OnLeftDown(a, e);
        break;
    case PickEventKind::LeftUp:
        OnLeftUp(a);
        break;
    case PickEventKind::MouseMove:
        OnMouseMove(a, e);
        break;
    case PickEventKind::FocusLost:
        // Nothing waits on the keys any more; the overlay's focus matters
        // only for keys pick mode does not use.
        break;
    case PickEventKind::CloseRequest:
    case PickEventKind::Exception:
        // Closing a pick window is Escape: a half-closed pick mode would
        // keep the hooks with nothing on screen to end it.
        OnEndRequest(a, true);
        break;
    case PickEventKind::MainClose:
    case PickEventKind::SessionEnd:
        OnSaveRequest(a, e);
        break;
    }
    return a;
}

} // namespace tandrel
