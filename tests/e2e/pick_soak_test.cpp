// A person's pace through many picks in one Tandrel: random waits between
// Start and the pick, clicks and Enter mixed, presses held for a while. None
// may stay stuck, and every swatch shows the colour picked.
#include "pick_session.h"

#include <cstdlib>
#include <random>

namespace {

using namespace pick;

int Cycles() {
    const char* v = std::getenv("TANDREL_SOAK_CYCLES");
    return v ? std::max(1, std::atoi(v)) : 100;
}

TEST(PickSoak, EveryPickAtAPersonsPaceEndsWithItsColour) {
    Session s;
    ASSERT_TRUE(s.Ready());
    std::mt19937 rng(kSeed);
    std::uniform_int_distribution<int> wait(200, 900), hold(0, 300), coin(0, 1);
    const RECT vs = VirtualScreen();
    const RECT main = WindowRect(s.main());
    // The magnifier shows at the same place every time, but after the
    // person's pause it may not be up yet: its place is learnt first, so no
    // pick lands where it is about to cover (a key there picks nothing).
    ASSERT_TRUE(s.EnterPickMode());
    const RECT mag = WindowRect(s.magnifier());
    Tap(VK_ESCAPE);
    ASSERT_TRUE(s.BackToIdle());
    int stuck = 0, wrong = 0;
    const int cycles = Cycles();
    for (int i = 0; i < cycles; ++i) {
        s.ClickStart();
        Settle(std::chrono::milliseconds(wait(rng))); // the person's pause
        POINT p{};
        do {
            p = {vs.left + 20 +
                     static_cast<int>(rng() % static_cast<unsigned>(vs.right - vs.left - 40)),
                 vs.top + 20 +
                     static_cast<int>(rng() % static_cast<unsigned>(vs.bottom - vs.top - 40))};
        } while (Inside(mag, p) || Inside(main, p));
        const bool byClick = coin(rng) == 0;
        if (byClick) {
            PointerTo(p.x, p.y);
            LeftDown(p.x, p.y);
            Settle(std::chrono::milliseconds(hold(rng)));
            LeftUp(p.x, p.y);
        } else {
            FreshPointerTo(p, mag);
            KeyDownKept(VK_RETURN);
            Settle(std::chrono::milliseconds(hold(rng)));
            KeyUpKept(VK_RETURN);
        }
        if (!s.BackToIdle()) {
            ++stuck;
            ADD_FAILURE() << "cycle " << i << (byClick ? " (click)" : " (Enter)") << " stuck";
            s.EnsureIdle();
            continue;
        }
        if (s.Read() != ValuesOf(colorcard::CardColor(kSeed, 0, p.x, p.y))) {
            ++wrong;
            ADD_FAILURE() << "cycle " << i << (byClick ? " (click)" : " (Enter)") << " at " << p.x
                          << ", " << p.y << ": " << Show(s.Read());
        }
    }
    std::printf("soak: %d cycles, %d stuck, %d wrong\n", cycles, stuck, wrong);
}

} // namespace
