// Speed of the picking path, end to end through the real main window, its
// timer event and its hook procedures, each figure beside a floor (floors.h)
// measured in the same run, the two alternating round by round:
//  - overlay: from the timer event to the overlay's first paint on screen;
//  - magnifier: from a pointer move to the magnifier's paint on screen, against
//    the view alone, against the view with its caption (the coordinates the
//    user reads there), and against a bare window that takes the same way to
//    the screen (invalidate, then the paint event copies and sets the caption);
//  - the slowest pick event that picks and hides both windows;
//  - a pick's pixel read from the frozen picture, against GetPixel;
//  - with "hold": the longest time a pointer move waits in pick mode's
//    low-level hook from Start through the freeze and the first paints,
//    against the same moves with the program idle (HoldProbe below).
//
//   tandrel_bench.exe [rounds [hold]]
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
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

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

// How long pointer moves wait in pick mode's hook. Two hooks of this
// probe's own, each on a thread of its own, hold pick mode's hook between them:
// the back one installed before pick mode starts, the front one after pick
// mode's hooks are in. The system calls the newest first, so the front hook
// stamps a move as it enters the chain (and passes it on), the back hook as
// pick mode's hook passes it on, just before that hook returns. Another
// thread sends a move every 10 ms, +1 and -1 pixel in turn, so the pointer
// stays where it is.
class HoldProbe {
public:
    HoldProbe() {
        done_ = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
        back_.thread = ::CreateThread(nullptr, 0, &BackMain, this, 0, &back_.id);
        ::WaitForSingleObject(done_, INFINITE);
        front_.thread = ::CreateThread(nullptr, 0, &FrontMain, this, 0, &front_.id);
        ::WaitForSingleObject(done_, INFINITE);
    }
    ~HoldProbe() {
        for (Thread* t : {&front_, &back_}) {
            ::PostThreadMessageW(t->id, WM_QUIT, 0, 0);
            ::WaitForSingleObject(t->thread, INFINITE);
            ::CloseHandle(t->thread);
        }
        ::CloseHandle(done_);
    }
    HoldProbe(const HoldProbe&) = delete;
    HoldProbe& operator=(const HoldProbe&) = delete;
    bool Hooked() const { return back_.hook != nullptr; }

    // The front hook in, then the moves start.
    void Begin() {
        for (int i = 0; i < kMax; ++i) {
            entered_[i].store(0);
            passed_[i].store(0);
        }
        sent_.store(0);
        ::PostThreadMessageW(front_.id, kFront, 1, 0);
        ::WaitForSingleObject(done_, INFINITE);
        sending_.store(true);
        sender_ = ::CreateThread(nullptr, 0, &SendMain, this, 0, nullptr);
    }
    // Stops sending and takes the front hook out; the longest wait between
    // the two hooks once every move has come through (one the front hook saw
    // and the back one never did counts as waiting until the probe gives up,
    // 5 s after the last was sent).
    double End() {
        sending_.store(false);
        ::WaitForSingleObject(sender_, INFINITE);
        ::CloseHandle(sender_);
        const int n = sent_.load();
        const double giveUp = Now() + 5;
        int lost = 0;
        double longest = 0;
        for (int i = 0; i < n; ++i) {
            while ((entered_[i].load() == 0 || passed_[i].load() == 0) && Now() < giveUp)
                ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
            const double in = entered_[i].load();
            double out = passed_[i].load();
            if (in == 0)
                continue;
            if (out == 0) {
                ++lost;
                out = Now();
            }
            longest = std::max(longest, out - in);
        }
        ::PostThreadMessageW(front_.id, kFront, 0, 0);
        ::WaitForSingleObject(done_, INFINITE);
        if (lost)
            std::fprintf(stderr, "hold probe: %d of %d moves never left pick mode's hook\n", lost,
                         n);
        return longest;
    }

private:
    static constexpr int kMax = 4096;
    static constexpr ULONG_PTR kTag = 0x7A3D0000;
    static constexpr UINT kFront = WM_APP + 1; // wParam: 1 in, 0 out
    static inline HoldProbe* running_ = nullptr;

    static int Index(const MSLLHOOKSTRUCT* m) {
        if ((m->dwExtraInfo & ~ULONG_PTR{0xFFFF}) != kTag)
            return -1;
        const auto i = static_cast<int>(m->dwExtraInfo & 0xFFFF);
        return i < kMax ? i : -1;
    }
    static LRESULT CALLBACK FrontProc(int code, WPARAM msg, LPARAM lp) {
        const int i = Index(reinterpret_cast<const MSLLHOOKSTRUCT*>(lp));
        if (code == HC_ACTION && msg == WM_MOUSEMOVE && i >= 0)
            running_->entered_[i].store(Now());
        return ::CallNextHookEx(nullptr, code, msg, lp);
    }
    static LRESULT CALLBACK BackProc(int code, WPARAM msg, LPARAM lp) {
        const int i = Index(reinterpret_cast<const MSLLHOOKSTRUCT*>(lp));
        if (code == HC_ACTION && msg == WM_MOUSEMOVE && i >= 0)
            running_->passed_[i].store(Now());
        return ::CallNextHookEx(nullptr, code, msg, lp);
    }
    // The back hook's thread, for the whole run.
    static DWORD WINAPI BackMain(LPVOID param) {
        auto* self = static_cast<HoldProbe*>(param);
        MSG m;
        ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
        running_ = self;
        self->back_.hook =
            ::SetWindowsHookExW(WH_MOUSE_LL, &BackProc, ::GetModuleHandleW(nullptr), 0);
        ::SetEvent(self->done_);
        while (self->back_.hook && ::GetMessageW(&m, nullptr, 0, 0) > 0)
            ::DispatchMessageW(&m);
        if (self->back_.hook)
            ::UnhookWindowsHookEx(self->back_.hook);
        return 0;
    }
    // The front hook's, a thread of its own: with no hook between them, a
    // move still goes from one thread to another, as it does into pick
    // mode's hook and out of it.
    static DWORD WINAPI FrontMain(LPVOID param) {
        auto* self = static_cast<HoldProbe*>(param);
        MSG m;
        ::PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);
        ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
        ::SetEvent(self->done_);
        HHOOK front = nullptr;
        while (::GetMessageW(&m, nullptr, 0, 0) > 0) {
            if (m.message != kFront) {
                ::DispatchMessageW(&m);
                continue;
            }
            if (front)
                ::UnhookWindowsHookEx(front);
            front = m.wParam ? ::SetWindowsHookExW(WH_MOUSE_LL, &FrontProc,
                                                   ::GetModuleHandleW(nullptr), 0)
                             : nullptr;
            ::SetEvent(self->done_);
        }
        if (front)
            ::UnhookWindowsHookEx(front);
        return 0;
    }
    static DWORD WINAPI SendMain(LPVOID param) {
        auto* self = static_cast<HoldProbe*>(param);
        for (int i = 0; i < kMax && self->sending_.load(); ++i) {
            INPUT in{};
            in.type = INPUT_MOUSE;
            in.mi.dx = i % 2 == 0 ? 1 : -1;
            in.mi.dwFlags = MOUSEEVENTF_MOVE;
            in.mi.dwExtraInfo = kTag | static_cast<ULONG_PTR>(i);
            self->sent_.store(i + 1);
            ::SendInput(1, &in, sizeof(in));
            ::Sleep(10);
        }
        return 0;
    }

    struct Thread {
        HANDLE thread = nullptr;
        DWORD id = 0;
        HHOOK hook = nullptr;
    };
    HANDLE done_ = nullptr, sender_ = nullptr;
    Thread front_, back_;
    std::atomic<bool> sending_{false};
    std::atomic<int> sent_{0};
    std::atomic<double> entered_[kMax];
    std::atomic<double> passed_[kMax];
};

// Handles messages (the pick timer's among them) for `seconds`, or until
// `done` holds.
template <typename Done> bool RunUntil(double seconds, Done done) {
    const double end = Now() + seconds;
    while (Now() < end) {
        Pump();
        if (done())
            return true;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
    return done();
}

// One round: Start as the button does, the real timer, the freeze, the
// overlay and the magnifier painted, then 200 ms of moves the magnifier
// follows; or (floor) the same length of time with the program idle. The
// longest wait of a move and the round's length.
double HoldRound(HoldProbe& probe, bool picking, double* seconds) {
    const int x = ::GetSystemMetrics(SM_CXSCREEN) * 3 / 4;
    const int y = ::GetSystemMetrics(SM_CYSCREEN) * 3 / 4;
    ::SetCursorPos(x, y);
    PaintAndSettle();
    const double t0 = Now();
    if (picking) {
        MainForm->Setting().Mon = true;
        MainForm->StartPicking();
        probe.Begin();
        const bool shown = RunUntil(30, [] {
            return DesktopForm && DesktopForm->Visible() && MonitorForm && MonitorForm->Visible();
        });
        if (!shown)
            std::fprintf(stderr, "hold probe: pick mode showed no picture\n");
        PaintAndSettle();
        RunUntil(0.2, [] { return false; });
        *seconds = Now() - t0;
    } else {
        probe.Begin();
        RunUntil(*seconds, [] { return false; });
    }
    const double longest = probe.End();
    if (picking)
        Escape();
    PaintAndSettle();
    return longest;
}

void HookHold(int rounds) {
    HoldProbe probe;
    if (!probe.Hooked()) {
        std::fprintf(stderr, "hold probe: no hook\n");
        return;
    }
    const std::string size = std::to_string(::GetSystemMetrics(SM_CXVIRTUALSCREEN)) + "x" +
                             std::to_string(::GetSystemMetrics(SM_CYVIRTUALSCREEN));
    Figure hold{"hook hold, longest move, " + size, "ms", 1e3, {}, {}, 0.005, true};
    // The first pick loads what later ones find ready; its length is the
    // floor's for the first round.
    double seconds = 0;
    HoldRound(probe, true, &seconds);
    for (int r = 0; r < rounds; ++r) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool picking = (r + turn) % 2 == 1;
            (picking ? hold.measured : hold.floor).push_back(HoldRound(probe, picking, &seconds));
        }
    }
    std::printf("%s\n", FormatRow(hold).c_str());
    std::fflush(stdout);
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
    if (argc > 2 && std::wcscmp(argv[2], L"hold") == 0) {
        HookHold(rounds);
        MainForm->Close();
        Pump();
        return 0;
    }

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
