// Widens captions whose text is wider in this system's font than the form
// was laid out for, so none is clipped.
#pragma once

#include <windows.h>

namespace tandrel {

// Pixels of a control's width that its caption cannot use, at `dpi`: the
// check box's box and gap, a button's edges. Zero for a plain label.
int CaptionChrome(HWND control, UINT dpi);

// For every label, check box, push button and group box on `form` (and in
// its panels), widens the control to its caption's width in its own font
// plus its chrome at `dpi` (the form's, which a DPI change sets before the
// system's answer for the window may follow), within the free space to its
// right. The same whether the form is shown or not.
void FitCaptionsToText(HWND form, UINT dpi);

} // namespace tandrel
