// Names and values a screen reader says for controls that show none of
// their own (a glyph button, a read-only field beside its label, a swatch).
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace tandrel::win {

// The control answers a screen reader's request (WM_GETOBJECT, OBJID_CLIENT)
// with the system's object for it, but with this name and, when `value` is
// given, the text it returns as the value. Nothing is drawn differently.
// The binding goes with the control's window.
void SetAccessibleName(HWND control, std::wstring name,
                       std::function<std::wstring()> value = nullptr);
// The same with a name that changes, read each time it is asked for.
void SetAccessibleText(HWND control, std::function<std::wstring()> name,
                       std::function<std::wstring()> value);

// Tells listening screen readers that the control's value changed.
void NotifyValueChanged(HWND control);

} // namespace tandrel::win
