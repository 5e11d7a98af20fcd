// Pick mode's low-level hooks, on a thread of their own. The hook procedures
// only decide (from a small state the main window publishes) whether an
// event is kept from the other programs, and post it to the main window;
// they never wait for it, so a long freeze of the screen cannot hold them.
#pragma once

#include "tandrel/pickfilter.h"
#include "tandrel/pickmode.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace tandrel {

// Posted to the target window: a key or button event (wParam, lParam as
// EncodeHookEvent makes them), and "the pointer moved" (the latest place is
// taken with TakeMove, so moves never pile up behind a busy window).
inline constexpr UINT kPickHookInput = WM_APP + 20;
inline constexpr UINT kPickHookMove = WM_APP + 21;

PickKey PickKeyOfVirtualKey(DWORD vk);

class TPickHookThread {
public:
    // Both hooks installed and running, or null (nothing left behind).
    static std::unique_ptr<TPickHookThread> Start(HWND target);
    ~TPickHookThread();
    TPickHookThread(const TPickHookThread&) = delete;
    TPickHookThread& operator=(const TPickHookThread&) = delete;

    // What the hooks decide by: pick mode's state and the magnifier's
    // screen rectangle (none while it is hidden).
    void PublishState(PickState s) { state_.store(static_cast<std::uint8_t>(s)); }
    void PublishMagnifier(const RECT* r);

    // The latest move the hook saw, as an event.
    PickEvent TakeMove();

    static PickEvent Decode(WPARAM wp, LPARAM lp);

private:
    TPickHookThread() = default;
    static DWORD WINAPI ThreadMain(LPVOID self);
    static LRESULT CALLBACK KeyboardProc(int code, WPARAM message, LPARAM record);
    static LRESULT CALLBACK MouseProc(int code, WPARAM message, LPARAM record);
    bool OnKey(WPARAM message, const KBDLLHOOKSTRUCT& k);
    bool OnMouse(WPARAM message, const MSLLHOOKSTRUCT& m);
    bool InsideMagnifier(POINT p) const;
    void Post(PickEventKind kind, PickKey key, POINT at, bool inside, DWORD time) const;

    HWND target_ = nullptr;
    HANDLE thread_ = nullptr;
    DWORD threadId_ = 0;
    HANDLE ready_ = nullptr;
    bool installed_ = false;
    std::atomic<std::uint8_t> state_{0};
    // left, top, right, bottom as four 16-bit values; 0 while hidden.
    std::atomic<std::uint64_t> magnifier_{0};
    // The latest move: x, y (16 bits each) and the event time.
    std::atomic<std::uint64_t> move_{0};
    std::atomic<bool> movePosted_{false};
    // Only the hook thread touches the filter.
    PickInputFilter filter_;
};

} // namespace tandrel
