/*
 * Low-level keyboard and mouse hooks run on a dedicated thread, which judges events by the state
 * and rectangle that PublishState and PublishMagnifier leave in atomics. OnKey and OnMouse ask the
 * filter whether to swallow an event. Keys and left-button events then travel to the target window
 * packed into message parameters by Post and are unpacked there by Decode. Moves take another
 * path: the newest one overwrites move_, and a single pending message tells the window to call
 * TakeMove. Start returns once the hooks are in place, and the destructor ends and joins the
 * thread.
 */
#include "PickHooks.h"

#include "tandrel/win/trace.h"

namespace tandrel {

namespace {

// The hook thread's own object; the hook procedures have no other context.
// Written and read on that thread only.
TPickHookThread* g_running = nullptr;

// Each value passes through an unsigned 16-bit type first, so a negative coordinate cannot spread
// its sign bits over its neighbours: -5 is stored as 0xFFFB. Values must lie within -32768 to
// 32767 to come back unchanged.
std::uint64_t Pack16(int a, int b, int c, int d) {
    auto u = [](int v) { return static_cast<std::uint64_t>(static_cast<std::uint16_t>(v)); };
    return u(a) | u(b) << 16 | u(c) << 32 | u(d) << 48;
}

// Slot 0 is the lowest 16 bits. The signed cast restores coordinates left of or above the primary
// monitor: 0xFFFB is -5 again.
int Unpack16(std::uint64_t v, int i) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(v >> (16 * i)));
}

} // namespace

PickKey PickKeyOfVirtualKey(DWORD vk) {
    switch (vk) {
    case VK_RETURN:
        return PickKey::Enter;
    case VK_ESCAPE:
        return PickKey::Escape;
    case VK_LEFT:
        return PickKey::Left;
    case VK_UP:
        return PickKey::Up;
    case VK_RIGHT:
        return PickKey::Right;
    case VK_DOWN:
        return PickKey::Down;
    case VK_OEM_PLUS:
    case VK_ADD:
        return PickKey::Plus;
    case VK_OEM_MINUS:
    case VK_SUBTRACT:
        return PickKey::Minus;
    default:
        return PickKey::Other;
    }
}

namespace {

// The button counts only for OtherDown and OtherUp; with the other inputs ClassifyMouse fills in
// Right as a placeholder.
struct MouseKind {
    HookInput input;
    OtherButton button;
};

// On false, *out is untouched and OnMouse lets the event through. The high word of mouseData names
// a button only in X-button messages; in wheel messages it is the wheel delta, so x2 is consulted
// in the X cases alone.
bool ClassifyMouse(WPARAM message, const MSLLHOOKSTRUCT& m, MouseKind* out) {
    const bool x2 = HIWORD(m.mouseData) == XBUTTON2;
    switch (message) {
    case WM_MOUSEMOVE:
        *out = {HookInput::Move, OtherButton::Right};
        return true;
    case WM_LBUTTONDOWN:
        *out = {HookInput::LeftDown, OtherButton::Right};
        return true;
    case WM_LBUTTONUP:
        *out = {HookInput::LeftUp, OtherButton::Right};
        return true;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        *out = {message == WM_RBUTTONDOWN ? HookInput::OtherDown : HookInput::OtherUp,
                OtherButton::Right};
        return true;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        *out = {message == WM_MBUTTONDOWN ? HookInput::OtherDown : HookInput::OtherUp,
                OtherButton::Middle};
        return true;
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
        *out = {message == WM_XBUTTONDOWN ? HookInput::OtherDown : HookInput::OtherUp,
                x2 ? OtherButton::X2 : OtherButton::X1};
        return true;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        *out = {HookInput::Wheel, OtherButton::Right};
        return true;
    default:
        return false;
    }
}

} // namespace

// Every early return destroys the half-built object, so the destructor has to cope with a missing
// event or thread. target_ is set before the thread starts because the hooks may post as soon as
// they are installed.
std::unique_ptr<TPickHookThread> TPickHookThread::Start(HWND target) {
    std::unique_ptr<TPickHookThread> t(new TPickHookThread());
    t->target_ = target;
    t->ready_ = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!t->ready_) {
        win::TraceFailure(L"CreateEvent");
        return nullptr;
    }
    t->thread_ = ::CreateThread(nullptr, 0, &ThreadMain, t.get(), 0, &t->threadId_);
    if (!t->thread_) {
        win::TraceFailure(L"CreateThread");
        return nullptr;
    }
    ::WaitForSingleObject(t->ready_, INFINITE);
    // installed_ can be a plain bool: the hook thread writes it before signalling ready_, and it
    // is read here only after the wait.
    if (!t->installed_)
        return nullptr; // the destructor joins the thread, which has ended
    return t;
}

// Must not run on the hook thread, which would then wait for itself. The join comes before the
// members go away, since the hook procedures use them until they are removed.
TPickHookThread::~TPickHookThread() {
    if (thread_) {
        // The hook thread never waits for us, so this ends promptly.
        ::PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        ::WaitForSingleObject(thread_, INFINITE);
        ::CloseHandle(thread_);
    }
    if (ready_)
        ::CloseHandle(ready_);
}

DWORD WINAPI TPickHookThread::ThreadMain(LPVOID param) {
    auto* self = static_cast<TPickHookThread*>(param);
    MSG msg;
    // The queue exists before Start returns, so the quit cannot be lost.
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    // Above the window's thread: a hook's answer is due in microseconds.
    ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    // Set before the hooks are installed and cleared after they are removed, so a hook procedure
    // finds the object from its first call to its last.
    g_running = self;
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    HHOOK keyboard = ::SetWindowsHookExW(WH_KEYBOARD_LL, &KeyboardProc, instance, 0);
    HHOOK mouse = ::SetWindowsHookExW(WH_MOUSE_LL, &MouseProc, instance, 0);
    if (!keyboard || !mouse)
        win::TraceFailure(L"SetWindowsHookEx");
    self->installed_ = keyboard && mouse;
    ::SetEvent(self->ready_);
    // Windows calls low-level hooks through the message loop of the thread that installed them, so
    // without this loop neither would run. With only one hook installed the loop is skipped and
    // that hook is removed again.
    if (keyboard && mouse)
        while (::GetMessageW(&msg, nullptr, 0, 0) > 0)
            ::DispatchMessageW(&msg);
    if (keyboard)
        ::UnhookWindowsHookEx(keyboard);
    if (mouse)
        ::UnhookWindowsHookEx(mouse);
    g_running = nullptr;
    return 0;
}

// All four edges go out in a single atomic store, so the hook thread cannot see a mix of an old
// and a new rectangle.
void TPickHookThread::PublishMagnifier(const RECT* r) {
    magnifier_.store(r ? Pack16(r->left, r->top, r->right, r->bottom) : 0);
}

// Right and bottom are exclusive: for 100, 50, 440, 270 the point 439, 269 is inside and 440, 270
// is not.
bool TPickHookThread::InsideMagnifier(POINT p) const {
    const std::uint64_t v = magnifier_.load();
    return v != 0 && p.x >= Unpack16(v, 0) && p.y >= Unpack16(v, 1) && p.x < Unpack16(v, 2) &&
           p.y < Unpack16(v, 3);
}

// wParam: kind, key, inside, then the time in the high 32 bits; lParam: the
// point as two 32-bit values.
void TPickHookThread::Post(PickEventKind kind, PickKey key, POINT at, bool inside,
                           DWORD time) const {
    const auto wp = static_cast<WPARAM>(
        static_cast<std::uint64_t>(kind) | static_cast<std::uint64_t>(key) << 8 |
        static_cast<std::uint64_t>(inside ? 1 : 0) << 16 | static_cast<std::uint64_t>(time) << 32);
    // Going through 32-bit unsigned keeps a negative x out of y's half: x = -1, y = 5 gives
    // 0x00000005FFFFFFFF.
    const auto lp =
        static_cast<LPARAM>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(at.x)) |
                            static_cast<std::uint64_t>(static_cast<std::uint32_t>(at.y)) << 32);
    if (!::PostMessageW(target_, kPickHookInput, wp, lp))
        win::TraceFailure(L"PostMessage");
}

// The exact inverse of Post, for kPickHookInput only; a kPickHookMove message carries zeros and is
// answered with TakeMove.
PickEvent TPickHookThread::Decode(WPARAM wp, LPARAM lp) {
    const auto w = static_cast<std::uint64_t>(wp);
    const auto l = static_cast<std::uint64_t>(lp);
    PickEvent e = MakePickEvent(static_cast<PickEventKind>(w & 0xFF));
    e.key = static_cast<PickKey>((w >> 8) & 0xFF);
    e.insideMagnifier = ((w >> 16) & 1) != 0;
    e.time = static_cast<std::uint32_t>(w >> 32);
    e.at = {static_cast<std::int32_t>(static_cast<std::uint32_t>(l)),
            static_cast<std::int32_t>(static_cast<std::uint32_t>(l >> 32))};
    return e;
}

PickEvent TPickHookThread::TakeMove() {
    // The flag is cleared before the place is read. A move arriving in between then posts a new
    // message; in the reverse order it could be stored after the read, find the flag still set and
    // go unreported.
    movePosted_.store(false);
    const std::uint64_t v = move_.load();
    PickEvent e = MakePickEvent(PickEventKind::MouseMove);
    e.at = {Unpack16(v, 0), Unpack16(v, 1)};
    e.time = static_cast<std::uint32_t>(v >> 32);
    return e;
}

// The key is posted whether or not it is swallowed. The SYSKEY messages are the same keys with Alt
// held.
bool TPickHookThread::OnKey(WPARAM message, const KBDLLHOOKSTRUCT& k) {
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    const PickKey key = PickKeyOfVirtualKey(k.vkCode);
    POINT p{};
    // Enter picks and the arrows move from the pointer's place.
    if (key != PickKey::Other && key != PickKey::Escape)
        ::GetCursorPos(&p);
    const bool inside = InsideMagnifier(p);
    const auto state = static_cast<PickState>(state_.load());
    const bool swallow = filter_.Swallow(state, down ? HookInput::KeyDown : HookInput::KeyUp, key,
                                         OtherButton::Right, inside);
    Post(down ? PickEventKind::KeyDown : PickEventKind::KeyUp, key, p, inside, k.time);
    return swallow;
}

// The filter sees every classified event, but wheel and other-button events are not posted, only
// swallowed or passed on.
bool TPickHookThread::OnMouse(WPARAM message, const MSLLHOOKSTRUCT& m) {
    MouseKind kind{};
    if (!ClassifyMouse(message, m, &kind))
        return false;
    const bool inside = InsideMagnifier(m.pt);
    const auto state = static_cast<PickState>(state_.load());
    const bool swallow = filter_.Swallow(state, kind.input, PickKey::Other, kind.button, inside);
    if (kind.input == HookInput::Move) {
        // The two zero slots leave the high half free for the time. For x = 300, y = -20 the low
        // half is 0xFFEC012C.
        move_.store(Pack16(m.pt.x, m.pt.y, 0, 0) | static_cast<std::uint64_t>(m.time) << 32);
        // Stored first, announced second, so the window finds this move or a newer one. While a
        // message is pending, further moves only replace the value. A failed post drops the flag,
        // or no later move would be announced.
        if (!movePosted_.exchange(true) && !::PostMessageW(target_, kPickHookMove, 0, 0))
            movePosted_.store(false);
    } else if (kind.input == HookInput::LeftDown || kind.input == HookInput::LeftUp) {
        Post(kind.input == HookInput::LeftDown ? PickEventKind::LeftDown : PickEventKind::LeftUp,
             PickKey::Other, m.pt, inside, m.time);
    }
    return swallow;
}

LRESULT CALLBACK TPickHookThread::KeyboardProc(int code, WPARAM message, LPARAM record) {
    // A kept event goes to no window and no later hook.
    if (code == HC_ACTION && g_running &&
        g_running->OnKey(message, *reinterpret_cast<const KBDLLHOOKSTRUCT*>(record)))
        return 1;
    return ::CallNextHookEx(nullptr, code, message, record);
}

// Non-action codes must go on down the chain unexamined, and the record is valid only during the
// call, so OnMouse copies what it needs.
LRESULT CALLBACK TPickHookThread::MouseProc(int code, WPARAM message, LPARAM record) {
    if (code == HC_ACTION && g_running &&
        g_running->OnMouse(message, *reinterpret_cast<const MSLLHOOKSTRUCT*>(record)))
        return 1;
    return ::CallNextHookEx(nullptr, code, message, record);
}

} // namespace tandrel
