// Pick mode of a running Windows program under Wine, seen from outside as a
// person's input arrives: an X client clicks the program's Start button
// through XTest, waits for the frozen picture to cover the screen, presses
// the left button over it, and releases. It times the release (once the X
// server has it) to the map of the program's main window, and reads the
// process's memory from /proc idle, in pick mode and after it. The floor
// program and the subject stay running side by side and take turns, round by
// round, on the wineserver and display the caller set up (DISPLAY,
// WINEPREFIX).
//
//   pick_probe ROUNDS MEMORY_ROUNDS TITLE FLOOR_TITLE FLOOR.exe SUBJECT.exe [memory]
//
// Both main windows have the client size and Start button place of the
// program's main window (TANDREL_LOGPIXELS scales them). The first
// MEMORY_ROUNDS rounds also sample memory; with "memory" only the memory rows
// are printed.
#include "tandrel/figures.h"
#include "xwatch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace tandrel;
using bench::WaitFor;
using bench::WindowName;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// Ignores errors about windows that went away between event and query.
int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

long RssBytes(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10) * 1024;
    return -1;
}

// The resident size once it has settled: two readings 200 ms apart within
// `within` bytes, after at least half a second (a freeze of a large screen
// is still painting when its window maps).
long SettledRss(pid_t pid, long within) {
    std::this_thread::sleep_for(500ms);
    long last = RssBytes(pid);
    for (int i = 0; i < 50; ++i) {
        std::this_thread::sleep_for(200ms);
        const long now = RssBytes(pid);
        if (std::labs(now - last) <= within)
            return now;
        last = now;
    }
    return last;
}

struct Program {
    Program(const char* e, std::string t) : exe(e), title(std::move(t)) {}
    const char* exe;
    std::string title;
    pid_t pid = 0;
    Window main = 0;
    long idle = 0;                            // resident bytes before the first pick
    std::vector<double> release, pick, after; // seconds; copies of the screen
};

struct Desk { // the X screen, which is the virtual screen here
    int width, height;
    double scale; // system DPI / 96
    double CopyBytes() const { return 4.0 * width * height; }
};

void Sync(Display* d) {
    XSync(d, False);
}

void MoveTo(Display* d, int x, int y) {
    XTestFakeMotionEvent(d, DefaultScreen(d), x, y, CurrentTime);
    Sync(d);
}

void Button(Display* d, bool down) {
    XTestFakeButtonEvent(d, 1, down ? True : False, CurrentTime);
    Sync(d);
}

bool IsMap(const XEvent& e, Window w) {
    return e.type == MapNotify && e.xmap.window == w;
}

bool Launch(Display* d, Program& p) {
    XSync(d, True);
    p.pid = ::fork();
    if (p.pid == 0) {
        ::execlp("wine", "wine", p.exe, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    Window found = 0;
    WaitFor(
        d,
        [&](const XEvent& e) {
            if (e.type == MapNotify && WindowName(d, e.xmap.window) == p.title)
                found = e.xmap.window;
            return found != 0;
        },
        30s);
    p.main = found;
    if (!found)
        std::fprintf(stderr, "pick_probe: no window \"%s\" from %s\n", p.title.c_str(), p.exe);
    return found != 0;
}

// The centre of the Start button (6, 55, 81 x 39 in a 261 x 113 client at
// 96 DPI), from the frame's size: Wine's unmanaged X window is the whole
// window, its border the same on three sides.
bool StartPoint(Display* d, const Program& p, const Desk& s, int* x, int* y) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, p.main, &a))
        return false;
    Window child;
    int rx = 0, ry = 0;
    XTranslateCoordinates(d, p.main, DefaultRootWindow(d), 0, 0, &rx, &ry, &child);
    const int clientW = static_cast<int>(std::lround(261 * s.scale));
    const int clientH = static_cast<int>(std::lround(113 * s.scale));
    const int border = (a.width - clientW) / 2;
    const int top = a.height - border - clientH;
    *x = rx + border + static_cast<int>(std::lround((6 + 40) * s.scale));
    *y = ry + top + static_cast<int>(std::lround((55 + 19) * s.scale));
    return true;
}

bool Covers(Display* d, Window w, const Desk& s) {
    XWindowAttributes a{};
    return XGetWindowAttributes(d, w, &a) && a.width >= s.width && a.height >= s.height;
}

// One pick: Start, the picture up, a press over it, the release timed to
// the main window's map; memory in pick mode and after it, against the idle
// memory of before the first pick (what a pick leaves behind counts).
bool PickOnce(Display* d, Program& p, const Desk& s, bool memory) {
    const long within = static_cast<long>(s.CopyBytes() / 100);
    int sx = 0, sy = 0;
    if (!StartPoint(d, p, s, &sx, &sy))
        return false;
    XSync(d, True);
    MoveTo(d, sx, sy);
    std::this_thread::sleep_for(50ms);
    Button(d, true);
    std::this_thread::sleep_for(80ms);
    Button(d, false);
    const auto shown = WaitFor(
        d, [&](const XEvent& e) { return e.type == MapNotify && Covers(d, e.xmap.window, s); },
        60s);
    if (!shown) {
        std::fprintf(stderr, "pick_probe: %s showed no picture\n", p.exe);
        return false;
    }
    const long held = memory ? SettledRss(p.pid, within) : 0;
    if (!memory)
        std::this_thread::sleep_for(400ms);
    // Away from the magnifier's first place (the top-left) and both main
    // windows; a person's click lasts a moment.
    MoveTo(d, s.width * 3 / 4, s.height * 3 / 4);
    std::this_thread::sleep_for(100ms);
    Button(d, true);
    std::this_thread::sleep_for(300ms);
    XSync(d, True); // forget the events so far
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    Sync(d);
    const auto released = Clock::now();
    const auto mapped = WaitFor(
        d, [&](const XEvent& e) { return IsMap(e, p.main); }, 20s);
    if (!mapped) {
        std::fprintf(stderr, "pick_probe: %s did not map its window after the release\n", p.exe);
        return false;
    }
    p.release.push_back(std::chrono::duration<double>(*mapped - released).count());
    if (memory) {
        const long end = SettledRss(p.pid, within);
        p.pick.push_back(static_cast<double>(held - p.idle) / s.CopyBytes());
        p.after.push_back(static_cast<double>(end - p.idle) / s.CopyBytes());
    } else {
        std::this_thread::sleep_for(500ms);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 7 && argc != 8) {
        std::fprintf(stderr,
                     "usage: %s ROUNDS MEMORY_ROUNDS TITLE FLOOR_TITLE FLOOR.exe SUBJECT.exe "
                     "[memory]\n",
                     argv[0]);
        return 2;
    }
    const int rounds = std::atoi(argv[1]), memoryRounds = std::atoi(argv[2]);
    const bool memoryOnly = argc == 8 && std::strcmp(argv[7], "memory") == 0;
    Program subject{argv[6], argv[3]}, floor{argv[5], argv[4]};
    Display* d = XOpenDisplay(nullptr);
    int ev, er, major, minor;
    if (!d || !XTestQueryExtension(d, &ev, &er, &major, &minor)) {
        std::fprintf(stderr, "pick_probe: no display with XTest\n");
        return 3;
    }
    XSetErrorHandler(IgnoreErrors);
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    const char* dpi = std::getenv("TANDREL_LOGPIXELS");
    const Desk screen{DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d)),
                      (dpi && *dpi ? std::atof(dpi) : 96.0) / 96.0};

    bool ok = Launch(d, subject) && Launch(d, floor);
    // Settled in their windows, and one unmeasured pick each: the first
    // loads what every later one finds ready.
    std::this_thread::sleep_for(2s);
    const long within = static_cast<long>(screen.CopyBytes() / 100);
    subject.idle = SettledRss(subject.pid, within);
    floor.idle = SettledRss(floor.pid, within);
    ok = ok && PickOnce(d, subject, screen, false) && PickOnce(d, floor, screen, false);
    subject.release.clear();
    floor.release.clear();
    for (int r = 0; ok && r < rounds; ++r) {
        const bool memory = r < memoryRounds;
        // Alternate which goes first, so none always follows the other.
        Program& first = r % 2 == 0 ? floor : subject;
        Program& second = r % 2 == 0 ? subject : floor;
        ok = PickOnce(d, first, screen, memory) && PickOnce(d, second, screen, memory);
    }
    for (Program* p : {&subject, &floor})
        if (p->pid > 0) {
            ::kill(p->pid, SIGKILL);
            ::waitpid(p->pid, nullptr, 0);
        }
    XCloseDisplay(d);

    const std::string size = std::to_string(screen.width) + "x" + std::to_string(screen.height);
    std::vector<Figure> figures;
    if (!memoryOnly)
        figures.push_back(
            {"X release to main window mapped", "ms", 1e3, subject.release, floor.release, 1.2});
    figures.push_back({"pick memory, copies of " + size, "", 1, subject.pick, floor.pick, 1.2});
    // After the end nothing of pick mode may stay: at most a tenth of a copy
    // more than the floor keeps.
    figures.push_back(
        {"after pick, copies of " + size, "", 1, subject.after, floor.after, 0.1, true});
    for (const auto& f : figures)
        std::printf("%s\n", FormatRow(f).c_str());
    return ok ? 0 : 1;
}
