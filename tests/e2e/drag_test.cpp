// Dragging the decimal values from the main window onto stacked edit fields
// of another program (fixture_editstack.exe), with real pointer input.
#include "driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

using namespace e2e;

namespace {

// The fixture's client area sits here, clear of the main window at (0, 0).
constexpr int kFixtureX = 420;
constexpr int kFixtureY = 300;
constexpr int kFieldWidth = 120;

struct Rgb {
    int r, g, b;
    std::wstring Arg() const {
        wchar_t buf[8];
        swprintf(buf, 8, L"%02X%02X%02X", r, g, b);
        return buf;
    }
    std::array<std::wstring, 3> Texts() const {
        return {std::to_wstring(r), std::to_wstring(g), std::to_wstring(b)};
    }
};

POINT Centre(const RECT& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

std::wstring Join(const std::vector<std::wstring>& v) {
    std::wstring out;
    for (const auto& s : v)
        out += (out.empty() ? L"" : L" | ") + s;
    return out;
}

std::string RealClassA(HWND h) {
    char buf[256] = {};
    ::RealGetWindowClassA(h, buf, 256);
    return buf;
}

bool Answers(HWND h, UINT timeoutMs) {
    DWORD_PTR r = 0;
    return ::SendMessageTimeoutW(h, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, timeoutMs, &r) != 0;
}

// The cursor the system shows now (the foreground thread's).
HCURSOR ShownCursor() {
    CURSORINFO ci{};
    ci.cbSize = sizeof(ci);
    ::GetCursorInfo(&ci);
    return ci.hCursor;
}

// A running fixture_editstack.exe and its fields, top to bottom.
class EditStack {
public:
    EditStack(const std::wstring& fields, Rgb swatch, int pitch = 25, bool hang = false) {
        std::wstring args = L"--fields=" + fields + L" --pitch=" + std::to_wstring(pitch) +
                            L" --width=" + std::to_wstring(kFieldWidth) + L" --at=" +
                            std::to_wstring(kFixtureX) + L"," + std::to_wstring(kFixtureY) +
                            L" --color=" + swatch.Arg();
        if (hang)
            args += L" --hang";
        process_ = Process::Start(BinDir() / L"fixture_editstack.exe", args);
        top_ = process_.WaitWindow(L"FixtureEditStack", L"Edit stack");
        if (!top_)
            return;
        Settle(300ms);
        auto children = Children(top_);
        std::sort(children.begin(), children.end(),
                  [](const ChildInfo& a, const ChildInfo& b) { return a.rect.top < b.rect.top; });
        for (const ChildInfo& c : children)
            fields_.push_back(c.hwnd);
        count_ = std::count(fields.begin(), fields.end(), L',') + 1;
    }

    bool Ready() const { return top_ && fields_.size() == count_; }
    HWND top() const { return top_; }
    size_t size() const { return fields_.size(); }
    HWND field(size_t i) const { return fields_[i]; }
    POINT FieldCentre(size_t i) const { return Centre(WindowRect(fields_[i])); }
    // The middle of the colour swatch right of the fields.
    POINT SwatchCentre() const {
        const RECT c = ClientRectOnScreen(top_);
        return {c.left + 20 + kFieldWidth + 30, c.top + 40};
    }

    static std::wstring Original(size_t i) { return L"field" + std::to_wstring(i); }

    std::vector<std::wstring> Texts() const {
        std::vector<std::wstring> out;
        for (HWND f : fields_)
            out.push_back(WindowText(f));
        return out;
    }
    std::vector<std::wstring> OriginalTexts() const {
        std::vector<std::wstring> out;
        for (size_t i = 0; i < fields_.size(); ++i)
            out.push_back(Original(i));
        return out;
    }
    void Reset() const {
        for (size_t i = 0; i < fields_.size(); ++i) {
            const std::wstring t = Original(i);
            DWORD_PTR r = 0;
            ::SendMessageTimeoutW(fields_[i], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.c_str()),
                                  SMTO_ABORTIFHUNG, 2000, &r);
        }
    }
    bool Undo(size_t i) const {
        DWORD_PTR r = 0;
        return ::SendMessageTimeoutW(fields_[i], EM_UNDO, 0, 0, SMTO_ABORTIFHUNG, 2000, &r) && r;
    }

private:
    Process process_;
    HWND top_ = nullptr;
    std::vector<HWND> fields_;
    size_t count_ = 0;
};

enum class Source { Ldec, Pcolor };
const char* Name(Source s) {
    return s == Source::Ldec ? "Ldec" : "Pcolor";
}

// The main window's controls, found the way a person sees them.
struct MainControls {
    HWND start = nullptr, copy = nullptr, ldec = nullptr, lhex = nullptr, pcolor = nullptr;
    std::array<HWND, 3> decimal{};

    explicit MainControls(HWND main) {
        std::vector<ChildInfo> edits, buttons;
        for (const ChildInfo& c : Children(main)) {
            if (c.className == L"Static" && c.text == L"10進")
                ldec = c.hwnd;
            else if (c.className == L"Static" && c.text == L"16進")
                lhex = c.hwnd;
            else if (c.className == L"Button" && c.text == L"スタート(&S)")
                start = c.hwnd;
            else if (c.className == L"Button")
                buttons.push_back(c);
            else if (c.className == L"Edit")
                edits.push_back(c);
            else if (c.className == L"TPanel" && ClassName(::GetParent(c.hwnd)) == L"TPanel")
                pcolor = c.hwnd; // the swatch is the panel inside a panel
        }
        // The copy button is the left one of the two small buttons.
        std::sort(buttons.begin(), buttons.end(),
                  [](const ChildInfo& a, const ChildInfo& b) { return a.rect.left < b.rect.left; });
        if (!buttons.empty())
            copy = buttons.front().hwnd;
        // Decimal values: the left column, top to bottom.
        std::sort(edits.begin(), edits.end(), [](const ChildInfo& a, const ChildInfo& b) {
            return a.rect.left != b.rect.left ? a.rect.left < b.rect.left : a.rect.top < b.rect.top;
        });
        for (size_t i = 0; i < 3 && i < edits.size(); ++i)
            decimal[i] = edits[i].hwnd;
    }
    bool Complete() const { return start && copy && ldec && lhex && pcolor && decimal[2]; }
    // A click on the hexadecimal label, which does nothing but bring the
    // window forward, so the cursor read next is the main window's.
    void Activate() const {
        const POINT p = Centre(WindowRect(lhex));
        Click(p.x, p.y);
        Settle(200ms);
    }
    HWND source(Source s) const { return s == Source::Ldec ? ldec : pcolor; }
    std::array<std::wstring, 3> Values() const {
        return {WindowText(decimal[0]), WindowText(decimal[1]), WindowText(decimal[2])};
    }
};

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

    // Start, wait for the frozen-screen overlay, click the pixel, and wait
    // for the main window to come back with the values.
    ::testing::AssertionResult Pick(const MainControls& c, POINT at, Rgb want) {
        const POINT s = Centre(WindowRect(c.start));
        Click(s.x, s.y);
        if (!app.process().WaitWindow(L"TDesktopForm", nullptr, 5s))
            return ::testing::AssertionFailure() << "the overlay did not appear";
        Settle(300ms);
        MoveTo(at.x, at.y);
        Settle(100ms);
        LeftDown(at.x, at.y);
        Settle(80ms);
        LeftUp(at.x, at.y);
        const auto want3 = want.Texts();
        if (!WaitUntil([&] { return ::IsWindowVisible(main) && c.Values() == want3; }, 5s))
            return ::testing::AssertionFailure()
                   << "picked " << Narrow(c.Values()[0]) << "," << Narrow(c.Values()[1]) << ","
                   << Narrow(c.Values()[2]) << " instead of " << Narrow(want3[0]) << ","
                   << Narrow(want3[1]) << "," << Narrow(want3[2]);
        Settle(200ms);
        return ::testing::AssertionSuccess();
    }
};

struct DragSeen {
    HCURSOR atPress = nullptr;     // right after the press, over the source
    HCURSOR mid = nullptr;         // half-way, before any Escape
    HCURSOR afterEscape = nullptr; // when Escape was sent
};

// Press on the source, move over in steps, release at the target. Escape
// (when asked) goes in half-way.
DragSeen DragFromTo(HWND source, POINT to, bool right = false, bool escape = false) {
    const POINT from = Centre(WindowRect(source));
    MoveTo(from.x, from.y);
    Settle(100ms);
    right ? RightDown(from.x, from.y) : LeftDown(from.x, from.y);
    Settle(150ms);
    DragSeen seen;
    seen.atPress = ShownCursor();
    constexpr int kSteps = 6;
    for (int i = 1; i <= kSteps; ++i) {
        MoveTo(from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps);
        Settle(40ms);
        if (i == kSteps / 2) {
            Settle(100ms);
            seen.mid = ShownCursor();
            if (escape) {
                Tap(VK_ESCAPE);
                Settle(150ms);
                seen.afterEscape = ShownCursor();
            }
        }
    }
    Settle(100ms);
    right ? RightUp(to.x, to.y) : LeftUp(to.x, to.y);
    return seen;
}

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

            DragFromTo(c.source(source), stack.FieldCentre(drop));
            if (red >= 0)
                WaitUntil([&] { return stack.Texts() == want; }, 5s);
            else
                Settle(800ms);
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
    DragFromTo(c.ldec, stack.FieldCentre(1));
    std::vector<std::wstring> want = stack.OriginalTexts();
    if (counts) {
        const auto v = color.Texts();
        want.assign(v.begin(), v.end());
        WaitUntil([&] { return stack.Texts() == want; }, 5s);
    } else {
        Settle(800ms);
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
    Settle(200ms);
    const HCURSOR idle = ShownCursor();

    const DragSeen seen =
        DragFromTo(c.source(nc.source), stack.FieldCentre(1), nc.right, nc.escape);
    Settle(800ms);
    EXPECT_EQ(Join(stack.Texts()), Join(stack.OriginalTexts()));
    if (!nc.picked || nc.right) {
        EXPECT_EQ(seen.atPress, idle) << "the press started a drag";
    }
    if (!nc.picked) {
        EXPECT_EQ(seen.mid, idle) << "the cursor changed for a drag that cannot send";
    }
    if (nc.escape) {
        EXPECT_NE(seen.mid, idle) << "no drag cursor before Escape";
        EXPECT_EQ(seen.afterEscape, idle) << "Escape left the drag cursor";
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

// While dragging the drag cursor shows, also over the other program; after
// Escape or the drop the usual one is back.
TEST_F(Drag, ShowsTheDragCursorOnlyWhileDragging) {
    const Rgb color{5, 6, 7};
    ASSERT_TRUE(StartTandrel());
    const MainControls c(main);
    ASSERT_TRUE(c.Complete());
    EditStack stack(L"Edit,Edit,Edit", color);
    ASSERT_TRUE(stack.Ready());
    ASSERT_TRUE(Pick(c, stack.SwatchCentre(), color));
    c.Activate();
    const POINT from = Centre(WindowRect(c.ldec));
    MoveTo(from.x, from.y);
    Settle(200ms);
    const HCURSOR idle = ShownCursor();
    ASSERT_TRUE(idle);

    const HCURSOR dragging = DragFromTo(c.ldec, stack.FieldCentre(0)).mid;
    EXPECT_TRUE(dragging);
    EXPECT_NE(dragging, idle);
    ASSERT_TRUE(WaitUntil([&] { return stack.Texts()[0] == L"5"; }, 5s));
    c.Activate();
    MoveTo(from.x, from.y);
    Settle(200ms);
    EXPECT_EQ(ShownCursor(), idle);
}

// Another program brought to the front half-way through a drag gets the
// release: the drag ends there and then (the capture is given up), nothing is
// sent, and the usual cursor is back over the main window.
TEST_F(Drag, AnotherProgramComingToTheFrontMidDragEndsItWithoutADrop) {
    const Rgb color{40, 50, 60};
    ASSERT_TRUE(StartTandrel());
    const MainControls c(main);
    ASSERT_TRUE(c.Complete());
    EditStack stack(L"Edit,Edit,Edit", color);
    ASSERT_TRUE(stack.Ready());
    ASSERT_TRUE(Pick(c, stack.SwatchCentre(), color));
    c.Activate();
    const POINT from = Centre(WindowRect(c.ldec));
    MoveTo(from.x, from.y);
    Settle(200ms);
    const HCURSOR idle = ShownCursor();

    LeftDown(from.x, from.y);
    Settle(150ms);
    const POINT to = stack.FieldCentre(1);
    MoveTo((from.x + to.x) / 2, (from.y + to.y) / 2);
    Settle(150ms);
    ASSERT_NE(ShownCursor(), idle) << "no drag began";
    ::SetForegroundWindow(stack.top());
    ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == stack.top(); }, 3s));
    Settle(200ms);
    MoveTo(to.x, to.y);
    Settle(100ms);
    LeftUp(to.x, to.y);
    Settle(800ms);
    EXPECT_EQ(Join(stack.Texts()), Join(stack.OriginalTexts()));

    c.Activate();
    MoveTo(from.x, from.y);
    Settle(200ms);
    EXPECT_EQ(ShownCursor(), idle) << "the drag cursor stayed";
    // A new drag works as before.
    DragFromTo(c.ldec, stack.FieldCentre(0));
    EXPECT_TRUE(WaitUntil([&] { return stack.Texts()[0] == L"40"; }, 5s))
        << Narrow(Join(stack.Texts()));
}

// --- one field, gap 1 ---------------------------------------------------------

TEST_F(Drag, OneEditWithGapOneEndsWithTheBlueValue) {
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
        DragFromTo(c.source(source), stack.FieldCentre(0));
        EXPECT_TRUE(WaitUntil([&] { return stack.Texts()[0] == L"61"; }, 5s))
            << Narrow(stack.Texts()[0]);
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
    Settle(300ms);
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
