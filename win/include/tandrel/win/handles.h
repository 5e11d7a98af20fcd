// Owning wrappers for the Win32 handle kinds the program uses.
#pragma once

#include <windows.h>

#include <utility>

namespace tandrel::win {

template <typename T, typename Deleter, T Null = T{}> class Unique {
public:
    Unique() noexcept = default;
    explicit Unique(T h) noexcept : h_(h) {}
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;
    Unique(Unique&& o) noexcept : h_(std::exchange(o.h_, Null)) {}
    Unique& operator=(Unique&& o) noexcept {
        if (this != &o)
            reset(std::exchange(o.h_, Null));
        return *this;
    }
    ~Unique() { reset(); }

    T get() const noexcept { return h_; }
    explicit operator bool() const noexcept { return h_ != Null; }
    T release() noexcept { return std::exchange(h_, Null); }
    void reset(T h = Null) noexcept {
        if (h_ != Null)
            Deleter{}(h_);
        h_ = h;
    }

private:
    T h_ = Null;
};

struct CloseHandleDeleter {
    void operator()(HANDLE h) const noexcept { ::CloseHandle(h); }
};
struct DestroyWindowDeleter {
    void operator()(HWND h) const noexcept { ::DestroyWindow(h); }
};
struct DeleteDcDeleter {
    void operator()(HDC h) const noexcept { ::DeleteDC(h); }
};
struct DeleteObjectDeleter {
    void operator()(HGDIOBJ h) const noexcept { ::DeleteObject(h); }
};
struct DestroyIconDeleter {
    void operator()(HICON h) const noexcept { ::DestroyIcon(h); }
};
struct DestroyCursorDeleter {
    void operator()(HCURSOR h) const noexcept { ::DestroyCursor(h); }
};
struct DestroyMenuDeleter {
    void operator()(HMENU h) const noexcept { ::DestroyMenu(h); }
};
struct UnhookDeleter {
    void operator()(HHOOK h) const noexcept { ::UnhookWindowsHookEx(h); }
};
struct GlobalFreeDeleter {
    void operator()(HGLOBAL h) const noexcept { ::GlobalFree(h); }
};

using UniqueHandle = Unique<HANDLE, CloseHandleDeleter>;
using UniqueWindow = Unique<HWND, DestroyWindowDeleter>;
using UniqueMemDc = Unique<HDC, DeleteDcDeleter>;
using UniqueBitmap = Unique<HBITMAP, DeleteObjectDeleter>;
using UniqueFont = Unique<HFONT, DeleteObjectDeleter>;
using UniqueBrush = Unique<HBRUSH, DeleteObjectDeleter>;
using UniquePen = Unique<HPEN, DeleteObjectDeleter>;
using UniqueIcon = Unique<HICON, DestroyIconDeleter>;
using UniqueCursor = Unique<HCURSOR, DestroyCursorDeleter>;
using UniqueMenu = Unique<HMENU, DestroyMenuDeleter>;
using UniqueHook = Unique<HHOOK, UnhookDeleter>;
using UniqueGlobal = Unique<HGLOBAL, GlobalFreeDeleter>;

// A DC from GetDC/GetWindowDC, released with the window it came from.
class WindowDc {
public:
    WindowDc(HWND hwnd, HDC dc) noexcept : hwnd_(hwnd), dc_(dc) {}
    static WindowDc Client(HWND hwnd) noexcept { return {hwnd, ::GetDC(hwnd)}; }
    static WindowDc Whole(HWND hwnd) noexcept { return {hwnd, ::GetWindowDC(hwnd)}; }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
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
    SelectGuard(HDC dc, HGDIOBJ obj) noexcept : dc_(dc), old_(::SelectObject(dc, obj)) {}
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;
    ~SelectGuard() {
        if (old_ && old_ != HGDI_ERROR)
            ::SelectObject(dc_, old_);
    }

private:
    HDC dc_;
    HGDIOBJ old_;
};

} // namespace tandrel::win
