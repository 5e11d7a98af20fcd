/*
 * Checks when ChooseHelp launches a help viewer and when it leaves things as they are, from the
 * state of the program's own viewer and whether another program's viewer is open.
 */
#include "tandrel/helpviewer.h"

#include <gtest/gtest.h>

namespace tandrel {
namespace {

struct Case {
    const char* name;
    OwnViewer own;
    bool other;
    HelpChoice want;
};

// Starting and closing both lack a window, and the third flag, seen before, tells them apart:
// {true, false, false} waits, {true, false, true} launches. In these rows another program's viewer
// prevents a launch in every state.
const Case kCases[] = {
    {"never opened", {}, false, HelpChoice::Launch},
    {"never opened, another program's viewer open", {}, true, HelpChoice::LeaveOpen},
    {"starting, no window yet", {true, false, false}, false, HelpChoice::LeaveOpen},
    {"open", {true, true, true}, false, HelpChoice::LeaveOpen},
    {"open, seen for the first time now", {true, true, false}, false, HelpChoice::LeaveOpen},
    {"closing: seen, no window now", {true, false, true}, false, HelpChoice::Launch},
    {"closing, another program's viewer open", {true, false, true}, true, HelpChoice::LeaveOpen},
    {"ended", {false, false, true}, false, HelpChoice::Launch},
    {"ended before it showed", {false, false, false}, false, HelpChoice::Launch},
    {"ended, another program's viewer open", {false, false, true}, true, HelpChoice::LeaveOpen},
};

TEST(HelpViewer, ChooseHelpStartsAtMostOneViewer) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChooseHelp(c.own, c.other), c.want);
    }
}

} // namespace
} // namespace tandrel
