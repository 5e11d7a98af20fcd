/*
 * Runs a control's fitted width through a table of layouts, each row named in its own failures.
 * The width grows to what is needed, stops at the client's right edge or at the nearest sibling to
 * the right that shares rows with the control, and never falls below the width the control already
 * has.
 */
#include "tandrel/textfit.h"

#include <gtest/gtest.h>

#include <vector>

namespace tandrel {
namespace {

struct FitCase {
    const char* what;
    Rect control;
    int needed;
    std::vector<Rect> siblings;
    int clientWidth;
    // A width, not a right edge: the control's left is taken off each limit, so the client edge
    // gives 187 - 8 = 179 and a sibling starting at 130 gives 130 - 8 = 122.
    int want;
};

TEST(FittedWidth, GrowsIntoFreeSpaceOnlyAndNeverShrinks) {
    // A check box 113 wide at x = 8 in a client 187 wide, as in the settings
    // dialog, with a group box below it.
    const Rect box{8, 8, 121, 25};
    // Starts at row 32, under the box's bottom of 25, so it limits no case.
    const Rect below{8, 32, 165, 77};
    // clang-format off
    const FitCase cases[] = {
        {"fits already", box, 100, {below}, 187, 113},
        {"exactly fits", box, 113, {below}, 187, 113},
        {"one pixel short", box, 114, {below}, 187, 114},
        {"wider, free to the edge", box, 150, {below}, 187, 150},
        {"stops at the client edge", box, 400, {below}, 187, 179},
        {"stops at a sibling on the same rows", box, 150, {Rect{130, 10, 160, 20}}, 187, 122},
        {"a sibling touching the bottom edge only does not block", box, 150,
         {Rect{130, 25, 160, 40}}, 187, 150},
        {"a sibling to the left does not block", Rect{98, 88, 178, 111}, 90,
         {Rect{8, 88, 88, 111}}, 187, 89},
        {"the nearest of two siblings wins", box, 170,
         {Rect{170, 8, 180, 20}, Rect{140, 20, 150, 30}}, 187, 132},
        {"an overlapping sibling the form placed is not a limit", box, 150,
         {Rect{100, 8, 130, 20}}, 187, 150},
        {"itself in the list is no limit", box, 150, {box}, 187, 150},
        {"empty siblings are ignored", box, 150, {Rect{130, 8, 130, 20}}, 187, 150},
        {"already past the client edge: keeps its width", Rect{150, 8, 200, 25}, 80, {}, 187, 50},
        {"nothing needed", box, 0, {}, 187, 113},
    };
    // clang-format on
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FittedWidth(c.control, c.needed, c.siblings, c.clientWidth), c.want);
    }
}

} // namespace
} // namespace tandrel
