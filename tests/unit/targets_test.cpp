#include "tandrel/targets.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tandrel;
using namespace std::string_literals;

TEST(EditClass, ExactlyEditOrTEditControl) {
    struct {
        std::string name;
        bool edit;
    } const cases[] = {
        {"Edit", true},
        {"TEditControl", true},
        {"Edit" + std::string(252, '\0'), true}, // the whole zero-filled buffer
        {"edit", false},
        {"EDIT", false},
        {"tEditControl", false},
        {"TEDITCONTROL", false},
        {"Edit ", false},
        {" Edit", false},
        {"EditX", false},
        {"TEdit", false},
        {"RichEdit20W", false},
        {"Ed\0it"s, false},
        {"", false},
        {std::string(256, '\0'), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsEditClassName(c.name), c.edit) << c.name.c_str();
}

namespace {

// A screen of windows, topmost first; handle = index + 1.
struct FakeWindow {
    Rect r;
    std::string cls;
};

struct FakeScreen {
    explicit FakeScreen(std::vector<FakeWindow> w) : windows(std::move(w)) {}

    std::vector<FakeWindow> windows;
    std::vector<Point> probes;
    std::vector<WindowHandle> classQueries;

    WindowHandle At(Point p) {
        probes.push_back(p);
        for (std::size_t i = 0; i < windows.size(); ++i)
            if (windows[i].r.Contains(p))
                return i + 1;
        return 0;
    }
    std::string ClassOf(WindowHandle h) {
        classQueries.push_back(h);
        return h == 0 || h > windows.size() ? std::string() : windows[h - 1].cls;
    }
    TargetEdits Find(Point drop, int gap) {
        return FindTargetEdits(
            drop, gap, [this](Point p) { return At(p); },
            [this](WindowHandle h) { return ClassOf(h); });
    }
};

// Fields 200 wide and 21 high at x 100, their tops at the given rows.
std::vector<FakeWindow> Stack(std::initializer_list<int> tops, const char* cls = "Edit") {
    std::vector<FakeWindow> w;
    for (const int top : tops)
        w.push_back({{100, top, 300, top + 21}, cls});
    return w;
}

std::vector<FakeWindow> operator+(std::vector<FakeWindow> a, const std::vector<FakeWindow>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<FakeWindow> kDialog{{{0, 0, 400, 400}, "#32770"}}; // beneath everything

struct TargetCase {
    const char* name;
    std::vector<FakeWindow> windows;
    int dropY, gap;
    WindowHandle r, g, b; // 0, 0, 0: nothing found
    int dropX = 150;
};

const TargetCase kTargetCases[] = {
    {"three 25 apart, drop on the top", Stack({100, 125, 150}) + kDialog, 110, 25, 1, 2, 3},
    {"three 25 apart, drop on the middle", Stack({100, 125, 150}) + kDialog, 135, 25, 1, 2, 3},
    {"three 25 apart, drop on the bottom", Stack({100, 125, 150}) + kDialog, 160, 25, 1, 2, 3},
    {"bottom field, on its last row", Stack({100, 125, 150}), 170, 25, 1, 2, 3},
    {"TEditControl fields", Stack({100, 125, 150}, "TEditControl"), 135, 25, 1, 2, 3},
    {"mixed classes", Stack({100}) + Stack({125}, "TEditControl") + Stack({150}), 110, 25, 1, 2, 3},
    {"one field, gap 1", Stack({100}) + kDialog, 110, 1, 1, 1, 1},
    {"one field, gap 1, drop on its top row", Stack({100}), 100, 1, 1, 1, 1},
    {"one field, gap 1, drop on its bottom row", Stack({100}), 120, 1, 1, 1, 1},
    {"four stacked, drop on the first", Stack({100, 125, 150, 175}), 110, 25, 1, 2, 3},
    {"four stacked, drop on the second", Stack({100, 125, 150, 175}), 135, 25, 1, 2, 3},
    {"four stacked, drop on the third", Stack({100, 125, 150, 175}), 160, 25, 1, 2, 3},
    {"four stacked, drop on the fourth", Stack({100, 125, 150, 175}), 185, 25, 2, 3, 4},
    {"edit above, none two above or below, two further below",
     Stack({100, 125, 200, 225}) + kDialog, 135, 25, 0, 0, 0},
    {"lower case edit", Stack({100, 125, 150}, "edit"), 135, 25, 0, 0, 0},
    {"upper case EDIT", Stack({100, 125, 150}, "EDIT"), 110, 25, 0, 0, 0},
    {"drop on a button between edits",
     Stack({100}) + std::vector<FakeWindow>{{{100, 125, 300, 146}, "Button"}} + Stack({150}), 135,
     25, 0, 0, 0},
    {"drop on no window", Stack({100, 125, 150}), 300, 25, 0, 0, 0},
    {"drop beside the stack", Stack({100, 125, 150}) + kDialog, 135, 25, 0, 0, 0, 350},
    {"top layout, third missing", Stack({100, 125}) + kDialog, 110, 25, 0, 0, 0},
    {"middle layout, a label two above",
     std::vector<FakeWindow>{{{100, 75, 300, 96}, "Static"}} + Stack({100, 125, 150}), 135, 25, 2,
     3, 4},
    {"gap wider than the stack's spacing", Stack({100, 125, 150}), 110, 50, 0, 0, 0},
    {"gap matching a wider spacing", Stack({100, 150, 200}), 160, 50, 1, 2, 3},
    {"a window over part of the middle field",
     std::vector<FakeWindow>{{{150, 120, 250, 140}, "Static"}} + Stack({100, 125, 150}), 110, 25, 0,
     0, 0},
    {"nothing is checked about the windows: a field counted twice", Stack({100, 125}), 108, 9, 1, 1,
     2},
};

} // namespace

TEST(TargetEdits, FindsTheStackAroundTheDrop) {
    for (const TargetCase& c : kTargetCases) {
        SCOPED_TRACE(c.name);
        FakeScreen screen(c.windows);
        const TargetEdits t = screen.Find({c.dropX, c.dropY}, c.gap);
        EXPECT_EQ(t.R, c.r);
        EXPECT_EQ(t.G, c.g);
        EXPECT_EQ(t.B, c.b);
        EXPECT_EQ(t.Found(), c.r != 0);
        for (const Point& p : screen.probes)
            EXPECT_EQ(p.x, c.dropX); // probes only move vertically
        for (const WindowHandle h : screen.classQueries)
            EXPECT_NE(h, 0u); // a null handle is not an edit without asking
    }
}

TEST(TargetEdits, ProbesBottomThenMiddleThenTop) {
    struct {
        const char* name;
        std::vector<FakeWindow> windows;
        int dropY;
        std::vector<int> probedRows; // in gaps from the drop point
    } const cases[] = {
        {"not an edit", {}, 135, {0}},
        {"bottom", Stack({100, 125, 150}), 160, {0, -1, -2}},
        {"middle", Stack({100, 125, 150}), 135, {0, -1, -2, 1}},
        {"middle fails", Stack({100, 125}), 135, {0, -1, -2, 1}},
        {"top", Stack({100, 125, 150}), 110, {0, -1, 1, 2}},
        {"top fails early", Stack({100}), 110, {0, -1, 1}},
    };
    const int gap = 25;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeScreen screen(c.windows);
        screen.Find({150, c.dropY}, gap);
        std::vector<Point> expected;
        for (const int k : c.probedRows)
            expected.push_back({150, c.dropY + k * gap});
        EXPECT_EQ(screen.probes, expected);
    }
}
