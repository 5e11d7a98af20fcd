// Pick mode's rules: which input starts, picks, ends or is ignored in which
// state, and what the window side has to do about it. No clock and no system
// calls here: the caller passes each event in and carries out the actions.
#pragma once

#include "tandrel/geometry.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tandrel {

enum class PickState {
    Idle,              // main window shown, no hooks
    Arming,            // hooks installed, main window hidden, timer running
    Active,            // overlay shown (and the magnifier, when on)
    WaitingForRelease, // picked; the release of the picking input ends it
};

// The input whose release ends pick mode after a pick.
enum class PickInput { None, LeftButton, Enter };

// Hook: the system-wide hooks. Window: the overlay's or the magnifier's own
// messages, which stand in for a hook the system may have dropped.
enum class InputSource { Hook, Window };

enum class PickKey { Other, Enter, Escape, Left, Up, Right, Down };

enum class PickEventKind {
    Start,          // the Start button or menu item
    HooksFailed,    // the hooks of this start could not be installed
    Timer,          // the arming delay is over, or a release poll
    OverlayShown,   // the overlay's Show() has returned
    MagnifierShown, // the magnifier's Show() has returned
    KeyDown,
    KeyUp,
    LeftDown,
    LeftUp,
    MouseMove,
    FocusLost,    // the overlay lost the keyboard focus
    CloseRequest, // WM_CLOSE (Alt+F4) on the overlay or the magnifier
    MainClose,    // the main window closes
    SessionEnd,   // the session ends (WM_ENDSESSION with TRUE)
    Exception,    // an exception ended the message loop
};

struct PickEvent {
    PickEventKind kind = PickEventKind::Timer;
    InputSource source = InputSource::Hook;
    PickKey key = PickKey::Other;
    // The event's screen point; for keys, the pointer's place.
    Point at;
    bool insideMagnifier = false;
    // The input's event time. A hook record and the window message of the
    // same input carry the same time.
    std::uint32_t time = 0;
    // OverlayShown: whether the settings ask for the magnifier.
    bool magnifierOn = false;
    // Timer while waiting for a button's release: the button is still down.
    bool releaseHeld = true;
};

inline PickEvent MakePickEvent(PickEventKind kind, InputSource source = InputSource::Hook) {
    PickEvent e;
    e.kind = kind;
    e.source = source;
    return e;
}

enum class PickAction : std::uint8_t {
    InstallHooks,
    RemoveHooks,
    HideMain,
    ShowMain,
    ArmTimer,    // the one-shot arming delay
    PollRelease, // a repeating timer that checks whether a button's release was missed
    WatchOrder,  // a repeating timer that keeps the magnifier in front of the overlay
    KeepMagnifierInFront,
    StopTimer,
    ShowOverlay,
    ShowMagnifier,
    PickAt,        // read the frozen picture at `at`
    HideMagnifier, // remembering its place
    // The picture goes, but the overlay stays on the screen, empty, until the
    // release: the window that took a press or has the keys must stay for
    // the release to reach it (through the X server, the release goes to
    // that window or nowhere). It holds the mouse capture after a click.
    EmptyOverlay,
    HidePickWindows, // the magnifier (remembering its place) and the overlay
    Nudge,           // move the pointer from `at` by `nudge`
    UpdateMagnifier, // the shared point becomes `at`; render the view
    TrackMagnifierRect,
    SaveSettings,
    ReportHookFailure,
};

// What to do, in order. Fixed size: built inside the hook procedures.
struct PickActions {
    static constexpr int kMax = 8;
    std::array<PickAction, kMax> list{};
    int count = 0;
    Point at;
    Point nudge;

    void Add(PickAction a) {
        if (count < kMax)
            list[static_cast<std::size_t>(count++)] = a;
    }
    bool Has(PickAction a) const;
    bool Empty() const { return count == 0; }
    const PickAction* begin() const { return list.data(); }
    const PickAction* end() const { return list.data() + count; }
};

class PickMode {
public:
    PickActions Handle(const PickEvent& e);

    PickState State() const { return state_; }
    bool Picking() const { return state_ != PickState::Idle; }
    PickInput Pending() const { return pending_; }
    bool MagnifierShown() const { return magnifierShown_; }
    bool SettingsSaved() const { return saved_; }

private:
    bool Duplicate(const PickEvent& e) const;
    void Remember(const PickEvent& e);
    void End(PickActions& a, bool showMain);
    void Pick(PickActions& a, const PickEvent& e, PickInput by);

    PickState state_ = PickState::Idle;
    PickInput pending_ = PickInput::None;
    bool magnifierShown_ = false;
    bool saved_ = false;
    // The last input each hook reported, to know the windows' copy of it.
    bool keySeen_ = false, mouseSeen_ = false;
    std::uint32_t keyTime_ = 0, mouseTime_ = 0;
};

} // namespace tandrel
