// Speed of the picking path, each figure beside a floor measured in the same
// run: the overlay's capture and first paint against a bare BitBlt of the
// virtual screen; one magnifier UpdateView against a bare black fill,
// StretchBlt and marker; a pick's pixel read against GetPixel on a screen DC.
//
//   tandrel_bench.exe [rounds]
#include "DesktopUnit.h"
#include "MonitorUnit.h"

#include "tandrel/win/application.h"
#include "tandrel/win/bitmap.h"
#include "tandrel/win/handles.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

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

void Pump() {
    MSG m;
    while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&m);
        ::DispatchMessageW(&m);
    }
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Seconds per call of f, as the median of `rounds` batches of `batch` calls.
double PerCall(int rounds, int batch, const std::function<void()>& f,
               const std::function<void()>& between = {}) {
    std::vector<double> t;
    for (int r = 0; r < rounds; ++r) {
        const double t0 = Now();
        for (int i = 0; i < batch; ++i)
            f();
        ::GdiFlush();
        t.push_back((Now() - t0) / batch);
        if (between)
            between();
    }
    return Median(t);
}

void Row(const char* name, double measured, double floor, const char* unit, double scale,
         const char* goal) {
    std::printf("%-34s %12.3f %s %12.3f %s %10.4f   %s\n", name, measured * scale, unit,
                floor * scale, unit, floor > 0 ? measured / floor : 0.0, goal);
}

// The floor of one magnifier update: what any rendering of it must do.
struct BareMagnifier {
    win::TDibBitmap target;
    win::UniquePen pen{::CreatePen(PS_SOLID, 0, RGB(0, 255, 0))};
    int b;
    explicit BareMagnifier(int block) : target(17 * block, 11 * block), b(block) {}
    void Render(const win::TDibBitmap& source, int x, int y) {
        HDC dc = target.Dc();
        const RECT r{0, 0, target.Width(), target.Height()};
        ::FillRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        ::SetStretchBltMode(dc, COLORONCOLOR);
        ::StretchBlt(dc, 0, 0, 17 * b, 11 * b, source.Dc(), x - 8, y - 5, 17, 11, SRCCOPY);
        win::SelectGuard p(dc, pen.get());
        win::SelectGuard br(dc, ::GetStockObject(NULL_BRUSH));
        const int l = 8 * b, t = 5 * b, mx = l + b / 2, my = t + b / 2, a = b * 3 / 2;
        const POINT sq[] = {{l - 1, t - 1}, {l + b, t - 1}, {l + b, t + b}, {l - 1, t + b}};
        ::Polygon(dc, sq, 4);
        const POINT arms[][2] = {{{mx, t - 1 - a}, {mx, t - 1}},
                                 {{mx, t + b}, {mx, t + b + a}},
                                 {{l - 1 - a, my}, {l - 1, my}},
                                 {{l + b, my}, {l + b + a, my}}};
        for (const auto& s : arms) {
            ::MoveToEx(dc, s[0].x, s[0].y, nullptr);
            ::LineTo(dc, s[1].x, s[1].y);
        }
    }
};

} // namespace

int wmain(int argc, wchar_t** argv) {
    const int rounds = argc > 1 ? std::max(3, _wtoi(argv[1])) : 15;
    win::TApplication app;
    app.Initialize();

    TDesktopForm desktop(nullptr);
    POINT pointer{0, 0};
    TMonitorForm monitor(nullptr, &pointer, &desktop.Picture());

    const int vx = ::GetSystemMetrics(SM_XVIRTUALSCREEN),
              vy = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int vw = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int vh = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    std::printf("Tandrel pick path, virtual screen %dx%d at (%d, %d), magnifier DPI %u, "
                "median of %d rounds\n",
                vw, vh, vx, vy, monitor.Dpi(), rounds);
    std::printf("%-34s %15s %15s %10s   %s\n", "figure", "measured", "floor", "ratio", "goal");

    // 1. Overlay: capture and first paint, against the bare capture.
    win::TDibBitmap bare(vw, vh);
    std::vector<double> overlay, capture;
    for (int r = 0; r < rounds; ++r) {
        double t0 = Now();
        {
            win::WindowDc screen = win::WindowDc::Whole(::GetDesktopWindow());
            ::BitBlt(bare.Dc(), 0, 0, vw, vh, screen.get(), vx, vy, SRCCOPY);
            ::GdiFlush();
        }
        capture.push_back(Now() - t0);
        Pump();
        t0 = Now();
        desktop.Show(); // captures, appears, paints
        ::GdiFlush();
        overlay.push_back(Now() - t0);
        Pump();
        if (r + 1 < rounds) {
            desktop.Hide();
            Pump();
        }
    }
    Row("overlay capture + first paint", Median(overlay), Median(capture), "ms", 1e3, "<= 1.2");

    // 2. One magnifier update, with the overlay up as in pick mode; its
    // paint (and caption) runs between the updates, as between two moves.
    monitor.Show();
    Pump();
    BareMagnifier floorView(monitor.BlockSize());
    int step = 0;
    auto nextPoint = [&] {
        ++step;
        return POINT{vx + 100 + (step * 7) % (vw - 200), vy + 100 + (step * 3) % (vh - 200)};
    };
    const double update = PerCall(
        rounds, 200,
        [&] {
            pointer = nextPoint();
            monitor.UpdateView();
        },
        Pump);
    const double updateFloor = PerCall(rounds, 200, [&] {
        const POINT p = nextPoint();
        floorView.Render(desktop.Picture(), p.x - vx, p.y - vy);
    });
    Row("magnifier UpdateView", update, updateFloor, "ms", 1e3, "<= 1.5");

    // 3. A pick's pixel read from the frozen picture, against GetPixel.
    volatile std::uint32_t sink = 0;
    const double read = PerCall(rounds, 100000, [&] {
        const POINT p = nextPoint();
        sink = sink + desktop.PixelAtScreen({p.x, p.y}).value_or(0);
    });
    HDC screenDc = ::GetDC(nullptr);
    const double getPixel = PerCall(rounds, 20, [&] {
        const POINT p = nextPoint();
        sink = sink + ::GetPixel(screenDc, p.x, p.y);
    });
    ::ReleaseDC(nullptr, screenDc);
    Row("pick pixel read", read, getPixel, "us", 1e6, "far below 1");

    monitor.Hide();
    desktop.Hide();
    Pump();
    return 0;
}
