/*
 * Pairs each DragInput with a drag under way and with none, and checks the whole DragStep that
 * NextDragStep answers. The dragging flag of one step is the state handed to the next, so a drag
 * is a chain of calls.
 */
#include "tandrel/drag.h"

#include <gtest/gtest.h>

using namespace tandrel;

TEST(DragGesture, ReleaseDropsEscapeAndALostCaptureCancel) {
    using I = DragInput;
    // The values flag is varied for Press alone: without values a press starts nothing and asks
    // for no drag cursor. A second press during a drag keeps it going but asks for no new cursor.
    struct Row {
        bool dragging;
        I input;
        bool values;
        DragStep want;
    } const rows[] = {
        // dragging, showDragCursor, restoreCursor, drop
        {false, I::Press, true, {true, true, false, false}},
        {false, I::Press, false, {false, false, false, false}},
        {true, I::Press, true, {true, false, false, false}},
        {true, I::Release, true, {false, false, true, true}},
        {false, I::Release, true, {false, false, false, false}},
        {true, I::Escape, true, {false, false, true, false}},
        {false, I::Escape, true, {false, false, false, false}},
        {true, I::CaptureLost, true, {false, false, true, false}},
        {false, I::CaptureLost, true, {false, false, false, false}},
    };
    for (const Row& r : rows) {
        const DragStep got = NextDragStep(r.dragging, r.input, r.values);
        EXPECT_EQ(got, r.want) << "dragging " << r.dragging << ", input "
                               << static_cast<int>(r.input) << ", values " << r.values
                               << ": dragging " << got.dragging << " cursor " << got.showDragCursor
                               << " restore " << got.restoreCursor << " drop " << got.drop;
    }
    // A lost capture, then the release that went elsewhere: still no drop.
    const DragStep lost = NextDragStep(true, I::CaptureLost, true);
    // The lost capture has already left dragging false, and a release with no drag under way drops
    // nothing.
    EXPECT_FALSE(NextDragStep(lost.dragging, I::Release, true).drop);
}
