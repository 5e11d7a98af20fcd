/*
 * Checks the rectangle, monitor, magnifier and marker arithmetic with plain numbers, so no real
 * display is needed. Most tests walk a table of inputs and expected results. The clamping tests
 * build on the simple rectangle rules: a helper picks the nearest monitor's handle, the lookup
 * turns point and handle into a list index, and the clamp moves the point into that monitor or,
 * failing that, into the virtual screen. The layouts are shared constants, and their order matters
 * because expected results are indexes into them.
 */
#include "tandrel/monitor.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using namespace tandrel;

namespace tandrel {
// Readable failures; internal to this test file.
static std::ostream& operator<<(std::ostream& os, const Point& p) {
    return os << "(" << p.x << ", " << p.y << ")";
}
static std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}
} // namespace tandrel

// Left and top belong to the rectangle, right and bottom do not: with a right edge of 10, x = 9 is
// inside and x = 10 is outside. An inverted rectangle counts as empty with width 0, not a negative
// width.
TEST(Geometry, RightAndBottomAreExclusive) {
    const Rect r{-10, -20, 10, 20};
    struct {
        Point p;
        bool inside;
    } const cases[] = {{{-10, -20}, true}, {{9, 19}, true},      {{10, 0}, false},
                       {{0, 20}, false},   {{-11, 0}, false},    {{0, -21}, false},
                       {{0, 0}, true},     {{INT_MIN, 0}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(r.Contains(c.p), c.inside) << c.p;
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.Height(), 40);
    EXPECT_FALSE(r.Empty());
    // The parentheses around the braced Rect are needed: the preprocessor does not group by
    // braces, so the commas would split the macro's argument.
    EXPECT_TRUE((Rect{5, 0, 5, 10}).Empty());
    EXPECT_TRUE((Rect{5, 0, 4, 10}).Empty());
    EXPECT_EQ((Rect{5, 0, 4, 10}).Width(), 0);
    // The true width is 4294967295, more than an int holds, so the result must stop at INT_MAX
    // instead of wrapping to a negative number.
    EXPECT_EQ((Rect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}).Width(), INT_MAX);
    EXPECT_FALSE((Rect{0, 0, 1, 1}).Contains({1, 1}));
}

TEST(Geometry, IntersectsNeedsASharedPixel) {
    // Touching edges do not count as overlap: a ends before column 100, so a rectangle starting at
    // 100 shares nothing with it, while one starting at (99, 49) shares exactly one pixel.
    const Rect a{0, 0, 100, 50};
    struct {
        Rect b;
        bool expected;
    } const cases[] = {
        {{99, 49, 200, 200}, true}, {{100, 0, 200, 50}, false}, {{0, 50, 100, 60}, false},
        {{-5, -5, 1, 1}, true},     {{10, 10, 20, 20}, true},   {{-10, -10, 200, 200}, true},
        {{10, 10, 10, 20}, false}, // empty
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Intersects(a, c.b), c.expected) << c.b;
        // Swapping the arguments must not change the answer, including when the empty rectangle
        // comes first.
        EXPECT_EQ(Intersects(c.b, a), c.expected);
    }
}

// The far edges are corner plus size, held at INT_MAX: INT_MAX - 5 plus 300 gives INT_MAX. With
// the corner already at INT_MAX the rectangle comes out empty. A negative size counts as zero, so
// the result never becomes inverted.
TEST(Geometry, MakeRectSaturatesInsteadOfOverflowing) {
    EXPECT_EQ(MakeRect({-800, 10}, 300, 200), (Rect{-800, 10, -500, 210}));
    EXPECT_EQ(MakeRect({INT_MAX - 5, 0}, 300, 200), (Rect{INT_MAX - 5, 0, INT_MAX, 200}));
    EXPECT_EQ(MakeRect({0, INT_MAX}, 10, INT_MAX), (Rect{0, INT_MAX, 10, INT_MAX}));
    EXPECT_EQ(MakeRect({3, 4}, -1, -1), (Rect{3, 4, 3, 4}));
}

// The clamp goes to the last pixel inside, one short of the exclusive edge: x = 0 against a right
// edge of 0 becomes -1. On the left and top the edge itself is the limit, so -801 becomes -800.
TEST(ClampPoint, EachEdgeSeparately) {
    const Rect r{-800, -600, 0, 0};
    const std::pair<Point, Point> cases[] = {
        {{-400, -300}, {-400, -300}},     {{-801, -300}, {-800, -300}}, {{0, -300}, {-1, -300}},
        {{5000, 5000}, {-1, -1}},         {{-400, -601}, {-400, -600}}, {{-400, 0}, {-400, -1}},
        {{INT_MIN, INT_MAX}, {-800, -1}}, {{-1, -1}, {-1, -1}},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ClampPoint(in, r), out) << in;
    EXPECT_EQ(ClampPoint({7, 8}, Rect{}), (Point{7, 8})); // empty: left as is
}

namespace {

// Stands in for MonitorFromPoint(MONITOR_DEFAULTTONEAREST).
std::uintptr_t NearestHandle(const std::vector<TMonitorEntry>& list, Point p) {
    std::vector<Rect> rects;
    for (const TMonitorEntry& m : list)
        rects.push_back(m.Bounds);
    const std::size_t i = NearestRectIndex(rects, p);
    // NearestRectIndex returns the list's size when it finds no usable rectangle. That becomes
    // handle 0, which FindMonitorEntry matches to no entry.
    return i < list.size() ? list[i].Handle : 0;
}

// Smallest rectangle around all the monitors; it may cover areas that no monitor shows. The list
// must not be empty, since the first entry seeds the result.
Rect VirtualScreenOf(const std::vector<TMonitorEntry>& list) {
    Rect v = list.front().Bounds;
    for (const TMonitorEntry& m : list) {
        v.Left = std::min(v.Left, m.Bounds.Left);
        v.Top = std::min(v.Top, m.Bounds.Top);
        v.Right = std::max(v.Right, m.Bounds.Right);
        v.Bottom = std::max(v.Bottom, m.Bounds.Bottom);
    }
    return v;
}

// The order of the monitors is part of a layout: the expected entries are positions in this list,
// and a tie in distance goes to the earlier one.
struct Layout {
    const char* name;
    std::vector<TMonitorEntry> monitors;
};

// Handles are arbitrary, as the system's are.
const Layout kLeftOfPrimary{"left of the primary",
                            {{0x10, {0, 0, 1024, 768}}, {0x20, {-800, 0, 0, 600}}}};
// The two monitors meet only at a corner: the upper one's last pixel is (-1, -1), the primary's
// first is (0, 0). The other two corners of the virtual screen are uncovered.
const Layout kAboveAndLeft{"above and left",
                           {{0x10, {0, 0, 1920, 1080}}, {0x30, {-1280, -1024, 0, 0}}}};
// Columns 800 to 899 belong to no monitor. From x = 820 the left monitor's last column is 21 away
// and the right one's first is 80 away; from x = 880 the distances are 81 and 20.
const Layout kHole{"100 px hole", {{0x10, {0, 0, 800, 600}}, {0x40, {900, 0, 1700, 600}}}};

struct ClampCase {
    const Layout* layout;
    Point p;
    // Has the type FindMonitorEntry returns so that the two compare directly. The test also
    // dereferences it, so a row without an entry does not belong in this table.
    std::optional<std::size_t> entry;
    Point clamped;
};

// Distances run to the nearest pixel inside a monitor. In the first layout, (-5, 601) is 2 below
// the left monitor's last row and 5 from the primary, so the left one wins. (-2, 601) is 2 from
// both, so the primary wins as entry 0.
const ClampCase kClampCases[] = {
    {&kLeftOfPrimary, {-1, 10}, 1, {-1, 10}},
    {&kLeftOfPrimary, {-800, 0}, 1, {-800, 0}},
    {&kLeftOfPrimary, {0, 0}, 0, {0, 0}},
    {&kLeftOfPrimary, {1023, 767}, 0, {1023, 767}},
    // Under the shorter monitor: its bottom edge pixel.
    {&kLeftOfPrimary, {-400, 700}, 1, {-400, 599}},
    {&kLeftOfPrimary, {-5, 601}, 1, {-5, 599}},
    {&kLeftOfPrimary, {-2, 601}, 0, {0, 601}}, // equally near: the first entry
    // Off the virtual screen entirely.
    {&kLeftOfPrimary, {5000, -50}, 0, {1023, 0}},
    {&kLeftOfPrimary, {-5000, 9000}, 1, {-800, 599}},
    {&kAboveAndLeft, {-1, -1}, 1, {-1, -1}},
    {&kAboveAndLeft, {-1280, -1024}, 1, {-1280, -1024}},
    {&kAboveAndLeft, {100, -10}, 0, {100, 0}},   // right of the upper monitor
    {&kAboveAndLeft, {-10, 100}, 0, {0, 100}},   // below the upper monitor
    {&kAboveAndLeft, {-600, 50}, 1, {-600, -1}}, // nearer to the upper one
    {&kHole, {820, 300}, 0, {799, 300}},
    {&kHole, {880, 300}, 1, {900, 300}},
    {&kHole, {899, 599}, 1, {900, 599}},
};

} // namespace

TEST(MonitorClamp, IntoTheMonitorUnderThePointElseTheNearest) {
    for (const ClampCase& c : kClampCases) {
        SCOPED_TRACE(testing::Message() << c.layout->name << " " << c.p);
        const auto& list = c.layout->monitors;
        const std::uintptr_t nearest = NearestHandle(list, c.p);
        EXPECT_EQ(FindMonitorEntry(list, c.p, nearest), c.entry);
        const Point q = ClampToMonitors(list, c.p, nearest, VirtualScreenOf(list));
        EXPECT_EQ(q, c.clamped);
        // Being inside the virtual screen is not enough, since that also covers the gaps; the
        // clamped point must lie in the very monitor the row names.
        EXPECT_TRUE(list[*c.entry].Bounds.Contains(q));
    }
}

// The handle serves only when no monitor contains the point. Here 0x10 names entry 0, but (-5, 5)
// lies inside entry 1, so the lookup must answer 1.
TEST(MonitorClamp, ContainmentWinsOverTheNearestHandle) {
    const auto& list = kLeftOfPrimary.monitors;
    EXPECT_EQ(FindMonitorEntry(list, {-5, 5}, 0x10), 1u);
    // Overlapping bounds (mirrored displays): the first entry.
    const std::vector<TMonitorEntry> mirrored{{1, {0, 0, 800, 600}}, {2, {0, 0, 800, 600}}};
    EXPECT_EQ(FindMonitorEntry(mirrored, {5, 5}, 2), 0u);
}

TEST(MonitorClamp, NoEntryFallsBackToTheVirtualScreen) {
    const auto& list = kLeftOfPrimary.monitors;
    const Rect vs{-800, 0, 1024, 768};
    // A handle from a layout that changed after the list was taken.
    EXPECT_EQ(FindMonitorEntry(list, {-900, 5}, 0x99), std::nullopt);
    EXPECT_EQ(ClampToMonitors(list, {-900, 5}, 0x99, vs), (Point{-800, 5}));
    // This point is below the left monitor, which is 600 high, yet inside the virtual screen,
    // which is 768 high. The fallback therefore leaves it where it is, on no monitor.
    EXPECT_EQ(ClampToMonitors(list, {-400, 700}, 0x99, vs), (Point{-400, 700}));
    EXPECT_EQ(ClampToMonitors({}, {3000, -3000}, 0x10, vs), (Point{1023, 0}));
    // A null handle matches no entry, not even one whose handle is zero.
    const std::vector<TMonitorEntry> zeroed{{0, {0, 0, 10, 10}}};
    EXPECT_EQ(FindMonitorEntry(zeroed, {20, 20}, 0), std::nullopt);
}

TEST(MonitorClamp, MoreThanThirtyTwoMonitors) {
    // Entries are numbered row by row, eight to a row, and handles are 0x1000 plus the index.
    // Column 7 of row 4 ends at (3840, 2400), so pixel (3839, 2399) belongs to entry 39, and
    // (-1280, 480) opens row 1 as entry 8.
    std::vector<TMonitorEntry> grid;
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 8; ++col)
            grid.push_back({static_cast<std::uintptr_t>(0x1000 + grid.size()),
                            {col * 640 - 1280, row * 480, col * 640 - 640, row * 480 + 480}});
    ASSERT_EQ(grid.size(), 40u);
    const Rect vs = VirtualScreenOf(grid);
    // Handle 0 is enough here because the point lies inside a monitor, so the lookup needs no
    // handle.
    EXPECT_EQ(FindMonitorEntry(grid, {3839, 2399}, 0), 39u);
    EXPECT_EQ(FindMonitorEntry(grid, {-1280, 480}, 0), 8u);
    const Point far{100000, 100000};
    const std::uintptr_t nearest = NearestHandle(grid, far);
    EXPECT_EQ(nearest, 0x1000u + 39);
    EXPECT_EQ(FindMonitorEntry(grid, far, nearest), 39u);
    EXPECT_EQ(ClampToMonitors(grid, far, nearest, vs), (Point{3839, 2399}));
}

TEST(NearestRect, SmallestDistanceFirstOnTies) {
    // The third rectangle is empty and can never be chosen, but it keeps its index, so the last
    // one is still number 3. For the far corner row, the vertical distance from INT_MIN to 0 is
    // 2147483648, one more than an int can hold.
    const std::vector<Rect> rects{{0, 0, 100, 100}, {201, 0, 300, 100}, {{}}, {0, 300, 100, 400}};
    struct {
        Point p;
        std::size_t expected;
    } const cases[] = {
        {{50, 50}, 0},    {{250, 50}, 1},          {{140, 50}, 0},
        {{160, 50}, 1},   {{149, 50}, 0},          {{150, 50}, 0}, // 51 from each: the first
        {{151, 50}, 1},   {{50, 250}, 3},          {{50, 199}, 0},
        {{250, 5000}, 3}, {{INT_MAX, INT_MIN}, 1}, // far corner: no overflow
    };
    for (const auto& c : cases)
        EXPECT_EQ(NearestRectIndex(rects, c.p), c.expected) << c.p;
    EXPECT_EQ(NearestRectIndex({}, {0, 0}), 0u);
    const std::vector<Rect> onlyEmpty{{5, 5, 5, 5}};
    EXPECT_EQ(NearestRectIndex(onlyEmpty, {5, 5}), 1u); // none: the list's size
}

// Both sizes are odd, so there is a middle pixel, with 8 columns and 5 rows on either side. The
// origin is subtracted first: (-795, 3) from (-800, 0) gives (5, 3), hence left -3 and top -2.
// Negative results are kept, not clamped.
TEST(MagnifierSource, SeventeenByElevenAroundThePointer) {
    struct {
        Point p, origin;
        Rect expected;
    } const cases[] = {
        {{100, 200}, {0, 0}, {92, 195, 109, 206}},
        {{0, 0}, {0, 0}, {-8, -5, 9, 6}},
        {{-795, 3}, {-800, 0}, {-3, -2, 14, 9}},
        {{-1, -1}, {-1280, -1024}, {1271, 1018, 1288, 1029}},
    };
    for (const auto& c : cases) {
        const Rect r = MagnifierSourceRect(c.p, c.origin);
        EXPECT_EQ(r, c.expected) << c.p;
        EXPECT_EQ(r.Width(), kMagnifierColumns);
        EXPECT_EQ(r.Height(), kMagnifierRows);
        // The pointer's pixel is column 8, row 5.
        EXPECT_EQ(r.Left + 8, c.p.x - c.origin.x);
        EXPECT_EQ(r.Top + 5, c.p.y - c.origin.y);
    }
}

TEST(Marker, YellowOnBrightGreenWithLittleRed) {
    // Red sits in the lowest byte, then green, then blue, so rgb(100, 220, 0) is 0x00DC64, which a
    // failure prints in hex.
    auto rgb = [](int r, int g, int b) { return TColor(r | g << 8 | b << 16); };
    // The three rows around 159 and 200 pin both limits: yellow needs green of at least 200 and
    // red below 160, and missing either by one gives lime.
    struct {
        TColor c;
        TColor expected;
    } const cases[] = {
        {rgb(100, 220, 0), clYellow}, {rgb(200, 220, 0), clLime},     {rgb(100, 150, 0), clLime},
        {rgb(159, 200, 0), clYellow}, {rgb(160, 200, 0), clLime},     {rgb(159, 199, 0), clLime},
        {rgb(0, 255, 255), clYellow}, {rgb(100, 220, 255), clYellow}, // blue is not looked at
        {rgb(255, 255, 255), clLime}, {rgb(0, 0, 0), clLime},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarkerColor(c.c), c.expected) << std::hex << c.c;
}

namespace {

struct RescueCase {
    const char* name;
    Rect window;
    // Holds the new top left corner, or nothing when the window should stay where it is.
    std::optional<Point> expected;
};

// A primary with a taskbar at the bottom, a monitor left of it, a gap under
// the left one.
const std::vector<MonitorArea> kDesk{
    {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}},
    {{-1280, 0, 0, 720}, {-1280, 0, 0, 720}},
};

// The first rectangle of a desk entry decides whether the caption is visible, the second where a
// lost window may go. A 300 by 200 window far below ends at 1920 - 300 = 1620 and 1040 - 200 =
// 840. One too large for the work area is aligned to its left or top edge instead, keeping the
// caption reachable.
const RescueCase kRescueCases[] = {
    {"on the primary", {100, 100, 400, 300}, std::nullopt},
    {"on the left monitor", {-1000, 50, -700, 250}, std::nullopt},
    {"across both", {-150, 10, 150, 210}, std::nullopt},
    {"caption's right end on a monitor", {-400, -25, 5, 175}, std::nullopt},
    {"under the taskbar but on the monitor", {100, 1060, 400, 1260}, std::nullopt},
    {"caption just above the top", {100, -30, 400, 170}, Point{100, 0}},
    {"far right", {5000, 300, 5300, 500}, Point{1620, 300}},
    {"far below the right end", {1900, 9000, 2200, 9200}, Point{1620, 840}},
    {"in the gap under the left monitor", {-900, 800, -600, 1000}, Point{-900, 520}},
    {"far left", {-9000, 100, -8700, 300}, Point{-1280, 100}},
    {"larger than the work area", {3000, 3000, 5000, 4100}, Point{0, 0}},
    {"wider only", {3000, 3000, 5000, 4000}, Point{0, 40}},
    {"from saturated coordinates",
     {INT_MAX - 10, INT_MAX - 10, INT_MAX, INT_MAX},
     Point{1910, 1030}},
};

} // namespace

TEST(WindowRescue, OnlyWhenNoMonitorShowsTheCaption) {
    const int caption = 30;
    for (const RescueCase& c : kRescueCases) {
        SCOPED_TRACE(c.name);
        const auto pos = RescueWindowPosition(c.window, caption, kDesk);
        // ASSERT leaves the test on a mismatch, so the comparison below never dereferences an
        // empty optional; it also skips the remaining rows.
        ASSERT_EQ(pos.has_value(), c.expected.has_value());
        if (!pos)
            continue;
        EXPECT_EQ(*pos, *c.expected);
        // The rescued caption is on a monitor, so a second rescue leaves it.
        const Rect moved = MakeRect(*pos, c.window.Width(), c.window.Height());
        EXPECT_EQ(RescueWindowPosition(moved, caption, kDesk), std::nullopt);
    }
    // With no monitors there is nowhere to move the window, so the answer is to leave it alone.
    EXPECT_EQ(RescueWindowPosition({5000, 0, 5100, 100}, caption, {}), std::nullopt);
}
