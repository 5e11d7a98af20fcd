/*
 * Keeps cursors by number and picks which one shows: the screen-wide cursor_ wins over the form's
 * own, which counts only in the client area.
 */
#include "tandrel/win/screen.h"

namespace tandrel::win {

TScreen Screen;

HCURSOR TScreen::SetCursorHandle(int number, UniqueCursor cursor) {
    UniqueCursor& slot = table_[number];
    slot = std::move(cursor);
    return slot.get();
}

// Uses find, as operator[] would add an empty entry for an unknown number.
HCURSOR TScreen::CursorHandle(int number) const {
    auto it = table_.find(number);
    return it == table_.end() ? nullptr : it->second.get();
}

void TScreen::SetCursor(int number) {
    cursor_ = number;
    if (number == crDefault) {
        // The window under the pointer sets its own at the next move.
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
        return;
    }
    if (HCURSOR c = CursorHandle(number))
        ::SetCursor(c);
}

// False means no cursor was set here, also when the chosen numbers have no handle.
bool TScreen::ApplyCursor(int formCursor, bool inClient) const {
    if (cursor_ != crDefault) {
        if (HCURSOR c = CursorHandle(cursor_)) {
            ::SetCursor(c);
            return true;
        }
    }
    if (inClient && formCursor != crDefault) {
        if (HCURSOR c = CursorHandle(formCursor)) {
            ::SetCursor(c);
            return true;
        }
    }
    return false;
}

} // namespace tandrel::win
