// Pick mode: the hooks, the overlay and the magnifier. What happens when is
// decided by PickMode; this file carries it out.
#include "DesktopUnit.h"
#include "MainUnit.h"
#include "MonitorUnit.h"
#include "PickHooks.h"

#include "tandrel/monitor.h"
#include "tandrel/win/application.h"
#include "tandrel/win/monitors.h"
#include "tandrel/win/trace.h"

#include <cstddef>
#include <dwmapi.h>
#include <optional>

namespace tandrel {

using namespace win;

namespace {

// How often a click pick checks that its release can still come.
constexpr UINT kReleasePollMs = 50;
// How often the magnifier's place in front of the overlay is checked.
constexpr UINT kOrderWatchMs = 100;
// Posted to the main window: the overlay comes to the front again.
constexpr UINT kOverlayToFront = WM_APP + 30;

// Appends an ASCII name to a wide line, cutting at the end of the buffer.
void Append(wchar_t* line, std::size_t size, std::size_t* used, const char* text) {
    for (; *text && *used + 1 < size; ++text)
        line[(*used)++] = static_cast<wchar_t>(*text);
    line[*used] = L'\0';
}

// "pick: KeyDown Enter Active -> Idle: PickAt RemoveHooks ...", for the next
// engineer (DebugView, or WINEDEBUG=warn+seh under Wine 8).
void TracePick(const PickEvent& e, PickState before, PickState after, const PickActions& a) {
    wchar_t line[400];
    std::size_t n = 0;
    const std::size_t size = sizeof(line) / sizeof(line[0]);
    Append(line, size, &n, "pick: ");
    Append(line, size, &n, PickEventName(e.kind));
    if (e.kind == PickEventKind::KeyDown || e.kind == PickEventKind::KeyUp) {
        Append(line, size, &n, " ");
        Append(line, size, &n, PickKeyName(e.key));
    }
    // Enter and a press over the magnifier do not pick: the trace says why.
    const bool input = e.kind == PickEventKind::KeyDown || e.kind == PickEventKind::LeftDown;
    if (input && e.insideMagnifier)
        Append(line, size, &n, " (on the magnifier)");
    Append(line, size, &n, e.source == InputSource::Window ? " (window) " : " ");
    Append(line, size, &n, PickStateName(before));
    Append(line, size, &n, " -> ");
    Append(line, size, &n, PickStateName(after));
    Append(line, size, &n, ":");
    for (const PickAction x : a) {
        Append(line, size, &n, " ");
        Append(line, size, &n, PickActionName(x));
    }
    if (a.dropped)
        Append(line, size, &n, " (actions dropped)");
    Trace(L"%ls", line);
}

} // namespace

void TMainForm::CreatePickWindows() {
    FDesktopForm = MakeForm<TDesktopForm>(this);
    DesktopForm = FDesktopForm.get();
    // Owned by the overlay's window, so it stays in front of the overlay
    // whatever is clicked.
    FMonitorForm =
        MakeForm<TMonitorForm>(FDesktopForm.get(), &FCursorPoint, &FDesktopForm->Picture());
    MonitorForm = FMonitorForm.get();
    FDesktopForm->SetMagnifier(FMonitorForm.get());
    auto sink = [this](UINT msg, WPARAM wp) { PickWindowInput(msg, wp); };
    FDesktopForm->SetInputSink(sink);
    FMonitorForm->SetInputSink(sink);
}

// The one place the pick windows go: the magnifier first, as the overlay's
// window owns it.
void TMainForm::DestroyPickWindows() {
    MonitorForm = nullptr;
    FMonitorForm.reset();
    DesktopForm = nullptr;
    FDesktopForm.reset();
}

void TMainForm::StartPicking() {
    HandlePickEvent(MakePickEvent(PickEventKind::Start));
}

void TMainForm::TMmainTimer() {
    PickEvent e = MakePickEvent(PickEventKind::Timer);
    // The release can come only while the overlay holds the capture (through
    // the X server, the pointer grab of its window goes with it).
    if (FPickMode.Pending() == PickInput::LeftButton)
        e.releaseHeld = FDesktopForm && ::GetCapture() == FDesktopForm->Handle();
    HandlePickEvent(e);
}

void TMainForm::HandlePickEvent(const PickEvent& e) {
    FPickQueue.Post(FPickMode, e, [this](const PickEvent& ev, const PickActions& actions) {
        // Moves come by the hundred a second.
        if (ev.kind != PickEventKind::MouseMove)
            TracePick(ev, FPickTraceState, FPickMode.State(), actions);
        FPickTraceState = FPickMode.State();
        if (FHooks)
            FHooks->PublishState(FPickMode.State());
        RunPickActions(actions);
    });
}

void TMainForm::EndPickingForError() noexcept {
    // The hooks first: a box's message loop would call them.
    RemoveHooks();
    try {
        HandlePickEvent(MakePickEvent(PickEventKind::Exception));
    } catch (...) {
    }
}

bool TMainForm::PickHookMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kPickHookInput) {
        if (FHooks)
            HandlePickEvent(TPickHookThread::Decode(wp, lp));
        return true;
    }
    if (msg == kPickHookMove) {
        if (FHooks) {
            PickEvent e = FHooks->TakeMove();
            // The magnifier's real place now, not the one of the last move.
            e.insideMagnifier = InsideMagnifier({e.at.x, e.at.y});
            HandlePickEvent(e);
        }
        return true;
    }
    return false;
}

void TMainForm::RunPickActions(const PickActions& actions) {
    for (const PickAction a : actions)
        RunPickAction(a, actions);
}

void TMainForm::ArmPickTimer(UINT ms) {
    TMmain->SetEnabled(false);
    TMmain->SetInterval(ms);
    TMmain->SetEnabled(true);
}

void TMainForm::RunPickAction(PickAction a, const PickActions& actions) {
    switch (a) {
    case PickAction::InstallHooks:
        if (!InstallHooks())
            HandlePickEvent(MakePickEvent(PickEventKind::HooksFailed));
        break;
    case PickAction::RemoveHooks:
        RemoveHooks();
        break;
    case PickAction::HideMain:
        HideMainKeepingForeground();
        break;
    case PickAction::ShowMain:
        Show();
        break;
    case PickAction::ArmTimer:
        ArmPickTimer(kArmingMs);
        break;
    case PickAction::PollRelease:
        ArmPickTimer(kReleasePollMs);
        break;
    case PickAction::WatchOrder:
        ArmPickTimer(kOrderWatchMs);
        break;
    case PickAction::KeepMagnifierInFront:
        FDesktopForm->KeepMagnifierInFront();
        break;
    case PickAction::StopTimer:
        TMmain->SetEnabled(false);
        break;
    case PickAction::ShowOverlay:
        ShowOverlay();
        break;
    case PickAction::ShowMagnifier:
        ShowMagnifier();
        break;
    default:
        RunPickViewAction(a, actions);
        break;
    }
}

void TMainForm::RunPickViewAction(PickAction a, const PickActions& actions) {
    switch (a) {
    case PickAction::PickAt:
        PickColorAt({actions.at.x, actions.at.y});
        break;
    case PickAction::HideMagnifier:
        HideMagnifier();
        break;
    case PickAction::EmptyOverlay:
        FDesktopForm->EmptyUntilRelease(FPickMode.Pending() == PickInput::LeftButton);
        break;
    case PickAction::HidePickWindows:
        HidePickWindows();
        break;
    case PickAction::Nudge:
        Nudge(actions.at, actions.nudge);
        break;
    case PickAction::ChangeSample:
        ChangeSample(actions.sampleStep);
        break;
    case PickAction::UpdateMagnifier:
        FCursorPoint = {actions.at.x, actions.at.y};
        FMonitorForm->UpdateView();
        break;
    case PickAction::TrackMagnifierRect:
        TrackMagnifierRect();
        break;
    case PickAction::SaveSettings:
        SaveSetting();
        break;
    case PickAction::ReportHookFailure:
        ::MessageBoxW(Handle(),
                      L"キーボードとマウスのフックを設定できないため、色を取得できません。",
                      L"Tandrel", MB_OK | MB_ICONWARNING);
        break;
    default:
        break;
    }
}

void TMainForm::Nudge(Point at, Point step) {
    // From where this thread sees the pointer now: the hook thread's look
    // may come before the last move reached the system.
    POINT p{at.x, at.y};
    ::GetCursorPos(&p);
    ::SetCursorPos(p.x + step.x, p.y + step.y);
    // A move of no distance lets the mouse hook see the new place.
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = MOUSEEVENTF_MOVE;
    ::SendInput(1, &in, sizeof(in));
}

// Hiding the active window hands the activation to another program, and
// Windows lets a program in the background take the foreground back only
// now and then. So one of our own windows, the hidden overlay, becomes the
// active one first, while this program still has the right to choose.
void TMainForm::HideMainKeepingForeground() {
    if (::GetForegroundWindow() != FDesktopForm->Handle() &&
        !::SetForegroundWindow(FDesktopForm->Handle()))
        Trace(L"pick: the overlay could not take the foreground before the hide");
    // The window leaves the screen at once: a fading copy of it would be in
    // the frozen picture. Set here, not at start-up, so the DLL loads only
    // for a pick.
    const BOOL noTransitions = TRUE;
    ::DwmSetWindowAttribute(Handle(), DWMWA_TRANSITIONS_FORCEDISABLED, &noTransitions,
                            sizeof noTransitions);
    Hide();
}

void TMainForm::ShowOverlay() {
    FDesktopForm->Show();
    // The overlay takes the keys (its own Escape, Alt+F4); clicks never
    // activate it, so it keeps them. It is active since the hide already;
    // the focus is set again now that it is on the screen, as a window
    // system may not give the keys to a window that was not yet shown.
    HWND overlay = FDesktopForm->Handle();
    ::SetForegroundWindow(overlay);
    ::SetFocus(nullptr);
    ::SetFocus(overlay);
    if (::GetForegroundWindow() != overlay)
        Trace(L"pick: the overlay is not the foreground window; the hooks still take the keys");
    PickEvent e = MakePickEvent(PickEventKind::OverlayShown);
    e.magnifierOn = FSetting.Mon;
    HandlePickEvent(e);
}

void TMainForm::ShowMagnifier() {
    // Placed before it appears, so it does not flash at its old place.
    FMonitorForm->SetLeft(FMonitorPos.x);
    FMonitorForm->SetTop(FMonitorPos.y);
    if (const auto place = ReachablePosition(*FMonitorForm, FMonitorPos)) {
        FMonitorPos = *place;
        FMonitorForm->SetLeft(FMonitorPos.x);
        FMonitorForm->SetTop(FMonitorPos.y);
    }
    // Its place counts as the magnifier's before it shows: a press there the
    // moment it appears, before its show has been handled, must not pick the
    // frozen pixel under it.
    RECT placed{};
    if (::GetWindowRect(FMonitorForm->Handle(), &placed))
        PublishMagnifierRect(placed);
    FMonitorForm->ShowNoActivate();
    // In front of the overlay, which has just been raised by taking the keys.
    ::SetWindowPos(FMonitorForm->Handle(), HWND_TOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    TrackMagnifierRect();
    POINT p{};
    ::GetCursorPos(&p);
    PickEvent e = MakePickEvent(PickEventKind::MagnifierShown);
    e.at = {p.x, p.y};
    HandlePickEvent(e);
}

bool TMainForm::OverlayFrontMessage(UINT msg, WPARAM wp) {
    // In pick mode the keys belong to the overlay. Another program may still
    // activate the hidden main window (a second copy's foreground call does):
    // the overlay takes the front back once that activation is done.
    if (msg == WM_ACTIVATE) {
        if (LOWORD(wp) != WA_INACTIVE && FPickMode.Picking() && !::IsWindowVisible(Handle()))
            ::PostMessageW(Handle(), kOverlayToFront, 0, 0);
        return false;
    }
    if (msg != kOverlayToFront)
        return false;
    if (FPickMode.Picking() && FDesktopForm && ::IsWindowVisible(FDesktopForm->Handle()))
        ::SetForegroundWindow(FDesktopForm->Handle());
    return true;
}

void TMainForm::PickColorAt(POINT p) {
    // Off the picture (or no picture): the values shown stay as they are.
    if (const auto c = PickedColor(p)) {
        ShowColor(*c);
        AddPick(*c);
    }
}

bool TMainForm::InstallHooks() {
    FHooks = TPickHookThread::Start(Handle());
    if (!FHooks)
        return false;
    FHooks->PublishState(FPickMode.State());
    return true;
}

void TMainForm::RemoveHooks() {
    FHooks.reset();
}

void TMainForm::HideMagnifier() {
    if (FMonitorForm && FMonitorForm->Visible()) {
        FMonitorForm->Hide();
        FMonitorPos = {FMonitorForm->Left(), FMonitorForm->Top()};
    }
    TrackMagnifierRect();
}

void TMainForm::HidePickWindows() {
    HideMagnifier();
    FDesktopForm->Hide();
}

// The magnifier's rectangle as the system has it now, for this thread and
// the hooks': called when it shows, hides or moves.
void TMainForm::TrackMagnifierRect() {
    RECT r{0, 0, 0, 0};
    const bool shown =
        FMonitorForm && FMonitorForm->Visible() && ::GetWindowRect(FMonitorForm->Handle(), &r);
    if (shown)
        FMonitorPos = {r.left, r.top};
    PublishMagnifierRect(shown ? r : RECT{0, 0, 0, 0});
}

void TMainForm::PublishMagnifierRect(const RECT& r) {
    FMonitorRect = r;
    if (FHooks)
        FHooks->PublishMagnifier(r.right > r.left && r.bottom > r.top ? &r : nullptr);
}

bool TMainForm::InsideMagnifier(POINT q) const {
    RECT r{};
    if (FMonitorForm && FMonitorForm->Visible() && ::GetWindowRect(FMonitorForm->Handle(), &r))
        return ::PtInRect(&r, q);
    // Placed and about to show: as the hooks see it.
    return ::PtInRect(&FMonitorRect, q);
}

// The pick windows' own input: the same rules, for what no hook reported.
void TMainForm::PickWindowInput(UINT msg, WPARAM wp) {
    if (msg == WM_WINDOWPOSCHANGED) {
        TrackMagnifierRect();
        return;
    }
    // F1 asks for help on picking: pick mode ends as a close request ends
    // it, and the help opens on its page.
    if (msg == WM_KEYDOWN && wp == VK_F1) {
        HandlePickEvent(MakePickEvent(PickEventKind::CloseRequest));
        if (!FPickMode.Picking())
            OpenHelp(L"pick.html");
        return;
    }
    PickEvent e = MakePickEvent(PickEventKind::CloseRequest, InputSource::Window);
    e.time = static_cast<std::uint32_t>(::GetMessageTime());
    const DWORD pos = ::GetMessagePos();
    const POINT p{static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
    e.at = {p.x, p.y};
    switch (msg) {
    case WM_CLOSE:
        e.kind = PickEventKind::CloseRequest;
        break;
    case WM_KILLFOCUS:
        e.kind = PickEventKind::FocusLost;
        break;
    case WM_KEYDOWN:
    case WM_KEYUP:
        e.kind = msg == WM_KEYDOWN ? PickEventKind::KeyDown : PickEventKind::KeyUp;
        e.key = PickKeyOfVirtualKey(static_cast<DWORD>(wp));
        break;
    case WM_LBUTTONDOWN:
        e.kind = PickEventKind::LeftDown;
        break;
    case WM_LBUTTONUP:
        e.kind = PickEventKind::LeftUp;
        break;
    default:
        return;
    }
    e.insideMagnifier = InsideMagnifier(p);
    HandlePickEvent(e);
}

} // namespace tandrel
