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
}

void PickMode::Pick(PickActions& a, const PickEvent& e, PickInput by) {
    a.at = e.at;
    a.Add(PickAction::PickAt);
    a.Add(PickAction::HideMagnifier);
    state_ = PickState::WaitingForRelease;
    pending_ = by;
    magnifierShown_ = false;
    // The overlay stays, empty, so the release reaches its window (by the
    // capture, or as the window with the keys) if no hook reports it.
    a.Add(PickAction::EmptyOverlay);
    // A button's release may never reach the hook (the system skips a hook
    // that is slow or gone); a poll of the button ends pick mode then.
    if (by == PickInput::LeftButton)
        a.Add(PickAction::PollRelease);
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
        if (state_ == PickState::Idle) {
            state_ = PickState::Arming;
            // Nothing has picked in this pick mode yet: a release left over
            // from an earlier one must not end it.
            pending_ = PickInput::None;
            magnifierShown_ = false;
            a.Add(PickAction::InstallHooks);
            a.Add(PickAction::HideMain);
            a.Add(PickAction::ArmTimer);
        }
        break;

    case PickEventKind::HooksFailed:
        if (state_ != PickState::Idle) {
            End(a, true);
            a.Add(PickAction::ReportHookFailure);
        }
        break;

    case PickEventKind::Timer:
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
        break;

    case PickEventKind::OverlayShown:
        if (state_ == PickState::Active) {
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
        break;

    case PickEventKind::MagnifierShown:
        if (state_ == PickState::Active && magnifierShown_) {
            a.at = e.at;
            a.Add(PickAction::UpdateMagnifier);
            a.Add(PickAction::TrackMagnifierRect);
            // Wine restacks the overlay in front now and then without a
            // message to either window; a look every so often undoes that.
            a.Add(PickAction::WatchOrder);
        } else if (state_ == PickState::WaitingForRelease) {
            a.Add(PickAction::HideMagnifier);
        } else {
            a.Add(PickAction::HidePickWindows);
        }
        break;

    case PickEventKind::KeyDown:
        if (state_ == PickState::Idle)
            break;
        if (e.key == PickKey::Escape) {
            End(a, true);
        } else if (e.key == PickKey::Enter) {
            // While arming there is no picture yet; while waiting, a held
            // Enter repeats.
            if (state_ == PickState::Active && !e.insideMagnifier)
                Pick(a, e, PickInput::Enter);
        } else if (ArrowStep(e.key) != Point{0, 0} && e.source == InputSource::Hook) {
            a.at = e.at;
            a.nudge = ArrowStep(e.key);
            a.Add(PickAction::Nudge);
        }
        break;

    case PickEventKind::KeyUp:
        if (state_ == PickState::WaitingForRelease && pending_ == PickInput::Enter &&
            e.key == PickKey::Enter)
            End(a, true);
        break;

    case PickEventKind::LeftDown:
        // A press on the magnifier is the user moving it.
        if (state_ == PickState::Active && !e.insideMagnifier)
            Pick(a, e, PickInput::LeftButton);
        // A new press of the button whose release is awaited: it went up
        // unreported in between. Only a hook's word counts: the overlay's
        // copy of the picking press itself comes in after the pick.
        else if (state_ == PickState::WaitingForRelease && pending_ == PickInput::LeftButton &&
                 e.source == InputSource::Hook)
            End(a, true);
        break;

    case PickEventKind::LeftUp:
        if (state_ == PickState::WaitingForRelease && pending_ == PickInput::LeftButton)
            End(a, true);
        break;

    case PickEventKind::MouseMove:
        if (state_ == PickState::Active && magnifierShown_ && e.source == InputSource::Hook) {
            if (e.insideMagnifier) {
                a.Add(PickAction::TrackMagnifierRect);
            } else {
                a.at = e.at;
                a.Add(PickAction::UpdateMagnifier);
            }
        }
        break;

    case PickEventKind::FocusLost:
        // Enter's release goes to the window with the keys; once that is
        // another one, it may never be reported.
        if (state_ == PickState::WaitingForRelease && pending_ == PickInput::Enter)
            End(a, true);
        break;

    case PickEventKind::CloseRequest:
        // Closing a pick window is Escape: a half-closed pick mode would
        // keep the hooks with nothing on screen to end it.
        if (state_ != PickState::Idle)
            End(a, true);
        break;

    case PickEventKind::MainClose:
    case PickEventKind::SessionEnd:
        if (state_ != PickState::Idle)
            End(a, e.kind == PickEventKind::SessionEnd);
        // Once: session end and the close that may follow it write the same
        // values; the second write would only cost the file a rewrite.
        if (!saved_) {
            saved_ = true;
            a.Add(PickAction::SaveSettings);
        }
        break;

    case PickEventKind::Exception:
        if (state_ != PickState::Idle)
            End(a, true);
        break;
    }
    return a;
}

} // namespace tandrel
