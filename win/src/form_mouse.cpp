// The controls' mouse events: a left press captures the pointer until its
// release, and a capture taken away ends the gesture.
#include "form_internal.h"

#include "tandrel/win/screen.h"

#include <windowsx.h>

namespace tandrel::win {

namespace {

// The control whose capture is being released at its own button-up.
HWND g_releasingCapture = nullptr;

} // namespace

bool TForm::ChildMouse(HWND child, ControlState* st, UINT msg, LPARAM lp, bool* handled) {
    switch (msg) {
    // A second press soon after the first arrives as a double click (the
    // classes ask for them); for a drag it is a press like any other.
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        if (st && (st->def.flags & kMouseEvents)) {
            const MouseButton b =
                msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK   ? MouseButton::Left
                : msg == WM_RBUTTONDOWN || msg == WM_RBUTTONDBLCLK ? MouseButton::Right
                                                                   : MouseButton::Middle;
            // The pressed control keeps the pointer until the release, also
            // when that happens over another program.
            if (b == MouseButton::Left)
                ::SetCapture(child);
            MouseDown(st->def.id, b, {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            return true;
        }
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        if (st && (st->def.flags & kMouseEvents)) {
            const MouseButton b = msg == WM_LBUTTONUP   ? MouseButton::Left
                                  : msg == WM_RBUTTONUP ? MouseButton::Right
                                                        : MouseButton::Middle;
            if (b == MouseButton::Left && ::GetCapture() == child) {
                g_releasingCapture = child;
                ::ReleaseCapture();
                g_releasingCapture = nullptr;
            }
            MouseUp(st->def.id, b, {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            // Right-button releases go on to become WM_CONTEXTMENU.
            *handled = b != MouseButton::Right;
            return true;
        }
        break;
    case WM_CAPTURECHANGED:
        if (st && (st->def.flags & kMouseEvents) && child != g_releasingCapture)
            MouseCaptureLost(st->def.id);
        break;
    case WM_MOUSEMOVE:
        if (::GetCapture() == child && Screen.Cursor() != crDefault)
            Screen.ApplyCursor(crDefault, true);
        break;
    default:
        break;
    }
    return false;
}

} // namespace tandrel::win
