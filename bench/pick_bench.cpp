// Speed of the picking path, end to end through the real main window, its
// timer event and its hook procedures, each figure beside a floor (floors.h)
// measured in the same run, the two alternating round by round:
//  - overlay: from the timer event to the overlay's first paint on screen;
//  - magnifier: from a pointer move to the magnifier's paint on screen, against
//    the view alone, against the view with its caption (the coordinates the
//    user reads there), and against a bare window that takes the same way to
//    the screen (invalidate, then the paint event copies and sets the caption);
//  - the slowest pick event that picks and hides both windows;
//  - a pick's pixel read from the frozen picture, against GetPixel.
//
//   tandrel_bench.exe [rounds]
//
// Run it from a folder of its own: the main window reads its INI file there.
#include "DesktopUnit.h"
#include "MainUnit.h"
#include "MonitorUnit.h"
#include "floors.h"

#include "tandrel/figures.h"
#include "tandrel/win/application.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace tandrel;

namespace {

double Now() {
    static const double freq = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER c;
    ::QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / freq;
}

// Everything queued, paints included, is handled.
void Pump() {
    MSG m;
    while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&m);
        ::DispatchMessageW(&m);
    }
}

// The paint a change queued, carried out and on the screen.
void PaintAndSettle() {
    Pump();
    floors::Settle();
}

struct Points {
    int vx, vy, vw, vh, step = 0;
    POINT Next() {
        ++step;
        return POINT{vx + 100 + (step * 37) % (vw - 200), vy + 100 + (step * 23) % (vh - 200)};
    }
};

POINT OutsideMagnifier(Points& pts) {
    for (;;) {
        const POINT p = pts.Next();
        if (!MainForm->InsideMagnifier(p))
            return p;
    }
}

// Input as the hook thread hands it to the main window.
std::uint32_t g_time = 1;

void Mouse(WPARAM message, POINT p) {
    PickEvent e = MakePickEvent(message == WM_LBUTTONDOWN ? PickEventKind::LeftDown
                                : message == WM_LBUTTONUP ? PickEventKind::LeftUp
                                                          : PickEventKind::MouseMove);
    e.at = {p.x, p.y};
    e.insideMagnifier = MainForm->InsideMagnifier(p);
    e.time = ++g_time;
    MainForm->HandlePickEvent(e);
}

void Key(WPARAM message, DWORD vk) {
    PickEvent e =
        MakePickEvent(message == WM_KEYDOWN ? PickEventKind::KeyDown : PickEventKind::KeyUp);
    e.key = PickKeyOfVirtualKey(vk);
    POINT p{};
    ::GetCursorPos(&p);
    e.at = {p.x, p.y};
    e.insideMagnifier = MainForm->InsideMagnifier(p);
    e.time = ++g_time;
    MainForm->HandlePickEvent(e);
}

// Starts pick mode as the start button does, up to the armed timer. False
// when the timer came first (a busy machine): that round is not measured.
bool Arm(bool magnifier) {
    MainForm->Setting().Mon = magnifier;
    MainForm->StartPicking();
    Pump();
    return DesktopForm && !DesktopForm->Visible();
}

void Escape() {
    Key(WM_KEYDOWN, VK_ESCAPE);
    Key(WM_KEYUP, VK_ESCAPE);
    PaintAndSettle();
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const int rounds = argc > 1 ? std::max(3, _wtoi(argv[1])) : 11;
    const int moves = 40;
    win::TApplication app;
    app.Initialize();
    app.SetMainFormOnTaskBar(true);
    app.SetTitle(L"Tandrel");
    app.CreateForm(MainForm);
    MainForm->Show();
    PaintAndSettle();

    Points pts{::GetSystemMetrics(SM_XVIRTUALSCREEN), ::GetSystemMetrics(SM_YVIRTUALSCREEN),
               ::GetSystemMetrics(SM_CXVIRTUALSCREEN), ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    floors::Freeze freeze;
    floors::Magnifier magnifier(MonitorForm->BlockSize());

    Figure overlay{"overlay: timer to first paint", "ms", 1e3, {}, {}, 1.2};
    Figure view{"magnifier: move to paint", "ms", 1e3, {}, {}, 1.2};
    Figure viewCaption{"magnifier: vs floor with caption", "ms", 1e3, {}, {}, 1.2};
    Figure viewPaint{"magnifier: vs paint path floor", "ms", 1e3, {}, {}, 1.2};
    Figure hook{"pick + hide, slowest event", "ms", 1e3, {}, {}, 1.2};
    Figure read{"pick pixel read", "us", 1e6, {}, {}, 0.1};
    double slowest = 0, slowestFloor = 0;

    auto floorRound = [&] {
        double t0 = Now();
        freeze.Show();
        overlay.floor.push_back(Now() - t0);
        magnifier.Show(pts.vx + 10, pts.vy + 10);
        for (int i = 0; i < moves; ++i) {
            const POINT p = pts.Next();
            t0 = Now();
            magnifier.Move(freeze.Dc(), p.x - pts.vx, p.y - pts.vy);
            view.floor.push_back(Now() - t0);
        }
        for (int i = 0; i < moves; ++i) {
            const POINT p = pts.Next();
            t0 = Now();
            magnifier.Move(freeze.Dc(), p.x - pts.vx, p.y - pts.vy, true);
            viewCaption.floor.push_back(Now() - t0);
        }
        for (int i = 0; i < moves; ++i) {
            const POINT p = pts.Next();
            t0 = Now();
            magnifier.MoveByPaint(freeze.Dc(), p.x - pts.vx, p.y - pts.vy);
            viewPaint.floor.push_back(Now() - t0);
        }
        const POINT p = pts.Next();
        t0 = Now();
        volatile COLORREF c = freeze.Pixel(p.x, p.y);
        (void)c;
        magnifier.Hide();
        freeze.Hide();
        slowestFloor = std::max(slowestFloor, Now() - t0);
        PaintAndSettle();
    };

    auto realRound = [&](int r) {
        // The overlay alone, as with the magnifier switched off.
        if (Arm(false)) {
            const double t0 = Now();
            MainForm->TMmainTimer();
            PaintAndSettle();
            overlay.measured.push_back(Now() - t0);
        }
        Escape();
        // With the magnifier: moves, then a pick by click or by Enter.
        if (!Arm(true)) {
            Escape();
            return;
        }
        MainForm->TMmainTimer();
        PaintAndSettle();
        for (int i = 0; i < moves; ++i) {
            const POINT p = OutsideMagnifier(pts);
            const double t0 = Now();
            Mouse(WM_MOUSEMOVE, p);
            PaintAndSettle();
            view.measured.push_back(Now() - t0);
        }
        const POINT p = OutsideMagnifier(pts);
        double t0;
        if (r % 2 == 0) {
            t0 = Now();
            Mouse(WM_LBUTTONDOWN, p);
            slowest = std::max(slowest, Now() - t0);
            Mouse(WM_LBUTTONUP, p);
        } else {
            ::SetCursorPos(p.x, p.y);
            t0 = Now();
            Key(WM_KEYDOWN, VK_RETURN);
            slowest = std::max(slowest, Now() - t0);
            Key(WM_KEYUP, VK_RETURN);
        }
        PaintAndSettle();
    };

    for (int r = 0; r < rounds; ++r) {
        if (r % 2 == 0) {
            floorRound();
            realRound(r);
        } else {
            realRound(r);
            floorRound();
        }
    }
    viewCaption.measured = view.measured;
    viewPaint.measured = view.measured;
    hook.measured = {slowest};
    hook.floor = {slowestFloor};

    // A pick's read from the frozen picture, in batches, against GetPixel.
    if (Arm(false)) {
        MainForm->TMmainTimer();
        PaintAndSettle();
        HDC screen = ::GetDC(nullptr);
        volatile std::uint32_t sink = 0;
        for (int r = 0; r < rounds; ++r) {
            double t0 = Now();
            for (int i = 0; i < 10000; ++i) {
                const POINT p = pts.Next();
                sink = sink + DesktopForm->PixelAtScreen({p.x, p.y}).value_or(0);
            }
            read.measured.push_back((Now() - t0) / 10000);
            t0 = Now();
            for (int i = 0; i < 20; ++i) {
                const POINT p = pts.Next();
                sink = sink + ::GetPixel(screen, p.x, p.y);
            }
            read.floor.push_back((Now() - t0) / 20);
        }
        ::ReleaseDC(nullptr, screen);
    }
    Escape();

    // The start-up step that creates the overlay and the magnifier hidden,
    // against creating two bare windows of their kinds.
    Figure create{"start-up: pick windows made hidden", "ms", 1e3, {}, {}, 1.2};
    for (int r = 0; r < rounds; ++r) {
        MainForm->DestroyPickWindows();
        Pump();
        double t0 = Now();
        MainForm->CreatePickWindows();
        Pump();
        create.measured.push_back(Now() - t0);
        t0 = Now();
        {
            floors::Freeze f;
            floors::Magnifier m(MonitorForm->BlockSize());
            Pump();
            create.floor.push_back(Now() - t0);
        }
        Pump();
    }

    std::printf("%s\n", FormatHeader().c_str());
    for (const Figure* f : {&overlay, &view, &viewCaption, &viewPaint, &hook, &read, &create})
        std::printf("%s\n", FormatRow(*f).c_str());
    std::fflush(stdout);
    // Closed as the user closes it, so nothing is left behind.
    MainForm->Close();
    Pump();
    return 0;
}
