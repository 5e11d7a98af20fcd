// The main job of Tandrel, played through once with real input on a private
// display, for tools/run.sh: start it beside a colour card and a stack of
// three edit fields, press Start, pick with a click, press Start again, move
// over the card, step with the arrow keys, pick with Enter, copy, and drag
// the values onto the fields.
//
//   tandrel_demo.exe SHOT_FOLDER
//
// Prints each step and what it saw; saves 1-pick.bmp (the frozen picture
// with the magnifier), 2-values.bmp (the main window with the values) and
// 3-fields.bmp (the filled fields) in SHOT_FOLDER. Exit code 0 when every
// step did what it should, 1 with the failed step named otherwise, 2 for a
// bad command line.
#include "driver.h"
#include "pick_session.h"

#include <algorithm>
#include <cstdio>
#include <string>

using namespace e2e;
using namespace std::chrono_literals;

namespace {

// Where the fields sit: clear of the main window and of the swatch picked.
constexpr int kStackX = 700, kStackY = 560;

void Say(const std::string& s) {
    std::printf("demo: %s\n", s.c_str());
    std::fflush(stdout);
}

int Fail(const std::string& step) {
    std::fprintf(stderr, "demo: FAILED: %s\n", step.c_str());
    std::fflush(stderr);
    return 1;
}

std::string Join(const pick::Values& v) {
    return Narrow(v[0] + L" " + v[1] + L" " + v[2] + L"  /  " + v[3] + L" " + v[4] + L" " + v[5]);
}

bool Shoot(const RECT& r, const fs::path& file) {
    return SaveBmp(CaptureScreen(r), file);
}

std::wstring FieldText(HWND h) {
    return WindowText(h);
}

int Run(const fs::path& shots) {
    fs::create_directories(shots);

    Say("starting the colour card and Tandrel");
    pick::Session s;
    if (!s.Ready())
        return Fail("Tandrel's main window did not appear beside the colour card");

    Say("starting a program with three stacked edit fields");
    Process stackProcess = Process::Start(BinDir() / L"fixture_editstack.exe",
                                          L"--at=" + std::to_wstring(kStackX) + L"," +
                                              std::to_wstring(kStackY) + L" --pitch=25");
    HWND stack = stackProcess.WaitWindow(L"FixtureEditStack", L"Edit stack");
    if (!stack)
        return Fail("the edit fields did not appear");
    // Up and painted: its swatch (the fixture's default colour) shows.
    WaitUntil(
        [&] {
            const RECT c = ClientRectOnScreen(stack);
            const POINT at{c.left + 20 + 120 + 30, c.top + 40};
            return CaptureScreen({at.x, at.y, at.x + 1, at.y + 1}).at(0, 0) == 0x0040800Cu;
        },
        5s);
    std::vector<ChildInfo> fields = Children(stack);
    std::sort(fields.begin(), fields.end(),
              [](const ChildInfo& a, const ChildInfo& b) { return a.rect.top < b.rect.top; });
    if (fields.size() != 3)
        return Fail("the edit stack has " + std::to_string(fields.size()) + " fields, not 3");

    Say(std::string("input goes through ") +
        (Input() == InputPath::X ? "the X server (XTest), as a person's mouse and keyboard"
                                 : "SendInput"));
    Say("pressing Start (スタート)");
    if (!s.EnterPickMode())
        return Fail("pick mode did not start: no frozen picture or no magnifier");

    {
        const colorcard::Swatch& first = colorcard::kSwatches[2];
        const POINT c{first.left + first.width / 2, first.top + first.height / 2};
        Say("picking with a click at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        if (!s.ClickPick(c))
            return Fail("the click did not bring the main window back at its release");
        const pick::Values clicked = s.Read();
        Say("picked (decimal / hexadecimal): " + Join(clicked));
        if (clicked != pick::ValuesOf(first.color))
            return Fail("the clicked values are not the swatch's colour");
    }

    Say("pressing Start again");
    if (!s.EnterPickMode())
        return Fail("pick mode did not start again");

    // Near a solid swatch's corner, so the magnifier shows the edge; the
    // arrows then step further in.
    const colorcard::Swatch& sw = colorcard::kSwatches[0];
    POINT p{sw.left + 3, sw.top + 2};
    Say("moving the pointer over the card to " + std::to_string(p.x) + ", " + std::to_string(p.y));
    pick::PointerTo(p.x, p.y);
    if (!WaitUntil([&] { return WindowText(s.magnifier()) == pick::Caption(p); }, 5s))
        return Fail("the magnifier does not follow the pointer (caption \"" +
                    Narrow(WindowText(s.magnifier())) + "\")");
    Say("magnifier: " + Narrow(WindowText(s.magnifier())));

    struct Step {
        WORD key;
        const char* name;
        int dx, dy;
    };
    for (const Step k : {Step{VK_RIGHT, "Right", 1, 0}, Step{VK_RIGHT, "Right", 1, 0},
                         Step{VK_DOWN, "Down", 0, 1}}) {
        // Under Wine a key that reads the pointer needs a fresh move first.
        pick::FreshPointerTo(p, WindowRect(s.magnifier()));
        WaitUntil([&] { return WindowText(s.magnifier()) == pick::Caption(p); }, 3s);
        pick::FreshPointerTo(p, WindowRect(s.magnifier()));
        KeyDown(k.key);
        p = {p.x + k.dx, p.y + k.dy};
        pick::PointerSeenAt(p);
        KeyUp(k.key);
        if (!WaitUntil([&] { return WindowText(s.magnifier()) == pick::Caption(p); }, 5s))
            return Fail(std::string("the ") + k.name + " arrow did not move the pointer by one");
        Say(std::string("arrow key ") + k.name + ": " + Narrow(WindowText(s.magnifier())));
    }
    // The magnifier painted for the pointer's last place.
    const Capture wantView = pick::ExpectedMagnifier(0, p);
    WaitUntil(
        [&] {
            int differing = 0;
            pick::Compare(CaptureScreen(ClientRectOnScreen(s.magnifier())), wantView, &differing);
            return differing == 0;
        },
        3s, 50ms);
    if (!Shoot(pick::VirtualScreen(), shots / L"1-pick.bmp"))
        return Fail("could not save the frozen picture");

    Say("picking with Enter at " + std::to_string(p.x) + ", " + std::to_string(p.y));
    if (!s.EnterPick(p))
        return Fail("the pick did not bring the main window back");
    const pick::Values want = pick::ValuesOf(colorcard::CardColor(pick::kSeed, 0, p.x, p.y));
    const pick::Values got = s.Read();
    Say("picked (decimal / hexadecimal): " + Join(got));
    if (got != want)
        return Fail("the picked values are not the card's colour there: " + Join(want));
    // The main window painted: its swatch shows the picked colour.
    HWND swatch = nullptr;
    for (const ChildInfo& c : Children(s.main()))
        if (c.className == L"TPanel" && ClassName(::GetParent(c.hwnd)) == L"TPanel")
            swatch = c.hwnd;
    const auto picked = colorcard::CardColor(pick::kSeed, 0, p.x, p.y);
    WaitUntil(
        [&] {
            if (!swatch)
                return false;
            const RECT r = ClientRectOnScreen(swatch);
            const POINT m{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            return CaptureScreen({m.x, m.y, m.x + 1, m.y + 1}).at(0, 0) == picked;
        },
        3s);
    if (!Shoot(WindowRect(s.main()), shots / L"2-values.bmp"))
        return Fail("could not save the main window");

    Say("copying (コピー)");
    WriteClipboardText(L"");
    s.ClickCopy();
    std::optional<std::wstring> clip;
    if (!WaitUntil(
            [&] {
                clip = ReadClipboardText();
                return clip && !clip->empty();
            },
            5s))
        return Fail("nothing was copied to the clipboard");
    std::string shown = Narrow(*clip);
    while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r'))
        shown.pop_back();
    for (size_t i = 0; (i = shown.find("\r\n", i)) != std::string::npos;)
        shown.replace(i, 2, " | ");
    Say("clipboard: " + shown);
    if (clip->find(want[0]) == std::wstring::npos || clip->find(want[5]) == std::wstring::npos)
        return Fail("the clipboard does not hold the picked values");

    Say("dragging the decimal values onto the top field");
    HWND ldec = nullptr;
    for (const ChildInfo& c : Children(s.main()))
        if (c.className == L"Static" && c.text == L"10進")
            ldec = c.hwnd;
    if (!ldec)
        return Fail("no decimal label (10進) to drag from");
    const RECT from = WindowRect(ldec), to = WindowRect(fields[0].hwnd);
    const POINT a{(from.left + from.right) / 2, (from.top + from.bottom) / 2};
    const POINT b{(to.left + to.right) / 2, (to.top + to.bottom) / 2};
    MoveTo(a.x, a.y);
    LeftDown(a.x, a.y);
    // The label took the press once it holds the pointer.
    const DWORD thread = ::GetWindowThreadProcessId(s.main(), nullptr);
    WaitUntil(
        [&] {
            GUITHREADINFO gi{};
            gi.cbSize = sizeof(gi);
            return ::GetGUIThreadInfo(thread, &gi) && gi.hwndCapture == ldec;
        },
        3s, 5ms);
    for (int i = 1; i <= 6; ++i)
        MoveTo(a.x + (b.x - a.x) * i / 6, a.y + (b.y - a.y) * i / 6);
    LeftUp(b.x, b.y);
    const auto filled = [&] {
        for (size_t i = 0; i < 3; ++i)
            if (FieldText(fields[i].hwnd) != want[i])
                return false;
        return true;
    };
    const bool ok = WaitUntil(filled, 5s);
    Say("fields: " + Narrow(FieldText(fields[0].hwnd)) + " / " + Narrow(FieldText(fields[1].hwnd)) +
        " / " + Narrow(FieldText(fields[2].hwnd)));
    if (!ok)
        return Fail("the fields did not receive the decimal values");
    // The drop brings the fields' program to the front.
    WaitUntil([&] { return ::GetForegroundWindow() == stack; }, 3s, 5ms);
    if (!Shoot(WindowRect(stack), shots / L"3-fields.bmp"))
        return Fail("could not save the fields");

    Say("closing Tandrel (終了)");
    s.tandrel().ExitFromMenu();
    const auto code = s.tandrel().WaitExit();
    if (code.value_or(1234) != 0)
        return Fail("Tandrel did not end with exit code 0");
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tandrel_demo.exe SHOT_FOLDER\n");
        return 2;
    }
    try {
        return Run(argv[1]);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}
