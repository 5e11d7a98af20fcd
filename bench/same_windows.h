// The main window's windows made by hand, on bare Win32 and none of Tandrel's
// code, for the floors that must show what the program shows: the captioned
// stay-on-top window with its icon and font, its seventeen controls in their
// places (three panels, three buttons, two with glyphs, six read-only fields,
// five labels) and the tooltips of three of them.
#pragma once

#include <windows.h>

namespace floors {

// The id of the Start button's WM_COMMAND.
inline constexpr int kStartId = 10;

// Device pixels of v at the system DPI (read by MakeMainWindows).
int Scaled(int v);
HFONT MainFont();

// Registers a panel class (its colour is a brush in GWLP_USERDATA) and the
// window class `cls` with `proc`, then makes the window at (x, y), hidden.
HWND MakeMainWindows(HINSTANCE instance, WNDPROC proc, const wchar_t* cls, const wchar_t* title,
                     int x, int y);

// A top-level window of `cls` whose client area is cx x cy at 96 DPI.
HWND TopLevel(const wchar_t* cls, const wchar_t* caption, DWORD style, DWORD exStyle, int cx,
              int cy, HWND owner);

// The panel class MakeMainWindows registers.
inline constexpr wchar_t kPanelClass[] = L"FloorPanel";

} // namespace floors
