// What the files of the form layer share and no form user needs.
#pragma once

#include "tandrel/win/form.h"

namespace tandrel::win {

inline constexpr wchar_t kFormProp[] = L"TandrelForm";
inline constexpr wchar_t kPanelClass[] = L"TPanel";
inline constexpr wchar_t kImageClass[] = L"TImage";
inline constexpr UINT_PTR kSubclassId = 0x7A11;

inline HINSTANCE Instance() {
    return ::GetModuleHandleW(nullptr);
}

// Registers a window class of this module once; later calls for the same
// name keep the first registration. Throws when the system refuses.
void RegisterWindowClass(const wchar_t* name, WNDPROC proc, const wchar_t* icon = nullptr);

struct TForm::ControlState {
    ControlSpec def;
    HWND hwnd = nullptr;
    TColor color = kParentColor;
    // The background brush for `color`; replaced when the colour changes, so
    // a form holds at most one brush per coloured control.
    UniqueBrush brush;
    COLORREF brushColor = 0;
    UniqueIcon glyph;
    HBITMAP image = nullptr; // not owned
};

} // namespace tandrel::win
