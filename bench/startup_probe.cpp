// Start-up, idle memory and idle wake-ups of a Windows program under Wine,
// seen from outside: an X client that launches the program, times it to the
// map of its captioned window, then reads the process from /proc. The floor
// program and the subject run alternately, round by round, on the wineserver
// and display the caller set up (DISPLAY, WINEPREFIX).
//
//   startup_probe ROUNDS IDLE_ROUNDS IDLE_SECONDS TITLE FLOOR.exe SUBJECT.exe [SAME.exe]
//
// SAME.exe, when given, is a second floor that makes the subject's windows by
// hand: its rows tell what the subject adds over that same work.
#include "tandrel/figures.h"
#include "xwatch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dirent.h>
#include <poll.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace tandrel;
using Clock = std::chrono::steady_clock;

namespace {

// Waits for a top-level window with this title to be mapped; its time, or
// none after the timeout.
std::optional<Clock::time_point> WaitForMap(Display* d, const std::string& title,
                                            Clock::duration timeout) {
    return bench::WaitFor(
        d,
        [&](const XEvent& e) {
            return e.type == MapNotify && bench::WindowName(d, e.xmap.window) == title;
        },
        timeout);
}

// A field of /proc/PID/status in kB or as a count.
long StatusField(const std::string& path, const char* field) {
    std::ifstream in(path);
    std::string line;
    const size_t len = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, len, field) == 0 && line.size() > len && line[len] == ':')
            return std::strtol(line.c_str() + len + 1, nullptr, 10);
    return -1;
}

// Context switches of all the process's threads: how often it woke up.
long Wakeups(pid_t pid) {
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    long sum = 0;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            if (e->d_name[0] == '.')
                continue;
            const std::string status = dir + "/" + e->d_name + "/status";
            sum += std::max(0L, StatusField(status, "voluntary_ctxt_switches"));
            sum += std::max(0L, StatusField(status, "nonvoluntary_ctxt_switches"));
        }
        ::closedir(d);
    }
    return sum;
}

struct Samples {
    std::vector<double> start, rss, wakeups;
};

bool RunOnce(Display* d, const std::string& title, const char* exe, bool idle, int idleSeconds,
             Samples& out) {
    XSync(d, True); // forget maps of earlier rounds
    const auto t0 = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execlp("wine", "wine", exe, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const auto mapped = WaitForMap(d, title, std::chrono::seconds(30));
    bool ok = mapped.has_value();
    if (ok) {
        out.start.push_back(std::chrono::duration<double>(*mapped - t0).count());
        std::this_thread::sleep_until(*mapped + std::chrono::seconds(2));
        const std::string status = "/proc/" + std::to_string(pid) + "/status";
        out.rss.push_back(static_cast<double>(StatusField(status, "VmRSS")) * 1024.0);
        if (idle) {
            const long before = Wakeups(pid);
            std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
            out.wakeups.push_back(static_cast<double>(Wakeups(pid) - before));
        }
    } else {
        std::fprintf(stderr, "startup_probe: no window \"%s\" from %s\n", title.c_str(), exe);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    // Let the wineserver see the process gone (its mutex, its windows).
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 7 && argc != 8) {
        std::fprintf(
            stderr,
            "usage: %s ROUNDS IDLE_ROUNDS IDLE_SECONDS TITLE FLOOR.exe SUBJECT.exe [SAME.exe]\n",
            argv[0]);
        return 2;
    }
    const char* same = argc == 8 ? argv[7] : nullptr;
    const int rounds = std::atoi(argv[1]), idleRounds = std::atoi(argv[2]);
    const int idleSeconds = std::atoi(argv[3]);
    const std::string title = argv[4];
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "startup_probe: cannot open the display\n");
        return 3;
    }
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);

    Samples floor, subject, sameFloor, ignored;
    // One unmeasured start of each warms the wineserver and the file cache.
    RunOnce(d, title, argv[5], false, 0, ignored);
    RunOnce(d, title, argv[6], false, 0, ignored);
    if (same)
        RunOnce(d, title, same, false, 0, ignored);
    bool ok = true;
    for (int r = 0; r < rounds; ++r) {
        const bool idle = r < idleRounds;
        // Alternate which goes first, so none always follows another.
        if (r % 2 == 0) {
            ok &= RunOnce(d, title, argv[5], idle, idleSeconds, floor);
            ok &= RunOnce(d, title, argv[6], idle, idleSeconds, subject);
            if (same)
                ok &= RunOnce(d, title, same, false, 0, sameFloor);
        } else {
            if (same)
                ok &= RunOnce(d, title, same, false, 0, sameFloor);
            ok &= RunOnce(d, title, argv[6], idle, idleSeconds, subject);
            ok &= RunOnce(d, title, argv[5], idle, idleSeconds, floor);
        }
    }
    XCloseDisplay(d);
    struct stat image {};
    ::stat(argv[6], &image);

    std::vector<Figure> figures = {
        {"cold start to main window mapped", "ms", 1e3, subject.start, floor.start, 1.15},
        {"idle memory (RSS 2 s after map)", "MiB", 1.0 / (1024 * 1024), subject.rss, floor.rss,
         1.2},
        {"idle wake-ups in " + std::to_string(idleSeconds) + " s", "", 1, subject.wakeups,
         floor.wakeups, 2, true},
        {"program size", "KiB", 1.0 / 1024, {static_cast<double>(image.st_size)}, {}, 320 * 1024},
    };
    if (same) {
        figures.insert(figures.begin() + 2, {"idle memory vs same windows", "MiB",
                                             1.0 / (1024 * 1024), subject.rss, sameFloor.rss, 1.2});
        figures.insert(figures.begin() + 1, {"cold start vs same windows", "ms", 1e3, subject.start,
                                             sameFloor.start, 1.15});
    }
    for (const auto& f : figures)
        std::printf("%s\n", FormatRow(f).c_str());
    return ok ? 0 : 1;
}
