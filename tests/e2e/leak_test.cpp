// A long session of picks leaves Tandrel holding what it held early on: the
// same number of windows and of GDI objects after the hundredth pick-mode
// cycle as after the tenth. Each cycle repaints the card, so every pick
// reads a new colour; every fifth one is ended by Escape instead.
//
// Under Wine one brush is sometimes made once, a little later than the tenth
// cycle (seen between the tenth and the twentieth: the count by type showed
// brushes 26 -> 27, then steady). So the counts after the 40th, 70th and
// 100th cycles must be equal, and at most that one object above the tenth's:
// anything a cycle leaks, even one object in sixty cycles, still fails.
// On Windows the system's own counts of the process are read, and its USER
// objects (menus, cursors, hooks as well as windows) must not grow at all.
#include "pick_session.h"
#include "process_counts.h"

#include <gtest/gtest.h>

#include <iostream>
#include <random>

using namespace e2e;
using namespace pick;

namespace {

struct Held {
    int windows = -1;
    int gdi = -1;
    int user = -1; // -1 under Wine, which does not count them
    bool operator==(const Held&) const = default;
};

// Read once the program is idle and the numbers have stopped moving (a
// window just hidden may still be releasing what it painted with).
Held HeldBy(Process& p) {
    Held last, now;
    WaitUntil(
        [&] {
            last = now;
            // Unchanged over a while is what "stopped moving" means: a wait about time.
            Settle(100ms);
            now = {counts::WindowCount(p.Id()), counts::LiveGdiObjects(p.Handle()).value_or(-1),
                   counts::LiveUserObjects(p.Handle()).value_or(-1)};
            return now == last;
        },
        5s, 0ms);
    return now;
}

} // namespace

TEST(Leak, AHundredPickCyclesHoldNoMoreThanTen) {
    Session s;
    ASSERT_TRUE(s.Ready()) << "Tandrel or the card did not start";
    std::mt19937 rng(kSeed + 100);
    // Away from the magnifier's first place at the top-left.
    std::uniform_int_distribution<int> dx(420, 1200), dy(320, 980);
    Values shown = s.Read();
    Held afterTen, afterForty, afterSeventy;
    for (int cycle = 1; cycle <= 100; ++cycle) {
        SCOPED_TRACE(testing::Message() << "cycle " << cycle);
        ASSERT_TRUE(s.SetCardPhase(cycle));
        ASSERT_TRUE(s.EnterPickMode());
        const POINT p{dx(rng), dy(rng)};
        if (cycle % 5 == 0) {
            PointerTo(p.x, p.y);
            Tap(VK_ESCAPE);
            ASSERT_TRUE(s.BackToIdle());
        } else {
            ASSERT_TRUE(s.ClickPick(p));
            shown = ValuesOf(colorcard::CardColor(kSeed, cycle, p.x, p.y));
        }
        ASSERT_EQ(s.Read(), shown) << Show(s.Read());
        if (cycle == 10) {
            afterTen = HeldBy(s.tandrel().process());
            ASSERT_GT(afterTen.windows, 0);
            ASSERT_GT(afterTen.gdi, 0) << "the GDI objects could not be counted";
            if (!UnderWine()) {
                ASSERT_GT(afterTen.user, 0) << "the USER objects could not be counted";
            }
        }
        if (cycle == 40)
            afterForty = HeldBy(s.tandrel().process());
        if (cycle == 70)
            afterSeventy = HeldBy(s.tandrel().process());
    }
    const Held afterHundred = HeldBy(s.tandrel().process());
    std::cout << "windows, GDI objects after 10 cycles: " << afterTen.windows << ", "
              << afterTen.gdi << "; after 40: " << afterForty.windows << ", " << afterForty.gdi
              << "; after 70: " << afterSeventy.windows << ", " << afterSeventy.gdi
              << "; after 100: " << afterHundred.windows << ", " << afterHundred.gdi << "\n";
    if (!UnderWine())
        std::cout << "USER objects after 10, 40, 70, 100 cycles: " << afterTen.user << ", "
                  << afterForty.user << ", " << afterSeventy.user << ", " << afterHundred.user
                  << "\n";
    EXPECT_EQ(afterHundred.windows, afterTen.windows);
    EXPECT_EQ(afterHundred.user, afterTen.user);
    EXPECT_EQ(afterForty, afterSeventy);
    EXPECT_EQ(afterSeventy, afterHundred);
    EXPECT_GE(afterHundred.gdi, afterTen.gdi);
    EXPECT_LE(afterHundred.gdi, afterTen.gdi + 1);
}
