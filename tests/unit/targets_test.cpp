#include "tandrel/targets.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    // One field met by several probes is not three fields.
    {"one field, gap 1", Stack({100}) + kDialog, 110, 1, 0, 0, 0},
    {"one field, gap 1, drop on its top row", Stack({100}), 100, 1, 0, 0, 0},
    {"one field, gap 1, drop on its bottom row", Stack({100}), 120, 1, 0, 0, 0},
    {"two fields, the top one met twice", Stack({100, 125}), 135, 10, 0, 0, 0},
    {"fields 32 apart, gap 8, the middle one met three times", Stack({100, 132, 164}), 150, 8, 0, 0,
     0},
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
    {"a field counted twice", Stack({100, 125}), 108, 9, 0, 0, 0},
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

TEST(ProbeSteps, TheStoredGapFirstThenTheDefaultScaledToTheMonitor) {
    struct {
        int gap;
        unsigned dpi;
        std::vector<int> steps;
    } const cases[] = {
        {25, 96, {25}},                          // nothing to scale
        {25, 144, {25, 38}},                     // 37.5 rounds up
        {25, 120, {25, 31}},                     // 31.25
        {25, 192, {25, 50}}, {25, 72, {25, 19}}, // 18.75
        {25, 0, {25}},                           // no monitor DPI known
        {30, 144, {30}},                         // a gap of the user's own is screen pixels
        {1, 192, {1}},       {50, 96, {50}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProbeSteps(c.gap, 25, c.dpi), c.steps) << c.gap << " at " << c.dpi;
}

namespace {

// Fields of a program laid out for 96 DPI (21 high, 25 apart) and scaled to
// `dpi`, rounded as the system rounds.
std::vector<FakeWindow> ScaledStack(unsigned dpi) {
    const auto px = [dpi](int v) { return (v * static_cast<int>(dpi) + 48) / 96; };
    std::vector<FakeWindow> w;
    for (const int top : {0, 25, 50})
        w.push_back({{100, 100 + px(top), 300, 100 + px(top) + px(21)}, "Edit"});
    return w + kDialog;
}

} // namespace

// A drop on any row inside a field's frame, in any field of a scaled stack,
// finds the three with the default gap: the stored one where it meets three
// fields, else the scaled. (On the frame's own rows a step may miss by the
// pixel the layout rounded.)
TEST(TargetEdits, ScaledStackWithTheDefaultGapFromEveryRow) {
    for (const unsigned dpi : {96u, 120u, 144u, 192u}) {
        const auto windows = ScaledStack(dpi);
        const auto steps = ProbeSteps(25, 25, dpi);
        for (const FakeWindow& field : windows) {
            if (field.cls != "Edit")
                continue;
            for (int y = field.r.Top + 1; y < field.r.Bottom - 1; ++y) {
                FakeScreen screen(windows);
                const TargetEdits t = FindTargetEdits(
                    {150, y}, steps, [&](Point p) { return screen.At(p); },
                    [&](WindowHandle h) { return screen.ClassOf(h); });
                EXPECT_EQ(t.R, 1u) << dpi << " DPI, row " << y;
                EXPECT_EQ(t.G, 2u) << dpi << " DPI, row " << y;
                EXPECT_EQ(t.B, 3u) << dpi << " DPI, row " << y;
            }
        }
    }
}

// The stored gap wins when it meets three different fields, even if the
// scaled step would find others; the scaled step is tried only after it.
TEST(TargetEdits, StoredGapWinsThenTheScaledStep) {
    // Four fields 25 apart, then more 38 apart further down: from the top
    // field the gap of 25 finds the first three.
    FakeScreen screen(Stack({100, 125, 150, 175}));
    const TargetEdits t = FindTargetEdits(
        {150, 110}, std::vector<int>{25, 38}, [&](Point p) { return screen.At(p); },
        [&](WindowHandle h) { return screen.ClassOf(h); });
    EXPECT_EQ(t.R, 1u);
    EXPECT_EQ(t.G, 2u);
    EXPECT_EQ(t.B, 3u);
    EXPECT_EQ(screen.probes.size(), 4u) << "the scaled step was tried after a find";

    // Two fields only: both steps are tried (4 probes, then 3: the second
    // step finds nothing below the first field), and nothing is found.
    FakeScreen two(Stack({100, 125}) + kDialog);
    EXPECT_FALSE(FindTargetEdits(
                     {150, 110}, std::vector<int>{25, 38}, [&](Point p) { return two.At(p); },
                     [&](WindowHandle h) { return two.ClassOf(h); })
                     .Found());
    EXPECT_EQ(two.probes.size(), 7u);
}

TEST(DropProblem, AFailedSendAndItsNote) {
    EXPECT_EQ(ProblemOfFailedSend(5), DropProblem::AccessDenied); // UIPI
    EXPECT_EQ(ProblemOfFailedSend(1460), DropProblem::NoAnswer);  // timed out
    EXPECT_EQ(ProblemOfFailedSend(1400), DropProblem::NoAnswer);  // the window went
    EXPECT_EQ(ProblemOfFailedSend(0), DropProblem::NoAnswer);
    EXPECT_TRUE(DropProblemText(DropProblem::None).empty());
    std::vector<std::wstring_view> seen;
    for (const DropProblem p : {DropProblem::NoFields, DropProblem::AccessDenied,
                                DropProblem::NoAnswer, DropProblem::Refused}) {
        const std::wstring_view text = DropProblemText(p);
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(std::count(seen.begin(), seen.end(), text), 0) << "two problems read the same";
        seen.push_back(text);
    }
    EXPECT_NE(DropProblemText(DropProblem::AccessDenied).find(L"管理者"), std::wstring_view::npos);
}
