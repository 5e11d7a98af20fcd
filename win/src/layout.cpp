// The DPI-dependent parts of a form: its font and its controls' places and
// glyphs, done at creation and again when the window's DPI changes.
#include "form_internal.h"

namespace tandrel::win {

void TForm::ApplyFont() {
    LOGFONTW lf{};
    lf.lfHeight = Scale(spec_.fontHeight);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    wcsncpy_s(lf.lfFaceName, spec_.fontName, _TRUNCATE);
    UniqueFont font(::CreateFontIndirectW(&lf));
    if (!font)
        return; // the old font stays in use
    // The windows let go of the old font before it is deleted.
    ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    for (auto& c : controls_)
        ::SendMessageW(c->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    font_ = std::move(font);
}

void TForm::Layout(bool place) {
    for (auto& c : controls_) {
        const ControlSpec& s = c->def;
        // An up-down control sizes itself when made; it is put back.
        if (place || s.kind == Kind::UpDown)
            ::SetWindowPos(c->hwnd, nullptr, Scale(s.x), Scale(s.y), Scale(s.w), Scale(s.h),
                           SWP_NOZORDER | SWP_NOACTIVATE);
        if (s.kind == Kind::BitmapButton && s.resource) {
            const int px = Scale(16);
            UniqueIcon glyph(static_cast<HICON>(::LoadImageW(
                Instance(), MAKEINTRESOURCEW(s.resource), IMAGE_ICON, px, px, LR_DEFAULTCOLOR)));
            // Likewise the button lets go of the old glyph first.
            ::SendMessageW(c->hwnd, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(glyph.get()));
            c->glyph = std::move(glyph);
        }
    }
}

} // namespace tandrel::win
