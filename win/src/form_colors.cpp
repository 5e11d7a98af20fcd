// The colours the controls are drawn in: read-only fields keep the field
// colour, an opaque label its own, everything else its parent's.
#include "form_internal.h"

namespace tandrel::win {

HBRUSH TForm::ControlColors(HDC dc, HWND control) {
    ControlState* st = StateOf(control);
    if (!st)
        return nullptr;
    if (st->def.kind == Kind::Edit) {
        // Read-only fields keep the normal field colour.
        ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
        return ::GetSysColorBrush(COLOR_WINDOW);
    }
    const bool opaque = st->def.kind == Kind::Label && (st->def.flags & kOpaque);
    // An opaque label shows its own colour, everything else its parent's.
    const HBRUSH brush = BrushOf(opaque ? st : StateOf(st->def.parent));
    LOGBRUSH lb{};
    ::GetObjectW(brush, sizeof(lb), &lb);
    ::SetBkColor(dc, lb.lbColor);
    if (opaque)
        ::SetBkMode(dc, OPAQUE);
    else if (st->def.flags & kTransparent)
        ::SetBkMode(dc, TRANSPARENT);
    return brush;
}

} // namespace tandrel::win
