// Dragging the decimal values from the main window onto stacked edit fields
// of another program (fixture_editstack.exe), with real pointer input.
#include "drag_session.h"
#include "driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <array>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace e2e;
using namespace dragging;

namespace {

class Drag : public testing::Test {
protected:
    TempDir dir;
    Tandrel app{dir.path()};
    HWND main = nullptr;

    // No magnifier in the way of the pick; the gap as given.
    HWND StartTandrel(int gap = 25) {
        WriteFileBytes(app.ini(), "[Setting]\r\nGap=" + std::to_string(gap) + "\r\nMon=0\r\n");
        main = app.Start();
        return main;
    }

    // The common start: Tandrel, the fixture's three edits showing `color`
    // on its swatch, and that colour picked from there.
    ::testing::AssertionResult StartAndPickFromThreeEdits(Rgb color) {
        if (!StartTandrel())
            return ::testing::AssertionFailure() << "Tandrel did not start";
        controls = std::make_unique<MainControls>(main);
        if (!controls->Complete())
            return ::testing::AssertionFailure() << "the main window lacks controls";
        edits = std::make_unique<EditStack>(L"Edit,Edit,Edit", color);
        if (!edits->Ready())
            return ::testing::AssertionFailure() << "the edit stack did not come up";
        return Pick(*controls, edits->SwatchCentre(), color);
    }
    std::unique_ptr<MainControls> controls;
    std::unique_ptr<EditStack> edits;

    ::testing::AssertionResult Pick(const MainControls& c, POINT at, Rgb want) {
        return PickFrom(app, main, c, at, want);
    }
};

// --- a drop on each field of each layout ---------------------------------------

struct LayoutCase {
    const char* name;
    const wchar_t* fields;
    int pitch; // from one field's top to the next
    int gap;   // the setting
    Rgb color;
    // Per drop target (field index): the index of the field that receives R
    // (G and B follow below it), or -1 for nothing.
    std::vector<int> redAt;
};

// clang-format off
const LayoutCase kLayouts[] = {
    // Three edits 25 apart: any of them finds the whole stack.
    {"ThreeEdits",       L"Edit,Edit,Edit",                            25, 25, {200, 7, 90},  {0, 0, 0}},
    // Four: the top three unless the drop is on the last one; on the second,
    // nothing two gaps up, so the middle layout applies.
    {"FourEdits",        L"Edit,Edit,Edit,Edit",                       25, 25, {1, 255, 64},  {0, 0, 0, 1}},
    // Wider spacing: found with the gap set to it, not with the default.
    {"FortyApart",       L"Edit,Edit,Edit",                            40, 40, {99, 100, 101}, {0, 0, 0}},
    {"FortyApartGap25",  L"Edit,Edit,Edit",                            40, 25, {99, 100, 101}, {-1, -1, -1}},
    {"OwnTEditControl",  L"TEditControl,TEditControl,TEditControl",    25, 25, {33, 44, 155}, {0, 0, 0}},
    // Whole names only.
    {"NameWithSuffix",   L"TEditControlX,TEditControlX,TEditControlX", 25, 25, {10, 20, 30},  {-1, -1, -1}},
    // Not an edit, whatever lies around it: on the static nothing is found;
    // from the edits the probes meet the static or the fixture's background.
    {"StaticInTheStack", L"Edit,Static,Edit,Edit",                     25, 25, {128, 0, 255}, {-1, -1, -1, -1}},
};
// clang-format on

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class DropOnLayout : public Drag, public testing::WithParamInterface<LayoutCase> {};

TEST_P(DropOnLayout, FillsTheStackOrNothing) {
    const LayoutCase& lc = GetParam();
    ASSERT_TRUE(StartTandrel(lc.gap));
    const MainControls c(main);
    ASSERT_TRUE(c.Complete());
    EditStack stack(lc.fields, lc.color, lc.pitch);
    ASSERT_TRUE(stack.Ready());
    ASSERT_EQ(stack.size(), lc.redAt.size());
    ASSERT_TRUE(Pick(c, stack.SwatchCentre(), lc.color));
    const auto values = lc.color.Texts();

    for (Source source : {Source::Ldec, Source::Pcolor}) {
        for (size_t drop = 0; drop < stack.size(); ++drop) {
            SCOPED_TRACE(std::string(Name(source)) + " onto field " + std::to_string(drop));
            stack.Reset();
            std::vector<std::wstring> want = stack.OriginalTexts();
            const int red = lc.redAt[drop];
            if (red >= 0)
                for (int k = 0; k < 3; ++k)
                    want[static_cast<size_t>(red + k)] = values[static_cast<size_t>(k)];

            EXPECT_TRUE(DragFromTo(c.source(source), stack.FieldCentre(drop)).pressHandled)
                << "the press did not reach the source";
            if (red >= 0) {
                WaitUntil([&] { return stack.Texts() == want; }, 5s);
                // A selection and a replacement for each of the three.
                EXPECT_EQ(stack.FieldMessages(), 6);
            } else {
                ASSERT_TRUE(ReleaseHandled(main));
                EXPECT_EQ(stack.FieldMessages(), 0) << "something was sent to the fields";
            }
            ASSERT_EQ(Join(stack.Texts()), Join(want));

            // Each filled field can take its change back.
            if (red >= 0) {
                for (int k = 0; k < 3; ++k) {
                    const auto f = static_cast<size_t>(red + k);
                    EXPECT_TRUE(stack.Undo(f)) << "field " << f;
                    EXPECT_EQ(Narrow(WindowText(stack.field(f))), Narrow(EditStack::Original(f)));
                }
            }
        }
    }
    // The values shown are untouched by all of this.
    EXPECT_EQ(c.Values(), values);
}

INSTANTIATE_TEST_SUITE_P(Layouts, DropOnLayout, testing::ValuesIn(kLayouts),
                         [](const auto& p) { return std::string(p.param.name); });

// --- the default gap at the scale the fields were drawn at ---------------------

constexpr wchar_t kNoFieldsNote[] = L"縦に並んだ 3 つの入力欄が見つかりません。";
constexpr wchar_t kRefusedNote[] = L"入力欄が値を受け付けませんでした。";

struct ScaleCase {
    const char* name;
    const wchar_t* fields;
    int pitch, height; // a 96-DPI stack is 25 apart and 21 high
    int dpi;           // the only screen DPI the row holds at; 0: any
    const wchar_t* flag;
    // Per drop target, top to bottom: '+' fills the three, '-' shows `note`.
    const char* drops;
    const wchar_t* note;
};

// clang-format off
const ScaleCase kScales[] = {
    {"DefaultGap25Apart",        L"Edit,Edit,Edit", 25, 21, 0,   nullptr,     "+++", nullptr},
    // A program at 150 %: the step follows the monitor's DPI.
    {"DefaultGap37ApartAt144",   L"Edit,Edit,Edit", 37, 31, 144, nullptr,     "+++", nullptr},
    // The same fields on a 96-DPI screen: from the top and the bottom field
    // two probes meet one field, which is not three fields; from the middle
    // one step up and one down reach the others.
    {"DefaultGap37ApartAt96",    L"Edit,Edit,Edit", 37, 31, 96,  nullptr,     "-+-", kNoFieldsNote},
    {"DefaultGap50ApartAt96",    L"Edit,Edit,Edit", 50, 42, 96,  nullptr,     "---", kNoFieldsNote},
    {"DefaultGap50ApartAt192",   L"Edit,Edit,Edit", 50, 42, 192, nullptr,     "+++", nullptr},
    {"DefaultGapTwoFields",      L"Edit,Edit",      25, 21, 0,   nullptr,     "--",  kNoFieldsNote},
    // Fields that answer but keep their text: the first says so, and the
    // drop goes no further.
    {"DefaultGapRefusingFields", L"Edit,Edit,Edit", 25, 21, 0,   L"--refuse", "---", kRefusedNote},
};
// clang-format on

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.name;
}

class DropAtScale : public Drag, public testing::WithParamInterface<ScaleCase> {};

TEST_P(DropAtScale, FillsThreeOrSaysWhyNot) {
    const ScaleCase& sc = GetParam();
    if (sc.dpi && sc.dpi != ExpectedDpi())
        GTEST_SKIP() << "holds at " << sc.dpi << " DPI; this run is at " << ExpectedDpi();
    const Rgb color{210, 105, 30};
    ASSERT_TRUE(StartTandrel());
    const MainControls c(main);
    ASSERT_TRUE(c.Complete());
    EditStack stack(sc.fields, color, sc.pitch,
                    EditStack::Shape{sc.height, {kFixtureX, kFixtureY}, sc.flag});
    ASSERT_TRUE(stack.Ready());
    ASSERT_EQ(stack.size(), std::strlen(sc.drops));
    ASSERT_TRUE(Pick(c, stack.SwatchCentre(), color));
    const auto values = color.Texts();

    for (size_t drop = 0; drop < stack.size(); ++drop) {
        SCOPED_TRACE("onto field " + std::to_string(drop));
        stack.Reset();
        const POINT at = stack.FieldCentre(drop);
        EXPECT_TRUE(DragFromTo(c.ldec, at).pressHandled) << "the press did not reach the source";
        if (sc.drops[drop] == '+') {
            const std::vector<std::wstring> want(values.begin(), values.end());
            EXPECT_TRUE(WaitUntil([&] { return stack.Texts() == want; }, 5s))
                << Narrow(Join(stack.Texts()));
            EXPECT_EQ(stack.FieldMessages(), 6);
            continue;
        }
        EXPECT_TRUE(WaitDropNote(app.process().Id(), sc.note, at))
            << "no note at the drop point (" << InputName() << ")";
        ASSERT_TRUE(ReleaseHandled(main));
        EXPECT_EQ(Join(stack.Texts()), Join(stack.OriginalTexts()));
        // Refusing fields were asked once, the first of them: select, replace.
        EXPECT_EQ(stack.FieldMessages(), sc.flag ? 2 : 0);
        // The note goes by itself.
        EXPECT_TRUE(WaitUntil([&] { return !VisibleDropNote(app.process().Id(), sc.note); }, 10s))
            << "the note stayed";
    }
    EXPECT_EQ(c.Values(), values);
}

INSTANTIATE_TEST_SUITE_P(Scales, DropAtScale, testing::ValuesIn(kScales),
                         [](const auto& p) { return std::string(p.param.name); });

// A class the fixture registers as "EDIT": the system folds class names to
// the case of the first registration, so what counts is the name
// RealGetWindowClassA reports for it.
TEST_F(Drag, ClassRegisteredAsUpperCaseEditCountsByTheNameTheSystemReports) {
    const Rgb color{90, 60, 30};
    ASSERT_TRUE(StartTandrel());
    const MainControls c(main);
    ASSERT_TRUE(c.Complete());
    EditStack stack(L"EDIT,EDIT,EDIT", color);
    ASSERT_TRUE(stack.Ready());
    const std::string reported = RealClassA(stack.field(1));
    const bool counts = reported == "Edit" || reported == "TEditControl";
    std::cout << "[ info     ] a class registered as EDIT reports \"" << reported << "\"\n";
    ASSERT_TRUE(Pick(c, stack.SwatchCentre(), color));
    EXPECT_TRUE(DragFromTo(c.ldec, stack.FieldCentre(1)).pressHandled)
        << "the press did not reach the source";
    std::vector<std::wstring> want = stack.OriginalTexts();
    if (counts) {
        const auto v = color.Texts();
        want.assign(v.begin(), v.end());
        WaitUntil([&] { return stack.Texts() == want; }, 5s);
    } else {
        ASSERT_TRUE(ReleaseHandled(main));
        EXPECT_EQ(stack.FieldMessages(), 0) << "something was sent to the fields";
    }
    EXPECT_EQ(Join(stack.Texts()), Join(want));
}

// --- gestures that send nothing --------------------------------------------------

struct NoSendCase {
    const char* name;
    bool picked;
    bool right;
    bool escape;
    Source source;
};

// clang-format off
const NoSendCase kNoSend[] = {
    {"BeforeAnyPickFromLdec",   false, false, false, Source::Ldec},
    {"BeforeAnyPickFromPcolor", false, false, false, Source::Pcolor},
    {"RightButtonFromLdec",     true,  true,  false, Source::Ldec},
    {"RightButtonFromPcolor",   true,  true,  false, Source::Pcolor},
    {"EscapeDuringTheDrag",     true,  false, true,  Source::Ldec},
    {"EscapeFromPcolor",        true,  false, true,  Source::Pcolor},
};
// clang-format on

void PrintTo(const NoSendCase& c, std::ostream* os) {
    *os << c.name;
}

class NoSend : public Drag, public testing::WithParamInterface<NoSendCase> {};

TEST_P(NoSend, SendsNothingThenAPlainDragFills) {
    const NoSendCase& nc = GetParam();
    const Rgb color{17, 170, 85};
    ASSERT_TRUE(StartTandrel());
    const MainControls c(main);
    ASSERT_TRUE(c.Complete());
    EditStack stack(L"Edit,Edit,Edit", color);
    ASSERT_TRUE(stack.Ready());
    if (nc.picked) {
        ASSERT_TRUE(Pick(c, stack.SwatchCentre(), color));
    }

    // The cursor over the source before the press.
    c.Activate();
    const POINT from = Centre(WindowRect(c.source(nc.source)));
    MoveTo(from.x, from.y);
    const HCURSOR idle = RestingCursor();

    const DragSeen seen =
        DragFromTo(c.source(nc.source), stack.FieldCentre(1), nc.right, nc.escape);
    if (!nc.right) {
        EXPECT_TRUE(seen.pressHandled) << "the press did not reach the source";
    }
    ASSERT_TRUE(ReleaseHandled(main));
    EXPECT_EQ(stack.FieldMessages(), 0) << "something was sent to the fields";
    EXPECT_EQ(Join(stack.Texts()), Join(stack.OriginalTexts()));
    if (!nc.picked || nc.right) {
        EXPECT_EQ(seen.atPress, idle) << "the press started a drag";
    }
    if (!nc.picked) {
        EXPECT_EQ(seen.mid, idle) << "the cursor changed for a drag that cannot send";
    }
    if (nc.escape) {
        EXPECT_NE(seen.mid, idle) << "no drag cursor before Escape";
        EXPECT_NE(seen.afterEscape, seen.mid) << "Escape left the drag cursor";
    }

    // The same stack is filled by a plain drag once there are values.
    if (!nc.picked) {
        ASSERT_TRUE(Pick(c, stack.SwatchCentre(), color));
    }
    DragFromTo(c.source(nc.source), stack.FieldCentre(1));
    const auto v = color.Texts();
    const std::vector<std::wstring> filled(v.begin(), v.end());
    EXPECT_TRUE(WaitUntil([&] { return stack.Texts() == filled; }, 5s))
        << Narrow(Join(stack.Texts()));
}

INSTANTIATE_TEST_SUITE_P(Gestures, NoSend, testing::ValuesIn(kNoSend),
                         [](const auto& p) { return std::string(p.param.name); });

// A second drag at once, from the same spot: its press comes within the
// double-click time and arrives as a double click, which must start a drag
// all the same.
TEST_F(Drag, ASecondDragAtOnceFromTheSameSpotStillSends) {
    const Rgb color{11, 22, 33};
    ASSERT_TRUE(StartAndPickFromThreeEdits(color));
    const MainControls& c = *controls;
    EditStack& stack = *edits;
    const auto v = color.Texts();
    const std::vector<std::wstring> filled(v.begin(), v.end());

    c.Activate();
    const auto first = std::chrono::steady_clock::now();
    DragFromTo(c.ldec, stack.FieldCentre(0));
    ASSERT_TRUE(WaitUntil([&] { return stack.Texts() == filled; }, 5s))
        << Narrow(Join(stack.Texts()));
    for (size_t i = 0; i < stack.size(); ++i)
        ::SendMessageW(stack.field(i), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    const auto second = std::chrono::steady_clock::now();
    DragFromTo(c.ldec, stack.FieldCentre(0));
    EXPECT_TRUE(WaitUntil([&] { return stack.Texts() == filled; }, 5s))
        << "the second drag sent nothing: " << Narrow(Join(stack.Texts()));
    const auto apart = std::chrono::duration_cast<std::chrono::milliseconds>(second - first);
    if (apart.count() >= static_cast<long long>(::GetDoubleClickTime()))
        std::cout << "the presses came " << apart.count()
                  << " ms apart, beyond the double-click time: no double click was tried\n";
}

// While dragging the drag cursor shows, also over the other program; after
// Escape or the drop the usual one is back.
TEST_F(Drag, ShowsTheDragCursorOnlyWhileDragging) {
    const Rgb color{5, 6, 7};
    ASSERT_TRUE(StartAndPickFromThreeEdits(color));
    const MainControls& c = *controls;
    EditStack& stack = *edits;
    c.Activate();
    const POINT from = Centre(WindowRect(c.ldec));
    MoveTo(from.x, from.y);
    const HCURSOR idle = RestingCursor();
    ASSERT_TRUE(idle);

    const HCURSOR dragging = DragFromTo(c.ldec, stack.FieldCentre(0)).mid;
    EXPECT_TRUE(dragging);
    EXPECT_NE(dragging, idle);
    ASSERT_TRUE(WaitUntil([&] { return stack.Texts()[0] == L"5"; }, 5s));
    c.Activate();
    MoveTo(from.x, from.y);
    EXPECT_TRUE(WaitUntil([&] { return ShownCursor() == idle; }, 3s)) << "the drag cursor stayed";
}

// Another program brought to the front half-way through a drag gets the
// release: the drag ends there and then (the capture is given up), nothing is
// sent, and the usual cursor is back over the main window.
TEST_F(Drag, AnotherProgramComingToTheFrontMidDragEndsItWithoutADrop) {
    const Rgb color{40, 50, 60};
    ASSERT_TRUE(StartAndPickFromThreeEdits(color));
    const MainControls& c = *controls;
    EditStack& stack = *edits;
    c.Activate();
    const POINT from = Centre(WindowRect(c.ldec));
    MoveTo(from.x, from.y);
    const HCURSOR idle = RestingCursor();

    LeftDown(from.x, from.y);
    ASSERT_TRUE(PressHandled(c.ldec));
    const POINT to = stack.FieldCentre(1);
    MoveTo((from.x + to.x) / 2, (from.y + to.y) / 2);
    ASSERT_TRUE(WaitUntil([&] { return ShownCursor() != idle; }, 3s)) << "no drag began";
    ::SetForegroundWindow(stack.top());
    ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == stack.top(); }, 3s));
    // The pointer is taken from the control, and Tandrel has handled that.
    ASSERT_TRUE(ReleaseHandled(main)) << "the control kept the pointer";
    MoveTo(to.x, to.y);
    LeftUp(to.x, to.y);
    ASSERT_TRUE(ReleaseHandled(main));
    EXPECT_EQ(stack.FieldMessages(), 0) << "something was sent to the fields";
    EXPECT_EQ(Join(stack.Texts()), Join(stack.OriginalTexts()));

    c.Activate();
    MoveTo(from.x, from.y);
    EXPECT_TRUE(WaitUntil([&] { return ShownCursor() == idle; }, 3s)) << "the drag cursor stayed";
    // A new drag works as before.
    DragFromTo(c.ldec, stack.FieldCentre(0));
    EXPECT_TRUE(WaitUntil([&] { return stack.Texts()[0] == L"40"; }, 5s))
        << Narrow(Join(stack.Texts()));
}

// --- one field, gap 1 ---------------------------------------------------------

// Every probe meets the one field: that is not three fields, and it keeps
// its text.
TEST_F(Drag, OneEditWithGapOneIsNotThreeFields) {
    const Rgb color{250, 125, 61};
    ASSERT_TRUE(StartTandrel(1));
    const MainControls c(main);
    ASSERT_TRUE(c.Complete());
    EditStack stack(L"Edit", color);
    ASSERT_TRUE(stack.Ready());
    ASSERT_TRUE(Pick(c, stack.SwatchCentre(), color));
    for (Source source : {Source::Ldec, Source::Pcolor}) {
        SCOPED_TRACE(Name(source));
        stack.Reset();
        const POINT at = stack.FieldCentre(0);
        DragFromTo(c.source(source), at);
        EXPECT_TRUE(WaitDropNote(app.process().Id(), kNoFieldsNote, at));
        ASSERT_TRUE(ReleaseHandled(main));
        EXPECT_EQ(stack.FieldMessages(), 0) << "something was sent to the field";
        EXPECT_EQ(Narrow(stack.Texts()[0]), "field0");
    }
}

// --- a target that stops answering -------------------------------------------

TEST_F(Drag, ATargetThatStopsAnsweringLeavesTandrelResponsive) {
    const Rgb color{70, 80, 90};
    ASSERT_TRUE(StartTandrel());
    const MainControls c(main);
    ASSERT_TRUE(c.Complete());
    EditStack stack(L"TEditControl,TEditControl,TEditControl", color, 25, /*hang=*/true);
    ASSERT_TRUE(stack.Ready());
    ASSERT_TRUE(Pick(c, stack.SwatchCentre(), color));
    ASSERT_TRUE(Answers(stack.top(), 2000)) << "the fixture hangs before the drop";
    ASSERT_TRUE(WriteClipboardText(L"before"));

    DragFromTo(c.ldec, stack.FieldCentre(1));
    // The drop is under way once the fixture stops answering.
    WaitUntil([&] { return !Answers(stack.top(), 200); }, 5s, 0ms);
    // Tandrel answers a sent message while it waits for the fixture...
    EXPECT_TRUE(Answers(main, 5000));
    // ...the drop reached the fixture, which now sleeps in its window procedure...
    EXPECT_FALSE(Answers(stack.top(), 2000)) << "the drop never reached the fixture";
    // ...and its message loop runs again, long before the fixture wakes up:
    // the copy button works.
    const POINT copy = Centre(WindowRect(c.copy));
    Click(copy.x, copy.y);
    EXPECT_TRUE(WaitUntil(
        [&] {
            return ReadClipboardText() ==
                   std::optional<std::wstring>(L"70, 80, 90\r\n46, 50, 5A\r\n");
        },
        15s))
        << Narrow(ReadClipboardText().value_or(L"(none)"));
}

} // namespace

// --- the system's colour dialog ------------------------------------------------

namespace {

// Control ids of the colour dialog's Red, Green and Blue fields.
constexpr int kColorRed = 706, kColorGreen = 707, kColorBlue = 708;

TEST_F(Drag, OntoTheSystemColourDialogItsRedGreenAndBlueTakeTheColour) {
    // A program no one here wrote: its fields' spacing is read from it.
    Process dialogProcess = Process::Start(BinDir() / L"fixture_colordialog.exe", L"0A141E");
    HWND dialog = dialogProcess.WaitWindow(L"#32770");
    ASSERT_TRUE(dialog) << "the colour dialog did not appear";
    // Clear of the main window and of the swatch picked below.
    ::SetWindowPos(dialog, nullptr, 760, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    HWND red = ::GetDlgItem(dialog, kColorRed), green = ::GetDlgItem(dialog, kColorGreen),
         blue = ::GetDlgItem(dialog, kColorBlue);
    ASSERT_TRUE(red && green && blue);
    ASSERT_TRUE(WaitUntil([&] { return WindowRect(red).left >= 760; }, 3s));
    // Laid out in dialog units, the two steps may differ by a pixel; from
    // the middle field's centre the smaller one reaches both neighbours.
    const int upper = WindowRect(green).top - WindowRect(red).top;
    const int lower = WindowRect(blue).top - WindowRect(green).top;
    ASSERT_LE(std::abs(upper - lower), 1) << upper << ", " << lower;
    const int pitch = std::min(upper, lower);
    ASSERT_GE(pitch, 1);
    ASSERT_LE(pitch, 50);

    ASSERT_TRUE(StartTandrel(pitch));
    const MainControls c(main);
    ASSERT_TRUE(c.Complete());
    // Picked from the bare desktop, where no other program takes the input:
    // the drag right after it is the first one after a pick.
    const POINT bare{300, 800};
    const HWND under = ::WindowFromPoint(bare);
    ASSERT_TRUE(!under || under == ::GetDesktopWindow()) << Narrow(ClassName(under));
    const std::uint32_t px = CaptureScreen({bare.x, bare.y, bare.x + 1, bare.y + 1}).at(0, 0);
    const Rgb color{static_cast<int>(px & 0xFF), static_cast<int>((px >> 8) & 0xFF),
                    static_cast<int>((px >> 16) & 0xFF)};
    ASSERT_TRUE(Pick(c, bare, color));
    // The dialog still shows the colour it started with, not the desktop's.
    ASSERT_EQ(WindowText(red), L"10");
    ASSERT_NE(color.Texts()[0] + color.Texts()[1] + color.Texts()[2], L"102030");

    DragFromTo(c.ldec, Centre(WindowRect(green)));
    const auto want = color.Texts();
    EXPECT_TRUE(WaitUntil(
        [&] {
            return WindowText(red) == want[0] && WindowText(green) == want[1] &&
                   WindowText(blue) == want[2];
        },
        5s))
        << Narrow(WindowText(red)) << ", " << Narrow(WindowText(green)) << ", "
        << Narrow(WindowText(blue)) << " (" << InputName() << ")";
    // OK returns the colour the fields now say.
    const POINT ok = Centre(WindowRect(::GetDlgItem(dialog, IDOK)));
    Click(ok.x, ok.y);
    const auto code = dialogProcess.WaitExit(10s);
    ASSERT_TRUE(code.has_value()) << "the colour dialog did not close";
    EXPECT_EQ(*code, static_cast<DWORD>(RGB(color.r, color.g, color.b))) << std::hex << *code;
}

} // namespace
