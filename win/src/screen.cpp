#include "tandrel/win/screen.h"

namespace tandrel::win {

TScreen Screen;

TScreen::~TScreen() {
    for (auto& [n, c] : table_)
        if (c)
            ::DestroyCursor(c);
}

void TScreen::SetCursorHandle(int number, HCURSOR cursor) {
    auto it = table_.find(number);
    if (it != table_.end() && it->second && it->second != cursor)
        ::DestroyCursor(it->second);
    table_[number] = cursor;
}

HCURSOR TScreen::CursorHandle(int number) const {
    auto it = table_.find(number);
    return it == table_.end() ? nullptr : it->second;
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
