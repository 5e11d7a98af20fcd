// Popup menu built from a table of items.
#pragma once

#include <windows.h>

#include "tandrel/win/handles.h"

#include <span>

namespace tandrel::win {

struct MenuItemSpec {
    int id;              // 0 for a separator
    const wchar_t* name; // named in errors about the item
    const wchar_t* text;
};

class TPopupMenu {
public:
    explicit TPopupMenu(std::span<const MenuItemSpec> items);
    // Shows the menu at a screen point; the chosen item reaches the owner
    // window as WM_COMMAND.
    void Popup(HWND owner, POINT screen) const;

private:
    UniqueMenu menu_;
};

} // namespace tandrel::win
