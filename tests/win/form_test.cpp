// The form base and its control tables, on real windows in this process.
#include "tandrel/win/application.h"
#include "tandrel/win/form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace tandrel;
using namespace tandrel::win;

namespace {

// Ids stay clear of 0, which in the table's parent column stands for the form itself.
enum { kPanel = 10, kLabel, kEdit, kButton, kInner };

// The button is listed first but has tab order 1, so creation in plain table order can be told
// apart from creation in tab order. Rows with kPanel as parent are placed relative to the panel's
// client area, not the form's.
const ControlSpec kControls[] = {
    {kButton, L"button", Kind::Button, 0, 10, 20, 75, 23, L"OK(&O)", nullptr, 1},
    {kPanel, L"panel", Kind::Panel, 0, 100, 10, 80, 60, nullptr, nullptr, 0, kNone, 0x00123456},
    {kEdit, L"edit", Kind::Edit, kPanel, 5, 7, 30, 21, nullptr, nullptr, 0, kReadOnly},
    {kLabel, L"label", Kind::Label, kPanel, 40, 7, 24, 13, L"10進", nullptr, -1, kOpaque, clYellow},
};

// CreateForm runs in this constructor's body, after the counters below have their initial values
// and while virtual calls already reach the overrides here. An event raised during creation is
// therefore counted, but an override in a class derived from this one would be missed.
class TestForm : public TForm {
public:
    explicit TestForm(bool onTop) : TForm(nullptr) {
        CreateForm({.className = L"TTestForm",
                    .caption = L"テスト",
                    .clientWidth = 200,
                    .clientHeight = 100,
                    .stayOnTop = onTop},
                   kControls);
    }
    int created = 0, shows = 0, hides = 0;
    // Starts as true so that it turns false only if FormShow ran while the window was still
    // hidden.
    bool visibleInShow = true;

protected:
    void FormCreate() override { ++created; }
    void FormShow() override {
        ++shows;
        visibleInShow = Visible();
    }
    void FormHide() override { ++hides; }
};

// A null source window means screen coordinates, and the RECT is passed as its two corner points,
// hence the count of 2. The result is relative to the parent's client area, as the table's
// positions are.
RECT RectInParent(HWND h) {
    RECT r;
    ::GetWindowRect(h, &r);
    ::MapWindowPoints(nullptr, ::GetParent(h), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

} // namespace

TEST(Form, ControlsFromTheTableAtTheirPlacesScaledByTheWindowDpi) {
    TestForm f(false);
    const int dpi = static_cast<int>(f.Dpi());
    // MulDiv rounds to the nearest integer, and 96 dpi is the unscaled size.
    auto S = [&](int v) { return ::MulDiv(v, dpi, 96); };
    EXPECT_EQ(f.created, 1);
    SIZE c = f.ClientSize();
    EXPECT_EQ(c.cx, S(200));
    EXPECT_EQ(c.cy, S(100));
    // Position and size are scaled separately and then added, which can differ from scaling the
    // far edge. At 120 dpi the button's right edge is 13 + 94 = 107, while S(85) would give 106.
    struct Want {
        int id;
        HWND parent;
        RECT r;
        const wchar_t* text;
    } wants[] = {
        {kButton, f.Handle(), {S(10), S(20), S(10) + S(75), S(20) + S(23)}, L"OK(&O)"},
        {kPanel, f.Handle(), {S(100), S(10), S(100) + S(80), S(10) + S(60)}, L""},
        {kEdit, f.Control(kPanel), {S(5), S(7), S(5) + S(30), S(7) + S(21)}, L""},
        {kLabel, f.Control(kPanel), {S(40), S(7), S(40) + S(24), S(7) + S(13)}, L"10進"},
    };
    for (const Want& w : wants) {
        SCOPED_TRACE(w.id);
        HWND h = f.Control(w.id);
        ASSERT_TRUE(h);
        EXPECT_EQ(::GetParent(h), w.parent);
        const RECT r = RectInParent(h);
        EXPECT_TRUE(::EqualRect(&r, &w.r))
            << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        // A null caption in the table must read back as an empty string, as for the panel and the
        // edit.
        EXPECT_EQ(f.ControlText(w.id), w.text);
    }
    EXPECT_TRUE(::GetWindowLongW(f.Control(kEdit), GWL_STYLE) & ES_READONLY);
}

// GW_HWNDNEXT steps to the sibling behind, and a new child goes behind its existing siblings, so
// z-order shows creation order. The edit and label cannot come between, being children of the
// panel.
TEST(Form, TabOrderDecidesCreationOrder) {
    TestForm f(false);
    // The panel (tab 0) comes before the button (tab 1) among the form's children.
    EXPECT_EQ(::GetWindow(f.Control(kPanel), GW_HWNDNEXT), f.Control(kButton));
}

TEST(Form, ShowRunsBeforeTheWindowAppearsAndHideAfter) {
    TestForm f(false);
    f.Show();
    EXPECT_EQ(f.shows, 1);
    EXPECT_FALSE(f.visibleInShow);
    EXPECT_TRUE(f.Visible());
    f.Show(); // already visible: no second event
    EXPECT_EQ(f.shows, 1);
    f.Hide();
    EXPECT_EQ(f.hides, 1);
    EXPECT_FALSE(f.Visible());
}

TEST(Form, StayOnTopCanBeSwitchedOffAndOn) {
    TestForm f(true);
    // Reads the style from the window at each call, so it reports what the system holds, not what
    // the form remembers.
    auto topmost = [&] { return (::GetWindowLongW(f.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
    EXPECT_TRUE(topmost());
    f.SetFormStyleStayOnTop(false);
    EXPECT_FALSE(topmost());
    f.SetFormStyleStayOnTop(true);
    EXPECT_TRUE(topmost());
}

// GetPixel on a window's DC yields CLR_INVALID where the window is covered or off the screen, so
// the form is topmost and moved to a known place first. No message loop runs here; UpdateWindow
// delivers the pending WM_PAINT at once.
TEST(Form, ColoursOfPanelsAndOpaqueLabelsReachTheScreen) {
    TestForm f(true);
    f.SetBounds(50, 50, f.Width(), f.Height());
    f.Show();
    ::UpdateWindow(f.Handle());
    HWND panel = f.Control(kPanel);
    HDC dc = ::GetDC(panel);
    RECT pr;
    ::GetClientRect(panel, &pr);
    // Near the bottom right corner the panel is clear of its edit and label, which end at 28 of
    // its 60 units of height.
    const COLORREF inPanel = ::GetPixel(dc, pr.right - 2, pr.bottom - 2);
    ::ReleaseDC(panel, dc);
    EXPECT_EQ(inPanel, 0x00123456u);
    // UpdateWindow paints only an invalid region, so the new colour shows only if SetControlColor
    // invalidates the panel itself.
    f.SetControlColor(kPanel, 0x00ABCDEF);
    ::UpdateWindow(panel);
    dc = ::GetDC(panel);
    EXPECT_EQ(::GetPixel(dc, pr.right - 2, pr.bottom - 2), 0x00ABCDEFu);
    ::ReleaseDC(panel, dc);
    HWND label = f.Control(kLabel);
    ::UpdateWindow(label);
    dc = ::GetDC(label);
    RECT lr;
    ::GetClientRect(label, &lr);
    // A COLORREF holds blue, green, red from high byte to low, so 0x0000FFFF is full green and
    // red, which is yellow.
    EXPECT_EQ(::GetPixel(dc, lr.right - 1, 0), 0x0000FFFFu) << "the opaque label is yellow";
    ::ReleaseDC(label, dc);
}

namespace {
class OwnedForm : public TForm {
public:
    explicit OwnedForm(TForm* owner) : TForm(owner) {
        CreateForm({.className = L"TOwnedTestForm",
                    .caption = L"owned",
                    .clientWidth = 50,
                    .clientHeight = 40,
                    .border = BorderStyle::Dialog},
                   {});
    }
};
} // namespace

// A window that owns others (the overlay, the magnifier) must come back on top
// after a modal dialog switched it off.
TEST(Form, StayOnTopComesBackForAWindowThatOwnsOthers) {
    TestForm f(true);
    // Locals are destroyed in reverse order, so both owned forms go before f. Windows destroys
    // owned windows together with their owner, so the order matters.
    OwnedForm a(&f), b(&f);
    f.Show();
    // Only a is shown; b stays hidden, so the switch is tried with a visible and a hidden owned
    // window at once.
    a.Show();
    auto topmost = [&] { return (::GetWindowLongW(f.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
    f.SetFormStyleStayOnTop(false);
    EXPECT_FALSE(topmost());
    f.SetFormStyleStayOnTop(true);
    EXPECT_TRUE(topmost());
    EXPECT_EQ(::GetWindow(a.Handle(), GW_OWNER), f.Handle()) << "ownership is kept";
    EXPECT_EQ(::GetWindow(b.Handle(), GW_OWNER), f.Handle());
}

namespace {
enum { kPlain = 20, kBuffered, kFocus };
// The two buttons share size, caption and row and differ in the buffering flag, so their pixels
// can be compared directly. A focused button draws differently, and the edit gives the form
// another control to focus.
const ControlSpec kButtons[] = {
    {kFocus, L"focus", Kind::Edit, 0, 10, 10, 40, 21, nullptr, nullptr, 0},
    {kPlain, L"plain", Kind::Button, 0, 10, 40, 75, 25, L"コピー(&C)"},
    {kBuffered, L"buffered", Kind::Button, 0, 100, 40, 75, 25, L"コピー(&C)", nullptr, -1,
     kDoubleBuffered},
};
class ButtonForm : public TForm {
public:
    ButtonForm() : TForm(nullptr) {
        CreateForm({.className = L"TButtonTestForm",
                    .caption = L"buttons",
                    .clientWidth = 190,
                    .clientHeight = 80,
                    .stayOnTop = true},
                   kButtons);
    }
};
// Reads the client area row by row, so the pixel at x, y has index y * width + x. The window must
// be uncovered and already painted, since the pixels come from the screen.
std::vector<COLORREF> PixelsOf(HWND h) {
    RECT rc;
    ::GetClientRect(h, &rc);
    std::vector<COLORREF> px;
    HDC dc = ::GetDC(h);
    for (int y = 0; y < rc.bottom; ++y)
        for (int x = 0; x < rc.right; ++x)
            px.push_back(::GetPixel(dc, x, y));
    ::ReleaseDC(h, dc);
    return px;
}
} // namespace

// The double-buffered button draws through a memory bitmap; what reaches
// the screen is the same face and text as an ordinary button's.
TEST(Form, ADoubleBufferedButtonLooksLikeAnOrdinaryOne) {
    ButtonForm f;
    f.SetBounds(60, 60, f.Width(), f.Height());
    f.Show();
    ::UpdateWindow(f.Handle());
    HWND plain = f.Control(kPlain), buffered = f.Control(kBuffered);
    // The second round repaints the buffered button over its finished face, where leftovers from
    // the first drawing would show.
    for (int round = 0; round < 2; ++round) {
        ::InvalidateRect(buffered, nullptr, TRUE);
        ::UpdateWindow(buffered);
        ::UpdateWindow(plain);
        const auto a = PixelsOf(plain), b = PixelsOf(buffered);
        ASSERT_EQ(a.size(), b.size());
        EXPECT_TRUE(a == b) << "round " << round;
        // Two blank or unreadable captures would also compare equal. Counting the pixels that
        // differ from the top left one rules that out.
        const auto distinct =
            std::count_if(a.begin(), a.end(), [&](COLORREF c) { return c != a[0]; });
        EXPECT_GT(distinct, 20) << "the button shows its text and frame";
    }
}
