// Integer screen geometry shared by the monitor logic, the window rescue and
// the target search.
#pragma once

namespace tandrel {

struct Point {
    int x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Right and Bottom are exclusive: a point is inside when
// Left <= x < Right and Top <= y < Bottom.
struct Rect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;

    bool Contains(Point p) const;
    // Zero for an empty or inverted rectangle; saturates at the int range.
    int Width() const;
    int Height() const;
    bool Empty() const { return Right <= Left || Bottom <= Top; }

    friend bool operator==(const Rect&, const Rect&) = default;
};

// True when the two rectangles share at least one pixel; an empty rectangle
// intersects nothing.
bool Intersects(const Rect& a, const Rect& b);

// A rectangle of the given size at topLeft, with Right and Bottom saturated at
// the int range so a size added to a stored, untrusted position cannot overflow.
// Negative sizes count as zero.
Rect MakeRect(Point topLeft, int width, int height);

} // namespace tandrel
