// The screen's cursor table and the program-wide cursor override.
#pragma once

#include <windows.h>

#include "tandrel/win/handles.h"

#include <map>

namespace tandrel::win {

inline constexpr int crDefault = 0;
inline constexpr int crMultiDrag = -16;

class TScreen {
public:
    // Registers a cursor under a number; the table owns it from then on and
    // destroys the one it replaces. Returns the handle, still usable.
    HCURSOR SetCursorHandle(int number, UniqueCursor cursor);
    HCURSOR CursorHandle(int number) const;

    // Non-default: every window of the program shows this cursor.
    void SetCursor(int number);
    int Cursor() const { return cursor_; }

    // For WM_SETCURSOR: true when the override (or formCursor) was applied.
    bool ApplyCursor(int formCursor, bool inClient) const;

private:
    std::map<int, UniqueCursor> table_;
    int cursor_ = crDefault;
};

extern TScreen Screen;

} // namespace tandrel::win
