/*
 * Drives a program under test from outside: starts it, finds its windows, sends it mouse and
 * keyboard input, and reads back the clipboard, the screen and files. Input takes one of two
 * paths, chosen once per process from TANDREL_INPUT: SendInput, or commands over a loopback socket
 * to a helper that acts on the X server. Most steps end in a bounded poll through WaitUntil, so
 * that the next step meets the state the last one made. A wait that runs out is reported as false
 * or null, or just ends, while a broken X link or a failed process start throws.
 */
#include "driver.h"

#include "failure_report.h"
#include "wine_probe.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <iostream>
#include <iterator>
#include <thread>
#include <utility>

namespace e2e {

fs::path BinDir() {
    wchar_t buf[MAX_PATH * 4];
    const DWORD n = ::GetModuleFileNameW(nullptr, buf, static_cast<DWORD>(std::size(buf)));
    return fs::path(std::wstring(buf, n)).parent_path();
}

fs::path ProgramDir() {
    wchar_t buf[MAX_PATH * 4];
    const DWORD n = ::GetEnvironmentVariableW(L"TANDREL_E2E_PROGRAM_DIR", buf,
                                              static_cast<DWORD>(std::size(buf)));
    // An unset variable gives 0, and a buffer that is too small gives the size needed, which is no
    // less than the buffer's own; both fall back to the folder of the running executable.
    if (n > 0 && n < std::size(buf))
        return fs::path(std::wstring(buf, n));
    return BinDir();
}

TempDir::TempDir() {
    std::random_device rd;
    const fs::path base = fs::temp_directory_path();
    for (int i = 0; i < 100; ++i) {
        fs::path p = base / (L"tandrel-e2e-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                             std::to_wstring(rd()));
        std::error_code ec;
        // True only when this call made the folder, so a name that already exists is passed over
        // and another random number is tried, up to 100 times. The test thus starts with an empty
        // folder.
        if (fs::create_directory(p, ec)) {
            path_ = p;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    // Errors go into ec instead of leaving the destructor as exceptions; what cannot be removed
    // stays behind.
    std::error_code ec;
    // Read-only files (a test may set them) would block the removal.
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        ::SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
    ::SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
    fs::remove_all(path_, ec);
}

// Asks pred before it looks at the clock, so pred runs at least once even with a zero or negative
// timeout, and once more after the last sleep.
bool WaitUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout,
               std::chrono::milliseconds step) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (pred())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(step);
    }
}

// Waits for the opposite: if pred fails at any poll within the span, the inner wait succeeds and
// the result is false. A lapse shorter than the poll step can go unseen.
bool HoldsFor(const std::function<bool()>& pred, std::chrono::milliseconds span) {
    return !WaitUntil([&] { return !pred(); }, span);
}

// Alternates between waiting for w to come to the foreground and checking that it stays there for
// 500 ms. If it is lost in that time, the wait starts again with what is left of the timeout. The
// check itself may run past the end: with a timeout of 2 s and an activation at 1.8 s, success
// comes at about 2.3 s.
bool WaitActivatedToStay(HWND w, std::chrono::milliseconds timeout) {
    const auto active = [w] { return ::GetForegroundWindow() == w; };
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (WaitUntil(active, std::chrono::duration_cast<std::chrono::milliseconds>(
                                 end - std::chrono::steady_clock::now()))) {
        if (HoldsFor(active, 500ms))
            return true;
    }
    return false;
}

bool BringToFront(HWND w) {
    // The system may refuse a request, or another window may take the foreground back, so each
    // attempt asks again. Failure is reported after 10 s at the earliest.
    for (int attempt = 0; attempt < 5; ++attempt) {
        ::SetForegroundWindow(w);
        if (WaitActivatedToStay(w, 2s))
            return true;
    }
    return false;
}

// --- processes -----------------------------------------------------------------

Process Process::Start(const fs::path& exe, const std::wstring& args, const fs::path& workingDir) {
    // The quotes keep a path with spaces in one piece. The string is a local, writable one because
    // CreateProcessW may change its command line in place.
    std::wstring cmd = L"\"" + exe.wstring() + L"\"";
    if (!args.empty())
        cmd += L" " + args;
    const fs::path cwd = workingDir.empty() ? exe.parent_path() : workingDir;
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, cwd.c_str(),
                          &si, &pi))
        throw std::runtime_error("CreateProcess failed for " + Narrow(exe.wstring()) + " (error " +
                                 std::to_string(::GetLastError()) + ")");
    ::CloseHandle(pi.hThread);
    NoteStarted(pi.hProcess, pi.dwProcessId, exe);
    // From here p owns the process handle, and its destructor ends the program. The wait for input
    // idle is limited to 5 s and its result is not looked at, so a program without a message queue
    // is returned as well.
    Process p;
    p.process_ = pi.hProcess;
    p.pid_ = pi.dwProcessId;
    ::WaitForInputIdle(pi.hProcess, 5000);
    return p;
}

// The source is left with a null handle and pid 0, so its destructor has nothing to end.
Process::Process(Process&& o) noexcept
    : process_(std::exchange(o.process_, nullptr)), pid_(std::exchange(o.pid_, 0)) {}

Process& Process::operator=(Process&& o) noexcept {
    if (this != &o) {
        // The process held so far is ended first; without this its handle would be lost and the
        // program would run on.
        Kill();
        process_ = std::exchange(o.process_, nullptr);
        pid_ = std::exchange(o.pid_, 0);
    }
    return *this;
}

Process::~Process() {
    Kill();
}

bool Process::Running() const {
    // A wait of zero only asks for the state: the handle is signalled once the process has ended,
    // so a timeout means that it still runs.
    return process_ && ::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

// Gives nullopt both when no process is held and when the time runs out. The handle stays open, so
// the exit code can be asked for again.
std::optional<DWORD> Process::WaitExit(std::chrono::milliseconds timeout) const {
    if (!process_)
        return std::nullopt;
    if (::WaitForSingleObject(process_, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    ::GetExitCodeProcess(process_, &code);
    return code;
}

// TerminateProcess returns before the process is gone, hence the wait of up to 5 s before the
// handle is closed; until the end the program's files may still be in use. A second call finds the
// null handle and does nothing.
void Process::Kill() {
    if (!process_)
        return;
    if (Running()) {
        ::TerminateProcess(process_, 0xDEAD);
        ::WaitForSingleObject(process_, 5000);
    }
    ::CloseHandle(process_);
    process_ = nullptr;
}

namespace {
// Carries the search terms into the EnumWindows callback and the match back out. A null class or
// title matches any window.
struct FindData {
    DWORD pid;
    const wchar_t* cls;
    const wchar_t* title;
    bool visible;
    HWND found;
};
// Returns TRUE to go on to the next window and FALSE to stop at the first match. The title is
// tested last, because reading it sends a message to the window and can take up to 2 s.
BOOL CALLBACK FindProc(HWND h, LPARAM lp) {
    auto* d = reinterpret_cast<FindData*>(lp);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(h, &pid);
    if (pid != d->pid)
        return TRUE;
    if (d->visible && !::IsWindowVisible(h))
        return TRUE;
    if (d->cls && ClassName(h) != d->cls)
        return TRUE;
    if (d->title && WindowText(h) != d->title)
        return TRUE;
    d->found = h;
    return FALSE;
}
} // namespace

// A single pass without waiting; hidden windows count too.
HWND Process::FindWindow(const wchar_t* className, const wchar_t* title) const {
    FindData d{pid_, className, title, false, nullptr};
    ::EnumWindows(&FindProc, reinterpret_cast<LPARAM>(&d));
    return d.found;
}

// Enumerates afresh at each poll, so a window that was closed and made again is found under its
// new handle. With mustBeVisible the wait also lasts until the window is on the X screen, if input
// goes that way.
HWND Process::WaitWindow(const wchar_t* className, const wchar_t* title,
                         std::chrono::milliseconds timeout, bool mustBeVisible) const {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            FindData d{pid_, className, title, mustBeVisible, nullptr};
            ::EnumWindows(&FindProc, reinterpret_cast<LPARAM>(&d));
            found = d.found;
            return found != nullptr && (!mustBeVisible || OnXScreen(found));
        },
        timeout);
    return found;
}

// The program runs from a copy in dir, which is then also its default working folder. Copies
// already there are overwritten, and a help file that does not exist is left out without an error.
Tandrel::Tandrel(const fs::path& dir, bool copyHelp) {
    exe_ = dir / L"Tandrel.exe";
    fs::copy_file(ProgramDir() / L"Tandrel.exe", exe_, fs::copy_options::overwrite_existing);
    if (copyHelp && fs::exists(ProgramDir() / L"Tandrel.chm"))
        fs::copy_file(ProgramDir() / L"Tandrel.chm", dir / L"Tandrel.chm",
                      fs::copy_options::overwrite_existing);
}

// Gives the main window once start-up is done and the window can be clicked, or null when a step
// timed out. The assignment to process_ ends a program started earlier through the same object.
HWND Tandrel::Start(const fs::path& workingDir) {
    process_ = Process::Start(exe_, L"", workingDir);
    main_ = process_.WaitWindow(L"TMainForm", L"Tandrel");
    // The hints' tooltip is made once the message loop first idles: start-up
    // is then done.
    if (main_ &&
        !WaitUntil([&] { return process_.FindWindow(L"tooltips_class32") != nullptr; }, 10s, 5ms))
        main_ = nullptr;
    // A click through X before the map would go to the window below.
    if (main_ && !WaitOnXScreen(main_))
        main_ = nullptr;
    return main_;
}

void Tandrel::ExitFromMenu() {
    ChooseMenuItem(main_, L'X');
}

int ExpectedDpi() {
    // Unset or empty means 96, the Windows value for 100 % scaling; 144 would be 150 %.
    const char* v = std::getenv("TANDREL_LOGPIXELS");
    return v && *v ? std::atoi(v) : 96;
}

// --- windows -----------------------------------------------------------------

std::wstring ClassName(HWND h) {
    wchar_t buf[256] = {};
    // A failed call, as for a window already gone, gives 0 and so an empty name.
    const int n = ::GetClassNameW(h, buf, 256);
    return std::wstring(buf, static_cast<size_t>(n > 0 ? n : 0));
}

std::wstring WindowText(HWND h) {
    wchar_t buf[1024] = {};
    DWORD_PTR got = 0;
    // Sent as a message because GetWindowTextW does not read the text of a control in another
    // process. The time limit keeps a hung window from blocking the test: it gives an empty text
    // instead. Text is cut at 1023 characters, since the 1024 include the terminator.
    if (!::SendMessageTimeoutW(h, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG,
                               2000, &got))
        return {};
    return std::wstring(buf, static_cast<size_t>(got));
}

RECT WindowRect(HWND h) {
    RECT r{};
    ::GetWindowRect(h, &r);
    return r;
}

RECT ClientRectOnScreen(HWND h) {
    // The client rectangle starts at (0, 0); its two corners are then mapped to the screen as a
    // pair of points.
    RECT r{};
    ::GetClientRect(h, &r);
    ::MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool IsTopmost(HWND h) {
    return (::GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

// GetFocus would see only the caller's own thread, so the focus is read from the thread that owns
// h. If the call fails, the zeroed struct gives null.
HWND FocusOf(HWND h) {
    GUITHREADINFO gi{};
    gi.cbSize = sizeof(gi);
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(h, nullptr), &gi);
    return gi.hwndFocus;
}

namespace {
struct ChildData {
    HWND top;
    std::vector<ChildInfo>* out;
};
// Turns the child's screen rectangle into client coordinates of the top window, so that it does
// not depend on where that window stands. EnumChildWindows also goes into children of children, so
// these are in the list too, measured from the same origin.
BOOL CALLBACK ChildProc(HWND h, LPARAM lp) {
    auto* d = reinterpret_cast<ChildData*>(lp);
    RECT r = WindowRect(h);
    ::MapWindowPoints(nullptr, d->top, reinterpret_cast<POINT*>(&r), 2);
    d->out->push_back({h, ClassName(h), WindowText(h), r, ::IsWindowVisible(h) != FALSE});
    return TRUE;
}
} // namespace

std::vector<ChildInfo> Children(HWND top) {
    std::vector<ChildInfo> out;
    ChildData d{top, &out};
    ::EnumChildWindows(top, &ChildProc, reinterpret_cast<LPARAM>(&d));
    return out;
}

// All four edges must match exactly, in client coordinates of top. If several children have the
// same rectangle, the first one enumerated wins.
std::optional<ChildInfo> ChildAt(HWND top, const RECT& r) {
    for (const ChildInfo& c : Children(top))
        if (::EqualRect(&c.rect, &r))
            return c;
    return std::nullopt;
}

// --- input -------------------------------------------------------------------

InputPath Input() {
    // Set at the first call and kept, so changing the variable later has no effect and one run
    // never mixes the two paths.
    static const InputPath path = [] {
        const char* v = std::getenv("TANDREL_INPUT");
        return v && (std::strcmp(v, "x") == 0 || std::strcmp(v, "X") == 0) ? InputPath::X
                                                                           : InputPath::SendInput;
    }();
    return path;
}

const char* InputName() {
    return Input() == InputPath::X ? "X" : "SendInput";
}

namespace {

// Spans all monitors. Left and top are negative when a monitor stands left of or above the primary
// one, so callers must subtract them and not assume 0.
RECT VirtualScreenRect() {
    const int x = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int y = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    return {x, y, x + ::GetSystemMetrics(SM_CXVIRTUALSCREEN),
            y + ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

// Normalised absolute coordinates over the virtual desktop, rounded up so the
// system's truncating mapping back to pixels lands on the exact pixel.
LONG Normalise(int v, int origin, int extent) {
    // For an extent of 1920, pixel 100 gives (6553600 + 1919) / 1920 = 3414, and 3414 * 1920 /
    // 65536 truncates to 100; 3413 would land on 99. The product needs 64 bits, as it passes the
    // range of a 32-bit int from pixel 32768 on.
    const long long rel = static_cast<long long>(v) - origin;
    return static_cast<LONG>((rel * 65536 + extent - 1) / extent);
}

// Position and button travel in one event, so a press lands at (x, y) wherever the pointer was
// before.
void SendMouse(int x, int y, DWORD flags, DWORD data = 0) {
    const RECT vs = VirtualScreenRect();
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = Normalise(x, vs.left, vs.right - vs.left);
    in.mi.dy = Normalise(y, vs.top, vs.bottom - vs.top);
    in.mi.mouseData = data;
    in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
    ::SendInput(1, &in, sizeof(in));
}

void SendKey(WORD vk, DWORD flags) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = flags;
    // Page Up, Page Down, End, Home and the arrows share their scan codes with the numeric keypad;
    // the extended flag marks them as the separate keys.
    if (vk >= VK_PRIOR && vk <= VK_DOWN)
        in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    ::SendInput(1, &in, sizeof(in));
}

// The line to the X side (tools/xinput/tandrel-xinput.c): one command, one
// answer, the answer only once the X server has handled the command.
class XLink {
public:
    static XLink& Get() {
        // One connection for the whole process, made at the first use, so commands from all
        // helpers go out in the order of the calls.
        static XLink link;
        return link;
    }

    std::string Call(const std::string& command) {
        // The constructor reports no failure; it leaves the socket invalid, and the first command
        // throws here.
        if (sock_ == INVALID_SOCKET)
            throw std::runtime_error("X input: no connection to the X side (TANDREL_XINPUT_PORT)");
        const std::string line = command + "\n";
        if (::send(sock_, line.data(), static_cast<int>(line.size()), 0) !=
            static_cast<int>(line.size()))
            throw std::runtime_error("X input: send failed");
        std::string answer;
        for (;;) {
            char c = 0;
            // Read byte by byte up to the newline, so nothing beyond this answer is taken. A
            // closed connection gives 0 and an error a negative value; both throw, and half an
            // answer is never returned.
            if (::recv(sock_, &c, 1, 0) != 1)
                throw std::runtime_error("X input: the X side went away");
            if (c == '\n')
                break;
            answer += c;
        }
        // rfind from position 0 tests only for the prefix. Callers can therefore count on an
        // answer that begins with "ok".
        if (answer.rfind("ok", 0) != 0)
            throw std::runtime_error("X input: " + command + ": " + answer);
        return answer;
    }

private:
    XLink() {
        WSADATA wsa{};
        if (::WSAStartup(MAKEWORD(2, 2), &wsa) != 0)
            return;
        const char* port = std::getenv("TANDREL_XINPUT_PORT");
        if (!port || !*port)
            return;
        sock_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = ::htons(static_cast<u_short>(std::atoi(port)));
        addr.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
        if (::connect(sock_, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0) {
            ::closesocket(sock_);
            sock_ = INVALID_SOCKET;
            return;
        }
        // Each command is a short line whose answer is awaited, so it should go out at once and
        // not be held back to be joined with more data.
        const BOOL one = TRUE;
        ::setsockopt(sock_, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one),
                     sizeof(one));
    }
    ~XLink() {
        if (sock_ != INVALID_SOCKET)
            ::closesocket(sock_);
    }
    SOCKET sock_ = INVALID_SOCKET;
};

// Windows screen coordinates to X root coordinates: the root's top-left is
// the virtual screen's.
void XMove(int x, int y) {
    // With a virtual screen that starts at -1920, x = -1900 becomes the X coordinate 20.
    const RECT vs = VirtualScreenRect();
    XLink::Get().Call("move " + std::to_string(x - vs.left) + " " + std::to_string(y - vs.top));
    // The pointer Wine reports follows the X pointer.
    WaitUntil(
        [&] {
            const POINT p = CursorPos();
            return p.x == x && p.y == y;
        },
        2s, 2ms);
}

bool AsyncDown(int vk) {
    // The high bit is the state now; the low bit tells of an earlier press and is masked off.
    return (::GetAsyncKeyState(vk) & 0x8000) != 0;
}

// The key or button state every Wine process shares changes once a Wine
// process has taken the X event; when none takes it (the window that should
// have is gone), it never does, and the wait ends after a short while.
void WaitAsync(int vk, bool down, std::chrono::milliseconds timeout = 1s) {
    WaitUntil([&] { return AsyncDown(vk) == down; }, timeout, 2ms);
}

// A window Windows shows may not be mapped on the X server yet, and a press
// there would go to whatever X has below: wait until the X window under the
// pointer is the one of the window Windows has there.
void WaitXWindowUnderPointer(int x, int y) {
    WaitUntil(
        [&] {
            HWND h = ::WindowFromPoint({x, y});
            // The point may lie on a child control, while the property is on the top-level window,
            // hence GA_ROOT. With no X window known there is nothing to compare, and the wait ends
            // at once.
            const unsigned long want = h ? XWindowOf(::GetAncestor(h, GA_ROOT)) : 0;
            if (!want)
                return true;
            const std::string a = XLink::Get().Call("query");
            unsigned long child = 0;
            int px = 0, py = 0;
            unsigned mask = 0;
            // All four fields must be read; a shorter answer counts as not ready and is asked for
            // again.
            return std::sscanf(a.c_str(), "ok %d %d %u %lu", &px, &py, &mask, &child) == 4 &&
                   child == want;
        },
        2s, 5ms);
}

// Button numbers are those of X: 1 left, 2 middle, 3 right. Only a press waits for the right
// window below the pointer, because X delivers the release to the client that took the press.
void XButton(int x, int y, int button, bool down) {
    XMove(x, y);
    if (down)
        WaitXWindowUnderPointer(x, y);
    XLink::Get().Call("button " + std::to_string(button) + (down ? " 1" : " 0"));
    const int vk = button == 1 ? VK_LBUTTON : button == 2 ? VK_MBUTTON : VK_RBUTTON;
    WaitAsync(vk, down);
}

// Turns a Windows virtual key into the name X has for the key. Letters get the lower-case name,
// since Shift is a key of its own: 'A' gives "a", and VK_F5 gives "F5". A key not listed throws,
// so a test does not go on as if it had been pressed.
std::string KeySymName(WORD vk) {
    if (vk >= 'A' && vk <= 'Z')
        return std::string(1, static_cast<char>(vk - 'A' + 'a'));
    if (vk >= '0' && vk <= '9')
        return std::string(1, static_cast<char>(vk));
    if (vk >= VK_F1 && vk <= VK_F12)
        return "F" + std::to_string(vk - VK_F1 + 1);
    switch (vk) {
    case VK_RETURN:
        return "Return";
    case VK_ESCAPE:
        return "Escape";
    case VK_LEFT:
        return "Left";
    case VK_UP:
        return "Up";
    case VK_RIGHT:
        return "Right";
    case VK_DOWN:
        return "Down";
    case VK_MENU:
    case VK_LMENU:
        return "Alt_L";
    case VK_SHIFT:
    case VK_LSHIFT:
        return "Shift_L";
    case VK_CONTROL:
    case VK_LCONTROL:
        return "Control_L";
    case VK_TAB:
        return "Tab";
    case VK_SPACE:
        return "space";
    case VK_END:
        return "End";
    case VK_HOME:
        return "Home";
    case VK_BACK:
        return "BackSpace";
    case VK_DELETE:
        return "Delete";
    // Named after the sign the key gives without Shift on a US keyboard, where plus needs Shift.
    case VK_OEM_PLUS:
        return "equal";
    case VK_OEM_MINUS:
        return "minus";
    case VK_ADD:
        return "KP_Add";
    case VK_SUBTRACT:
        return "KP_Subtract";
    case VK_APPS:
        return "Menu";
    default:
        throw std::runtime_error("X input: no key name for virtual key " + std::to_string(vk));
    }
}

// A key that pick mode keeps from every program never shows as down, and
// held past the X server's autorepeat delay (660 ms) it would repeat: the
// wait for its state stays below that, about as long as a person's tap.
constexpr auto kXKeyWait = 400ms;

void XKey(WORD vk, bool down) {
    XLink::Get().Call("key " + KeySymName(vk) + (down ? " 1" : " 0"));
    WaitAsync(vk, down, kXKeyWait);
}

// SendInput hands the event to the Wine server, which moves the pointer and
// sets the shared key state at once; waiting for that keeps each step in
// order with the next. While a full-screen window holds the X pointer the
// place may later fall back to the X one, so only its first showing counts.
void WaitCursorAt(int x, int y) {
    WaitUntil(
        [&] {
            const POINT p = CursorPos();
            return p.x == x && p.y == y;
        },
        1s, 1ms);
}

void Button(int x, int y, int button, bool down) {
    if (Input() == InputPath::X) {
        XButton(x, y, button, down);
        return;
    }
    // Indexed by the same button numbers 1 to 3 as the X path; entry 0 only fills the place.
    static constexpr DWORD kDown[] = {0, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_MIDDLEDOWN,
                                      MOUSEEVENTF_RIGHTDOWN};
    static constexpr DWORD kUp[] = {0, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_MIDDLEUP,
                                    MOUSEEVENTF_RIGHTUP};
    SendMouse(x, y, down ? kDown[button] : kUp[button]);
    const int vk = button == 1 ? VK_LBUTTON : button == 2 ? VK_MBUTTON : VK_RBUTTON;
    WaitCursorAt(x, y);
    WaitAsync(vk, down);
}

} // namespace

void MoveTo(int x, int y) {
    if (Input() == InputPath::X) {
        XMove(x, y);
        return;
    }
    // No extra flags are needed, since SendMouse puts the move into every event.
    SendMouse(x, y, 0);
    WaitCursorAt(x, y);
}
void LeftDown(int x, int y) {
    Button(x, y, 1, true);
}
void LeftUp(int x, int y) {
    Button(x, y, 1, false);
}
void MiddleDown(int x, int y) {
    Button(x, y, 2, true);
}
void MiddleUp(int x, int y) {
    Button(x, y, 2, false);
}
void RightDown(int x, int y) {
    Button(x, y, 3, true);
}
void RightUp(int x, int y) {
    Button(x, y, 3, false);
}

// Positive notches turn away from the user on both paths. For -3, X gets three press and release
// pairs of button 5, while SendInput gets a single event of -3 * 120 = -360. The turn itself is
// not waited for, as it leaves no state to poll.
void Wheel(int x, int y, int notches) {
    if (Input() == InputPath::X) {
        XMove(x, y);
        // X reports the wheel as buttons 4 (away) and 5 (towards the user).
        const std::string b = notches > 0 ? "4" : "5";
        for (int i = 0; i < std::abs(notches); ++i) {
            XLink::Get().Call("button " + b + " 1");
            XLink::Get().Call("button " + b + " 0");
        }
        return;
    }
    SendMouse(x, y, MOUSEEVENTF_WHEEL, static_cast<DWORD>(notches * WHEEL_DELTA));
}

// The move comes first and is waited for, so the program can react to the pointer's arrival before
// the press.
void Click(int x, int y) {
    MoveTo(x, y);
    LeftDown(x, y);
    LeftUp(x, y);
}

void RightClick(int x, int y) {
    MoveTo(x, y);
    RightDown(x, y);
    RightUp(x, y);
}

// Seen here: now and then (about one key in sixty, while the menu or a window
// taking the key went away) a sent key that was handled did not show in the
// shared state within a second; the wait then ends sooner.
constexpr auto kSentKeyWait = 500ms;

void KeyDown(WORD vk) {
    if (Input() == InputPath::X) {
        XKey(vk, true);
        return;
    }
    SendKey(vk, 0);
    WaitAsync(vk, true, kSentKeyWait);
}
void KeyUp(WORD vk) {
    if (Input() == InputPath::X) {
        XKey(vk, false);
        return;
    }
    SendKey(vk, KEYEVENTF_KEYUP);
    WaitAsync(vk, false, kSentKeyWait);
}
// Does not wait for the shared key state: for a key that is kept from other programs it never
// shows as down, and the wait would only run out.
void KeyDownKept(WORD vk) {
    if (Input() == InputPath::X)
        XLink::Get().Call("key " + KeySymName(vk) + " 1");
    else
        SendKey(vk, 0);
}
// The release for KeyDownKept, without a wait for the same reason.
void KeyUpKept(WORD vk) {
    if (Input() == InputPath::X)
        XLink::Get().Call("key " + KeySymName(vk) + " 0");
    else
        SendKey(vk, KEYEVENTF_KEYUP);
}
void Tap(WORD vk) {
    KeyDown(vk);
    KeyUp(vk);
}

// Press and release go out in one SendInput call, so no other input can come between them and the
// program gets no pause. The X path has only single commands and uses the ordinary click.
void QuickClick(int x, int y) {
    if (Input() == InputPath::X) {
        Click(x, y);
        return;
    }
    const RECT vs = VirtualScreenRect();
    INPUT in[2]{};
    for (INPUT& i : in) {
        i.type = INPUT_MOUSE;
        i.mi.dx = Normalise(x, vs.left, vs.right - vs.left);
        i.mi.dy = Normalise(y, vs.top, vs.bottom - vs.top);
    }
    const DWORD common = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
    in[0].mi.dwFlags = common | MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = common | MOUSEEVENTF_LEFTUP;
    ::SendInput(2, in, sizeof(INPUT));
    WaitAsync(VK_LBUTTON, false);
}

// With SendInput this returns before the pointer is known to have arrived, so calls can follow
// each other faster than with MoveTo. On the X path there is no difference.
void QuickMove(int x, int y) {
    if (Input() == InputPath::X)
        MoveTo(x, y);
    else
        SendMouse(x, y, 0);
}

void QuickTap(WORD vk) {
    if (Input() == InputPath::X) {
        Tap(vk);
        return;
    }
    INPUT in[2]{};
    for (INPUT& i : in) {
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = vk;
        i.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
        if (vk >= VK_PRIOR && vk <= VK_DOWN)
            i.ki.dwFlags = KEYEVENTF_EXTENDEDKEY;
    }
    // Added to the flags and not assigned, because the release of an arrow key needs the extended
    // flag as well as its press.
    in[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    ::SendInput(2, in, sizeof(INPUT));
    WaitAsync(vk, false, kSentKeyWait);
}

// Presses the keys in the order given and releases them in reverse, so modifiers belong first:
// {VK_CONTROL, 'C'} sends Control down, C down, C up, Control up. The list must hold at least one
// key, as the last wait reads the first.
void Chord(std::initializer_list<WORD> vks) {
    if (Input() == InputPath::X) {
        for (WORD vk : vks)
            KeyDown(vk);
        for (auto it = std::rbegin(vks); it != std::rend(vks); ++it)
            KeyUp(*it);
        return;
    }
    std::vector<INPUT> in;
    const auto key = [&](WORD vk, DWORD flags) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = vk;
        i.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
        i.ki.dwFlags = flags | (vk >= VK_PRIOR && vk <= VK_DOWN ? KEYEVENTF_EXTENDEDKEY : 0);
        in.push_back(i);
    };
    for (WORD vk : vks)
        key(vk, 0);
    for (auto it = std::rbegin(vks); it != std::rend(vks); ++it)
        key(*it, KEYEVENTF_KEYUP);
    ::SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
    // The first key is released last, so once it is up the whole chord has gone through.
    WaitAsync(*vks.begin(), false, kSentKeyWait);
}

// The X window Wine made for a top-level window (a property Wine keeps on
// it), or 0. Windows has no X window behind a window, and a property of
// that name there would be another program's.
unsigned long XWindowOf(HWND top) {
    if (!UnderWine())
        return 0;
    return static_cast<unsigned long>(
        reinterpret_cast<ULONG_PTR>(::GetPropW(top, L"__wine_x11_whole_window")));
}

// Without X input the answer is true, so callers need not tell the paths apart. With it, a window
// that has no X window yet counts as not shown, and no command is sent.
bool OnXScreen(HWND top) {
    if (Input() != InputPath::X)
        return true;
    const unsigned long x = XWindowOf(top);
    return x != 0 && XLink::Get().Call("viewable " + std::to_string(x)) == "ok 1";
}

bool WaitOnXScreen(HWND top, std::chrono::milliseconds timeout) {
    return WaitUntil([&] { return OnXScreen(top); }, timeout, 5ms);
}

// Gives the answer as it came, with its leading "ok", or an empty string when input does not go
// through X.
std::string XFocus() {
    return Input() == InputPath::X ? XLink::Get().Call("focus") : std::string();
}

// A refusal by the X side comes out of Call as an exception, so false means that input does not go
// through X.
bool XFocusToRoot() {
    return Input() == InputPath::X && XLink::Get().Call("focusroot").rfind("ok", 0) == 0;
}

// Gives nullopt when input does not go through X, and also when the answer does not hold all four
// numbers.
std::optional<CursorImage> XCursorShown() {
    if (Input() != InputPath::X)
        return std::nullopt;
    CursorImage c;
    const std::string a = XLink::Get().Call("cursor");
    if (std::sscanf(a.c_str(), "ok %d %d %ld %ld", &c.width, &c.height, &c.hot.x, &c.hot.y) != 4)
        return std::nullopt;
    return c;
}

POINT CursorPos() {
    POINT p{};
    ::GetCursorPos(&p);
    return p;
}

void Settle(std::chrono::milliseconds ms) {
    std::this_thread::sleep_for(ms);
}

namespace {
// #32768 is the system's window class for popup menus. The search is not tied to a process, so the
// menu found need not belong to the program under test.
HWND ShownMenu() {
    HWND m = ::FindWindowW(L"#32768", nullptr);
    return m && ::IsWindowVisible(m) ? m : nullptr;
}
bool MenuShown() {
    return ShownMenu() != nullptr;
}
} // namespace

// Each search goes on behind the last hit. A menu and its open submenus are separate windows, so
// the count tells how many levels are open.
int ShownMenuCount() {
    int n = 0;
    for (HWND m = ::FindWindowExW(nullptr, nullptr, L"#32768", nullptr); m;
         m = ::FindWindowExW(nullptr, m, L"#32768", nullptr))
        n += ::IsWindowVisible(m) ? 1 : 0;
    return n;
}

POINT MenuClickPoint(HWND main) {
    // The main window's client area is 261 x 113 at 96 DPI; (30, 42) is free.
    const RECT c = ClientRectOnScreen(main);
    // Scaled to the client area's real size, with the product before the division so that little
    // is lost: 392 x 170 gives 392 * 30 / 261 = 45 and 170 * 42 / 113 = 63.
    return {c.left + (c.right - c.left) * 30 / 261, c.top + (c.bottom - c.top) * 42 / 113};
}

bool ChooseMenuItem(HWND main, wchar_t mnemonic) {
    return ChooseMenuPath(main, std::wstring(1, mnemonic));
}

// Opens the context menu and types one letter for each level. A menu that does not open or closes
// early is tried again, three times in all, but only before the first key: after that, another
// round could choose an item twice. The string must hold at least one letter.
bool ChooseMenuPath(HWND main, const std::wstring& mnemonics) {
    const POINT at = MenuClickPoint(main);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        RightClick(at.x, at.y);
        if (!WaitMenuOpen())
            continue;
        if (!MenuTakesKeys()) {
            std::cerr << "the menu closed before its key (attempt " << attempt << ")\n";
            continue;
        }
        for (size_t i = 0; i + 1 < mnemonics.size(); ++i) {
            // The character is used as a virtual key code, so letters must be upper case: 'X' is
            // the X key, while 'x' has the code of VK_F9.
            Tap(static_cast<WORD>(mnemonics[i]));
            // After the first letter two menus must be open, after the second three. The next
            // letter waits for that, or it would go to the outer menu.
            const int want = static_cast<int>(i) + 2;
            if (!WaitUntil([&] { return ShownMenuCount() >= want; }, 5s, 5ms))
                return false;
        }
        Tap(static_cast<WORD>(mnemonics.back()));
        // A closed menu shows that the key was taken, not that the command has finished.
        return WaitMenuClosed();
    }
    return false;
}

bool MenuTakesKeys() {
    // Wine may read the X focus events of a window that was active a moment
    // ago (a dialog just closed) only in the menu's own loop, and a stale
    // focus-out there cancels the menu. Once the menu's window has answered
    // a message its loop runs; a menu that then stays open a moment has read
    // what was waiting and takes the key.
    DWORD_PTR ignored = 0;
    if (HWND m = ShownMenu())
        ::SendMessageTimeoutW(m, MN_GETHMENU, 0, 0, SMTO_ABORTIFHUNG, 2000, &ignored);
    return HoldsFor(&MenuShown, 100ms);
}

bool WaitMenuOpen(std::chrono::milliseconds timeout) {
    return WaitUntil(&MenuShown, timeout, 5ms);
}

bool WaitMenuClosed(std::chrono::milliseconds timeout) {
    return WaitUntil([] { return !MenuShown(); }, timeout, 5ms);
}

// --- clipboard ---------------------------------------------------------------

std::optional<std::wstring> ReadClipboardText() {
    bool opened = false;
    // Only one program at a time can have the clipboard open, so opening is tried up to 50 times,
    // 20 ms apart, for about a second.
    for (int i = 0; i < 50 && !opened; ++i) {
        opened = ::OpenClipboard(nullptr) != FALSE;
        if (!opened)
            Settle(20ms);
    }
    if (!opened)
        return std::nullopt;
    // Stays nullopt when the clipboard holds no text, which callers can tell from an empty string.
    std::optional<std::wstring> out;
    if (HANDLE h = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* p = static_cast<const wchar_t*>(::GlobalLock(h))) {
            // The block may be larger than the text, and its terminator is not taken for granted:
            // the scan stops at the first zero or at the end of the block.
            const size_t cap = ::GlobalSize(h) / sizeof(wchar_t);
            size_t n = 0;
            while (n < cap && p[n])
                ++n;
            out = std::wstring(p, n);
            ::GlobalUnlock(h);
        }
    }
    ::CloseClipboard();
    return out;
}

bool WriteClipboardText(const std::wstring& text) {
    // Opened with a single try, so false can simply mean that another program had the clipboard
    // open at that moment.
    if (!::OpenClipboard(nullptr))
        return false;
    ::EmptyClipboard();
    // One character more for the terminating zero that CF_UNICODETEXT calls for.
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    bool ok = false;
    if (mem) {
        std::memcpy(::GlobalLock(mem), text.c_str(), bytes);
        ::GlobalUnlock(mem);
        ok = ::SetClipboardData(CF_UNICODETEXT, mem) != nullptr;
        // Once SetClipboardData has taken the block, the system owns it and it must not be freed;
        // only a refused block is still ours.
        if (!ok)
            ::GlobalFree(mem);
    }
    ::CloseClipboard();
    return ok;
}

// --- screen ------------------------------------------------------------------

Capture CaptureScreen(const RECT& r) {
    Capture c;
    c.width = r.right - r.left;
    c.height = r.bottom - r.top;
    // An empty or inverted rectangle gives a capture without pixels, and no bitmap is made.
    if (c.width <= 0 || c.height <= 0)
        return c;
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = c.width;
    // The negative height puts the top row first, so pixel (x, y) is at y * width + x. Rows of
    // 32-bit pixels need no padding, which lets the copy below run straight through.
    bi.bmiHeader.biHeight = -c.height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bmp = ::CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    ::BitBlt(mem, 0, 0, c.width, c.height, screen, r.left, r.top, SRCCOPY);
    ::GdiFlush();
    c.pixels.resize(static_cast<size_t>(c.width) * static_cast<size_t>(c.height));
    // GDI may hold drawing calls back, so the flush has to come before the bits are read directly.
    const auto* src = static_cast<const std::uint32_t*>(bits);
    for (size_t i = 0; i < c.pixels.size(); ++i) {
        const std::uint32_t v = src[i];
        // Swaps red and blue and clears the top byte: 0x00112233 in the bitmap becomes 0x00332211,
        // the byte order of a COLORREF.
        c.pixels[i] = ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
    }
    ::SelectObject(mem, old);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    return c;
}

bool SaveBmp(const Capture& c, const fs::path& file) {
    std::ofstream f(file, std::ios::binary);
    if (!f)
        return false;
    // BMP rows are padded to a multiple of four bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3 =
    // 16.
    const int rowBytes = (c.width * 3 + 3) & ~3;
    BITMAPFILEHEADER fh{};
    BITMAPINFOHEADER ih{};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(ih);
    fh.bfSize = fh.bfOffBits + static_cast<DWORD>(rowBytes * c.height);
    ih.biSize = sizeof(ih);
    ih.biWidth = c.width;
    ih.biHeight = c.height;
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    f.write(reinterpret_cast<const char*>(&fh), sizeof(fh));
    f.write(reinterpret_cast<const char*>(&ih), sizeof(ih));
    std::vector<unsigned char> row(static_cast<size_t>(rowBytes));
    // The positive height in the header means that the bottom row is stored first.
    for (int y = c.height - 1; y >= 0; --y) {
        for (int x = 0; x < c.width; ++x) {
            const std::uint32_t v = c.at(x, y);
            // The file wants blue, green, red, while a captured pixel has red in its low byte. The
            // padding bytes at the end of the row keep their zeros.
            row[static_cast<size_t>(x) * 3 + 0] = static_cast<unsigned char>((v >> 16) & 0xFF);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<unsigned char>((v >> 8) & 0xFF);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<unsigned char>(v & 0xFF);
        }
        f.write(reinterpret_cast<const char*>(row.data()), rowBytes);
    }
    return static_cast<bool>(f);
}

// --- files -------------------------------------------------------------------

std::string ReadFileBytes(const fs::path& p) {
    // A file that cannot be opened gives an empty string, just as an empty file does. Binary mode
    // keeps the line ends as they are.
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void WriteFileBytes(const fs::path& p, const std::string& bytes) {
    // Earlier contents are replaced, and binary mode keeps "\n" from becoming "\r\n".
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The first call only counts the UTF-8 bytes, the second fills a string of that size. Lengths are
// passed explicitly, so no terminator is counted. Empty text returns early because
// WideCharToMultiByte treats a length of 0 as an error.
std::string Narrow(const std::wstring& w) {
    if (w.empty())
        return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr,
                                        0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                          nullptr);
    return s;
}

} // namespace e2e
