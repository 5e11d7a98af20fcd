// Pick mode over several monitors, run on the Xorg rig (tools/xorg-rig.sh,
// which sets TANDREL_RIG_LAYOUT): the overlay covers the virtual screen from
// its origin, picks are exact on every monitor, and a pointer in a gap shows
// the nearest monitor's edge pixel.
#include "pick_session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>

using namespace e2e;
using namespace pick;

namespace {

std::string Text(const RECT& r) {
    std::ostringstream o;
    o << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
    return o.str();
}

// The rig's layout in Windows coordinates: the primary's top-left is (0, 0).
std::vector<RECT> RigLayout() {
    // An empty list means the variable is unset or an item does not parse; one bad item drops the
    // whole layout. In "800x600+0+100,1024x768+800+0*" the star makes (800, 0) the primary's
    // corner, so the list becomes (-800, 100, 0, 700) and (0, 0, 1024, 768).
    std::vector<RECT> list;
    const char* env = std::getenv("TANDREL_RIG_LAYOUT");
    if (!env)
        return list;
    std::istringstream in(env);
    std::string item;
    POINT primary{0, 0};
    while (std::getline(in, item, ',')) {
        int w = 0, h = 0, x = 0, y = 0;
        if (std::sscanf(item.c_str(), "%dx%d+%d+%d", &w, &h, &x, &y) != 4)
            return {};
        if (item.back() == '*')
            primary = {x, y};
        list.push_back({x, y, x + w, y + h});
    }
    // Shifted only after the loop, since the starred item may come after others. With no star the
    // shift is zero.
    for (RECT& r : list)
        ::OffsetRect(&r, -primary.x, -primary.y);
    return list;
}

// The virtual screen is the bounding box of all monitors, so a point can lie in it and still be on
// none of them.
bool OnAMonitor(const std::vector<RECT>& monitors, POINT p) {
    for (const RECT& m : monitors)
        if (Inside(m, p))
            return true;
    return false;
}

class MultiMonitor : public SharedSession {
protected:
    static void SetUpTestSuite() {
        // A fresh Wine prefix learns the rig's monitors a moment after its
        // first program starts.
        const size_t want = RigLayout().size();
        // The result is not checked here: SetUp asserts the monitor count for each test. A layout
        // of fewer than two monitors can never meet the condition.
        WaitUntil([&] { return want >= 2 && MonitorRects().size() == want; }, 15s, 100ms);
        OpenSession();
    }
    void SetUp() override {
        monitors_ = MonitorRects();
        // A fatal failure in SetUp keeps the test's body from running, so the bodies can rely on
        // two monitors or more.
        ASSERT_GE(monitors_.size(), 2u) << "not on the multi-monitor rig";
        SharedSession::SetUp();
    }

    std::vector<RECT> monitors_;
};

TEST_F(MultiMonitor, TheSystemReportsTheRigsLayout) {
    std::vector<RECT> want = RigLayout();
    ASSERT_FALSE(want.empty()) << "TANDREL_RIG_LAYOUT is not set";
    // The system need not list the monitors in the layout's order, so both lists are sorted by
    // left, then top, before they are compared pairwise.
    auto order = [](const RECT& a, const RECT& b) {
        return std::tie(a.left, a.top) < std::tie(b.left, b.top);
    };
    std::vector<RECT> got = monitors_;
    std::sort(got.begin(), got.end(), order);
    std::sort(want.begin(), want.end(), order);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_TRUE(::EqualRect(&got[i], &want[i]))
            << "monitor " << i << " is " << Text(got[i]) << ", want " << Text(want[i]);
}

TEST_F(MultiMonitor, TheOverlayCoversTheVirtualScreenFromItsOrigin) {
    ASSERT_TRUE(s().EnterPickModeParked());
    const RECT vs = VirtualScreen();
    const RECT r = WindowRect(s().overlay());
    EXPECT_TRUE(::EqualRect(&r, &vs)) << Text(r) << ", want " << Text(vs);
    // The picture is not shifted: on each monitor, near its corners, the
    // magnifier shows the card's own pixels.
    for (const RECT& m : monitors_) {
        // Right and bottom are exclusive, hence the extra 1. On (0, 0, 1024, 768) the points are
        // (30, 20), (993, 747), (0, 767) and (1023, 0).
        for (const POINT p : {POINT{m.left + 30, m.top + 20}, POINT{m.right - 31, m.bottom - 21},
                              POINT{m.left, m.bottom - 1}, POINT{m.right - 1, m.top}}) {
            if (Inside(magnifierRect_, p))
                continue;
            SCOPED_TRACE(testing::Message()
                         << "monitor " << Text(m) << ", pointer " << p.x << ", " << p.y);
            FreshPointerTo(p, magnifierRect_);
            s().ExpectMagnifierShows(p, 0, monitors_);
        }
    }
}

TEST_F(MultiMonitor, PicksOnEveryMonitorAreExact) {
    std::mt19937 rng(kSeed + 7);
    std::vector<POINT> points;
    for (const RECT& m : monitors_) {
        for (const POINT c : {POINT{m.left, m.top}, POINT{m.right - 1, m.top},
                              POINT{m.left, m.bottom - 1}, POINT{m.right - 1, m.bottom - 1}})
            if (!Inside(magnifierRect_, c))
                points.push_back(c);
        // Both bounds of the distribution are inclusive, so the last column is right - 1 and the
        // last row bottom - 1.
        std::uniform_int_distribution<int> dx(m.left, m.right - 1), dy(m.top, m.bottom - 1);
        // Only accepted points count towards the 12, so the loop needs some of each monitor free
        // of the magnifier to end.
        for (int n = 0; n < 12;) {
            const POINT p{dx(rng), dy(rng)};
            if (!Inside(magnifierRect_, p)) {
                points.push_back(p);
                ++n;
            }
        }
    }
    for (size_t i = 0; i < points.size(); ++i) {
        const POINT p = points[i];
        SCOPED_TRACE(testing::Message() << "pick " << i << " at " << p.x << ", " << p.y);
        // Even picks click, odd ones use Enter, which needs the pointer in place before pick mode
        // starts. Both lines must test the same parity.
        ASSERT_TRUE(i % 2 ? s().EnterPickMode(p) : s().EnterPickMode());
        ASSERT_TRUE(i % 2 ? s().EnterPick(p) : s().ClickPick(p));
        EXPECT_EQ(s().Read(), ValuesOf(colorcard::CardColor(kSeed, 0, p.x, p.y)))
            << Show(s().Read());
    }
}

TEST_F(MultiMonitor, APointerInAGapShowsTheNearestMonitorsEdge) {
    if (Input() == InputPath::X)
        GTEST_SKIP() << "the X server keeps a person's pointer on the monitors; only input "
                        "made inside Wine reaches a gap";
    // Points of the virtual screen that no monitor shows.
    const RECT vs = VirtualScreen();
    std::vector<POINT> gaps;
    for (int y = vs.top + 7; y < vs.bottom; y += 23)
        for (int x = vs.left + 5; x < vs.right; x += 37) {
            const POINT p{x, y};
            if (!OnAMonitor(monitors_, p) && !Inside(magnifierRect_, p))
                gaps.push_back(p);
        }
    ASSERT_FALSE(gaps.empty()) << "this layout has no gap";
    // A few of them, spread out.
    std::vector<POINT> chosen;
    // About six points: 100 gaps give a step of 16 and indices 0 to 96, seven in all. The minimum
    // of 1 keeps the loop moving when there are fewer than six.
    for (size_t i = 0; i < gaps.size(); i += std::max<size_t>(1, gaps.size() / 6))
        chosen.push_back(gaps[i]);

    ASSERT_TRUE(s().EnterPickModeParked());
    int checked = 0;
    for (const POINT q : chosen) {
        // Into the monitor the system calls nearest.
        MONITORINFO mi{};
        // GetMonitorInfoW fails unless the size is set first.
        mi.cbSize = sizeof(mi);
        ASSERT_TRUE(::GetMonitorInfoW(::MonitorFromPoint(q, MONITOR_DEFAULTTONEAREST), &mi));
        const RECT& m = mi.rcMonitor;
        // With a nearest monitor of (0, 0, 1024, 768), a pointer at (1100, 800) becomes (1023,
        // 767), the pixel the view must centre on.
        const POINT clamped{std::clamp(q.x, m.left, m.right - 1),
                            std::clamp(q.y, m.top, m.bottom - 1)};
        // The gap point is clear of the magnifier, but its edge pixel may still lie under it.
        if (Inside(magnifierRect_, clamped))
            continue;
        SCOPED_TRACE(testing::Message() << "pointer in the gap at " << q.x << ", " << q.y
                                        << ", nearest monitor " << Text(m));
        FreshPointerTo(q, magnifierRect_);
        s().ExpectMagnifierShows(clamped, 0, monitors_);
        ++checked;
    }
    // Keeps the test from passing when the skips above leave next to nothing checked.
    EXPECT_GE(checked, 3);
    Tap(VK_ESCAPE);
    ASSERT_TRUE(s().BackToIdle());
}

} // namespace
