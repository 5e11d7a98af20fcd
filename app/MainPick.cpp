// Pick mode: the hooks, the overlay and the magnifier.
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

HHOOK KeyboardHook = nullptr;
HHOOK MouseHook = nullptr;
bool KeyReleasePending = false;
bool MouseReleasePending = false;

void TMainForm::CreatePickWindows() {
    DesktopForm = new TDesktopForm(this);
    MonitorForm = new TMonitorForm(this, &FCursorPoint, &DesktopForm->Picture());
}

void TMainForm::DestroyPickWindows() {
    FreeForm(MonitorForm);
    FreeForm(DesktopForm);
}

void TMainForm::StartPicking() {
    if (FPicking)
        return;
    FPicking = true;
    // Nothing has picked in this pick mode yet: a release left over from an
    // earlier one, ended by Escape, must not end this one.
    KeyReleasePending = false;
    MouseReleasePending = false;
    if (!InstallHooks()) {
        FPicking = false;
        ::MessageBoxW(Handle(),
                      L"キーボードとマウスのフックを設定できないため、色を取得できません。",
                      L"Tandrel", MB_OK | MB_ICONWARNING);
        return;
    }
    Hide();
    TMmain->SetEnabled(true);
}

void TMainForm::TMmainTimer() {
    TMmain->SetEnabled(false);
    // Pick mode may have ended (Escape) before the overlay was due.
    if (!FPicking || !DesktopForm || !MonitorForm)
        return;
    DesktopForm->Show();
    if (FSetting.Mon) {
        // Placed before it appears, so it does not flash at its old place.
        MonitorForm->SetLeft(FMonitorPos.x);
        MonitorForm->SetTop(FMonitorPos.y);
        if (const auto place = ReachablePosition(*MonitorForm, FMonitorPos)) {
            FMonitorPos = *place;
            MonitorForm->SetLeft(FMonitorPos.x);
            MonitorForm->SetTop(FMonitorPos.y);
        }
        MonitorForm->Show();
        ::GetCursorPos(&FCursorPoint);
        MonitorForm->UpdateView();
        FMonitorRect = {FMonitorPos.x, FMonitorPos.y, FMonitorPos.x + MonitorForm->Width(),
                        FMonitorPos.y + MonitorForm->Height()};
    }
}

void TMainForm::PickColorAt(POINT p) {
    if (!DesktopForm)
        return;
    // The picture maps screen points through the origin it was taken at.
    const Point origin = DesktopForm->Origin();
    FVirtualOrigin = {origin.x, origin.y};
    // Off the picture (or no picture): the values shown stay as they are.
    if (const auto c = DesktopForm->PixelAtScreen({p.x, p.y}))
        ShowColor(*c);
}

bool TMainForm::InstallHooks() {
    auto instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrA(Handle(), GWLP_HINSTANCE));
    KeyboardHook = ::SetWindowsHookExA(WH_KEYBOARD_LL, &KeyboardHookProc, instance, 0);
    MouseHook = ::SetWindowsHookExA(WH_MOUSE_LL, &MouseHookProc, instance, 0);
    if (KeyboardHook && MouseHook)
        return true;
    RemoveHooks();
    return false;
}

void TMainForm::RemoveHooks() {
    if (KeyboardHook)
        ::UnhookWindowsHookEx(KeyboardHook);
    KeyboardHook = nullptr;
    if (MouseHook)
        ::UnhookWindowsHookEx(MouseHook);
    MouseHook = nullptr;
}

void TMainForm::HidePickWindows() {
    if (MonitorForm) {
        MonitorForm->Hide();
        FMonitorPos = {MonitorForm->Left(), MonitorForm->Top()};
    }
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

void TMainForm::EndPicking() {
    RemoveHooks();
    TMmain->SetEnabled(false);
    Show();
    FPicking = false;
}

bool TMainForm::InsideMonitor(POINT q) const {
    return MonitorForm && MonitorForm->Visible() && q.x >= FMonitorRect.left &&
           q.x < FMonitorRect.right && q.y >= FMonitorRect.top && q.y < FMonitorRect.bottom;
}

bool TMainForm::Arming() const {
    return FPicking && TMmain && TMmain->Enabled();
}

// --- hook procedures ---------------------------------------------------------

LRESULT CALLBACK KeyboardHookProc(int code, WPARAM message, LPARAM record) {
    if (code < 0)
        return ::CallNextHookEx(KeyboardHook, code, message, record);
    Guarded(
        [&] {
            TMainForm* f = MainForm;
            if (!f)
                return 0;
            const auto* k = reinterpret_cast<const KBDLLHOOKSTRUCT*>(record);
            if (message == WM_KEYDOWN) {
                POINT p{};
                ::GetCursorPos(&p);
                switch (k->vkCode) {
                case VK_RETURN:
                    // While arming there is no picture to read yet.
                    if (!f->Arming() && !f->InsideMonitor(p)) {
                        f->PickColorAt(p);
                        f->HidePickWindows();
                        KeyReleasePending = true;
                    }
                    break;
                case VK_ESCAPE:
                    f->HidePickWindows();
                    f->EndPicking();
                    break;
                case VK_LEFT:
                case VK_UP:
                case VK_RIGHT:
                case VK_DOWN: {
                    const int dx = k->vkCode == VK_LEFT ? -1 : k->vkCode == VK_RIGHT ? 1 : 0;
                    const int dy = k->vkCode == VK_UP ? -1 : k->vkCode == VK_DOWN ? 1 : 0;
                    ::SetCursorPos(p.x + dx, p.y + dy);
                    // A move of no distance lets the mouse hook see the new place.
                    INPUT in{};
                    in.type = INPUT_MOUSE;
                    in.mi.dwFlags = MOUSEEVENTF_MOVE;
                    ::SendInput(1, &in, sizeof(in));
                    break;
                }
                default:
                    break;
                }
            } else if (message == WM_KEYUP && k->vkCode == VK_RETURN && KeyReleasePending) {
                KeyReleasePending = false;
                f->EndPicking();
            }
            return 0;
        },
        0);
    // Keys are never swallowed.
    return ::CallNextHookEx(KeyboardHook, code, message, record);
}

LRESULT CALLBACK MouseHookProc(int code, WPARAM message, LPARAM record) {
    if (code < 0)
        return ::CallNextHookEx(MouseHook, code, message, record);
    Guarded(
        [&] {
            TMainForm* f = MainForm;
            if (!f)
                return 0;
            const POINT q = reinterpret_cast<const MSLLHOOKSTRUCT*>(record)->pt;
            switch (message) {
            case WM_LBUTTONDOWN:
                // A press on the magnifier is the user moving it.
                if (!f->Arming() && !f->InsideMonitor(q)) {
                    f->PickColorAt(q);
                    f->HidePickWindows();
                    MouseReleasePending = true;
                }
                break;
            case WM_MOUSEMOVE:
                if (MonitorForm && MonitorForm->Visible()) {
                    if (!f->InsideMonitor(q)) {
                        f->FCursorPoint = q;
                        MonitorForm->UpdateView();
                    } else {
                        f->TrackMonitorRect();
                    }
                }
                break;
            case WM_LBUTTONUP:
                if (MouseReleasePending) {
                    MouseReleasePending = false;
                    f->EndPicking();
                }
                break;
            default:
                break;
            }
            return 0;
        },
        0);
    // Mouse input is never swallowed.
    return ::CallNextHookEx(MouseHook, code, message, record);
}

} // namespace tandrel
