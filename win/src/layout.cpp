// The DPI-dependent parts of a form: its font, its controls' places and
// glyphs, its caption icons and its hints' font, done at creation and again
// when the window's DPI changes.
#include "form_internal.h"

#include <commctrl.h>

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

void TForm::ApplyIcons() {
    if (!spec_.icon)
        return;
    const auto load = [this](int metric) {
        const int px = ::GetSystemMetricsForDpi(metric, dpi_);
        return UniqueIcon(
            static_cast<HICON>(::LoadImageW(Instance(), spec_.icon, IMAGE_ICON, px, px, 0)));
    };
    UniqueIcon smallOne = load(SM_CXSMICON);
    UniqueIcon bigOne = load(SM_CXICON);
    // The window lets go of the old icons before they are destroyed; one
    // that did not load leaves the class icon in its place.
    ::SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallOne.get()));
    ::SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigOne.get()));
    smallIcon_ = std::move(smallOne);
    bigIcon_ = std::move(bigOne);
}

void TForm::ApplyTooltipFont() {
    if (!tooltip_)
        return;
    // A tooltip takes the status font once, when it is made, at the DPI the
    // process started with.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (!::SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi_))
        return;
    UniqueFont font(::CreateFontIndirectW(&metrics.lfStatusFont));
    if (!font)
        return;
    ::SendMessageW(tooltip_, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    tooltipFont_ = std::move(font);
}

void TForm::DpiChanged(UINT dpi, const RECT& suggested) {
    dpi_ = dpi ? dpi : 96;
    ::SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                   suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ApplyFont();
    Layout();
    ApplyIcons();
    ApplyTooltipFont();
    FormDpiChanged();
    // The suggested rectangle is our own answer to WM_GETDPISCALEDSIZE on
    // Windows; the client size is made exact whatever the frame came to.
    const SIZE want = ClientSizeAt(dpi_);
    const SIZE have = ClientSize();
    if (have.cx != want.cx || have.cy != want.cy)
        SetClientSize(want);
}

} // namespace tandrel::win
