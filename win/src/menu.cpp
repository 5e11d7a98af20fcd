#include "tandrel/win/menu.h"

#include "tandrel/win/application.h"
#include "tandrel/win/strings.h"

#include <string>

namespace tandrel::win {

TPopupMenu::TPopupMenu(std::span<const MenuItemSpec> items) : menu_(::CreatePopupMenu()) {
    if (!menu_)
        throw Win32Error("CreatePopupMenu", ::GetLastError());
    for (const MenuItemSpec& it : items) {
        const BOOL added = it.id == 0 ? ::AppendMenuW(menu_.get(), MF_SEPARATOR, 0, nullptr)
                                      : ::AppendMenuW(menu_.get(), MF_STRING,
                                                      static_cast<UINT_PTR>(it.id), it.text);
        if (!added) {
            const DWORD error = ::GetLastError();
            throw Win32Error("AppendMenu of " +
                                 (it.name ? WideToUtf8(it.name).value_or("?") : std::string("?")),
                             error);
        }
    }
}

void TPopupMenu::Popup(HWND owner, POINT p) const {
    // Without the foreground the menu would not close on a click elsewhere.
    ::SetForegroundWindow(owner);
    ::TrackPopupMenuEx(menu_.get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, p.x, p.y, owner,
                       nullptr);
    ::PostMessageW(owner, WM_NULL, 0, 0);
}

} // namespace tandrel::win
