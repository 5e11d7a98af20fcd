// The main window as a person (and another program) sees it.
#include "driver.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace e2e;

namespace {

struct ControlRow {
    const char* name;
    const wchar_t* className;
    const char* parent; // nullptr: the form
    int x, y, w, h;     // 96-DPI units relative to the parent
    const wchar_t* text;
};

// clang-format off
const ControlRow kControls[] = {
    {"BBTNcopy",    L"Button", nullptr,    6,   8, 25,  25, L""},
    {"BBTNsetting", L"Button", nullptr,   39,   8, 25,  25, L""},
    {"BTNstart",    L"Button", nullptr,    6,  55, 81,  39, L"スタート(&S)"},
    {"Pcval",       L"TPanel", nullptr,   95,   4, 96, 105, L""},
    {"Ldec",        L"Static", "Pcval",   21,   5, 24,  13, L"10進"},
    {"Lhex",        L"Static", "Pcval",   60,   5, 24,  13, L"16進"},
    {"Lred",        L"Static", "Pcval",    4,  28,  7,  13, L"R"},
    {"Lgreen",      L"Static", "Pcval",    4,  55,  8,  13, L"G"},
    {"Lblue",       L"Static", "Pcval",    4,  82,  7,  13, L"B"},
    {"Erd",         L"Edit",   "Pcval",   17,  24, 30,  21, L""},
    {"Egd",         L"Edit",   "Pcval",   17,  51, 30,  21, L""},
    {"Ebd",         L"Edit",   "Pcval",   17,  78, 30,  21, L""},
    {"Erh",         L"Edit",   "Pcval",   57,  24, 30,  21, L""},
    {"Egh",         L"Edit",   "Pcval",   57,  51, 30,  21, L""},
    {"Ebh",         L"Edit",   "Pcval",   57,  78, 30,  21, L""},
    {"Pcbase",      L"TPanel", nullptr,  200,  28, 50,  50, L""},
    {"Pcolor",      L"TPanel", "Pcbase",   5,   5, 40,  40, L""},
};
// clang-format on

// The rectangle of a row in the main window's client coordinates, scaled the
// way nested controls are: each level's offset at the window's DPI.
RECT ExpectedRect(const ControlRow& row) {
    int left = S(row.x), top = S(row.y);
    for (const ControlRow* p = &row; p->parent;) {
        const ControlRow* parent = nullptr;
        for (const ControlRow& r : kControls)
            if (std::string(r.name) == p->parent)
                parent = &r;
        left += S(parent->x);
        top += S(parent->y);
        p = parent;
    }
    return {left, top, left + S(row.w), top + S(row.h)};
}

HWND ChildOf(HWND main, const char* name) {
    for (const ControlRow& row : kControls)
        if (std::string(row.name) == name)
            if (auto c = ChildAt(main, ExpectedRect(row)))
                return c->hwnd;
    return nullptr;
}

class MainWindow : public testing::Test {
protected:
    TempDir dir;
    Tandrel app{dir.path()};
};

} // namespace

TEST_F(MainWindow, HasItsClassCaptionFrameAndClientSize) {
    HWND w = app.Start();
    ASSERT_TRUE(w);
    EXPECT_EQ(ClassName(w), L"TMainForm");
    EXPECT_EQ(WindowText(w), L"Tandrel");
    EXPECT_EQ(static_cast<int>(::GetDpiForWindow(w)), ExpectedDpi());
    EXPECT_TRUE(IsTopmost(w));
    const LONG style = ::GetWindowLongW(w, GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME) << "the border is single, not sizeable";
    RECT c{};
    ::GetClientRect(w, &c);
    EXPECT_EQ(c.right, S(261));
    EXPECT_EQ(c.bottom, S(113));
}

TEST_F(MainWindow, EveryControlSitsAtItsPlaceWithItsText) {
    HWND w = app.Start();
    ASSERT_TRUE(w);
    const auto children = Children(w);
    for (const ControlRow& row : kControls) {
        SCOPED_TRACE(row.name);
        const RECT want = ExpectedRect(row);
        auto c = ChildAt(w, want);
        ASSERT_TRUE(c) << "no child at " << want.left << "," << want.top << " size "
                       << want.right - want.left << "x" << want.bottom - want.top;
        EXPECT_EQ(c->className, row.className);
        EXPECT_EQ(c->text, row.text) << Narrow(c->text);
        EXPECT_TRUE(c->visible);
    }
    // Nothing else but the tooltip-less controls above (tooltips are top-level).
    EXPECT_EQ(children.size(), std::size(kControls));
}

TEST_F(MainWindow, BeforeAnyPickTheFieldsAreEmptyAndTheSwatchWhite) {
    HWND w = app.Start();
    ASSERT_TRUE(w);
    for (const char* e : {"Erd", "Egd", "Ebd", "Erh", "Egh", "Ebh"}) {
        HWND h = ChildOf(w, e);
        ASSERT_TRUE(h) << e;
        EXPECT_EQ(WindowText(h), L"") << e;
        EXPECT_TRUE(::GetWindowLongW(h, GWL_STYLE) & ES_READONLY) << e;
    }
    // The swatch and its frame are white; the decimal label is yellow.
    const RECT sw = ClientRectOnScreen(ChildOf(w, "Pcolor"));
    const Capture swatch = CaptureScreen(sw);
    ASSERT_GT(swatch.pixels.size(), 0u);
    for (std::uint32_t px : swatch.pixels)
        ASSERT_EQ(px, 0x00FFFFFFu);
    const RECT base = ClientRectOnScreen(ChildOf(w, "Pcbase"));
    EXPECT_EQ(CaptureScreen(base).at(1, 1), 0x00FFFFFFu);
    const RECT ldec = ClientRectOnScreen(ChildOf(w, "Ldec"));
    EXPECT_EQ(CaptureScreen(ldec).at(ldec.right - ldec.left - 1, 1), 0x0000FFFFu);
}

TEST_F(MainWindow, TabWalksTheControlsInTheirOrder) {
    HWND w = app.Start();
    ASSERT_TRUE(w);
    ::SetForegroundWindow(w);
    ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == w; }, 3s));
    // Start has focus first; then the swatch panels hold nothing focusable,
    // so the value fields follow, then the settings and the copy buttons.
    const char* order[] = {"BTNstart", "Erd", "Egd",         "Ebd",      "Erh",
                           "Egh",      "Ebh", "BBTNsetting", "BBTNcopy", "BTNstart"};
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(w) == ChildOf(w, "BTNstart"); }, 3s));
    for (size_t i = 1; i < std::size(order); ++i) {
        Tap(VK_TAB);
        const HWND want = ChildOf(w, order[i]);
        EXPECT_TRUE(WaitUntil([&] { return FocusOf(w) == want; }, 2s))
            << "after " << i << " tabs focus should be on " << order[i];
    }
}

// The two drag sources say what a drag does.
const wchar_t kDragHint[] = L"ドラッグして、縦に並んだ 3 つの入力欄に 10 進の値を入れます";

// Over the drag sources the pointer is a hand; over the 16進 label, which is
// not one, the arrow. Handles are compared with each other, not
// with this process's own arrow.
TEST_F(MainWindow, TheDragSourcesShowAHand) {
    HWND w = app.Start();
    ASSERT_TRUE(w);
    auto current = [] {
        CURSORINFO ci{};
        ci.cbSize = sizeof(ci);
        ::GetCursorInfo(&ci);
        return ci.hCursor;
    };
    auto moveOnto = [&](const char* name) {
        const RECT r = ClientRectOnScreen(ChildOf(w, name));
        MoveTo((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        MoveTo((r.left + r.right) / 2 + 1, (r.top + r.bottom) / 2);
    };
    moveOnto("Lhex");
    // Settled: the same cursor for a while.
    HCURSOR plain = current();
    WaitUntil(
        [&] {
            plain = current();
            return HoldsFor([&] { return current() == plain; }, 200ms);
        },
        5s);
    moveOnto("Ldec");
    HCURSOR hand = nullptr;
    EXPECT_TRUE(WaitUntil(
        [&] {
            hand = current();
            return hand && hand != plain;
        },
        3s))
        << "the plain cursor over 10進";
    moveOnto("Pcolor");
    EXPECT_TRUE(WaitUntil([&] { return current() == hand; }, 3s))
        << "the swatch shows another cursor";
    moveOnto("Lhex");
    EXPECT_TRUE(WaitUntil([&] { return current() == plain; }, 3s)) << "no arrow again off them";
}

TEST_F(MainWindow, ButtonsShowTheirHints) {
    HWND w = app.Start();
    ASSERT_TRUE(w);
    struct Hint {
        const char* control;
        const wchar_t* text;
    };
    for (const Hint h :
         {Hint{"BBTNcopy", L"コピー"}, Hint{"BBTNsetting", L"設定"}, Hint{"BTNstart", L"スタート"},
          Hint{"Ldec", kDragHint}, Hint{"Pcolor", kDragHint}}) {
        SCOPED_TRACE(h.control);
        const RECT r = ClientRectOnScreen(ChildOf(w, h.control));
        MoveTo(r.left - 30, r.top - 30 < 0 ? r.bottom + 30 : r.top - 30);
        // Off the button the last hint goes, so the next one is a new showing.
        EXPECT_TRUE(WaitUntil(
            [&] {
                HWND t = app.process().FindWindow(L"tooltips_class32");
                return !t || !::IsWindowVisible(t);
            },
            5s, 5ms));
        MoveTo((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        MoveTo((r.left + r.right) / 2 + 1, (r.top + r.bottom) / 2);
        HWND tip = nullptr;
        const bool shown = WaitUntil(
            [&] {
                tip = app.process().FindWindow(L"tooltips_class32");
                return tip && ::IsWindowVisible(tip) && WindowText(tip) == h.text;
            },
            5s);
        EXPECT_TRUE(shown) << (tip ? Narrow(WindowText(tip)) : "no tooltip");
    }
}

TEST(SingleInstance, SecondStartExitsMinusOneAndTheFirstZeroFromTheMenu) {
    TempDir dir;
    Tandrel first(dir.path());
    HWND w = first.Start();
    ASSERT_TRUE(w);

    Process second = Process::Start(first.exe());
    const auto code = second.WaitExit(15s);
    ASSERT_TRUE(code.has_value()) << "the second copy kept running";
    EXPECT_EQ(*code, 0xFFFFFFFFu);
    EXPECT_TRUE(first.process().Running());
    EXPECT_TRUE(::IsWindow(w));

    first.ExitFromMenu();
    const auto firstCode = first.WaitExit();
    ASSERT_TRUE(firstCode.has_value()) << "exit from the menu did not end the program";
    EXPECT_EQ(*firstCode, 0u);
}

// A second start brings the first copy's window back where a person sees it:
// restored from the taskbar and in front. In pick mode the pick goes on.
TEST(SingleInstance, ASecondStartShowsAMinimisedFirstAndLeavesAPickAlone) {
    TempDir dir;
    Tandrel first(dir.path());
    WriteFileBytes(first.ini(), "[Setting]\r\nMon=0\r\n");
    HWND w = first.Start();
    ASSERT_TRUE(w);
    const auto startSecond = [&] {
        Process second = Process::Start(first.exe());
        return second.WaitExit(15s);
    };

    // Minimised as its title bar's button does it.
    ::PostMessageW(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(WaitUntil([&] { return ::IsIconic(w) != FALSE; }, 5s)) << "did not minimise";
    EXPECT_EQ(startSecond().value_or(1234), 0xFFFFFFFFu);
    EXPECT_TRUE(WaitUntil(
        [&] { return !::IsIconic(w) && ::IsWindowVisible(w) && ::GetForegroundWindow() == w; }, 5s))
        << "iconic " << ::IsIconic(w) << ", visible " << ::IsWindowVisible(w);

    // In pick mode: the overlay stays up in front, the main window hidden.
    HWND start = nullptr;
    for (const ChildInfo& c : Children(w))
        if (c.className == L"Button" && c.text == L"スタート(&S)")
            start = c.hwnd;
    ASSERT_TRUE(start);
    const RECT sr = WindowRect(start);
    Click((sr.left + sr.right) / 2, (sr.top + sr.bottom) / 2);
    HWND overlay = first.process().WaitWindow(L"TDesktopForm", nullptr, 5s);
    ASSERT_TRUE(overlay);
    ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == overlay; }, 5s));
    ASSERT_TRUE(WaitOnXScreen(overlay));
    EXPECT_EQ(startSecond().value_or(1234), 0xFFFFFFFFu);
    // The second copy's foreground call may activate the hidden main window
    // for a moment; the first copy then hands the front back to the overlay,
    // which takes the keys. Nothing another process can read says the
    // request was handled: the overlay must win the front and keep it, and
    // pick mode go on, over a while (a wait about time).
    EXPECT_TRUE(WaitActivatedToStay(overlay))
        << "in front " << Narrow(ClassName(::GetForegroundWindow()));
    EXPECT_TRUE(
        HoldsFor([&] { return ::IsWindowVisible(overlay) && !::IsWindowVisible(w); }, 1000ms))
        << "the pick did not go on: overlay " << ::IsWindowVisible(overlay) << ", main "
        << ::IsWindowVisible(w);
    EXPECT_EQ(::GetForegroundWindow(), overlay);
    Tap(VK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(w) && !::IsWindowVisible(overlay); }, 5s));

    first.ExitFromMenu();
    EXPECT_EQ(first.WaitExit().value_or(1234), 0u);
}

TEST(SingleInstance, ASecondCopyFromAnotherFolderIsStillTheSecond) {
    TempDir a, b;
    Tandrel first(a.path()), other(b.path());
    ASSERT_TRUE(first.Start());
    Process second = Process::Start(other.exe());
    const auto code = second.WaitExit(15s);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0xFFFFFFFFu);
    first.ExitFromMenu();
    EXPECT_EQ(first.WaitExit().value_or(1234), 0u);
}

TEST(SingleInstance, ClosingFromTheSystemMenuEndsTheProgramWithZero) {
    TempDir dir;
    Tandrel app(dir.path());
    HWND w = app.Start();
    ASSERT_TRUE(w);
    ::SetForegroundWindow(w);
    ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == w; }, 3s));
    // Alt+F4 is the system menu's close.
    Chord({VK_MENU, VK_F4});
    EXPECT_EQ(app.WaitExit().value_or(1234), 0u);
}
