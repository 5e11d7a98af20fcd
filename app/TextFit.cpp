/*
 * Fits the widths of a window's controls to their captions. FitChildrenOf walks the child windows
 * recursively, measures each caption in the control's own font, adds the room CaptionChrome
 * reserves for box, bevel or frame, and lets FittedWidth settle the width from the visible
 * siblings and the parent's right edge. Positions and heights stay as they are.
 */
#include "TextFit.h"

#include "tandrel/textfit.h"
#include "tandrel/win/handles.h"

#include <string>
#include <vector>

namespace tandrel {

namespace {

enum class Caption { None, Label, CheckBox, PushButton, GroupBox };

// Static and button types are numbers within a mask, not separate flags, and SS_LEFT is zero, so
// they are compared by value. Picture controls, owner-drawn buttons and other window classes yield
// None and keep their width.
Caption KindOf(HWND h) {
    wchar_t cls[32] = {};
    ::GetClassNameW(h, cls, 32);
    const LONG style = ::GetWindowLongW(h, GWL_STYLE);
    if (_wcsicmp(cls, L"Static") == 0) {
        const LONG type = style & SS_TYPEMASK;
        return type == SS_LEFT || type == SS_LEFTNOWORDWRAP || type == SS_CENTER ||
                       type == SS_RIGHT || type == SS_SIMPLE
                   ? Caption::Label
                   : Caption::None;
    }
    if (_wcsicmp(cls, L"Button") == 0) {
        if (style & (BS_ICON | BS_BITMAP))
            return Caption::None;
        switch (style & BS_TYPEMASK) {
        case BS_PUSHBUTTON:
        case BS_DEFPUSHBUTTON:
            return Caption::PushButton;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return Caption::CheckBox;
        case BS_GROUPBOX:
            return Caption::GroupBox;
        default:
            return Caption::None;
        }
    }
    return Caption::None;
}

// The extra character holds the terminator, and the resize drops it: "OK" needs a buffer of three
// and ends with length two.
std::wstring TextOf(HWND h) {
    const int len = ::GetWindowTextLengthW(h);
    std::wstring text(static_cast<size_t>(len) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(h, text.data(), len + 1)));
    return text;
}

// DT_CALCRECT only measures, without drawing. The ampersand in "OK(&O)" marks the access key and
// adds no width, except in a label with SS_NOPREFIX, which shows it literally.
int TextWidth(HWND h, const std::wstring& text) {
    win::WindowDc dc = win::WindowDc::Client(h);
    const auto font = reinterpret_cast<HGDIOBJ>(::SendMessageW(h, WM_GETFONT, 0, 0));
    win::SelectGuard sel(dc.get(), font);
    RECT need{0, 0, 0, 0};
    const bool prefix =
        KindOf(h) != Caption::Label || !(::GetWindowLongW(h, GWL_STYLE) & SS_NOPREFIX);
    ::DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &need,
                DT_CALCRECT | DT_SINGLELINE | (prefix ? 0 : DT_NOPREFIX));
    return need.right;
}

// Parent client coordinates, so that siblings and the client's right edge can be compared
// directly.
Rect RectIn(HWND parent, HWND h) {
    RECT r{};
    ::GetWindowRect(h, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right, r.bottom};
}

void FitChildrenOf(HWND parent, UINT dpi) {
    std::vector<HWND> kids;
    for (HWND h = ::GetWindow(parent, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
        kids.push_back(h);
    RECT client{};
    ::GetClientRect(parent, &client);
    // Sibling rectangles are read afresh for each control, so one resized earlier in the loop
    // counts with its new width. Hidden siblings take up no room, though a hidden control is
    // itself still fitted.
    for (HWND h : kids) {
        FitChildrenOf(h, dpi); // a panel's or a group box's own captions
        const std::wstring text = KindOf(h) == Caption::None ? std::wstring() : TextOf(h);
        if (text.empty())
            continue;
        std::vector<Rect> siblings;
        for (HWND s : kids)
            if (s != h && (::GetWindowLongW(s, GWL_STYLE) & WS_VISIBLE))
                siblings.push_back(RectIn(parent, s));
        const Rect r = RectIn(parent, h);
        const int needed = TextWidth(h, text) + CaptionChrome(h, dpi);
        const int width = FittedWidth(r, needed, siblings, client.right);
        if (width != r.Width())
            ::SetWindowPos(h, nullptr, 0, 0, width, r.Height(),
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

} // namespace

// The result is in device pixels at the given DPI, with 0 taken as 96. At 144 DPI a push button
// gets 2 * 6 = 12 and a group box 2 * 12 = 24; a label needs nothing beyond its text.
int CaptionChrome(HWND control, UINT dpi) {
    const int d = static_cast<int>(dpi ? dpi : 96);
    switch (KindOf(control)) {
    case Caption::CheckBox:
        // The box, then the gap the control leaves before its text.
        return ::GetSystemMetricsForDpi(SM_CXMENUCHECK, static_cast<UINT>(d)) + ::MulDiv(4, d, 96);
    case Caption::PushButton:
        // Edge, bevel and the focus rectangle on both sides.
        return 2 * ::MulDiv(4, d, 96);
    case Caption::GroupBox:
        // The frame's line runs on both sides of the caption.
        return 2 * ::MulDiv(8, d, 96);
    default:
        return 0;
    }
}

// Call it once captions and fonts are set, as both are read from the live controls. The form
// itself is not resized.
void FitCaptionsToText(HWND form, UINT dpi) {
    FitChildrenOf(form, dpi);
}

} // namespace tandrel
