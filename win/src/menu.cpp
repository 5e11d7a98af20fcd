/*
 * Builds a popup menu from a tree of item specs, then changes and shows it. The constructor makes
 * the root menu and AppendItems walks the specs, calling itself for submenus. Later calls find an
 * item by its command id, so those ids have to be unique across the whole tree. An item that
 * cannot be added ends construction with an exception naming it.
 */
#include "tandrel/win/menu.h"

#include "tandrel/win/application.h"
#include "tandrel/win/strings.h"

#include <string>

namespace tandrel::win {

namespace {

std::string NameOf(const MenuItemSpec& it) {
    return it.name ? WideToUtf8(it.name).value_or("?") : std::string("?");
}

// A submenu, once appended, is destroyed with the menu that holds it.
void AppendItems(HMENU menu, std::span<const MenuItemSpec> items) {
    for (const MenuItemSpec& it : items) {
        BOOL added = FALSE;
        // The order of these tests decides the kind: an item with a submenu is never a separator,
        // and its own id goes unused, so SetChecked and the like cannot reach it by id.
        if (!it.submenu.empty()) {
            UniqueMenu sub(::CreatePopupMenu());
            if (!sub)
                throw Exception("CreatePopupMenu failed");
            AppendItems(sub.get(), it.submenu);
            added = ::AppendMenuW(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub.get()),
                                  it.text);
            // Ownership passes to the parent menu only on success; otherwise sub still owns the
            // submenu.
            if (added)
                (void)sub.release();
        } else if (it.id == 0) {
            added = ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        } else {
            added = ::AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(it.id), it.text);
            // The radio type changes only the look of the check mark; nothing here unchecks the
            // neighbours.
            if (added && it.radio) {
                MENUITEMINFOW info{};
                info.cbSize = sizeof(info);
                info.fMask = MIIM_FTYPE;
                info.fType = MFT_STRING | MFT_RADIOCHECK;
                added = ::SetMenuItemInfoW(menu, static_cast<UINT>(it.id), FALSE, &info);
            }
        }
        if (!added)
            throw Exception("cannot add the menu item " + NameOf(it));
    }
}

} // namespace

TPopupMenu::TPopupMenu(std::span<const MenuItemSpec> items) : menu_(::CreatePopupMenu()) {
    if (!menu_)
        throw Win32Error("CreatePopupMenu", ::GetLastError());
    // If this throws, menu_ is already constructed and is destroyed with what was appended so far.
    AppendItems(menu_.get(), items);
}

// By command, the system looks through the submenus as well.
void TPopupMenu::SetChecked(int id, bool checked) const {
    ::CheckMenuItem(menu_.get(), static_cast<UINT>(id),
                    MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void TPopupMenu::SetEnabled(int id, bool enabled) const {
    ::EnableMenuItem(menu_.get(), static_cast<UINT>(id),
                     MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void TPopupMenu::SetText(int id, const std::wstring& text) const {
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STRING;
    // The field lacks const because the same structure also serves for reading; setting only reads
    // the text.
    info.dwTypeData = const_cast<wchar_t*>(text.c_str());
    ::SetMenuItemInfoW(menu_.get(), static_cast<UINT>(id), FALSE, &info);
}

// Takes p in screen coordinates and returns once the menu has closed. The choice reaches owner as
// WM_COMMAND, since TPM_RETURNCMD is not given.
void TPopupMenu::Popup(HWND owner, POINT p) const {
    // Without the foreground the menu would not close on a click elsewhere.
    ::SetForegroundWindow(owner);
    ::TrackPopupMenuEx(menu_.get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, p.x, p.y, owner,
                       nullptr);
    ::PostMessageW(owner, WM_NULL, 0, 0);
}

} // namespace tandrel::win
