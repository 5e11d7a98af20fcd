#include "tandrel/win/form.h"

#include "tandrel/win/application.h"
#include "tandrel/win/screen.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <set>

namespace tandrel::win {

namespace {

constexpr wchar_t kFormProp[] = L"TandrelForm";
constexpr wchar_t kPanelClass[] = L"TPanel";
constexpr wchar_t kImageClass[] = L"TImage";
constexpr UINT_PTR kSubclassId = 0x7A11;
// The control whose capture is being released at its own button-up.
HWND g_releasingCapture = nullptr;

HINSTANCE Instance() {
    return ::GetModuleHandleW(nullptr);
}

void RegisterChildClass(const wchar_t* name, WNDPROC proc) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    if (::GetClassInfoExW(Instance(), name, &wc))
        return;
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hInstance = Instance();
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    ::RegisterClassExW(&wc);
}

DWORD BorderStyleBits(BorderStyle b, bool minimizeBox) {
    switch (b) {
    case BorderStyle::None:
        return WS_POPUP;
    case BorderStyle::Single:
        return WS_CAPTION | WS_SYSMENU | WS_BORDER | (minimizeBox ? WS_MINIMIZEBOX : 0);
    case BorderStyle::Dialog:
        return WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    }
    return WS_POPUP;
}

} // namespace

COLORREF ResolveColor(TColor c) {
    if (c == kBtnFace || c == kParentColor)
        return ::GetSysColor(COLOR_BTNFACE);
    return static_cast<COLORREF>(c & 0x00FFFFFF);
}

struct TForm::ControlState {
    ControlSpec def;
    HWND hwnd = nullptr;
    TColor color = kParentColor;
    UniqueIcon glyph;
    HBITMAP image = nullptr; // not owned
};

TForm::TForm(TForm* owner) : owner_(owner) {}

TForm::~TForm() {
    if (hwnd_) {
        HWND h = hwnd_;
        ::DestroyWindow(h);
    }
}

TForm* TForm::FromHandle(HWND hwnd) {
    if (!hwnd)
        return nullptr;
    return static_cast<TForm*>(::GetPropW(hwnd, kFormProp));
}

void TForm::CreateForm(const FormSpec& def, std::span<const ControlSpec> controls) {
    spec_ = def;
    specs_.assign(controls.begin(), controls.end());
    stayOnTop_ = def.stayOnTop;

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    if (!::GetClassInfoExW(Instance(), def.className, &wc)) {
        wc = WNDCLASSEXW{};
        wc.cbSize = sizeof(wc);
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &TForm::WndProc;
        wc.hInstance = Instance();
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        if (def.icon) {
            wc.hIcon = static_cast<HICON>(::LoadImageW(Instance(), def.icon, IMAGE_ICON,
                                                       ::GetSystemMetrics(SM_CXICON),
                                                       ::GetSystemMetrics(SM_CYICON), 0));
            wc.hIconSm = static_cast<HICON>(::LoadImageW(Instance(), def.icon, IMAGE_ICON,
                                                         ::GetSystemMetrics(SM_CXSMICON),
                                                         ::GetSystemMetrics(SM_CYSMICON), 0));
        }
        wc.lpszClassName = def.className;
        if (!::RegisterClassExW(&wc))
            throw Exception("RegisterClassEx failed");
    }
    RegisterChildClass(kPanelClass, &TForm::PanelProc);
    RegisterChildClass(kImageClass, &TForm::PanelProc);

    const DWORD style = BorderStyleBits(def.border, def.minimizeBox) | WS_CLIPCHILDREN;
    DWORD exStyle = WS_EX_CONTROLPARENT;
    if (def.stayOnTop)
        exStyle |= WS_EX_TOPMOST;
    if (def.border == BorderStyle::Dialog)
        exStyle |= WS_EX_DLGMODALFRAME;
    if (!owner_ && Application && Application->MainFormOnTaskBar())
        exStyle |= WS_EX_APPWINDOW;
    HWND ownerWnd = owner_ ? owner_->Handle() : nullptr;

    hwnd_ = ::CreateWindowExW(exStyle, def.className, def.caption, style, 0, 0, 100, 100, ownerWnd,
                              nullptr, Instance(), this);
    if (!hwnd_)
        throw Exception("CreateWindowEx failed");
    dpi_ = ::GetDpiForWindow(hwnd_);
    if (dpi_ == 0)
        dpi_ = 96;

    RECT r{0, 0, Scale(def.clientWidth), Scale(def.clientHeight)};
    ::AdjustWindowRectExForDpi(&r, style, FALSE, exStyle, dpi_);
    ::SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    ApplyFont();
    CreateControls();

    if (def.position == FormPosition::OwnerCenter && ownerWnd) {
        RECT o{}, me{};
        ::GetWindowRect(ownerWnd, &o);
        ::GetWindowRect(hwnd_, &me);
        const int w = me.right - me.left, h = me.bottom - me.top;
        int x = o.left + ((o.right - o.left) - w) / 2;
        int y = o.top + ((o.bottom - o.top) - h) / 2;
        // Keep it on the owner's monitor.
        MONITORINFO mi{};
        mi.cbSize = sizeof(mi);
        if (::GetMonitorInfoW(::MonitorFromWindow(ownerWnd, MONITOR_DEFAULTTONEAREST), &mi)) {
            x = std::clamp(x, static_cast<int>(mi.rcWork.left),
                           std::max<int>(mi.rcWork.left, mi.rcWork.right - w));
            y = std::clamp(y, static_cast<int>(mi.rcWork.top),
                           std::max<int>(mi.rcWork.top, mi.rcWork.bottom - h));
        }
        ::SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    FormCreate();
}

void TForm::ApplyFont() {
    LOGFONTW lf{};
    lf.lfHeight = Scale(spec_.fontHeight);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    wcsncpy_s(lf.lfFaceName, spec_.fontName, _TRUNCATE);
    font_.reset(::CreateFontIndirectW(&lf));
    ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    for (auto& c : controls_)
        ::SendMessageW(c->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
}

void TForm::CreateControls() {
    // Creation order is z-order is tab order: per parent, tab stops first by
    // their number, then the rest in table order; parents before children.
    std::vector<int> parents{0};
    for (size_t pi = 0; pi < parents.size(); ++pi) {
        const int parentId = parents[pi];
        std::vector<const ControlSpec*> kids;
        for (const ControlSpec& s : specs_)
            if (s.parent == parentId)
                kids.push_back(&s);
        std::stable_sort(kids.begin(), kids.end(), [](const ControlSpec* a, const ControlSpec* b) {
            const int ta = a->tabOrder < 0 ? 1 << 20 : a->tabOrder;
            const int tb = b->tabOrder < 0 ? 1 << 20 : b->tabOrder;
            return ta < tb;
        });
        HWND parentWnd = parentId == 0 ? hwnd_ : Control(parentId);
        for (const ControlSpec* s : kids) {
            auto st = std::make_unique<ControlState>();
            st->def = *s;
            st->color = s->color;
            const wchar_t* cls = WC_BUTTONW;
            DWORD style = WS_CHILD | (s->flags & kHidden ? 0 : WS_VISIBLE);
            DWORD ex = 0;
            const bool tab = s->tabOrder >= 0;
            switch (s->kind) {
            case Kind::Button:
                style |= (s->flags & kDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
                break;
            case Kind::BitmapButton:
                style |= BS_PUSHBUTTON | BS_ICON;
                break;
            case Kind::Label:
                cls = WC_STATICW;
                style |= SS_LEFT | SS_NOTIFY;
                break;
            case Kind::Edit:
                cls = WC_EDITW;
                style |= ES_LEFT | ES_AUTOHSCROLL | (s->flags & kReadOnly ? ES_READONLY : 0);
                ex |= WS_EX_CLIENTEDGE;
                break;
            case Kind::Panel:
                cls = kPanelClass;
                style |= WS_CLIPCHILDREN;
                ex |= WS_EX_CONTROLPARENT;
                break;
            case Kind::CheckBox:
                style |= BS_AUTOCHECKBOX;
                break;
            case Kind::GroupBox:
                style |= BS_GROUPBOX;
                ex |= WS_EX_CONTROLPARENT;
                break;
            case Kind::UpDown:
                cls = UPDOWN_CLASSW;
                style |= UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
                break;
            case Kind::Image:
                cls = kImageClass;
                break;
            }
            if (tab && s->kind != Kind::Panel && s->kind != Kind::GroupBox)
                style |= WS_TABSTOP;
            st->hwnd = ::CreateWindowExW(ex, cls, s->text ? s->text : L"", style, Scale(s->x),
                                         Scale(s->y), Scale(s->w), Scale(s->h), parentWnd,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(s->id)),
                                         Instance(), nullptr);
            if (!st->hwnd)
                throw Exception("CreateWindowEx failed for a control");
            ::SetPropW(st->hwnd, kFormProp, nullptr);
            ::SendMessageW(st->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
            const bool needsSubclass =
                s->kind == Kind::GroupBox || (s->kind == Kind::Label && (s->flags & kMouseEvents));
            if (needsSubclass)
                ::SetWindowSubclass(st->hwnd, &TForm::SubclassProc, kSubclassId,
                                    reinterpret_cast<DWORD_PTR>(this));
            if (s->kind == Kind::Panel || s->kind == Kind::Image)
                ::SetWindowLongPtrW(st->hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
            if (s->hint) {
                if (!tooltip_) {
                    tooltip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                                 WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0,
                                                 0, hwnd_, nullptr, Instance(), nullptr);
                }
                TTTOOLINFOW ti{};
                ti.cbSize = sizeof(ti);
                ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
                ti.hwnd = hwnd_;
                ti.uId = reinterpret_cast<UINT_PTR>(st->hwnd);
                ti.lpszText = const_cast<wchar_t*>(s->hint);
                ::SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
            }
            if (s->kind == Kind::Panel || s->kind == Kind::GroupBox)
                parents.push_back(s->id);
            controls_.push_back(std::move(st));
        }
    }
    Layout(); // glyphs at this DPI
}

void TForm::Layout() {
    for (auto& c : controls_) {
        const ControlSpec& s = c->def;
        ::SetWindowPos(c->hwnd, nullptr, Scale(s.x), Scale(s.y), Scale(s.w), Scale(s.h),
                       SWP_NOZORDER | SWP_NOACTIVATE);
        if (s.kind == Kind::BitmapButton && s.resource) {
            const int px = Scale(16);
            c->glyph.reset(static_cast<HICON>(::LoadImageW(Instance(), MAKEINTRESOURCEW(s.resource),
                                                           IMAGE_ICON, px, px, LR_DEFAULTCOLOR)));
            ::SendMessageW(c->hwnd, BM_SETIMAGE, IMAGE_ICON,
                           reinterpret_cast<LPARAM>(c->glyph.get()));
        }
    }
}

TForm::ControlState* TForm::StateOf(HWND h) {
    for (auto& c : controls_)
        if (c->hwnd == h)
            return c.get();
    return nullptr;
}

TForm::ControlState* TForm::StateOf(int id) {
    for (auto& c : controls_)
        if (c->def.id == id)
            return c.get();
    return nullptr;
}

const TForm::ControlState* TForm::StateOf(int id) const {
    for (auto& c : controls_)
        if (c->def.id == id)
            return c.get();
    return nullptr;
}

HWND TForm::Control(int id) const {
    const ControlState* st = StateOf(id);
    return st ? st->hwnd : nullptr;
}

std::wstring TForm::ControlText(int id) const {
    HWND h = Control(id);
    if (!h)
        return {};
    const int n = ::GetWindowTextLengthW(h);
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    const int got = ::GetWindowTextW(h, s.data(), n + 1);
    s.resize(static_cast<size_t>(std::max(got, 0)));
    return s;
}

void TForm::SetControlText(int id, const std::wstring& text) {
    if (HWND h = Control(id))
        ::SetWindowTextW(h, text.c_str());
}

void TForm::SetControlColor(int id, TColor c) {
    if (ControlState* st = StateOf(id)) {
        st->color = c;
        ::InvalidateRect(st->hwnd, nullptr, TRUE);
    }
}

void TForm::SetImage(int id, HBITMAP bmp) {
    if (ControlState* st = StateOf(id)) {
        st->image = bmp;
        ::InvalidateRect(st->hwnd, nullptr, TRUE);
    }
}

HBRUSH TForm::BrushFor(TColor c) {
    const COLORREF cr = ResolveColor(c);
    auto it = brushes_.find(cr);
    if (it == brushes_.end())
        it = brushes_.emplace(cr, UniqueBrush(::CreateSolidBrush(cr))).first;
    return it->second.get();
}

void TForm::PaintImage(const ControlState& st, HDC dc) {
    RECT rc;
    ::GetClientRect(st.hwnd, &rc);
    TColor bg = kBtnFace;
    if (const ControlState* p = StateOf(st.def.parent))
        bg = p->color;
    ::FillRect(dc, &rc, BrushFor(bg == kParentColor ? spec_.color : bg));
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

// --- visibility and geometry ------------------------------------------------

void TForm::Show() {
    if (Visible())
        return;
    FormShow();
    ::ShowWindow(hwnd_, SW_SHOW);
    ::UpdateWindow(hwnd_);
}

void TForm::Hide() {
    if (!Visible())
        return;
    ::ShowWindow(hwnd_, SW_HIDE);
    FormHide();
}

bool TForm::Visible() const {
    return hwnd_ && (::GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE);
}

int TForm::Left() const {
    RECT r{};
    ::GetWindowRect(hwnd_, &r);
    return r.left;
}
int TForm::Top() const {
    RECT r{};
    ::GetWindowRect(hwnd_, &r);
    return r.top;
}
int TForm::Width() const {
    RECT r{};
    ::GetWindowRect(hwnd_, &r);
    return r.right - r.left;
}
int TForm::Height() const {
    RECT r{};
    ::GetWindowRect(hwnd_, &r);
    return r.bottom - r.top;
}
void TForm::SetLeft(int x) {
    ::SetWindowPos(hwnd_, nullptr, x, Top(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
void TForm::SetTop(int y) {
    ::SetWindowPos(hwnd_, nullptr, Left(), y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
void TForm::SetBounds(int x, int y, int w, int h) {
    ::SetWindowPos(hwnd_, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}
SIZE TForm::ClientSize() const {
    RECT r{};
    ::GetClientRect(hwnd_, &r);
    return {r.right, r.bottom};
}

void TForm::SetCaption(const std::wstring& text) {
    ::SetWindowTextW(hwnd_, text.c_str());
}

std::wstring TForm::Caption() const {
    wchar_t buf[512];
    const int n = ::GetWindowTextW(hwnd_, buf, 512);
    return std::wstring(buf, static_cast<size_t>(std::max(n, 0)));
}

void TForm::SetFormStyleStayOnTop(bool onTop) {
    stayOnTop_ = onTop;
    constexpr UINT kFlags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    ::SetWindowPos(hwnd_, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, kFlags);
    if (!onTop || (::GetWindowLongW(hwnd_, GWL_EXSTYLE) & WS_EX_TOPMOST))
        return;
    // Wine links a window right behind the windows it owns and leaves it
    // topmost only when the window after it is topmost as well. Unowned for
    // the moment of the call, they no longer hold it back; owned and raised
    // again, they are in front of it as before.
    struct Owned {
        HWND owner;
        std::vector<HWND> windows;
    } owned{hwnd_, {}};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM lp) -> BOOL {
            auto* o = reinterpret_cast<Owned*>(lp);
            if (::GetWindow(h, GW_OWNER) == o->owner)
                o->windows.push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&owned));
    for (HWND w : owned.windows)
        ::SetWindowLongPtrW(w, GWLP_HWNDPARENT, 0);
    ::SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, kFlags);
    for (auto it = owned.windows.rbegin(); it != owned.windows.rend(); ++it) {
        ::SetWindowLongPtrW(*it, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(hwnd_));
        ::SetWindowPos(*it, HWND_TOPMOST, 0, 0, 0, 0, kFlags);
    }
}

// --- modal showing and closing ----------------------------------------------

int TForm::ShowModal() {
    HWND ownerWnd = owner_ ? owner_->Handle() : nullptr;
    const bool ownerWasEnabled = ownerWnd && ::IsWindowEnabled(ownerWnd);
    if (ownerWnd)
        ::EnableWindow(ownerWnd, FALSE);
    modalResult_ = mrNone;
    inModal_ = true;
    auto finish = [&] {
        // Re-enable and activate the owner before hiding, so the activation
        // does not go to another program.
        if (ownerWnd && ownerWasEnabled)
            ::EnableWindow(ownerWnd, TRUE);
        if (ownerWnd)
            ::SetActiveWindow(ownerWnd);
        Hide();
        inModal_ = false;
    };
    try {
        Show();
        ::SetForegroundWindow(hwnd_);
        while (modalResult_ == mrNone && Application && Application->ProcessMessage()) {
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    FormClose();
    return modalResult_;
}

void TForm::Close() {
    ::SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void TForm::PreviewKeyDown(const MSG& msg) {
    if (spec_.keyPreview)
        FormKeyDown(static_cast<WORD>(msg.wParam));
}

TTimer& TForm::AddTimer(UINT interval, std::function<void()> onTimer) {
    const UINT_PTR id = 100 + timers_.size();
    timers_.push_back(std::unique_ptr<TTimer>(new TTimer(*this, id, interval, std::move(onTimer))));
    return *timers_.back();
}

void TTimer::SetEnabled(bool on) {
    if (on == enabled_)
        return;
    enabled_ = on;
    if (on)
        ::SetTimer(form_.Handle(), id_, interval_, nullptr);
    else
        ::KillTimer(form_.Handle(), id_);
}

void TTimer::SetInterval(UINT ms) {
    interval_ = ms;
    if (enabled_)
        ::SetTimer(form_.Handle(), id_, interval_, nullptr);
}

// --- message dispatch --------------------------------------------------------

LRESULT CALLBACK TForm::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        auto* self = static_cast<TForm*>(cs->lpCreateParams);
        self->hwnd_ = hwnd;
        ::SetPropW(hwnd, kFormProp, self);
    }
    TForm* self = FromHandle(hwnd);
    if (!self)
        return ::DefWindowProcW(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        ::RemovePropW(hwnd, kFormProp);
        self->hwnd_ = nullptr;
        return ::DefWindowProcW(hwnd, msg, wp, lp);
    }
    return Guarded([&] { return self->Dispatch(msg, wp, lp); }, LRESULT{0});
}

LRESULT CALLBACK TForm::PanelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<TForm*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self)
        return ::DefWindowProcW(hwnd, msg, wp, lp);
    bool handled = false;
    const LRESULT r =
        Guarded([&] { return self->ChildMessage(hwnd, msg, wp, lp, &handled); }, LRESULT{0});
    return handled ? r : ::DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT CALLBACK TForm::SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                     DWORD_PTR ref) {
    auto* self = reinterpret_cast<TForm*>(ref);
    if (msg == WM_NCDESTROY)
        ::RemoveWindowSubclass(hwnd, &TForm::SubclassProc, kSubclassId);
    bool handled = false;
    const LRESULT r =
        Guarded([&] { return self->ChildMessage(hwnd, msg, wp, lp, &handled); }, LRESULT{0});
    return handled ? r : ::DefSubclassProc(hwnd, msg, wp, lp);
}

// Messages of panels, group boxes and labels with mouse events.
LRESULT TForm::ChildMessage(HWND child, UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
    ControlState* st = StateOf(child);
    *handled = true;
    switch (msg) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_VSCROLL:
    case WM_HSCROLL:
        // Containers pass their children's messages to the form.
        return Dispatch(msg, wp, lp);
    case WM_ERASEBKGND:
        // A group box paints only its frame and caption; its inside is ours.
        if (st && (st->def.kind == Kind::Panel || st->def.kind == Kind::GroupBox)) {
            RECT rc;
            ::GetClientRect(child, &rc);
            ::FillRect(reinterpret_cast<HDC>(wp), &rc,
                       BrushFor(st->color == kParentColor ? spec_.color : st->color));
            return 1;
        }
        if (st && st->def.kind == Kind::Image)
            return 1;
        break;
    case WM_PAINT:
        if (st && (st->def.kind == Kind::Panel || st->def.kind == Kind::Image)) {
            PaintDc pdc(child);
            if (st->def.kind == Kind::Image)
                PaintImage(*st, pdc.get());
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (st && (st->def.flags & kMouseEvents)) {
            const MouseButton b = msg == WM_LBUTTONDOWN   ? MouseButton::Left
                                  : msg == WM_RBUTTONDOWN ? MouseButton::Right
                                                          : MouseButton::Middle;
            // The pressed control keeps the pointer until the release, also
            // when that happens over another program.
            if (b == MouseButton::Left)
                ::SetCapture(child);
            MouseDown(st->def.id, b, {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            return 0;
        }
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        if (st && (st->def.flags & kMouseEvents)) {
            const MouseButton b = msg == WM_LBUTTONUP   ? MouseButton::Left
                                  : msg == WM_RBUTTONUP ? MouseButton::Right
                                                        : MouseButton::Middle;
            if (b == MouseButton::Left && ::GetCapture() == child) {
                g_releasingCapture = child;
                ::ReleaseCapture();
                g_releasingCapture = nullptr;
            }
            MouseUp(st->def.id, b, {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            // Right-button releases go on to become WM_CONTEXTMENU.
            *handled = b != MouseButton::Right;
            return 0;
        }
        break;
    case WM_CAPTURECHANGED:
        if (st && (st->def.flags & kMouseEvents) && child != g_releasingCapture)
            MouseCaptureLost(st->def.id);
        break;
    case WM_MOUSEMOVE:
        if (::GetCapture() == child && Screen.Cursor() != crDefault)
            Screen.ApplyCursor(crDefault, true);
        break;
    default:
        break;
    }
    *handled = false;
    return 0;
}

LRESULT TForm::Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    if (HandleMessage(msg, wp, lp, &result))
        return result;
    switch (msg) {
    case WM_COMMAND: {
        const int id = LOWORD(wp);
        const int code = HIWORD(wp);
        if (lp == 0 || code == BN_CLICKED) {
            if (id == IDCANCEL && !StateOf(IDCANCEL) && lp == 0) {
                // Escape in a dialog without a cancel button of that id.
                if (inModal_)
                    modalResult_ = mrCancel;
                return 0;
            }
            if (id == IDOK && !StateOf(IDOK) && lp == 0)
                return 0;
            Click(id);
        }
        return 0;
    }
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lp);
        Notify(static_cast<int>(hdr->idFrom), hdr);
        return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN: {
        HDC dc = reinterpret_cast<HDC>(wp);
        ControlState* st = StateOf(reinterpret_cast<HWND>(lp));
        if (!st)
            break;
        if (st->def.kind == Kind::Edit) {
            // Read-only fields keep the normal field colour.
            ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
            ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
            return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
        }
        if (st->def.kind == Kind::Label && (st->def.flags & kOpaque)) {
            ::SetBkMode(dc, OPAQUE);
            ::SetBkColor(dc, ResolveColor(st->color));
            return reinterpret_cast<LRESULT>(BrushFor(st->color));
        }
        TColor bg = spec_.color;
        if (const ControlState* p = StateOf(st->def.parent))
            if (p->def.kind == Kind::Panel && p->color != kParentColor)
                bg = p->color;
        ::SetBkColor(dc, ResolveColor(bg));
        if (st->def.flags & kTransparent)
            ::SetBkMode(dc, TRANSPARENT);
        return reinterpret_cast<LRESULT>(BrushFor(bg));
    }
    case WM_CONTEXTMENU: {
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        if (lp == -1) {
            RECT r;
            ::GetWindowRect(hwnd_, &r);
            p = {r.left + 8, r.top + 8};
        }
        ContextMenu(p);
        return 0;
    }
    case WM_SETCURSOR:
        if (Screen.ApplyCursor(formCursor_, LOWORD(lp) == HTCLIENT))
            return TRUE;
        break;
    case WM_TIMER:
        for (auto& t : timers_)
            if (t->id_ == wp) {
                if (t->onTimer_)
                    t->onTimer_();
                return 0;
            }
        break;
    case WM_ERASEBKGND:
        if (!erase_)
            return 0;
        {
            RECT rc;
            ::GetClientRect(hwnd_, &rc);
            ::FillRect(reinterpret_cast<HDC>(wp), &rc, BrushFor(spec_.color));
        }
        return 1;
    case WM_PAINT: {
        PaintDc pdc(hwnd_);
        FormPaint(pdc.get());
        return 0;
    }
    case WM_DPICHANGED: {
        dpi_ = HIWORD(wp);
        const RECT* r = reinterpret_cast<const RECT*>(lp);
        ::SetWindowPos(hwnd_, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        ApplyFont();
        Layout();
        return 0;
    }
    case WM_ACTIVATE:
        // Keep the focused control across deactivation, like a dialog.
        if (LOWORD(wp) == WA_INACTIVE) {
            HWND f = ::GetFocus();
            if (f && ::IsChild(hwnd_, f))
                lastFocus_ = f;
        } else if (HasControls()) {
            HWND target = lastFocus_ && ::IsWindow(lastFocus_) && ::IsChild(hwnd_, lastFocus_)
                              ? lastFocus_
                              : ::GetNextDlgTabItem(hwnd_, nullptr, FALSE);
            if (target)
                ::SetFocus(target);
            return 0;
        }
        break;
    case WM_CLOSE:
        if (inModal_) {
            modalResult_ = mrCancel;
            return 0;
        }
        FormClose();
        if (Application && Application->MainForm() == this)
            ::DestroyWindow(hwnd_);
        else
            Hide();
        return 0;
    case WM_DESTROY:
        FormDestroy();
        if (Application && Application->MainForm() == this)
            ::PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return ::DefWindowProcW(hwnd_, msg, wp, lp);
}

} // namespace tandrel::win
