/*
 * Does the screen freeze and the magnifier with plain GDI, so that each step can be timed.
 * Freeze::Show copies the virtual screen into a DIB, and its DC is then the picture that the
 * magnifier's moves enlarge from. The moves therefore take coordinates counted from the picture's
 * corner, while Freeze::Pixel takes screen coordinates. Freeze::Show and both kinds of move end in
 * Settle, so a measured time includes the way to the screen.
 */
#include "floors.h"

#include <cwchar>

namespace floors {

namespace {

// Takes only w's paint messages and leaves other input queued. The loop ends because BeginPaint in
// the window procedures validates the window.
void PaintPending(HWND w) {
    MSG m;
    while (::PeekMessageW(&m, w, WM_PAINT, WM_PAINT, PM_REMOVE))
        ::DispatchMessageW(&m);
}

const wchar_t kFreezeClass[] = L"FloorFreeze";
const wchar_t kMagnifierClass[] = L"FloorMagnifier";

} // namespace

void Settle() {
    ::GdiFlush();
    // The colour is thrown away; reading a pixel back is what makes the round trip.
    HDC screen = ::GetDC(nullptr);
    ::GetPixel(screen, 0, 0);
    ::ReleaseDC(nullptr, screen);
}

// A later instance finds the class already registered; the failed call is ignored and the window
// is made from the existing class. The size of 100 x 100 is provisional, as Show sets the real
// one.
Freeze::Freeze() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Freeze::Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursorW(nullptr, IDC_CROSS);
    wc.lpszClassName = kFreezeClass;
    ::RegisterClassW(&wc);
    window_ = ::CreateWindowExW(WS_EX_TOOLWINDOW, kFreezeClass, L"", WS_POPUP, 0, 0, 100, 100,
                                nullptr, nullptr, wc.hInstance, this);
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    dc_ = ::CreateCompatibleDC(nullptr);
}

Freeze::~Freeze() {
    // Takes the bitmap out of dc_ and frees it while the DC still exists.
    Hide();
    ::DeleteDC(dc_);
    ::DestroyWindow(window_);
}

LRESULT CALLBACK Freeze::Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    // Null for the messages sent during creation, since the pointer is stored only afterwards;
    // those go to DefWindowProcW.
    auto* self = reinterpret_cast<Freeze*>(::GetWindowLongPtrW(w, GWLP_USERDATA));
    if (msg == WM_ERASEBKGND)
        return 1;
    if (msg == WM_PAINT && self) {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(w, &ps);
        ::BitBlt(dc, 0, 0, self->w_, self->h_, self->dc_, 0, 0, SRCCOPY);
        ::EndPaint(w, &ps);
        return 0;
    }
    return ::DefWindowProcW(w, msg, wp, lp);
}

// The copy is made before the window appears, so the window is not in its own picture. Only Hide
// frees bitmap_, so a Hide belongs between two Shows.
void Freeze::Show() {
    x_ = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
    y_ = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    w_ = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
    h_ = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    bitmap_ = CreateDib(dc_, w_, h_, &bits_);
    old_ = ::SelectObject(dc_, bitmap_);
    HDC screen = ::GetWindowDC(::GetDesktopWindow());
    ::BitBlt(dc_, 0, 0, w_, h_, screen, x_, y_, SRCCOPY);
    ::ReleaseDC(::GetDesktopWindow(), screen);
    // Shown active, as a picker's windows must be: the keys its hooks pass on
    // land here and not in the program underneath.
    ::SetWindowPos(window_, HWND_TOPMOST, x_, y_, w_, h_, SWP_SHOWWINDOW);
    // Paints within this call instead of waiting for the caller's message loop.
    PaintPending(window_);
    Settle();
}

void Freeze::Hide() {
    ::ShowWindow(window_, SW_HIDE);
    // The old bitmap goes back first, because GDI does not delete one that is still selected into
    // a DC.
    if (bitmap_) {
        ::SelectObject(dc_, old_);
        ::DeleteObject(bitmap_);
        bitmap_ = nullptr;
    }
}

COLORREF Freeze::Pixel(int x, int y) const {
    if (!bits_ || x < x_ || y < y_ || x >= x_ + w_ || y >= y_ + h_)
        return CLR_INVALID;
    // Rows are top-down and w_ pixels long, without padding. With x_ = -1920, y_ = 0 and w_ =
    // 3840, the point (-1900, 10) is at index 10 * 3840 + 20 = 38420. The mask drops the unused
    // top byte.
    return static_cast<const DWORD*>(bits_)[(y - y_) * w_ + (x - x_)] & 0xFFFFFF;
}

Magnifier::Magnifier(int block) : b_(block) {
    static const bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &Magnifier::Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hCursor = ::LoadCursorW(nullptr, IDC_CROSS);
        wc.lpszClassName = kMagnifierClass;
        return ::RegisterClassW(&wc) != 0;
    }();
    (void)registered;
    // The client area holds 17 x 11 cells of b_ pixels, 340 x 220 for a block of 20. Adjusting for
    // the frame makes left and top negative, hence the differences below.
    RECT r{0, 0, 17 * b_, 11 * b_};
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    ::AdjustWindowRectEx(&r, style, FALSE, WS_EX_TOPMOST | WS_EX_DLGMODALFRAME);
    window_ = ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_DLGMODALFRAME, kMagnifierClass, L"Floor",
                                style, 0, 0, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                                ::GetModuleHandleW(nullptr), nullptr);
    HDC screen = ::GetDC(nullptr);
    dc_ = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    void* bits = nullptr;
    bitmap_ = CreateDib(dc_, 17 * b_, 11 * b_, &bits);
    old_ = ::SelectObject(dc_, bitmap_);
    pen_ = ::CreatePen(PS_SOLID, 0, RGB(0, 255, 0));
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

LRESULT CALLBACK Magnifier::Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<Magnifier*>(::GetWindowLongPtrW(w, GWLP_USERDATA));
    if (msg == WM_ERASEBKGND)
        return 1;
    if (msg == WM_PAINT && self) {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(w, &ps);
        ::BitBlt(dc, 0, 0, 17 * self->b_, 11 * self->b_, self->dc_, 0, 0, SRCCOPY);
        ::EndPaint(w, &ps);
        // Set after the copy, then emptied, so a repaint without a new move leaves the title
        // alone.
        if (self->caption_[0]) {
            ::SetWindowTextW(w, self->caption_);
            self->caption_[0] = 0;
        }
        return 0;
    }
    return ::DefWindowProcW(w, msg, wp, lp);
}

Magnifier::~Magnifier() {
    ::SelectObject(dc_, old_);
    ::DeleteObject(bitmap_);
    ::DeleteDC(dc_);
    ::DeleteObject(pen_);
    ::DestroyWindow(window_);
}

// Takes screen coordinates, unlike the moves, and paints whatever the back buffer holds at that
// time.
void Magnifier::Show(int x, int y) {
    ::SetWindowPos(window_, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    PaintPending(window_);
}

void Magnifier::Hide() {
    ::ShowWindow(window_, SW_HIDE);
}

// Starts from black, so nothing of the last move remains, then enlarges the block whose middle
// cell, column 8 and row 5, is the point (x, y). COLORONCOLOR keeps each source pixel a plain
// square without blending.
void Magnifier::Render(HDC picture, int x, int y) {
    const int b = b_;
    const RECT r{0, 0, 17 * b, 11 * b};
    ::FillRect(dc_, &r, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    ::SetStretchBltMode(dc_, COLORONCOLOR);
    ::StretchBlt(dc_, 0, 0, 17 * b, 11 * b, picture, x - 8, y - 5, 17, 11, SRCCOPY);
    HGDIOBJ oldPen = ::SelectObject(dc_, pen_);
    // Without the null brush, Polygon would fill the square and cover the pixel it marks.
    HGDIOBJ oldBrush = ::SelectObject(dc_, ::GetStockObject(NULL_BRUSH));
    // For b = 20 the middle cell covers 160..179 by 100..119, its centre is (170, 110) and an arm
    // is 30 long. The square runs from (159, 99) to (180, 120), one pixel outside the cell, and
    // the upper arm from y = 69 to 99.
    const int l = 8 * b, t = 5 * b, mx = l + b / 2, my = t + b / 2, a = b * 3 / 2;
    const POINT sq[] = {{l - 1, t - 1}, {l + b, t - 1}, {l + b, t + b}, {l - 1, t + b}};
    ::Polygon(dc_, sq, 4);
    const POINT arms[][2] = {{{mx, t - 1 - a}, {mx, t - 1}},
                             {{mx, t + b}, {mx, t + b + a}},
                             {{l - 1 - a, my}, {l - 1, my}},
                             {{l + b, my}, {l + b + a, my}}};
    for (const auto& s : arms) {
        ::MoveToEx(dc_, s[0].x, s[0].y, nullptr);
        ::LineTo(dc_, s[1].x, s[1].y);
    }
    ::SelectObject(dc_, oldBrush);
    ::SelectObject(dc_, oldPen);
}

// Copies straight to the window's DC, with no paint message involved.
void Magnifier::Move(HDC picture, int x, int y, bool caption) {
    Render(picture, x, y);
    if (caption) {
        wchar_t text[40];
        ::swprintf(text, 40, L"モニター %d, %d", x, y);
        ::SetWindowTextW(window_, text);
    }
    HDC dc = ::GetDC(window_);
    ::BitBlt(dc, 0, 0, 17 * b_, 11 * b_, dc_, 0, 0, SRCCOPY);
    ::ReleaseDC(window_, dc);
    Settle();
}

// Leaves the text in caption_ for Proc to set after its copy. Two int values need at most 30
// characters with the terminator, so 40 is enough.
void Magnifier::MoveByPaint(HDC picture, int x, int y) {
    Render(picture, x, y);
    ::swprintf(caption_, 40, L"モニター %d, %d", x, y);
    ::InvalidateRect(window_, nullptr, FALSE);
    MSG m;
    // With no window filter, this handles messages for all of the thread's windows, and their cost
    // counts towards the move.
    while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&m);
        ::DispatchMessageW(&m);
    }
    Settle();
}

} // namespace floors
