/*
 * Checks how a window's position is worked out for storing, from its show state, its current and
 * restored positions, and the monitor and work rectangles. A table of cases goes through one loop,
 * and no case depends on another.
 */
#include "tandrel/placement.h"

#include <gtest/gtest.h>

#include <climits>

using namespace tandrel;

// A normal window gives its current position. Otherwise the restored point counts from the work
// area, so the work corner minus the monitor corner is added: with the taskbar at the left, 240 +
// (60 - 0) = 300; on the left monitor, -1230 + (-1230 + 1280) = -1180. Sums beyond int stop at its
// limits.
TEST(StoredWindowPosition, IsTheRestoredPlaceInScreenCoordinates) {
    const Rect primary{0, 0, 1920, 1080};
    struct {
        const char* name;
        WindowShow show;
        // The one not used in a case holds a value that would give a wrong result, such as {7, 7}
        // or -32000.
        Point window, restored;
        Rect monitor, work;
        Point want;
    } const cases[] = {
        {"shown normally: where it is",
         WindowShow::Normal,
         {300, 200},
         {7, 7},
         primary,
         {0, 40, 1920, 1080},
         {300, 200}},
        {"minimised, taskbar at the bottom",
         WindowShow::Minimized,
         {-32000, -32000},
         {300, 200},
         primary,
         {0, 0, 1920, 1040},
         {300, 200}},
        {"minimised, taskbar at the top",
         WindowShow::Minimized,
         {-32000, -32000},
         {300, 160},
         primary,
         {0, 40, 1920, 1080},
         {300, 200}},
        {"minimised, taskbar at the left",
         WindowShow::Minimized,
         {0, 1050},
         {240, 200},
         primary,
         {60, 0, 1920, 1080},
         {300, 200}},
        {"maximised, taskbar at the top",
         WindowShow::Maximized,
         {-8, 32},
         {300, 160},
         primary,
         {0, 40, 1920, 1080},
         {300, 200}},
        // The offset is that of the window's own monitor; the coordinates stay
        // those of the virtual screen.
        {"minimised on a monitor left of the primary, taskbar at its left",
         WindowShow::Minimized,
         {-32000, -32000},
         {-1230, 100},
         {-1280, 0, 0, 1024},
         {-1230, 0, 0, 1024},
         {-1180, 100}},
        {"minimised on a monitor above, taskbar at its top",
         WindowShow::Minimized,
         {-32000, -32000},
         {10, -890},
         {0, -900, 1600, 0},
         {0, -870, 1600, 0},
         {10, -860}},
        {"no overflow at the int range",
         WindowShow::Minimized,
         {0, 0},
         {INT_MAX, INT_MIN},
         {INT_MIN, 0, 0, 10},
         {0, INT_MIN, 10, 10},
         {INT_MAX, INT_MIN}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StoredWindowPosition(c.show, c.window, c.restored, c.monitor, c.work), c.want);
    }
}
