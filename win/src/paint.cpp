// Control colours and the painting the layer does itself: backgrounds,
// pictures, and double-buffered controls.
#include "form_internal.h"

namespace tandrel::win {

COLORREF ResolveColor(TColor c) {
    if (c == kBtnFace || c == kParentColor)
        return ::GetSysColor(COLOR_BTNFACE);
    return static_cast<COLORREF>(c & 0x00FFFFFF);
}

HBRUSH TForm::BrushOf(ControlState* st) {
    // A control without a colour of its own shows its parent's.
    while (st && st->color == kParentColor)
        st = StateOf(st->def.parent);
    UniqueBrush& brush = st ? st->brush : formBrush_;
    COLORREF& made = st ? st->brushColor : formBrushColor_;
    const COLORREF want = ResolveColor(st ? st->color : spec_.color);
    if (!brush || made != want) {
        // The old brush is no longer handed out: the system uses a
        // WM_CTLCOLOR* brush only until the control has painted.
        brush.reset(::CreateSolidBrush(want));
        made = want;
    }
    return brush.get();
}

void TForm::PaintImage(ControlState& st, HDC dc) {
    RECT rc;
    ::GetClientRect(st.hwnd, &rc);
    ::FillRect(dc, &rc, BrushOf(StateOf(st.def.parent)));
    if (!st.image)
        return;
    BITMAP bm{};
    ::GetObjectW(st.image, sizeof(bm), &bm);
    UniqueMemDc mem(::CreateCompatibleDC(dc));
    SelectGuard sel(mem.get(), st.image);
    BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::SetStretchBltMode(dc, HALFTONE);
    ::AlphaBlend(dc, 0, 0, rc.right, rc.bottom, mem.get(), 0, 0, bm.bmWidth, bm.bmHeight, bf);
}

void TForm::PaintBuffered(HWND control) {
    // The control draws itself into a memory bitmap (WM_PRINTCLIENT), which
    // reaches the screen in one copy: no half-drawn frame while its glyph
    // and face are painted one over the other.
    PaintDc pdc(control);
    RECT rc;
    ::GetClientRect(control, &rc);
    if (rc.right <= 0 || rc.bottom <= 0)
        return;
    UniqueMemDc mem(::CreateCompatibleDC(pdc.get()));
    UniqueBitmap bmp(::CreateCompatibleBitmap(pdc.get(), rc.right, rc.bottom));
    if (!mem || !bmp) {
        // No memory for the buffer: paint straight to the screen.
        ::SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(pdc.get()),
                       PRF_CLIENT | PRF_ERASEBKGND);
        return;
    }
    SelectGuard sel(mem.get(), bmp.get());
    ::SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem.get()),
                   PRF_CLIENT | PRF_ERASEBKGND);
    ::BitBlt(pdc.get(), 0, 0, rc.right, rc.bottom, mem.get(), 0, 0, SRCCOPY);
}

} // namespace tandrel::win
