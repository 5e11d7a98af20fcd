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
    WaitingForRelease, // picked with a click; its release ends it
};

// The input whose release ends pick mode after a pick. Only a click waits:
// the overlay holds the capture, so its release has somewhere to go. Enter's
// release goes to whichever window has the keys, which another program can
// change at any time, so an Enter pick ends at the press.
enum class PickInput { None, LeftButton };

// Hook: the system-wide hooks. Window: the overlay's or the magnifier's own
// messages, which stand in for a hook the system may have dropped.
enum class InputSource { Hook, Window };

// Plus and Minus: the main keyboard's and the keypad's, which change the
// averaged sample's square.
enum class PickKey { Other, Enter, Escape, Left, Up, Right, Down, Plus, Minus };
inline constexpr int kPickKeyCount = 9;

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
    // Timer while waiting for a button's release: the release can still
    // come to us (the overlay holds the capture).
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
    ChangeSample,    // the sample's square one step larger (`sampleStep` 1) or smaller (-1)
    UpdateMagnifier, // the shared point becomes `at`; render the view
    TrackMagnifierRect,
    SaveSettings,
    ReportHookFailure,
};

// Names for the trace and the tests; a switch, so a new enumerator without
// a name does not compile.
const char* PickStateName(PickState s);
const char* PickEventName(PickEventKind k);
const char* PickActionName(PickAction a);
const char* PickKeyName(PickKey k);

// What to do, in order. Fixed size: nothing is allocated per event.
struct PickActions {
    static constexpr int kMax = 8;
    std::array<PickAction, kMax> list{};
    int count = 0;
    // Actions that did not fit; always 0 unless a rule outgrew kMax.
    int dropped = 0;
    Point at;
    Point nudge;
    int sampleStep = 0;

    void Add(PickAction a) {
        if (count < kMax)
            list[static_cast<std::size_t>(count++)] = a;
        else
            ++dropped;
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

    // A pick (Enter, or a press) made before the picture was there: it picks
    // from the picture once that shows.
    bool EarlyPick() const { return early_ != Early::None; }

private:
    bool Duplicate(const PickEvent& e) const;
    void Remember(const PickEvent& e);
    void End(PickActions& a, bool showMain);
    void PickWithClick(PickActions& a, Point at);
    void PickWithEnter(PickActions& a, Point at);

    // One handler an event; each reads alone.
    void OnStart(PickActions& a);
    void OnTimer(PickActions& a, const PickEvent& e);
    void OnOverlayShown(PickActions& a, const PickEvent& e);
    void OnMagnifierShown(PickActions& a, const PickEvent& e);
    void OnKeyDown(PickActions& a, const PickEvent& e);
    void OnLeftDown(PickActions& a, const PickEvent& e);
    void OnLeftUp(PickActions& a);
    void OnMouseMove(PickActions& a, const PickEvent& e);
    void OnEndRequest(PickActions& a, bool showMain);
    void OnSaveRequest(PickActions& a, const PickEvent& e);

    PickState state_ = PickState::Idle;
    PickInput pending_ = PickInput::None;
    bool magnifierShown_ = false;
    bool saved_ = false;
    enum class Early { None, Enter, Press, Click };
    Early early_ = Early::None;
    Point earlyAt_;
    // The last input each hook reported, to know the windows' copy of it.
    bool keySeen_ = false, mouseSeen_ = false;
    std::uint32_t keyTime_ = 0, mouseTime_ = 0;
};

} // namespace tandrel
