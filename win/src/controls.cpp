// The control factory: windows from the form's table, their tooltips, and
// the accessors by control id.
#include "form_internal.h"

#include "tandrel/color.h"
#include "tandrel/win/application.h"
#include "tandrel/win/strings.h"

#include <commctrl.h>

#include <algorithm>
#include <limits>
#include <string>

namespace tandrel::win {

namespace {

struct WindowKind {
    const wchar_t* cls;
    DWORD style;
    DWORD exStyle;
};

WindowKind KindOf(const ControlSpec& s) {
    switch (s.kind) {
    case Kind::Button:
        return {WC_BUTTONW, DWORD(s.flags & kDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0};
    case Kind::BitmapButton:
        return {WC_BUTTONW, BS_PUSHBUTTON | BS_ICON, 0};
    case Kind::Label:
        // Without SS_NOTIFY a static control lets the mouse through to its parent, and neither its
        // hint nor its mouse events would work.
        return {WC_STATICW, SS_LEFT | SS_NOTIFY, 0};
    case Kind::Edit:
        return {WC_EDITW, DWORD(ES_LEFT | ES_AUTOHSCROLL | (s.flags & kReadOnly ? ES_READONLY : 0)),
                WS_EX_CLIENTEDGE};
    case Kind::Panel:
        // WS_EX_CONTROLPARENT lets Tab and arrow navigation go into the panel's children; the
        // group box below has it for the same reason.
        return {kPanelClass, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
    case Kind::CheckBox:
        return {WC_BUTTONW, BS_AUTOCHECKBOX, 0};
    case Kind::GroupBox:
        return {WC_BUTTONW, BS_GROUPBOX, WS_EX_CONTROLPARENT};
    case Kind::UpDown:
        // UDS_SETBUDDYINT writes the position into the buddy window, which has to be set
        // separately, as UDS_AUTOBUDDY is absent; UDS_NOTHOUSANDS keeps 1000 from being shown as
        // 1,000.
        return {UPDOWN_CLASSW, UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0};
    case Kind::Image:
        return {kImageClass, 0, 0};
    case Kind::HotKey:
        return {HOTKEY_CLASSW, 0, 0};
    case Kind::ListBox:
        return {WC_LISTBOXW,
                LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT |
                    WS_VSCROLL,
                WS_EX_CLIENTEDGE};
    }
    return {WC_STATICW, 0, 0};
}

std::string NameOf(const ControlSpec& s) {
    return s.name ? WideToUtf8(s.name).value_or("?")
                  : "#" + WideToUtf8(DecimalText(s.id)).value_or("?");
}

} // namespace

void TForm::CreateControls() {
    // Creation order is z-order is tab order: per parent, tab stops first by
    // their number, then the rest in table order; parents before children.
    std::vector<int> parents{0};
    // An index, not an iterator, as the loop body appends to parents and can move its storage.
    // Each container found joins the end, so {0} may grow to {0, 10, 20} and the nested levels
    // follow.
    for (size_t pi = 0; pi < parents.size(); ++pi) {
        const int parentId = parents[pi];
        std::vector<const ControlSpec*> kids;
        for (const ControlSpec& s : specs_)
            if (s.parent == parentId)
                kids.push_back(&s);
        // Controls without a tab order go after those with one, in table order.
        std::stable_sort(kids.begin(), kids.end(), [](const ControlSpec* a, const ControlSpec* b) {
            constexpr int kLast = std::numeric_limits<int>::max();
            // Tab orders 2, -1, 0, -1 become 0, 2, -1, -1; the stable sort keeps the two -1
            // entries in table order.
            const int ta = a->tabOrder < 0 ? kLast : a->tabOrder;
            const int tb = b->tabOrder < 0 ? kLast : b->tabOrder;
            return ta < tb;
        });
        HWND parentWnd = parentId == 0 ? hwnd_ : Control(parentId);
        for (const ControlSpec* s : kids) {
            auto st = std::make_unique<ControlState>();
            st->def = *s;
            st->color = s->color;
            const WindowKind k = KindOf(*s);
            DWORD style = WS_CHILD | (s->flags & kHidden ? 0 : WS_VISIBLE) | k.style;
            // Panels and group boxes use their number for the order but take no focus themselves,
            // so Tab goes on to their children.
            if (s->tabOrder >= 0 && s->kind != Kind::Panel && s->kind != Kind::GroupBox)
                style |= WS_TABSTOP;
            st->hwnd = ::CreateWindowExW(
                k.exStyle, k.cls, s->text ? s->text : L"", style, Scale(s->x), Scale(s->y),
                Scale(s->w), Scale(s->h), parentWnd,
                reinterpret_cast<HMENU>(static_cast<INT_PTR>(s->id)), Instance(), nullptr);
            if (!st->hwnd) {
                // Read before NameOf runs, since its text conversions may change the last error.
                const DWORD error = ::GetLastError();
                throw Win32Error("CreateWindowEx of the control " + NameOf(*s), error);
            }
            ::SendMessageW(st->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
            const bool needsSubclass = s->kind == Kind::GroupBox ||
                                       (s->kind == Kind::Label && (s->flags & kMouseEvents)) ||
                                       (s->flags & kDoubleBuffered);
            if (needsSubclass)
                ::SetWindowSubclass(st->hwnd, &TForm::SubclassProc, kSubclassId,
                                    reinterpret_cast<DWORD_PTR>(this));
            // Set after creation, so the window procedure sees a zero GWLP_USERDATA for the
            // messages sent during CreateWindowEx and for WM_SETFONT.
            if (s->kind == Kind::Panel || s->kind == Kind::Image)
                ::SetWindowLongPtrW(st->hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
            if (s->hint)
                AddHint(st->hwnd, s->hint);
            // Besides the form, only these kinds can hold children: a spec whose parent is of
            // another kind, or is not in the table, gets no window.
            if (s->kind == Kind::Panel || s->kind == Kind::GroupBox)
                parents.push_back(s->id);
            // Until this line StateOf and Control do not find the control, so notifications it
            // sends while being made meet no state.
            controls_.push_back(std::move(st));
        }
    }
    Layout(false); // made in place; the glyphs at this DPI
}

void TForm::AddHint(HWND control, const wchar_t* hint) {
    // Hints are first needed well after the first paint: at start-up the
    // tooltip is made once the loop is idle.
    if (!tooltip_ && Application && !Application->HasBeenIdle()) {
        // The first queued hint registers the idle work and later ones join its batch. The lambda
        // holds the window handle, not this, because the form may be gone by then.
        if (pendingHints_.empty()) {
            HWND self = hwnd_;
            Application->WhenIdle([self] {
                if (TForm* form = FromHandle(self))
                    form->AddPendingHints();
            });
        }
        pendingHints_.push_back({control, hint});
        return;
    }
    if (!tooltip_) {
        // Owned by the form, so it goes with the form's window.
        tooltip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                     WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0, 0, hwnd_,
                                     nullptr, Instance(), nullptr);
        ApplyTooltipFont();
    }
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    // uId is the control's window, and TTF_SUBCLASS makes the tooltip watch its mouse messages, so
    // no code has to relay them.
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = hwnd_;
    ti.uId = reinterpret_cast<UINT_PTR>(control);
    ti.lpszText = const_cast<wchar_t*>(hint);
    ::SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

void TForm::AddPendingHints() {
    // The list is taken out first, so AddHint cannot change the vector being walked; controls
    // destroyed in the meantime are skipped.
    for (const PendingHint& h : std::exchange(pendingHints_, {}))
        if (::IsWindow(h.control))
            AddHint(h.control, h.hint);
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
    // The reported length is an upper bound, so the string is cut to what was really copied,
    // without the ending null: "abc" needs 4 characters and keeps 3.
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
        // The handle is stored as given and the one replaced is not deleted here, so the caller
        // stays responsible for both.
        st->image = bmp;
        ::InvalidateRect(st->hwnd, nullptr, TRUE);
    }
}

} // namespace tandrel::win
