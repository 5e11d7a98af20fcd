// A form's lifetime, its window procedures and the dispatch of its messages
// to the jobs: control colours (form_colors.cpp), the controls' mouse and
// capture (form_mouse.cpp), commands and the modal loop (form_modal.cpp).
#include "form_internal.h"

#include "tandrel/win/application.h"
#include "tandrel/win/screen.h"

#include <commctrl.h>
#include <windowsx.h>

namespace tandrel::win {

namespace {

// Turns a FormSpec into a Win32 window and routes that window's messages to the form's handlers.
// CreateForm passes the form pointer through CreateWindowExW; WndProc stores it as a window
// property at WM_NCCREATE, and FromHandle finds it again from then until WM_NCDESTROY. Messages of
// panels and subclassed controls enter through ChildMessage, which answers some itself and
// forwards notifications to Dispatch, so both routes meet there. hwnd_ is the shared state: it is
// set while the window exists and null otherwise, and Destroy, Visible and the handlers rely on
// it. Owners must call Destroy before the derived object goes away.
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

// Destroys the window while the object is still whole, so the FormDestroy of the derived class
// runs; the delete that follows then finds hwnd_ null and its own Destroy does nothing.
void FormDeleter::operator()(TForm* f) const {
    if (f) {
        f->Destroy();
        delete f; // NOLINT(cppcoreguidelines-owning-memory): the deleter is the owner
    }
}

TForm::TForm(TForm* owner) : owner_(owner) {}

TForm::~TForm() {
    // Only a fallback: by now the derived part is gone, so its FormDestroy
    // cannot run. Owners call Destroy() first.
    Destroy();
}

void TForm::Destroy() {
    if (hwnd_)
        ::DestroyWindow(hwnd_); // WM_DESTROY runs FormDestroy; WM_NCDESTROY clears hwnd_
}

TForm* TForm::FromHandle(HWND hwnd) {
    if (!hwnd)
        return nullptr;
    // A window without the property gives null, so handles of foreign windows can be asked about
    // too.
    return static_cast<TForm*>(::GetPropW(hwnd, kFormProp));
}

// The order matters: the classes must exist before the window, the window before its real DPI can
// be read, and dpi_ must be settled before icons, font and controls are made. FormCreate comes
// last and finds all of it in place. Throws when the window cannot be made.
void TForm::CreateForm(const FormSpec& def, std::span<const ControlSpec> controls) {
    spec_ = def;
    specs_.assign(controls.begin(), controls.end());

    RegisterWindowClass(def.className, &TForm::WndProc, def.icon);
    RegisterWindowClass(kPanelClass, &TForm::PanelProc);
    RegisterWindowClass(kImageClass, &TForm::PanelProc);

    // WS_CLIPCHILDREN keeps the form's background fill from painting over its controls.
    const DWORD style = BorderStyleBits(def.border, def.minimizeBox) | WS_CLIPCHILDREN;
    // Lets Tab navigation step into the form's children and treat it as a container.
    DWORD exStyle = WS_EX_CONTROLPARENT;
    if (def.stayOnTop)
        exStyle |= WS_EX_TOPMOST;
    if (def.border == BorderStyle::Dialog)
        exStyle |= WS_EX_DLGMODALFRAME;
    if (!owner_ && Application && Application->MainFormOnTaskBar())
        exStyle |= WS_EX_APPWINDOW;
    HWND ownerWnd = owner_ ? owner_->Handle() : nullptr;

    // Made at its final size, and a centred form at its place, from the DPI
    // it is expected to get: moving a new top-level window costs as much as a
    // third of making it. Checked once it exists.
    const UINT expected = ownerWnd ? ::GetDpiForWindow(ownerWnd) : ::GetDpiForSystem();
    dpi_ = expected ? expected : 96;
    const SIZE size = FrameSize(dpi_, style, exStyle);
    // Centring needs an owner window; without one the form is made at 0,0 whatever the spec asks.
    const bool centred = def.position == FormPosition::OwnerCenter && ownerWnd;
    const POINT at = centred ? CentredOn(ownerWnd, size) : POINT{0, 0};

    hwnd_ = ::CreateWindowExW(exStyle, def.className, def.caption, style, at.x, at.y, size.cx,
                              size.cy, ownerWnd, nullptr, Instance(), this);
    if (!hwnd_)
        throw Win32Error("CreateWindowEx", ::GetLastError());
    UINT dpi = ::GetDpiForWindow(hwnd_);
    if (dpi == 0)
        dpi = 96;
    // The window can land on a monitor with another DPI than guessed. Expected 96 but got 144: a
    // client width of 400 becomes 600, the frame is measured again, and a centred form must be
    // centred anew because its size changed.
    if (dpi != dpi_) {
        dpi_ = dpi;
        const SIZE actual = FrameSize(dpi_, style, exStyle);
        ::SetWindowPos(hwnd_, nullptr, 0, 0, actual.cx, actual.cy,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (centred)
            CentreOnOwner();
    }

    ApplyIcons();
    ApplyFont();
    CreateControls();
    FormCreate();
}

// --- visibility ----------------------------------------------------------------

void TForm::Show() {
    ShowWith(SW_SHOW);
}

void TForm::ShowNoActivate() {
    ShowWith(SW_SHOWNOACTIVATE);
}

void TForm::ShowWith(int showCommand) {
    // Showing a visible form does nothing, so FormShow runs once per change from hidden to shown,
    // and before the window appears. Hide mirrors this, with FormHide after the window is gone
    // from the screen.
    if (Visible())
        return;
    FormShow();
    ::ShowWindow(hwnd_, showCommand);
    ::UpdateWindow(hwnd_);
}

void TForm::Hide() {
    if (!Visible())
        return;
    ::ShowWindow(hwnd_, SW_HIDE);
    FormHide();
}

bool TForm::Visible() const {
    // Reads the form's own style bit, not IsWindowVisible, which would also depend on parents. A
    // minimized form still counts as visible.
    return hwnd_ && (::GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE);
}

// Returns true only when FormHelp takes F1; a FormKeyDown preview never stops the message from
// going on.
bool TForm::PreviewKeyDown(const MSG& msg) {
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_F1 && FormHelp())
        return true;
    if (spec_.keyPreview)
        FormKeyDown(static_cast<WORD>(msg.wParam));
    return false;
}

// --- message dispatch --------------------------------------------------------

LRESULT CALLBACK TForm::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // The first chance to tie window and object. Messages sent even earlier, such as
    // WM_GETMINMAXINFO, find no property and get default handling below.
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        auto* self = static_cast<TForm*>(cs->lpCreateParams);
        self->hwnd_ = hwnd;
        ::SetPropW(hwnd, kFormProp, self);
    }
    TForm* self = FromHandle(hwnd);
    if (!self)
        return ::DefWindowProcW(hwnd, msg, wp, lp);
    // The last message of the window. Clearing hwnd_ here turns a later Destroy into a no-op, and
    // the message bypasses Dispatch, so no handler sees it.
    if (msg == WM_NCDESTROY) {
        ::RemovePropW(hwnd, kFormProp);
        self->hwnd_ = nullptr;
        return ::DefWindowProcW(hwnd, msg, wp, lp);
    }
    return Guarded([&] { return self->Dispatch(msg, wp, lp); }, LRESULT{0});
}

LRESULT CALLBACK TForm::PanelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Null until the form pointer has been stored in the window, so messages during creation get
    // default handling.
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
    // The subclass must come off before the window is gone; the message itself still travels down
    // the chain below.
    if (msg == WM_NCDESTROY)
        ::RemoveWindowSubclass(hwnd, &TForm::SubclassProc, kSubclassId);
    bool handled = false;
    const LRESULT r =
        Guarded([&] { return self->ChildMessage(hwnd, msg, wp, lp, &handled); }, LRESULT{0});
    return handled ? r : ::DefSubclassProc(hwnd, msg, wp, lp);
}

// Messages of panels, group boxes and labels with mouse events.
LRESULT TForm::ChildMessage(HWND child, UINT msg, WPARAM wp, LPARAM lp, bool* handled) {
    // May be null for a window that has no control state, hence the test of st in the cases below.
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
            ::FillRect(reinterpret_cast<HDC>(wp), &rc, BrushOf(st));
            return 1;
        }
        if (st && st->def.kind == Kind::Image)
            return 1;
        break;
    case WM_PAINT:
        // Panels and images are left out even when flagged as double buffered; the next branch
        // paints them.
        if (st && (st->def.flags & kDoubleBuffered) && st->def.kind != Kind::Panel &&
            st->def.kind != Kind::Image) {
            PaintBuffered(child);
            return 0;
        }
        // A panel draws nothing here, its background having come from WM_ERASEBKGND, but the paint
        // must still be begun and ended or WM_PAINT would keep coming.
        if (st && (st->def.kind == Kind::Panel || st->def.kind == Kind::Image)) {
            PaintDc pdc(child);
            if (st->def.kind == Kind::Image)
                PaintImage(*st, pdc.get());
            return 0;
        }
        break;
    default:
        // The mouse messages: ChildMouse says which it takes.
        if (ChildMouse(child, st, msg, lp, handled))
            return 0;
        break;
    }
    *handled = false;
    return 0;
}

// Returns whether the message was taken; *result counts only then.
bool TForm::ControlMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
    *result = 0;
    switch (msg) {
    case WM_COMMAND:
        Command(LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp));
        return true;
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lp);
        Notify(static_cast<int>(hdr->idFrom), hdr);
        return true;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN: {
        const HBRUSH brush = ControlColors(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp));
        *result = reinterpret_cast<LRESULT>(brush);
        // Without a brush the message counts as not taken, and DefWindowProc chooses the colours.
        return brush != nullptr;
    }
    case WM_CONTEXTMENU: {
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        if (lp == -1) {
            // From the keyboard: near the form's top left corner.
            RECT r;
            ::GetWindowRect(hwnd_, &r);
            p = {r.left + 8, r.top + 8};
        }
        ContextMenu(p);
        return true;
    }
    case WM_SETCURSOR:
        *result = TRUE;
        return Screen.ApplyCursor(formCursor_, LOWORD(lp) == HTCLIENT);
    case WM_TIMER:
        return FireTimer(wp);
    default:
        return false;
    }
}

// HandleMessage gets the first look, then ControlMessage, then the cases below; the first to take
// a message ends the search. What is left goes to DefWindowProc with the form's own handle, also
// when a container forwarded it.
LRESULT TForm::Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    if (HandleMessage(msg, wp, lp, &result) || ControlMessage(msg, wp, lp, &result))
        return result;
    switch (msg) {
    case WM_ERASEBKGND:
        // Returning 0 tells the system that the background was not erased.
        if (!erase_)
            return 0;
        {
            RECT rc;
            ::GetClientRect(hwnd_, &rc);
            ::FillRect(reinterpret_cast<HDC>(wp), &rc, BrushOf(nullptr));
        }
        return 1;
    case WM_PAINT: {
        PaintDc pdc(hwnd_);
        FormPaint(pdc.get());
        return 0;
    }
    case WM_GETDPISCALEDSIZE: {
        // The size the window has when made at that DPI; the system's own
        // guess scales the whole frame and can be a pixel or two off.
        const auto style = static_cast<DWORD>(::GetWindowLongW(hwnd_, GWL_STYLE));
        const auto exStyle = static_cast<DWORD>(::GetWindowLongW(hwnd_, GWL_EXSTYLE));
        *reinterpret_cast<SIZE*>(lp) = FrameSize(static_cast<UINT>(wp), style, exStyle);
        return TRUE;
    }
    case WM_DPICHANGED:
        DpiChanged(HIWORD(wp), *reinterpret_cast<const RECT*>(lp));
        return 0;
    case WM_ACTIVATE:
        // Keep the focused control across deactivation, like a dialog.
        if (LOWORD(wp) == WA_INACTIVE) {
            HWND f = ::GetFocus();
            if (f && ::IsChild(hwnd_, f))
                lastFocus_ = f;
        } else if (HasControls()) {
            // The remembered control may have been destroyed or moved to another parent since, so
            // it is checked before use; otherwise the first tab stop gets the focus.
            HWND target = lastFocus_ && ::IsWindow(lastFocus_) && ::IsChild(hwnd_, lastFocus_)
                              ? lastFocus_
                              : ::GetNextDlgTabItem(hwnd_, nullptr, FALSE);
            if (target)
                ::SetFocus(target);
            // Skips DefWindowProc, which would put the focus on the form itself.
            return 0;
        }
        break;
    case WM_CLOSE:
        // DefWindowProc would destroy the window at once; CloseRequested may end a modal loop or
        // just hide the form instead.
        CloseRequested();
        return 0;
    case WM_DESTROY:
        // The child windows still exist at this point, as a parent gets WM_DESTROY before its
        // children do, so FormDestroy can still read the controls.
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
