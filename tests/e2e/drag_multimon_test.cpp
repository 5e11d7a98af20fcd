// A drop where a coordinate is -1, run on the Xorg rig (tools/xorg-rig.sh):
// on a monitor left of or above the primary, -1 is a column or a row of the
// desktop like any other.
#include "drag_session.h"
#include "driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace e2e;
using namespace dragging;

namespace {

std::vector<RECT> Monitors() {
    std::vector<RECT> list;
    ::EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR, HDC, LPRECT r, LPARAM data) -> BOOL {
            reinterpret_cast<std::vector<RECT>*>(data)->push_back(*r);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&list));
    return list;
}

struct MinusOneCase {
    const char* name;
    bool column; // x = -1 (a monitor on the left), else y = -1 (one above)
};

class DropAtMinusOne : public testing::TestWithParam<MinusOneCase> {
protected:
    TempDir dir;
    Tandrel app{dir.path()};
};

TEST_P(DropAtMinusOne, FillsTheFieldsThere) {
    const MinusOneCase& mc = GetParam();
    // A fresh Wine prefix learns the rig's monitors a moment after its first
    // program starts.
    std::vector<RECT> monitors;
    WaitUntil(
        [&] {
            monitors = Monitors();
            return monitors.size() >= 2;
        },
        15s, 100ms);
    ASSERT_GE(monitors.size(), 2u) << "not on the multi-monitor rig";
    int originX = 0, originY = 0;
    for (const RECT& m : monitors) {
        originX = std::min<int>(originX, m.left);
        originY = std::min<int>(originY, m.top);
    }
    if ((mc.column ? originX : originY) >= 0)
        GTEST_SKIP() << "no monitor " << (mc.column ? "left of" : "above") << " the primary here";

    WriteFileBytes(app.ini(), "[Setting]\r\nGap=25\r\nMon=0\r\n");
    HWND main = app.Start();
    ASSERT_TRUE(main);
    const MainControls c(main);
    ASSERT_TRUE(c.Complete());
    // Fields from x = -50 to 70 below the main window, or with the middle
    // one across y = -1 on the monitor above.
    const POINT at = mc.column ? POINT{-60, 400} : POINT{originX + 100, -45};
    EditStack stack(L"Edit,Edit,Edit", {120, 60, 240}, 25, EditStack::Shape{21, at, nullptr});
    ASSERT_TRUE(stack.Ready());
    ASSERT_TRUE(PickFrom(app, main, c, stack.SwatchCentre(), {120, 60, 240}));

    const POINT centre = stack.FieldCentre(1);
    const POINT drop = mc.column ? POINT{-1, centre.y} : POINT{centre.x, -1};
    const RECT middle = WindowRect(stack.field(1));
    ASSERT_TRUE(::PtInRect(&middle, drop)) << "the fixture is not where it was put";
    DragFromTo(c.ldec, drop);
    const std::vector<std::wstring> want{L"120", L"60", L"240"};
    EXPECT_TRUE(WaitUntil([&] { return stack.Texts() == want; }, 5s))
        << Narrow(Join(stack.Texts())) << " (" << InputName() << ")";
}

INSTANTIATE_TEST_SUITE_P(Layouts, DropAtMinusOne,
                         testing::Values(MinusOneCase{"Column", true}, MinusOneCase{"Row", false}),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
