// Declarative control tables: each form lists its controls in 96-DPI units
// and the layer creates, scales and dispatches them.
#pragma once

#include <windows.h>

#include "tandrel/color.h"

#include <cstdint>

namespace tandrel::win {

enum class Kind : std::uint8_t {
    Button,
    BitmapButton, // push button showing a 16 x 16 icon glyph
    Label,
    Edit,
    Panel,
    CheckBox,
    GroupBox,
    UpDown,
    Image,  // shows a picture the form hands over at run time
    HotKey, // the system's hotkey field
    // A list whose rows the form draws (WM_DRAWITEM) and whose texts a
    // screen reader reads as the rows' names.
    ListBox,
};

enum Flags : unsigned {
    kNone = 0,
    kReadOnly = 1u << 0,
    kTransparent = 1u << 1,    // label drawn on its parent's background
    kOpaque = 1u << 2,         // label filled with its own colour
    kDoubleBuffered = 1u << 3, // painted off screen, then copied in one go
    kMouseEvents = 1u << 4,    // MouseDown / MouseUp reach the form, with capture
    kDefault = 1u << 5,        // default push button (Enter)
    kHidden = 1u << 6,
};

// Marks "no colour of its own" (use the parent's).
inline constexpr TColor kParentColor = 0xFF000000u;
inline constexpr TColor kBtnFace = 0xFE000000u; // resolved to the system's face colour

struct ControlSpec {
    int id;              // command id; also the key to find the control
    const wchar_t* name; // named in errors about the control
    Kind kind;
    int parent;     // id of the parent control, 0 for the form
    int x, y, w, h; // in 96-DPI units, relative to the parent's client area
    const wchar_t* text = nullptr;
    const wchar_t* hint = nullptr;
    int tabOrder = -1; // among the siblings; -1 = not a tab stop
    unsigned flags = kNone;
    TColor color = kParentColor;
    int resource = 0; // glyph resource id for bitmap buttons
};

// Resolves the sentinel colours above to a COLORREF.
COLORREF ResolveColor(TColor c);

} // namespace tandrel::win
