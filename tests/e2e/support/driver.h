// What an end-to-end test needs to drive the real program the way a person
// does: start it in a folder of its own, find its windows, send real input,
// and read back what is visible (window texts, rectangles, the clipboard,
// screen pixels, files, the exit code).
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The folder of the running test program: Tandrel.exe and the fixtures live there.
fs::path BinDir();
// Where Tandrel.exe and Tandrel.chm are taken from: the folder named by
// TANDREL_E2E_PROGRAM_DIR (an unpacked release, say), else BinDir().
fs::path ProgramDir();

// A fresh folder removed at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Polls until pred holds or the time is up; true when it held.
bool WaitUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout = 10s,
               std::chrono::milliseconds step = 20ms);

// True when pred holds at every look during the whole span: nothing that
// should not happen happened while the program had time for it.
bool HoldsFor(const std::function<bool()>& pred, std::chrono::milliseconds span);

// Waits until w is the foreground window and stays so for a moment. A window
// of another program (the help viewer) activates itself a while after it is
// shown; a menu opened before that closes at once and loses its key.
bool WaitActivatedToStay(HWND w, std::chrono::milliseconds timeout = 5s);
// Brings w to the front (as a person's click on it would) until it has held
// it a while: Wine may hand the front back once more to a window it activated
// a moment ago, when that window's X focus arrives late.
bool BringToFront(HWND w);

// A started program, killed at the end of the scope if it still runs.
class Process {
public:
    Process() = default;
    // Starts exe with the given working directory (default: the exe's folder).
    static Process Start(const fs::path& exe, const std::wstring& args = L"",
                         const fs::path& workingDir = {});
    Process(Process&& o) noexcept;
    Process& operator=(Process&& o) noexcept;
    ~Process();

    DWORD Id() const { return pid_; }
    HANDLE Handle() const { return process_; }
    bool Running() const;
    // The exit code, or nothing when it did not end in time.
    std::optional<DWORD> WaitExit(std::chrono::milliseconds timeout = 15s) const;
    void Kill();
    // The first visible-or-not top-level window of this process with the class
    // (and title, when given).
    HWND FindWindow(const wchar_t* className, const wchar_t* title = nullptr) const;
    // Waits for such a window; one that must be visible must be on the X
    // screen too on the X path (see WaitOnXScreen).
    HWND WaitWindow(const wchar_t* className, const wchar_t* title = nullptr,
                    std::chrono::milliseconds timeout = 15s, bool mustBeVisible = true) const;

private:
    HANDLE process_ = nullptr;
    DWORD pid_ = 0;
};

// A private copy of Tandrel.exe (its INI then lives beside it) and the
// running program.
class Tandrel {
public:
    // Copies Tandrel.exe (and, when present, Tandrel.chm) into dir.
    explicit Tandrel(const fs::path& dir, bool copyHelp = false);
    const fs::path& exe() const { return exe_; }
    fs::path ini() const { return exe_.parent_path() / L"Tandrel.ini"; }

    // Starts it and waits for the visible main window.
    HWND Start(const fs::path& workingDir = {});
    Process& process() { return process_; }
    HWND main() const { return main_; }
    // Exit through the context menu's last item ("終了(&X)").
    void ExitFromMenu();
    std::optional<DWORD> WaitExit(std::chrono::milliseconds timeout = 15s) {
        return process_.WaitExit(timeout);
    }

private:
    fs::path exe_;
    Process process_;
    HWND main_ = nullptr;
};

// The system DPI this run was set up with (TANDREL_LOGPIXELS, default 96) and
// a length in 96-DPI units at that DPI.
int ExpectedDpi();
inline int S(int v96) {
    return ::MulDiv(v96, ExpectedDpi(), 96);
}

// --- windows -----------------------------------------------------------------

std::wstring ClassName(HWND h);
std::wstring WindowText(HWND h); // WM_GETTEXT, works across processes
RECT WindowRect(HWND h);
RECT ClientRectOnScreen(HWND h);
bool IsTopmost(HWND h);
// The window with the keyboard focus in the thread that owns h.
HWND FocusOf(HWND h);

struct ChildInfo {
    HWND hwnd;
    std::wstring className;
    std::wstring text;
    RECT rect; // relative to the top-level window's client area
    bool visible;
};
std::vector<ChildInfo> Children(HWND top);
// The child whose rectangle (relative to top's client area) equals r.
std::optional<ChildInfo> ChildAt(HWND top, const RECT& r);

// --- input -------------------------------------------------------------------

// The way input reaches the system. SendInput goes from inside Wine straight
// to its server. X goes through the X server (XTest, by tools/xinput), as a
// person's mouse and keyboard do, and then through Wine's X11 driver with its
// own rules (implicit grabs, the X focus). TANDREL_INPUT=x chooses X; the
// runner then starts the X side and names its port.
enum class InputPath { SendInput, X };
InputPath Input();
const char* InputName(); // "SendInput" or "X", for test messages

// Absolute pointer input with exact pixel coordinates in screen space. Each
// step returns once the system has it and Wine shows its effect (the
// pointer's place, the button's or key's state); on the X path once the X
// server has handled it too, or after a short wait when nothing in Wine took
// it.
void MoveTo(int x, int y);
void LeftDown(int x, int y);
void LeftUp(int x, int y);
void RightDown(int x, int y);
void RightUp(int x, int y);
void MiddleDown(int x, int y);
void MiddleUp(int x, int y);
// One notch of the wheel at (x, y); negative is towards the user.
void Wheel(int x, int y, int notches);
void Click(int x, int y);
void RightClick(int x, int y);
// Where a person right-clicks the main window for its context menu: the empty
// band under the copy and settings buttons, in screen pixels at any DPI.
POINT MenuClickPoint(HWND main);
void KeyDown(WORD vk);
void KeyUp(WORD vk);
void Tap(WORD vk);
// A key that pick mode keeps from every program (Enter, Escape, + and -):
// its state never shows as down, so nothing is waited for; the caller waits
// for what the key does.
void KeyDownKept(WORD vk);
void KeyUpKept(WORD vk);
// A click or a key press and release sent at once, for a test about a short
// span of time: on the SendInput path both go in one call, with no wait for
// their effect in between (through X each step still waits).
void QuickClick(int x, int y);
void QuickTap(WORD vk);
void QuickMove(int x, int y);
// A shortcut: the keys pressed in order, then let go in reverse. On the
// SendInput path all go in one call: when a Wine window gets the X focus,
// Wine sets its modifier state back to the X keyboard's, where nothing sent
// this way is down, so a Ctrl sent on its own can be let go before the key
// after it arrives.
void Chord(std::initializer_list<WORD> vks);
POINT CursorPos();
// On the X path, the X server's answer about the keyboard focus (for test
// messages); empty otherwise.
std::string XFocus();
// Through X only: another X client gives the keyboard focus to the root
// window. False on the SendInput path or when the X side refused.
bool XFocusToRoot();
struct CursorImage {
    int width = 0, height = 0;
    POINT hot{0, 0};
};
// On the X path, the pointer's image as the X server shows it (Wine makes
// an X cursor of each Windows one); nothing on the other path.
std::optional<CursorImage> XCursorShown();
// The X window Wine made for a top-level window, or 0.
unsigned long XWindowOf(HWND top);
// A window is visible to Win32 before the X server has mapped it, and until
// then a key or a click through X goes to what lies below (or nowhere): on
// the X path, whether (or, waiting, until) the X window of `top` is
// viewable. SendInput is routed by Wine's server, by Win32's view: true.
bool OnXScreen(HWND top);
bool WaitOnXScreen(HWND top, std::chrono::milliseconds timeout = 5s);
// Lets the target process handle what was sent.
void Settle(std::chrono::milliseconds ms = 150ms);

// A popup menu's window (class #32768) shown, or none shown any more; true
// when it happened in time.
bool WaitMenuOpen(std::chrono::milliseconds timeout = 5s);
bool WaitMenuClosed(std::chrono::milliseconds timeout = 5s);
// The shown menu runs its loop and stays open: a key sent now reaches it.
bool MenuTakesKeys();

// Opens the main window's context menu (right click at a free spot) and
// chooses the item by its mnemonic letter; true when the menu was open for
// the key and closed after it.
bool ChooseMenuItem(HWND main, wchar_t mnemonic);
// The same through submenus: each letter after the first is pressed once the
// submenu the one before opened is shown.
bool ChooseMenuPath(HWND main, const std::wstring& mnemonics);
// The menu windows shown now (the context menu and its open submenus).
int ShownMenuCount();

// --- clipboard ---------------------------------------------------------------

std::optional<std::wstring> ReadClipboardText();
bool WriteClipboardText(const std::wstring& text);

// --- screen ------------------------------------------------------------------

// 0x00BBGGRR pixels of a screen rectangle, row by row.
struct Capture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};
Capture CaptureScreen(const RECT& r);
// Saves a capture as a 24-bit BMP (for looking at a failure).
bool SaveBmp(const Capture& c, const fs::path& file);

// --- files -------------------------------------------------------------------

std::string ReadFileBytes(const fs::path& p);
void WriteFileBytes(const fs::path& p, const std::string& bytes);

std::string Narrow(const std::wstring& w); // UTF-8, for test messages

} // namespace e2e
