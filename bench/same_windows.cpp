/*
 * Builds a hidden main window out of plain Win32 controls and coloured panels, laid out in 96 DPI
 * units. MakeMainWindows drives it all: it registers the classes, reads the system DPI, creates
 * the frame, then the font and brushes, and last the children and their tooltips. The DPI, font
 * and brushes are shared by the whole namespace, so Scaled, TopLevel and MainFont give their final
 * results only once that call has set them.
 */
#include "same_windows.h"

#include <commctrl.h>

#include "../res/resource.h"

namespace floors {

namespace {

HFONT font = nullptr;
HBRUSH yellow = nullptr, white = nullptr;
// Stays at 96 until MakeMainWindows reads the system value, so Scaled returns its argument
// unchanged before that.
UINT dpi = 96;

// Panels paint their colour; the decimal label is yellow on its own ground.
LRESULT CALLBACK PanelProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_ERASEBKGND: {
        RECT r;
        ::GetClientRect(w, &r);
        // The brush travels in the window's user data; a panel that was given none, such as the
        // one holding the fields, falls back to the button face colour.
        HBRUSH b = reinterpret_cast<HBRUSH>(::GetWindowLongPtrW(w, GWLP_USERDATA));
        ::FillRect(reinterpret_cast<HDC>(wp), &r, b ? b : ::GetSysColorBrush(COLOR_BTNFACE));
        // Nonzero tells Windows the background is done. The panel class has no background brush,
        // so this fill is the only one.
        return 1;
    }
    // Read-only edits send this message as well as static labels, so the six value fields also get
    // the button face colour here.
    case WM_CTLCOLORSTATIC:
        if (::GetDlgCtrlID(reinterpret_cast<HWND>(lp)) == 1) {
            ::SetBkColor(reinterpret_cast<HDC>(wp), RGB(255, 255, 0));
            // The brush fills the control while SetBkColor colours the cells behind the text, so
            // both must be yellow. The caller does not free the returned brush, which is why one
            // shared handle serves each paint.
            return reinterpret_cast<LRESULT>(yellow);
        }
        ::SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    default:
        return ::DefWindowProcW(w, msg, wp, lp);
    }
}

HWND Child(const wchar_t* cls, const wchar_t* text, DWORD style, DWORD exStyle, int x, int y,
           int cx, int cy, HWND parent, int id) {
    HWND h =
        ::CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, Scaled(x), Scaled(y),
                          Scaled(cx), Scaled(cy), parent, reinterpret_cast<HMENU>(INT_PTR(id)),
                          ::GetModuleHandleW(nullptr), nullptr);
    ::SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return h;
}

void Hint(HWND tip, HWND owner, HWND control, const wchar_t* text) {
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    // The id is a window handle, so the whole control is the tool's area, and the tooltip
    // subclasses it to see the mouse without relayed messages.
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = owner;
    ti.uId = reinterpret_cast<UINT_PTR>(control);
    ti.lpszText = const_cast<wchar_t*>(text);
    ::SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

void Glyph(HWND button, int id) {
    HICON icon =
        static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id),
                                        IMAGE_ICON, Scaled(16), Scaled(16), LR_DEFAULTCOLOR));
    ::SendMessageW(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
}

void RegisterClasses(HINSTANCE instance, WNDPROC proc, const wchar_t* cls) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // System colour indexes are passed plus one, to keep index 0 apart from a null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.hIcon = static_cast<HICON>(::LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                               ::GetSystemMetrics(SM_CXICON),
                                               ::GetSystemMetrics(SM_CYICON), 0));
    wc.hIconSm = static_cast<HICON>(::LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                                 ::GetSystemMetrics(SM_CXSMICON),
                                                 ::GetSystemMetrics(SM_CYSMICON), 0));
    wc.lpszClassName = cls;
    ::RegisterClassExW(&wc);
    WNDCLASSEXW pc{};
    pc.cbSize = sizeof(pc);
    pc.lpfnWndProc = PanelProc;
    pc.hInstance = instance;
    pc.hCursor = wc.hCursor;
    pc.lpszClassName = kPanelClass;
    ::RegisterClassExW(&pc);
}

} // namespace

int Scaled(int v) {
    // MulDiv rounds to nearest: 25 at 120 DPI is 31.25 and gives 31.
    return ::MulDiv(v, static_cast<int>(dpi), 96);
}

HFONT MainFont() {
    return font;
}

HWND TopLevel(const wchar_t* cls, const wchar_t* caption, DWORD style, DWORD exStyle, int cx,
              int cy, HWND owner) {
    // The size given is the client area. Adjusting moves left and top below zero, hence the
    // differences in the create call.
    RECT r{0, 0, Scaled(cx), Scaled(cy)};
    ::AdjustWindowRectExForDpi(&r, style, FALSE, exStyle, dpi);
    return ::CreateWindowExW(exStyle, cls, caption, style, 0, 0, r.right - r.left, r.bottom - r.top,
                             owner, nullptr, ::GetModuleHandleW(nullptr), nullptr);
}

HWND MakeMainWindows(HINSTANCE instance, WNDPROC proc, const wchar_t* cls, const wchar_t* title,
                     int x, int y) {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&icc);
    RegisterClasses(instance, proc, cls);
    // Must come before the first Scaled or TopLevel call, or the frame would be sized for 96 DPI.
    dpi = ::GetDpiForSystem();
    // Without WS_VISIBLE the window stays hidden while its children are added; showing it is left
    // to the caller.
    const DWORD style = WS_CAPTION | WS_SYSMENU | WS_BORDER | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    const DWORD exStyle = WS_EX_TOPMOST | WS_EX_CONTROLPARENT | WS_EX_APPWINDOW;
    HWND w = TopLevel(cls, title, style, exStyle, 261, 113, nullptr);
    ::SetWindowPos(w, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    LOGFONTW lf{};
    // A negative height asks for character height rather than cell height; at 192 DPI this is -22.
    lf.lfHeight = Scaled(-11);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    ::lstrcpynW(lf.lfFaceName, L"Tahoma", LF_FACESIZE);
    font = ::CreateFontIndirectW(&lf);
    ::SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    yellow = ::CreateSolidBrush(RGB(255, 255, 0));
    white = ::CreateSolidBrush(RGB(255, 255, 255));

    // Creation order is also the tab order: Start, the six fields, setting, copy. The font must
    // exist by now, since Child hands it to each control.
    HWND start = Child(WC_BUTTONW, L"スタート(&S)", BS_PUSHBUTTON | WS_TABSTOP, 0, 6, 55, 81, 39, w,
                       kStartId);
    HWND base =
        Child(kPanelClass, L"", WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, 200, 28, 50, 50, w, 11);
    ::SetWindowLongPtrW(base, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(white));
    HWND values =
        Child(kPanelClass, L"", WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, 95, 4, 96, 105, w, 12);
    HWND setting =
        Child(WC_BUTTONW, L"", BS_PUSHBUTTON | BS_ICON | WS_TABSTOP, 0, 39, 8, 25, 25, w, 13);
    HWND copy =
        Child(WC_BUTTONW, L"", BS_PUSHBUTTON | BS_ICON | WS_TABSTOP, 0, 6, 8, 25, 25, w, 14);
    HWND swatch = Child(kPanelClass, L"", 0, 0, 5, 5, 40, 40, base, 15);
    ::SetWindowLongPtrW(swatch, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(white));
    // Index 0 to 2 fills the left column from top to bottom and 3 to 5 the right one: i = 4 lands
    // at (57, 51) with id 24.
    const int fieldX[] = {17, 17, 17, 57, 57, 57}, fieldY[] = {24, 51, 78, 24, 51, 78};
    for (int i = 0; i < 6; ++i)
        Child(WC_EDITW, L"", ES_LEFT | ES_AUTOHSCROLL | ES_READONLY | WS_TABSTOP, WS_EX_CLIENTEDGE,
              fieldX[i], fieldY[i], 30, 21, values, 20 + i);
    // Id 1 is what PanelProc tests to paint this label yellow.
    Child(WC_STATICW, L"10進", SS_LEFT | SS_NOTIFY, 0, 21, 5, 24, 13, values, 1);
    Child(WC_STATICW, L"16進", SS_LEFT | SS_NOTIFY, 0, 60, 5, 24, 13, values, 2);
    Child(WC_STATICW, L"R", SS_LEFT | SS_NOTIFY, 0, 4, 28, 7, 13, values, 3);
    Child(WC_STATICW, L"G", SS_LEFT | SS_NOTIFY, 0, 4, 55, 8, 13, values, 4);
    Child(WC_STATICW, L"B", SS_LEFT | SS_NOTIFY, 0, 4, 82, 7, 13, values, 5);
    Glyph(copy, IDI_COPY);
    Glyph(setting, IDI_SETTING);

    HWND tip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                 WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0, 0, w, nullptr,
                                 instance, nullptr);
    Hint(tip, w, start, L"スタート");
    Hint(tip, w, setting, L"設定");
    Hint(tip, w, copy, L"コピー");
    return w;
}

} // namespace floors
