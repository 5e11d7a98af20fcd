// What the two X-side probes share: a top-level window's title as Wine sets
// it, and a wait for an X event with the time it was read.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace tandrel::bench {

inline std::string WindowName(Display* d, Window w) {
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    Atom type;
    int format;
    unsigned long n, rest;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &n, &rest, &data) ==
            Success &&
        data) {
        name.assign(reinterpret_cast<char*>(data), n);
        XFree(data);
    }
    if (name.empty()) {
        char* legacy = nullptr;
        if (XFetchName(d, w, &legacy) && legacy) {
            name = legacy;
            XFree(legacy);
        }
    }
    return name;
}

// Waits for an event that `match` accepts; the time it was read, or none
// after the timeout.
inline std::optional<std::chrono::steady_clock::time_point>
WaitFor(Display* d, const std::function<bool(const XEvent&)>& match,
        std::chrono::steady_clock::duration timeout) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + timeout;
    const int fd = ConnectionNumber(d);
    while (Clock::now() < end) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            const auto at = Clock::now();
            if (match(e))
                return at;
        }
        pollfd p{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        ::poll(&p, 1, static_cast<int>(std::max<long long>(1, left.count())));
    }
    return std::nullopt;
}

} // namespace tandrel::bench
