// Owning wrappers for the Win32 handle kinds the program uses.
#pragma once

#include <windows.h>

#include <utility>

namespace tandrel::win {

// Each handle kind names its type, its invalid value and how it is closed:
// most use null, but CreateFile answers INVALID_HANDLE_VALUE.
template <typename Traits> class Unique {
public:
    using T = typename Traits::Type;

    Unique() noexcept = default;
    explicit Unique(T h) noexcept : h_(h) {}
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;
    // The source is left with the invalid value, so its destructor closes nothing and the handle
    // keeps a single owner.
    Unique(Unique&& o) noexcept : h_(std::exchange(o.h_, Traits::Invalid())) {}
    Unique& operator=(Unique&& o) noexcept {
        if (this != &o)
            reset(std::exchange(o.h_, Traits::Invalid()));
        return *this;
    }
    ~Unique() { reset(); }

    T get() const noexcept { return h_; }
    // Validity is the trait's own test: a UniqueFile holding null would count as valid, while one
    // holding INVALID_HANDLE_VALUE is empty.
    explicit operator bool() const noexcept { return h_ != Traits::Invalid(); }
    // Gives the handle up without closing it; the caller has to close it or hand it on, as the
    // clipboard code does once SetClipboardData succeeds.
    T release() noexcept { return std::exchange(h_, Traits::Invalid()); }
    void reset(T h = Traits::Invalid()) noexcept {
        // Resetting to the handle already held must not close it, or h_ would keep a closed
        // handle.
        if (h_ != Traits::Invalid() && h_ != h)
            Traits::Close(h_);
        h_ = h;
    }

private:
    T h_ = Traits::Invalid();
};

// Traits for the kinds whose invalid value is null.
template <typename H, typename Closer> struct NullInvalid {
    using Type = H;
    static Type Invalid() noexcept { return nullptr; }
    // The closer is made afresh for each call, so it has to be default-constructible and carry no
    // state.
    static void Close(Type h) noexcept { Closer{}(h); }
};

struct CloseHandleFn {
    void operator()(HANDLE h) const noexcept { ::CloseHandle(h); }
};
// DestroyWindow works only on the thread that created the window, so a UniqueWindow has to be
// reset or destroyed there.
struct DestroyWindowFn {
    void operator()(HWND h) const noexcept { ::DestroyWindow(h); }
};
struct DeleteDcFn {
    void operator()(HDC h) const noexcept { ::DeleteDC(h); }
};
// An object still selected into a DC must not be deleted; put the DC's old object back first, as
// SelectGuard does.
struct DeleteObjectFn {
    void operator()(HGDIOBJ h) const noexcept { ::DeleteObject(h); }
};
struct DestroyIconFn {
    void operator()(HICON h) const noexcept { ::DestroyIcon(h); }
};
struct DestroyCursorFn {
    void operator()(HCURSOR h) const noexcept { ::DestroyCursor(h); }
};
// Submenus attached to the menu are destroyed with it, so they need no owner of their own.
struct DestroyMenuFn {
    void operator()(HMENU h) const noexcept { ::DestroyMenu(h); }
};
struct UnhookFn {
    void operator()(HHOOK h) const noexcept { ::UnhookWindowsHookEx(h); }
};
struct GlobalFreeFn {
    void operator()(HGLOBAL h) const noexcept { ::GlobalFree(h); }
};

// CreateFile answers INVALID_HANDLE_VALUE, not null, when it fails.
struct FileTraits {
    using Type = HANDLE;
    static Type Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void Close(Type h) noexcept { ::CloseHandle(h); }
};

using UniqueHandle = Unique<NullInvalid<HANDLE, CloseHandleFn>>; // mutexes, processes
using UniqueFile = Unique<FileTraits>;
using UniqueWindow = Unique<NullInvalid<HWND, DestroyWindowFn>>;
using UniqueMemDc = Unique<NullInvalid<HDC, DeleteDcFn>>;
using UniqueBitmap = Unique<NullInvalid<HBITMAP, DeleteObjectFn>>;
using UniqueFont = Unique<NullInvalid<HFONT, DeleteObjectFn>>;
using UniqueBrush = Unique<NullInvalid<HBRUSH, DeleteObjectFn>>;
using UniquePen = Unique<NullInvalid<HPEN, DeleteObjectFn>>;
using UniqueIcon = Unique<NullInvalid<HICON, DestroyIconFn>>;
using UniqueCursor = Unique<NullInvalid<HCURSOR, DestroyCursorFn>>;
using UniqueMenu = Unique<NullInvalid<HMENU, DestroyMenuFn>>;
using UniqueHook = Unique<NullInvalid<HHOOK, UnhookFn>>;
using UniqueGlobal = Unique<NullInvalid<HGLOBAL, GlobalFreeFn>>;

// A DC from GetDC/GetWindowDC, released with the window it came from.
class WindowDc {
public:
    WindowDc(HWND hwnd, HDC dc) noexcept : hwnd_(hwnd), dc_(dc) {}
    // A null hwnd gives the DC of the whole screen, and ReleaseDC then takes the same null.
    static WindowDc Client(HWND hwnd) noexcept { return {hwnd, ::GetDC(hwnd)}; }
    static WindowDc Whole(HWND hwnd) noexcept { return {hwnd, ::GetWindowDC(hwnd)}; }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    // Only dc_ is cleared in the source, as it alone decides whether the destructor releases.
    WindowDc(WindowDc&& o) noexcept : hwnd_(o.hwnd_), dc_(std::exchange(o.dc_, nullptr)) {}
    ~WindowDc() {
        if (dc_)
            ::ReleaseDC(hwnd_, dc_);
    }
    HDC get() const noexcept { return dc_; }
    explicit operator bool() const noexcept { return dc_ != nullptr; }

private:
    HWND hwnd_;
    HDC dc_;
};

// BeginPaint/EndPaint pair.
class PaintDc {
public:
    // BeginPaint also validates the update region, so build this once per WM_PAINT and not outside
    // that message.
    explicit PaintDc(HWND hwnd) noexcept : hwnd_(hwnd) { dc_ = ::BeginPaint(hwnd, &ps_); }
    PaintDc(const PaintDc&) = delete;
    PaintDc& operator=(const PaintDc&) = delete;
    ~PaintDc() { ::EndPaint(hwnd_, &ps_); }
    HDC get() const noexcept { return dc_; }
    const RECT& area() const noexcept { return ps_.rcPaint; }

private:
    HWND hwnd_;
    PAINTSTRUCT ps_{};
    HDC dc_;
};

// Selects a GDI object into a DC for one scope and puts the old one back.
class SelectGuard {
public:
    // Declare the guard after the DC and the object it selects: locals are destroyed in reverse
    // order, so the old object is back before either is deleted. Nested guards on one DC unwind
    // the same way.
    SelectGuard(HDC dc, HGDIOBJ obj) noexcept : dc_(dc), old_(::SelectObject(dc, obj)) {}
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;
    ~SelectGuard() {
        // Null or HGDI_ERROR means the selection failed, so there is nothing to put back.
        if (old_ && old_ != HGDI_ERROR)
            ::SelectObject(dc_, old_);
    }

private:
    HDC dc_;
    HGDIOBJ old_;
};

} // namespace tandrel::win
