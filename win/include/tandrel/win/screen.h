// The screen's cursor table and the program-wide cursor override.
#pragma once

#include <windows.h>

#include <map>

namespace tandrel::win {

inline constexpr int crDefault = 0;
inline constexpr int crMultiDrag = -16;

class TScreen {
public:
    // Registers a cursor under a number; the table owns loaded cursors.
    void SetCursorHandle(int number, HCURSOR cursor);
    HCURSOR CursorHandle(int number) const;

    // Non-default: every window of the program shows this cursor.
    void SetCursor(int number);
    int Cursor() const { return cursor_; }

    // For WM_SETCURSOR: true when the override (or formCursor) was applied.
    bool ApplyCursor(int formCursor, bool inClient) const;

    ~TScreen();

private:
    std::map<int, HCURSOR> table_;
    int cursor_ = crDefault;
};

extern TScreen Screen;

} // namespace tandrel::win
