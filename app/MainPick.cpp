// Pick mode: the hooks, the overlay and the magnifier. What happens when is
// decided by PickMode; this file carries it out.
#include "DesktopUnit.h"
#include "MainUnit.h"
#include "MonitorUnit.h"

#include "tandrel/monitor.h"
#include "tandrel/win/application.h"
#include "tandrel/win/monitors.h"

#include <optional>
#include <vector>

namespace tandrel {

using namespace win;

namespace {

// How often a pick checks for a release its hook did not see.
constexpr UINT kReleasePollMs = 50;
// How often the magnifier's place in front of the overlay is checked.
constexpr UINT kOrderWatchMs = 100;
// Posted to the main window: the overlay comes to the front again.
constexpr UINT kOverlayToFront = WM_APP + 30;

PickKey KeyOf(DWORD vk) {
    switch (vk) {
    case VK_RETURN:
        return PickKey::Enter;
    case VK_ESCAPE:
        return PickKey::Escape;
    case VK_LEFT:
        return PickKey::Left;
    case VK_UP:
        return PickKey::Up;
    case VK_RIGHT:
        return PickKey::Right;
    case VK_DOWN:
        return PickKey::Down;
    default:
        return PickKey::Other;
    }
}

bool LeftButtonDown() {
    // The async state is of the physical buttons.
    const int vk = ::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    return (::GetAsyncKeyState(vk) & 0x8000) != 0;
}

} // namespace

namespace {
// The main window whose pick mode the hooks serve: set when they are
// installed, cleared when they go. The hook procedures know nothing else.
TMainForm* g_hooked = nullptr;
} // namespace

HHOOK KeyboardHook() {
    const TPickHooks* h = g_hooked ? g_hooked->Hooks() : nullptr;
    return h ? h->Keyboard.get() : nullptr;
}

HHOOK MouseHook() {
    const TPickHooks* h = g_hooked ? g_hooked->Hooks() : nullptr;
    return h ? h->Mouse.get() : nullptr;
}

bool KeyReleasePending() {
    return g_hooked && g_hooked->Picker().Pending() == PickInput::Enter;
}

bool MouseReleasePending() {
    return g_hooked && g_hooked->Picker().Pending() == PickInput::LeftButton;
}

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
    if (FPickMode.Pending() == PickInput::LeftButton)
        e.releaseHeld = LeftButtonDown();
    HandlePickEvent(e);
}

void TMainForm::HandlePickEvent(const PickEvent& e) {
    const PickActions actions = FPickMode.Handle(e);
    FPicking = FPickMode.Picking();
    RunPickActions(actions);
}

void TMainForm::EndPickingForError() noexcept {
    // The hooks first: a box's message loop would call them.
    RemoveHooks();
    try {
        HandlePickEvent(MakePickEvent(PickEventKind::Exception));
    } catch (...) {
    }
    FPicking = FPickMode.Picking();
}

void TMainForm::RunPickActions(const PickActions& actions) {
    for (const PickAction a : actions) {
        switch (a) {
        case PickAction::InstallHooks:
            if (!InstallHooks()) {
                HandlePickEvent(MakePickEvent(PickEventKind::HooksFailed));
                return;
            }
            break;
        case PickAction::RemoveHooks:
            RemoveHooks();
            break;
        case PickAction::HideMain:
            Hide();
            break;
        case PickAction::ShowMain:
            Show();
            break;
        case PickAction::ArmTimer:
        case PickAction::PollRelease:
        case PickAction::WatchOrder:
            TMmain->SetEnabled(false);
            TMmain->SetInterval(a == PickAction::ArmTimer      ? kArmingMs
                                : a == PickAction::PollRelease ? kReleasePollMs
                                                               : kOrderWatchMs);
            TMmain->SetEnabled(true);
            break;
        case PickAction::KeepMagnifierInFront:
            if (DesktopForm)
                DesktopForm->KeepMagnifierInFront();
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
        case PickAction::PickAt:
            PickColorAt({actions.at.x, actions.at.y});
            break;
        case PickAction::HideMagnifier:
            HideMagnifier();
            break;
        case PickAction::EmptyOverlay:
            if (DesktopForm)
                DesktopForm->EmptyUntilRelease(FPickMode.Pending() == PickInput::LeftButton);
            break;
        case PickAction::HidePickWindows:
            HidePickWindows();
            break;
        case PickAction::Nudge: {
            ::SetCursorPos(actions.at.x + actions.nudge.x, actions.at.y + actions.nudge.y);
            // A move of no distance lets the mouse hook see the new place.
            INPUT in{};
            in.type = INPUT_MOUSE;
            in.mi.dwFlags = MOUSEEVENTF_MOVE;
            ::SendInput(1, &in, sizeof(in));
            break;
        }
        case PickAction::UpdateMagnifier:
            if (MonitorForm) {
                FCursorPoint = {actions.at.x, actions.at.y};
                MonitorForm->UpdateView();
            }
            break;
        case PickAction::TrackMagnifierRect:
            TrackMonitorRect();
            break;
        case PickAction::SaveSettings:
            SaveSetting();
            break;
        case PickAction::ReportHookFailure:
            ::MessageBoxW(Handle(),
                          L"キーボードとマウスのフックを設定できないため、色を取得できません。",
                          L"Tandrel", MB_OK | MB_ICONWARNING);
            break;
        }
    }
}

void TMainForm::ShowOverlay() {
    if (!DesktopForm)
        return;
    DesktopForm->Show();
    // The overlay takes the keys (its own Escape, Alt+F4); clicks never
    // activate it, so it keeps them.
    ::SetForegroundWindow(DesktopForm->Handle());
    // Input handled during the show may have ended or picked already.
    PickEvent e = MakePickEvent(PickEventKind::OverlayShown);
    e.magnifierOn = FSetting.Mon;
    HandlePickEvent(e);
}

void TMainForm::ShowMagnifier() {
    if (!MonitorForm)
        return;
    // Placed before it appears, so it does not flash at its old place.
    MonitorForm->SetLeft(FMonitorPos.x);
    MonitorForm->SetTop(FMonitorPos.y);
    if (const auto place = ReachablePosition(*MonitorForm, FMonitorPos)) {
        FMonitorPos = *place;
        MonitorForm->SetLeft(FMonitorPos.x);
        MonitorForm->SetTop(FMonitorPos.y);
    }
    MonitorForm->ShowNoActivate();
    // In front of the overlay, which has just been raised by taking the keys.
    ::SetWindowPos(MonitorForm->Handle(), HWND_TOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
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
    if (!DesktopForm)
        return;
    // The picture maps screen points through the origin it was taken at.
    const Point origin = DesktopForm->Origin();
    FVirtualOrigin = {origin.x, origin.y};
    // Off the picture (or no picture): the values shown stay as they are.
    if (const auto c = PickedColor({p.x - FVirtualOrigin.x, p.y - FVirtualOrigin.y})) {
        ShowColor(*c);
        AddPick(*c);
    }
}

bool TMainForm::InstallHooks() {
    auto instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrA(Handle(), GWLP_HINSTANCE));
    auto hooks = std::make_unique<TPickHooks>();
    hooks->Keyboard.reset(::SetWindowsHookExA(WH_KEYBOARD_LL, &KeyboardHookProc, instance, 0));
    hooks->Mouse.reset(::SetWindowsHookExA(WH_MOUSE_LL, &MouseHookProc, instance, 0));
    if (!hooks->Keyboard || !hooks->Mouse)
        return false; // the one that was installed goes with `hooks`
    FHooks = std::move(hooks);
    g_hooked = this;
    return true;
}

void TMainForm::RemoveHooks() {
    FHooks.reset();
    if (g_hooked == this)
        g_hooked = nullptr;
}

void TMainForm::HideMagnifier() {
    if (MonitorForm) {
        MonitorForm->Hide();
        FMonitorPos = {MonitorForm->Left(), MonitorForm->Top()};
    }
}

void TMainForm::HidePickWindows() {
    HideMagnifier();
    if (DesktopForm)
        DesktopForm->Hide();
}

void TMainForm::TrackMonitorRect() {
    if (!MonitorForm)
        return;
    FMonitorPos = {MonitorForm->Left(), MonitorForm->Top()};
    FMonitorRect = {FMonitorPos.x, FMonitorPos.y, FMonitorPos.x + MonitorForm->Width(),
                    FMonitorPos.y + MonitorForm->Height()};
}

bool TMainForm::InsideMonitor(POINT q) const {
    return MonitorForm && MonitorForm->Visible() && q.x >= FMonitorRect.left &&
           q.x < FMonitorRect.right && q.y >= FMonitorRect.top && q.y < FMonitorRect.bottom;
}

// --- hook procedures ---------------------------------------------------------

LRESULT CALLBACK KeyboardHookProc(int code, WPARAM message, LPARAM record) {
    if (code >= 0 && (message == WM_KEYDOWN || message == WM_KEYUP)) {
        Guarded(
            [&] {
                TMainForm* f = g_hooked;
                if (!f)
                    return 0;
                const auto* k = reinterpret_cast<const KBDLLHOOKSTRUCT*>(record);
                PickEvent e = MakePickEvent(message == WM_KEYDOWN ? PickEventKind::KeyDown
                                                                  : PickEventKind::KeyUp);
                e.key = KeyOf(k->vkCode);
                e.time = k->time;
                // Enter picks and the arrows move from the pointer's place.
                if (e.key != PickKey::Other && e.key != PickKey::Escape) {
                    POINT p{};
                    ::GetCursorPos(&p);
                    e.at = {p.x, p.y};
                    e.insideMagnifier = f->InsideMonitor(p);
                }
                f->HandlePickEvent(e);
                return 0;
            },
            0);
    }
    // Keys are never swallowed.
    return ::CallNextHookEx(KeyboardHook(), code, message, record);
}

LRESULT CALLBACK MouseHookProc(int code, WPARAM message, LPARAM record) {
    if (code >= 0 &&
        (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_MOUSEMOVE)) {
        Guarded(
            [&] {
                TMainForm* f = g_hooked;
                if (!f)
                    return 0;
                const auto* m = reinterpret_cast<const MSLLHOOKSTRUCT*>(record);
                const PickEventKind kind = message == WM_LBUTTONDOWN ? PickEventKind::LeftDown
                                           : message == WM_LBUTTONUP ? PickEventKind::LeftUp
                                                                     : PickEventKind::MouseMove;
                PickEvent e = MakePickEvent(kind);
                e.at = {m->pt.x, m->pt.y};
                e.insideMagnifier = f->InsideMonitor(m->pt);
                e.time = m->time;
                f->HandlePickEvent(e);
                return 0;
            },
            0);
    }
    // Mouse input is never swallowed.
    return ::CallNextHookEx(MouseHook(), code, message, record);
}

// The pick windows' own input: the same rules, for what no hook reported.
void TMainForm::PickWindowInput(UINT msg, WPARAM wp) {
    // F1 asks for help on picking: pick mode ends as a close request ends
    // it, and the help opens on its page.
    if (msg == WM_KEYDOWN && wp == VK_F1) {
        HandlePickEvent(MakePickEvent(PickEventKind::CloseRequest));
        if (!FPicking)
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
        e.key = KeyOf(static_cast<DWORD>(wp));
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
    e.insideMagnifier = InsideMonitor(p);
    HandlePickEvent(e);
}

} // namespace tandrel
