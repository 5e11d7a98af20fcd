// Popup menu built from a table of items.
#pragma once

#include <windows.h>

#include "tandrel/win/handles.h"

#include <span>
#include <string>

namespace tandrel::win {

struct MenuItemSpec {
    int id;              // 0 for a separator, or for a submenu's own item
    const wchar_t* name; // named in errors about the item
    const wchar_t* text;
    std::span<const MenuItemSpec> submenu{}; // items of a submenu the item opens
    bool radio = false;                      // checked with a dot, one of a group
};

class TPopupMenu {
public:
    explicit TPopupMenu(std::span<const MenuItemSpec> items);
    // Shows the menu at a screen point; the chosen item reaches the owner
    // window as WM_COMMAND.
    void Popup(HWND owner, POINT screen) const;

    // The state of an item in this menu or any of its submenus.
    void SetChecked(int id, bool checked) const;
    void SetEnabled(int id, bool enabled) const;
    void SetText(int id, const std::wstring& text) const;

private:
    UniqueMenu menu_;
};

} // namespace tandrel::win
