// A form's rectangle, caption and first place on the screen.
#include "form_internal.h"

#include <algorithm>

namespace tandrel::win {

namespace {

// Reads and changes the form's place, size and caption, and converts between client and outer
// sizes. Positions and outer sizes are screen pixels read from the window on each call, so nothing
// is cached. The spec's client size is in 96 DPI units: ClientSizeAt scales it and OuterSize adds
// the frame, a path that works before the window exists.
RECT WindowRectOf(HWND h) {
    RECT r{};
    ::GetWindowRect(h, &r);
    return r;
}

constexpr UINT kMoveOnly = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;

} // namespace

int TForm::Left() const {
    return WindowRectOf(hwnd_).left;
}
int TForm::Top() const {
    return WindowRectOf(hwnd_).top;
}
int TForm::Width() const {
    const RECT r = WindowRectOf(hwnd_);
    return r.right - r.left;
}
int TForm::Height() const {
    const RECT r = WindowRectOf(hwnd_);
    return r.bottom - r.top;
}
void TForm::SetLeft(int x) {
    ::SetWindowPos(hwnd_, nullptr, x, Top(), 0, 0, kMoveOnly);
}
void TForm::SetTop(int y) {
    ::SetWindowPos(hwnd_, nullptr, Left(), y, 0, 0, kMoveOnly);
}
void TForm::SetBounds(int x, int y, int w, int h) {
    ::SetWindowPos(hwnd_, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}
SIZE TForm::ClientSize() const {
    RECT r{};
    ::GetClientRect(hwnd_, &r);
    // A client rectangle starts at 0,0, so right and bottom are its width and height.
    return {r.right, r.bottom};
}

void TForm::SetCaption(const std::wstring& text) {
    ::SetWindowTextW(hwnd_, text.c_str());
}

// Text beyond 511 characters is cut off, and a failed read gives an empty string.
std::wstring TForm::Caption() const {
    wchar_t buf[512];
    const int n = ::GetWindowTextW(hwnd_, buf, 512);
    return std::wstring(buf, static_cast<size_t>(std::max(n, 0)));
}

SIZE TForm::OuterSize(SIZE client, UINT dpi, DWORD style, DWORD exStyle) {
    RECT r{0, 0, client.cx, client.cy};
    ::AdjustWindowRectExForDpi(&r, style, FALSE, exStyle, dpi);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// A client width of 400 at 144 DPI gives 400 * 144 / 96 = 600. A DPI of 0 counts as 96.
SIZE TForm::ClientSizeAt(UINT dpi) const {
    const int d = static_cast<int>(dpi ? dpi : 96);
    return {::MulDiv(spec_.clientWidth, d, 96), ::MulDiv(spec_.clientHeight, d, 96)};
}

SIZE TForm::FrameSize(UINT dpi, DWORD style, DWORD exStyle) const {
    return OuterSize(ClientSizeAt(dpi), dpi, style, exStyle);
}

void TForm::SetClientSize(SIZE client) {
    // The frame the window has now. Right after a DPI change the system has
    // drawn it at the new DPI already; a sent WM_DPICHANGED (the only kind
    // Wine has) leaves it as it was, and the client area still comes out right.
    const RECT outer = WindowRectOf(hwnd_);
    RECT inner{};
    ::GetClientRect(hwnd_, &inner);
    // Adds the present frame to the wanted client size: outer width 416 and inner 400 make a frame
    // of 16, so a client width of 600 needs 616.
    SIZE size{client.cx + (outer.right - outer.left) - inner.right,
              client.cy + (outer.bottom - outer.top) - inner.bottom};
    // A minimized window's rectangles don't describe its normal frame, so the frame is computed
    // from the styles and dpi_.
    if (::IsIconic(hwnd_)) {
        const auto style = static_cast<DWORD>(::GetWindowLongW(hwnd_, GWL_STYLE));
        const auto exStyle = static_cast<DWORD>(::GetWindowLongW(hwnd_, GWL_EXSTYLE));
        size = OuterSize(client, dpi_, style, exStyle);
    }
    ::SetWindowPos(hwnd_, nullptr, 0, 0, size.cx, size.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::CentreOnOwner() {
    HWND ownerWnd = owner_ ? owner_->Handle() : nullptr;
    if (!ownerWnd)
        return;
    const POINT p = CentredOn(ownerWnd, SIZE{Width(), Height()});
    ::SetWindowPos(hwnd_, nullptr, p.x, p.y, 0, 0, kMoveOnly);
}

POINT TForm::CentredOn(HWND ownerWnd, SIZE size) {
    const RECT o = WindowRectOf(ownerWnd);
    const int w = size.cx, h = size.cy;
    // An owner from 100 to 900 and a width of 300 give 100 + (800 - 300) / 2 = 350.
    int x = o.left + ((o.right - o.left) - w) / 2;
    int y = o.top + ((o.bottom - o.top) - h) / 2;
    // Keep it on the owner's monitor.
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    if (::GetMonitorInfoW(::MonitorFromWindow(ownerWnd, MONITOR_DEFAULTTONEAREST), &mi)) {
        // The max keeps the upper bound from falling below the lower, which std::clamp requires; a
        // window wider than the work area is set at its left edge.
        x = std::clamp(x, static_cast<int>(mi.rcWork.left),
                       std::max<int>(mi.rcWork.left, mi.rcWork.right - w));
        y = std::clamp(y, static_cast<int>(mi.rcWork.top),
                       std::max<int>(mi.rcWork.top, mi.rcWork.bottom - h));
    }
    return POINT{x, y};
}

} // namespace tandrel::win
