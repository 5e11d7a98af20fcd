#include "DesktopUnit.h"

#include "MonitorUnit.h"

#include "tandrel/dpi.h"
#include "tandrel/win/handles.h"
#include "tandrel/win/monitors.h"
#include "tandrel/win/screen.h"

#include <dwmapi.h>
#include <shellscalingapi.h>
#include <windowsx.h>

namespace tandrel {

using namespace win;

TDesktopForm* DesktopForm = nullptr;

namespace {

const FormSpec kDesktopFormSpec{
    .className = L"TDesktopForm",
    .caption = L"DesktopForm",
    .clientWidth = 100,
    .clientHeight = 100,
    .border = BorderStyle::None,
    .stayOnTop = false,
    .color = kBtnFace,
};

constexpr UINT kRaiseMagnifier = WM_APP + 1;

} // namespace

TDesktopForm::TDesktopForm(TForm* owner) : TForm(owner) {
    CreateForm(kDesktopFormSpec, {});
    // The picture covers the whole client area; erasing would only flicker.
    SetErases(false);
}

TDesktopForm::~TDesktopForm() = default;

void TDesktopForm::FormShow() {
    // The cross-hair is loaded when first needed, not at start-up.
    POINT pointer{};
    ::GetCursorPos(&pointer);
    FCursorMonitor = nullptr;
    FollowMonitorDpi(pointer);
    const RECT vs = VirtualScreenRect();
    FVirtualX = vs.left;
    FVirtualY = vs.top;
    const int width = vs.right - vs.left, height = vs.bottom - vs.top;
    // The region goes back to the whole window while it is hidden: the
    // system owns the region it was given, and a region set on a shown
    // window would, under Wine, make a second surface of the whole screen.
    ::SetWindowRgn(Handle(), nullptr, FALSE);
    SetBounds(FVirtualX, FVirtualY, width, height);

    FBitmap.Create(width, height);
    if (!FBitmap.Valid())
        return;
    // The copy waits for the composition to show the main window gone;
    // without composition this returns at once.
    ::DwmFlush();
    // The desktop's DC uses screen coordinates, so the virtual screen starts
    // at its (possibly negative) origin.
    HWND desktop = ::GetDesktopWindow();
    WindowDc screen = WindowDc::Whole(desktop);
    ::BitBlt(FBitmap.Dc(), 0, 0, FBitmap.Width(), FBitmap.Height(), screen.get(), FVirtualX,
             FVirtualY, SRCCOPY);
    ::GdiFlush();
}

void TDesktopForm::FollowMonitorDpi(POINT screen) {
    HMONITOR monitor = ::MonitorFromPoint(screen, MONITOR_DEFAULTTONEAREST);
    if (monitor == FCursorMonitor)
        return;
    FCursorMonitor = monitor;
    UINT dpiX = 96, dpiY = 96;
    if (FAILED(::GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY)))
        dpiX = 96;
    // Each size goes in the screen's cursor table under its own size.
    const int size = CrossHairSizeForDpi(dpiX);
    if (!Screen.CursorHandle(size))
        Screen.SetCursorHandle(size, UniqueCursor(static_cast<HCURSOR>(
                                         ::LoadImageA(::GetModuleHandleW(nullptr), "Cursor_1",
                                                      IMAGE_CURSOR, size, size, LR_DEFAULTCOLOR))));
    SetFormCursor(size);
}

void TDesktopForm::FormPaint(HDC dc) {
    if (FBitmap.Valid())
        ::BitBlt(dc, 0, 0, FBitmap.Width(), FBitmap.Height(), FBitmap.Dc(), 0, 0, SRCCOPY);
}

void TDesktopForm::EmptyUntilRelease(bool capture) {
    if (!Visible())
        return;
    // An empty region: nothing of the window is drawn or hit, yet it stays
    // mapped, and with it the X pointer grab or keyboard focus it holds.
    ::SetWindowRgn(Handle(), ::CreateRectRgn(0, 0, 0, 0), TRUE);
    if (capture)
        ::SetCapture(Handle());
}

void TDesktopForm::FormHide() {
    if (::GetCapture() == Handle())
        ::ReleaseCapture();
    // Under Wine a hidden window keeps its surface, a copy of the whole
    // screen, and so does the cached DC that last painted it. Shrunk, and its
    // DC taken once, the hidden overlay holds a pixel instead.
    ::SetWindowPos(Handle(), nullptr, 0, 0, 1, 1, SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE);
    if (HDC dc = ::GetDC(Handle()))
        ::ReleaseDC(Handle(), dc);
    FBitmap.Reset();
    Screen.SetCursor(crDefault);
}

void TDesktopForm::FormDestroy() {
    FBitmap.Reset();
}

bool TDesktopForm::DpiMessage(UINT msg, LPARAM lp, LRESULT* result) {
    switch (msg) {
    case WM_DPICHANGED:
        // Spanning monitors of different DPI must not resize the overlay: it
        // stays on the virtual screen, pixel for pixel.
        *result = 0;
        return true;
    case WM_GETDPISCALEDSIZE: {
        RECT r{};
        ::GetWindowRect(Handle(), &r);
        *reinterpret_cast<SIZE*>(lp) = SIZE{r.right - r.left, r.bottom - r.top};
        *result = TRUE;
        return true;
    }
    case WM_SETCURSOR:
        // The pointer may have gone onto a monitor of another DPI; the
        // cursor itself is set by the form.
        if (LOWORD(lp) == HTCLIENT) {
            const DWORD at = ::GetMessagePos();
            FollowMonitorDpi(POINT{GET_X_LPARAM(at), GET_Y_LPARAM(at)});
        }
        return false;
    default:
        return false;
    }
}

bool TDesktopForm::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
    switch (msg) {
    case WM_WINDOWPOSCHANGING: {
        // Whatever raises the overlay (an activation, the system), it stays
        // right behind the magnifier.
        auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
        if (!(pos->flags & SWP_NOZORDER) && FMagnifier && FMagnifier->Visible() &&
            pos->hwnd != FMagnifier->Handle())
            pos->hwndInsertAfter = FMagnifier->Handle();
        return false;
    }
    case WM_DPICHANGED:
    case WM_GETDPISCALEDSIZE:
    case WM_SETCURSOR:
        return DpiMessage(msg, lp, result);
    case WM_MOUSEACTIVATE:
        // An activated overlay would rise above the magnifier.
        *result = MA_NOACTIVATE;
        return true;
    case WM_CLOSE:
        // Alt+F4 or a close from outside: the end of pick mode, not only of
        // this window.
        if (FInputSink)
            FInputSink(msg, wp);
        *result = 0;
        return true;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_KILLFOCUS:
        if (FInputSink)
            FInputSink(msg, wp);
        return false;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_CONTEXTMENU:
    case WM_ACTIVATE:
    case WM_SETFOCUS:
    case WM_WINDOWPOSCHANGED:
        // Under Wine these can raise the overlay past all our handling; the
        // magnifier is put back in front once they are done.
        KeepMagnifierInFront();
        return false;
    case kRaiseMagnifier:
        if (FMagnifier && FMagnifier->Visible() && !MagnifierInFront())
            ::SetWindowPos(FMagnifier->Handle(), HWND_TOPMOST, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        *result = 0;
        return true;
    default:
        return false;
    }
}

bool TDesktopForm::MagnifierInFront() const {
    if (!FMagnifier)
        return false;
    for (HWND h = ::GetWindow(Handle(), GW_HWNDPREV); h; h = ::GetWindow(h, GW_HWNDPREV))
        if (h == FMagnifier->Handle())
            return true;
    return false;
}

void TDesktopForm::KeepMagnifierInFront() {
    if (Visible() && !MagnifierInFront())
        ::PostMessageW(Handle(), kRaiseMagnifier, 0, 0);
}

std::optional<TColor> TDesktopForm::PixelAtScreen(Point p) const {
    return FBitmap.Pixel(p.x - FVirtualX, p.y - FVirtualY);
}

} // namespace tandrel
