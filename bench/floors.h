// Floors of the pick path: the least any program must do for each figure,
// written on bare Win32 (none of Tandrel's code), for the benchmark to run
// beside the real forms.
#pragma once

#include <windows.h>

namespace floors {

// A top-down 32-bit DIB section of w x h, as the programs being measured make.
inline HBITMAP CreateDib(HDC dc, int w, int h, void** bits) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    return ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, bits, nullptr, 0);
}

// Brings what was drawn onto the screen: flushes the GDI batch and makes a
// round trip to the display.
void Settle();

// Freeze: the virtual screen captured into a DIB, then a borderless window
// covering it, painted once from the DIB.
class Freeze {
public:
    Freeze();
    ~Freeze();
    void Show(); // capture, show, first paint reached the screen
    void Hide(); // hide and free the picture
    HWND Window() const { return window_; }
    HDC Dc() const { return dc_; }
    COLORREF Pixel(int x, int y) const; // a pick's read from the picture

private:
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    void* bits_ = nullptr;
    int x_ = 0, y_ = 0, w_ = 0, h_ = 0;
};

// Magnifier: the 17 x 11 block around a point of a picture enlarged into a
// back buffer with the marker, then brought to a captioned window on screen.
class Magnifier {
public:
    explicit Magnifier(int block);
    ~Magnifier();
    void Show(int x, int y);
    void Hide();
    // One pointer move, up to the screen; with the caption, the coordinates
    // are shown there as well.
    void Move(HDC picture, int x, int y, bool caption = false);
    // The same move the way a program built on paint events does it: render,
    // invalidate, and the paint event copies the buffer and then sets the
    // caption; every message queued is handled, as in a message loop.
    void MoveByPaint(HDC picture, int x, int y);
    HWND Window() const { return window_; }

private:
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
    void Render(HDC picture, int x, int y);
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    HPEN pen_ = nullptr;
    int b_;
    wchar_t caption_[40] = {};
};

} // namespace floors
