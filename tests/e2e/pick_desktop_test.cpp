// Picks on the bare desktop: no window of another program lies under the
// pointer, so nothing but Tandrel's own windows can take the input that ends
// pick mode. Through the X server this is where a release goes missing when
// the window that took the press goes away before it.
#include "drag_session.h"
#include "pick_session.h"

#include <gtest/gtest.h>

using namespace e2e;
using namespace pick;

namespace {

// The card covers the left part only (the main window and the edit stack sit
// on it); the right part is the desktop.
RECT CardArea() {
    const RECT vs = VirtualScreen();
    return {vs.left, vs.top, vs.left + (vs.right - vs.left) / 2, vs.bottom};
}

// A point on the desktop, clear of the card and of the magnifier.
POINT OnTheDesktop(int i = 0) {
    const RECT vs = VirtualScreen();
    const RECT card = CardArea();
    return {card.right + (vs.right - card.right) / 2 + 7 * i,
            vs.top + (vs.bottom - vs.top) * 2 / 3};
}

std::uint32_t ScreenPixel(POINT p) {
    return CaptureScreen({p.x, p.y, p.x + 1, p.y + 1}).at(0, 0);
}

// The picture goes at the press. After a click the main window stays hidden
// until the release and is back, with the pixel's values, right after it;
// Enter's release may go where nothing of ours hears it, so an Enter pick
// ends at the press.
void ExpectPickEndsAtTheRelease(Session& s, POINT p, const std::function<void()>& press,
                                const std::function<void()>& release, bool endsAtPress) {
    const std::uint32_t want = ScreenPixel(p);
    press();
    ASSERT_TRUE(WaitUntil([&] { return PictureGone(s.overlay(), p); }, 5s, 5ms))
        << "the picture stayed after the press (" << InputName() << ")";
    EXPECT_FALSE(Visible(s.magnifier()));
    if (endsAtPress)
        EXPECT_TRUE(s.BackToIdle()) << "pick mode waited for Enter's release";
    else
        EXPECT_FALSE(Visible(s.main())) << "the main window came back before the release";
    release();
    EXPECT_TRUE(s.BackToIdle()) << "pick mode did not end at the release (" << InputName() << ")";
    EXPECT_EQ(s.Read(), ValuesOf(want)) << Show(s.Read());
}

TEST(PickOnTheDesktop, AClickEndsPickModeAtItsReleaseAndEnterAtItsPress) {
    struct Case {
        const char* name;
        bool enter;
    } const cases[] = {{"click", false}, {"Enter", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A Tandrel of its own for each, so one way's fault cannot hide the other's.
        Session s({}, CardArea());
        ASSERT_TRUE(s.Ready());
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            const POINT p = OnTheDesktop(round);
            if (c.enter) {
                ASSERT_TRUE(s.EnterPickMode(p));
                FreshPointerTo(p, WindowRect(s.magnifier()));
                ExpectPickEndsAtTheRelease(
                    s, p, [] { KeyDown(VK_RETURN); }, [] { KeyUp(VK_RETURN); }, true);
            } else {
                ASSERT_TRUE(s.EnterPickMode());
                PointerTo(p.x, p.y);
                ExpectPickEndsAtTheRelease(
                    s, p, [&] { PressAt(p.x, p.y); }, [&] { ReleaseAt(p.x, p.y); }, false);
            }
            if (::testing::Test::HasFailure())
                break;
        }
    }
}

TEST(PickOnTheDesktop, TheFirstDragAfterAPickFillsAllThreeFields) {
    Session s("[Setting]\r\nMon=0\r\n", CardArea());
    ASSERT_TRUE(s.Ready());
    dragging::EditStack stack(L"Edit,Edit,Edit", {1, 2, 3});
    ASSERT_TRUE(stack.Ready());
    const dragging::MainControls c(s.main());
    ASSERT_TRUE(c.Complete());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        stack.Reset();
        const POINT p = OnTheDesktop(round);
        ASSERT_TRUE(s.EnterPickMode({}, false));
        ASSERT_TRUE(s.ClickPick(p)) << "pick mode did not end (" << InputName() << ")";
        const Values v = s.Read();
        dragging::DragFromTo(c.ldec, stack.FieldCentre(1));
        const std::vector<std::wstring> want{v[0], v[1], v[2]};
        EXPECT_TRUE(WaitUntil([&] { return stack.Texts() == want; }, 3s))
            << "fields " << Narrow(dragging::Join(stack.Texts())) << " after the drag ("
            << InputName() << ")";
    }
}

} // namespace

namespace {

// Escape while the picking button is still down ends pick mode at once (the
// pick was made at the press); the release afterwards starts nothing.
TEST(PickOnTheDesktop, EscapeWhileTheButtonIsHeldEndsAtOnce) {
    Session s("[Setting]\r\nMon=0\r\n", CardArea());
    ASSERT_TRUE(s.Ready());
    const POINT p = OnTheDesktop(3);
    const std::uint32_t want = ScreenPixel(p);
    ASSERT_TRUE(s.EnterPickMode({}, false));
    PointerTo(p.x, p.y);
    PressAt(p.x, p.y);
    ASSERT_TRUE(WaitUntil([&] { return PictureGone(s.overlay(), p); }, 5s, 5ms));
    Tap(VK_ESCAPE);
    EXPECT_TRUE(s.BackToIdle()) << "Escape did not end pick mode (" << InputName() << ")";
    ReleaseAt(p.x, p.y);
    EXPECT_EQ(s.Read(), ValuesOf(want)) << Show(s.Read());
    // The release started nothing: a new start still works as usual.
    ASSERT_TRUE(s.EnterPickMode({}, false));
    ASSERT_TRUE(s.ClickPick(p));
}

} // namespace
