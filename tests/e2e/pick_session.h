// Shared by the pick-mode tests: a running Tandrel beside the colour card,
// exact pointer input, and what the magnifier must show.
#pragma once

#include "driver.h"

#include "../../fixtures/colorcard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace pick {

using namespace e2e;

inline constexpr std::uint32_t kSeed = 20240611;

inline RECT VirtualScreen() {
    const int x = ::GetSystemMetrics(SM_XVIRTUALSCREEN), y = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    return {x, y, x + ::GetSystemMetrics(SM_CXVIRTUALSCREEN),
            y + ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

inline bool Inside(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The pointer to the exact pixel, through the input path of this run.
inline void PointerTo(int x, int y) {
    MoveTo(x, y);
}

// Under Wine a program reading the pointer more than about 100 ms after its
// last change gets the X pointer's place, which input sent while a
// full-screen window is up does not move. A key that reads the pointer
// therefore follows a move that changes it: through a diagonal neighbour
// (where no arrow key leads) to p. The neighbour is not on `avoid` (the
// magnifier): a pass over another window makes Wine read the X pointer.
inline void FreshPointerTo(POINT p, const RECT& avoid = {}) {
    const RECT vs = VirtualScreen();
    POINT via = p;
    for (const POINT d : {POINT{-1, -1}, POINT{1, -1}, POINT{-1, 1}, POINT{1, 1}}) {
        via = {p.x + d.x, p.y + d.y};
        if (Inside(vs, via) && !Inside(avoid, via))
            break;
    }
    PointerTo(via.x, via.y);
    PointerTo(p.x, p.y);
}

// Polls the pointer for a while; true when it was ever seen at p.
inline bool PointerSeenAt(POINT p, std::chrono::milliseconds during = 300ms) {
    bool seen = false;
    WaitUntil(
        [&] {
            const POINT c = CursorPos();
            seen = seen || (c.x == p.x && c.y == p.y);
            return seen;
        },
        during, 2ms);
    return seen;
}
inline void PressAt(int x, int y) {
    LeftDown(x, y);
}
inline void ReleaseAt(int x, int y) {
    LeftUp(x, y);
}

inline bool Visible(HWND h) {
    return h && ::IsWindowVisible(h);
}

// For its lifetime a window dragged by its caption follows the pointer, as
// Windows does by default (a new Wine prefix draws an outline and moves the
// window at the release). Set before the program under test first drags:
// Wine reads the setting once per process.
class FullWindowDrag {
public:
    FullWindowDrag() {
        ::SystemParametersInfoW(SPI_GETDRAGFULLWINDOWS, 0, &was_, 0);
        Set(TRUE);
    }
    ~FullWindowDrag() { Set(was_); }
    FullWindowDrag(const FullWindowDrag&) = delete;
    FullWindowDrag& operator=(const FullWindowDrag&) = delete;

private:
    static void Set(BOOL on) {
        ::SystemParametersInfoW(SPI_SETDRAGFULLWINDOWS, static_cast<UINT>(on), nullptr,
                                SPIF_UPDATEINIFILE);
    }
    BOOL was_ = FALSE;
};

// Drags window w by `grab` (a point of its caption) through `steps` even
// steps to grab + (dx, dy), and releases there. Each step waits until the
// window has followed, as a person's eye does: sent all at once, the last
// step was now and then lost in Wine's move loop (a move arriving while the
// one before was still being read) and the window stopped a step short.
// True when it followed every step.
inline bool DragCaptionBy(HWND w, POINT grab, int dx, int dy, int steps = 10) {
    const RECT r = WindowRect(w);
    PointerTo(grab.x, grab.y);
    LeftDown(grab.x, grab.y);
    bool followed = true;
    for (int i = 1; i <= steps && followed; ++i) {
        const int x = dx * i / steps, y = dy * i / steps;
        PointerTo(grab.x + x, grab.y + y);
        followed = WaitUntil(
            [&] {
                const RECT now = WindowRect(w);
                return now.left == r.left + x && now.top == r.top + y;
            },
            3s);
    }
    LeftUp(grab.x + dx, grab.y + dy);
    return followed;
}

// The frozen picture is off the screen at p: the overlay is hidden, or what
// the system finds at p is no longer the overlay (it may stay, empty, until
// the release that ends pick mode).
inline bool PictureGone(HWND overlay, POINT p) {
    return !Visible(overlay) || ::WindowFromPoint(p) != overlay;
}

inline std::wstring Dec(int v) {
    return std::to_wstring(v);
}
inline std::wstring Hex(int v) {
    wchar_t b[16];
    swprintf(b, 16, L"%02X", v);
    return b;
}

// The six fields in the order Erd, Egd, Ebd, Erh, Egh, Ebh.
using Values = std::array<std::wstring, 6>;

inline Values ValuesOf(colorcard::Color c) {
    const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    return {Dec(r), Dec(g), Dec(b), Hex(r), Hex(g), Hex(b)};
}

inline std::string Show(const Values& v) {
    std::ostringstream s;
    for (const auto& t : v)
        s << '[' << Narrow(t) << ']';
    return s.str();
}

inline std::wstring Caption(POINT p) {
    return L"モニター " + std::to_wstring(p.x) + L", " + std::to_wstring(p.y);
}

// The monitors' rectangles, as the system reports them.
inline std::vector<RECT> MonitorRects() {
    std::vector<RECT> list;
    ::EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR, HDC, LPRECT r, LPARAM data) -> BOOL {
            reinterpret_cast<std::vector<RECT>*>(data)->push_back(*r);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&list));
    return list;
}

// A pixel of an expected picture that is not compared.
inline constexpr std::uint32_t kAnyColor = 0xFF000000u;

// The magnifier's client as it must look for the pointer at p: black, then
// 17 x 11 blocks of the card around p (where the screen has pixels), then the
// marker in the rule's colour. Given the monitors, blocks whose pixel lies in
// a gap between them are not compared (Wine shows the card there; Windows
// would not).
// With a sample of n > 1 the marker frames the n x n blocks around p's.
inline Capture ExpectedMagnifier(int phase, POINT p, const std::vector<RECT>& monitors = {},
                                 int sample = 1) {
    const int b = S(20);
    Capture c;
    c.width = 17 * b;
    c.height = 11 * b;
    c.pixels.assign(static_cast<size_t>(c.width) * static_cast<size_t>(c.height), 0);
    auto set = [&](int x, int y, std::uint32_t v) {
        if (x >= 0 && y >= 0 && x < c.width && y < c.height)
            c.pixels[static_cast<size_t>(y) * static_cast<size_t>(c.width) +
                     static_cast<size_t>(x)] = v;
    };
    const RECT vs = VirtualScreen();
    for (int row = 0; row < 11; ++row)
        for (int col = 0; col < 17; ++col) {
            const POINT s{p.x - 8 + col, p.y - 5 + row};
            if (!Inside(vs, s))
                continue;
            const bool onMonitor =
                monitors.empty() || std::any_of(monitors.begin(), monitors.end(),
                                                [&](const RECT& m) { return Inside(m, s); });
            const auto v = onMonitor ? colorcard::CardColor(kSeed, phase, s.x, s.y) : kAnyColor;
            for (int y = 0; y < b; ++y)
                for (int x = 0; x < b; ++x)
                    set(col * b + x, row * b + y, v);
        }
    const auto centre = colorcard::CardColor(kSeed, phase, p.x, p.y);
    const int green = (centre >> 8) & 0xFF, red = centre & 0xFF;
    const std::uint32_t pen = green >= 200 && red < 160 ? 0x0000FFFF : 0x0000FF00;
    const int midX = 8 * b + b / 2, midY = 5 * b + b / 2;
    const int left = (8 - sample / 2) * b, top = (5 - sample / 2) * b, side = sample * b;
    const int arm = b * 3 / 2;
    for (int x = left - 1; x <= left + side; ++x) {
        set(x, top - 1, pen);
        set(x, top + side, pen);
    }
    for (int y = top - 1; y <= top + side; ++y) {
        set(left - 1, y, pen);
        set(left + side, y, pen);
    }
    for (int i = 0; i < arm; ++i) {
        set(midX, top - 1 - arm + i, pen);
        set(midX, top + side + i, pen);
        set(left - 1 - arm + i, midY, pen);
        set(left + side + i, midY, pen);
    }
    return c;
}

// Counts differing pixels and names the first.
inline std::string Compare(const Capture& got, const Capture& want, int* differing) {
    *differing = 0;
    if (got.width != want.width || got.height != want.height) {
        *differing = -1;
        return "size " + std::to_string(got.width) + "x" + std::to_string(got.height) + ", want " +
               std::to_string(want.width) + "x" + std::to_string(want.height);
    }
    std::ostringstream first;
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x)
            if (want.at(x, y) != kAnyColor && got.at(x, y) != want.at(x, y)) {
                if ((*differing)++ == 0)
                    first << "first at (" << x << ", " << y << "): 0x" << std::hex << got.at(x, y)
                          << ", want 0x" << want.at(x, y);
            }
    return first.str();
}

// Waits until the magnifier's view (its client's top: a readout strip may
// lie below it) on the X screen is `want`. Returns how many pixels of the
// last look differ; `first` gets the first difference.
inline int WaitForView(HWND m, const Capture& want, std::string* first = nullptr) {
    const RECT c = ClientRectOnScreen(m);
    const RECT view{c.left, c.top, c.left + want.width, c.top + want.height};
    int differing = 0;
    WaitUntil(
        [&] {
            const std::string f = Compare(CaptureScreen(view), want, &differing);
            if (first)
                *first = f;
            return differing == 0;
        },
        3s, 20ms);
    return differing;
}

// The value of key in [section] of an INI text, if there.
inline std::optional<std::string> IniValue(const std::string& text, const std::string& section,
                                           const std::string& key) {
    std::istringstream in(text);
    std::string line, current;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > 1 && line.front() == '[' && line.back() == ']')
            current = line.substr(1, line.size() - 2);
        else if (current == section && line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    }
    return std::nullopt;
}

// A running Tandrel beside a colour card, and what pick mode is built on.
class Session {
public:
    // With `cardArea` the card covers only that rectangle; elsewhere the
    // screen is the bare desktop.
    explicit Session(const std::string& ini = {}, std::optional<RECT> cardArea = {})
        : app_(dir_.path()) {
        if (!ini.empty())
            WriteFileBytes(app_.ini(), ini);
        std::wstring args = std::to_wstring(kSeed);
        if (cardArea)
            args += L" " + std::to_wstring(cardArea->left) + L"," + std::to_wstring(cardArea->top) +
                    L"," + std::to_wstring(cardArea->right) + L"," +
                    std::to_wstring(cardArea->bottom);
        card_ = Process::Start(BinDir() / L"fixture_colorcard.exe", args);
        cardWnd_ = card_.WaitWindow(colorcard::kClassName);
        // The picture must hold the card, so the card is on the screen first.
        if (cardWnd_ && !WaitOnXScreen(cardWnd_))
            cardWnd_ = nullptr;
        main_ = app_.Start();
        if (!main_)
            return;
        const RECT c = ClientRectOnScreen(main_);
        // Rectangles of the controls, as the main window lays them out.
        auto at = [&](int x, int y, int w, int h) {
            return RECT{c.left + S(x), c.top + S(y), c.left + S(x) + S(w), c.top + S(y) + S(h)};
        };
        start_ = at(6, 55, 81, 39);
        copy_ = at(6, 8, 25, 25);
        const int ex[6] = {17, 17, 17, 57, 57, 57}, ey[6] = {24, 51, 78, 24, 51, 78};
        for (int i = 0; i < 6; ++i) {
            const RECT r{S(95) + S(ex[i]), S(4) + S(ey[i]), S(95) + S(ex[i]) + S(30),
                         S(4) + S(ey[i]) + S(21)};
            if (auto ch = ChildAt(main_, r))
                edits_[static_cast<size_t>(i)] = ch->hwnd;
        }
    }

    bool Ready() const {
        return main_ && cardWnd_ &&
               std::all_of(edits_.begin(), edits_.end(), [](HWND h) { return h != nullptr; });
    }
    HWND main() const { return main_; }
    HWND card() const { return cardWnd_; }
    HWND overlay() { return app_.process().FindWindow(L"TDesktopForm"); }
    HWND magnifier() { return app_.process().FindWindow(L"TMonitorForm"); }
    Tandrel& tandrel() { return app_; }

    Values Read() const {
        Values v;
        for (size_t i = 0; i < 6; ++i)
            v[i] = WindowText(edits_[i]);
        return v;
    }

    static POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

    void ClickStart() {
        const POINT s = Centre(start_);
        Click(s.x, s.y);
    }
    // Start pressed and released in one go, for a test about the time after it.
    void QuickClickStart() {
        const POINT s = Centre(start_);
        QuickClick(s.x, s.y);
    }
    void ClickCopy() {
        const POINT s = Centre(copy_);
        Click(s.x, s.y);
    }

    // Start, then wait until the overlay (and the magnifier, when on) shows.
    // With `at` the pointer goes there first and Start is pressed with its
    // mnemonic (Alt+S): Wine falls back to the X pointer's place for a key
    // that reads the pointer, and input sent while the overlay is up does
    // not move that; sent while idle, it does.
    bool EnterPickMode(std::optional<POINT> at = {}, bool magnifier = true) {
        if (at) {
            if (!StartByKeysWithPointerAt(*at))
                return false;
        } else {
            ClickStart();
        }
        if (!WaitUntil([&] { return !Visible(main_); }, 5s, 5ms))
            return false;
        if (!WaitUntil([&] { return Visible(overlay()); }, 5s, 5ms))
            return false;
        if (magnifier && !WaitUntil([&] { return Visible(this->magnifier()); }, 5s))
            return false;
        // What a person sees is what the X server has mapped.
        return WaitOnXScreen(overlay()) && (!magnifier || WaitOnXScreen(this->magnifier()));
    }

    // Pick mode for a test that moves the pointer and reads the magnifier.
    // Sent input leaves the X pointer where it was when the overlay came up,
    // and Wine turns an X crossing there (the magnifier shown or raised over
    // it) into a move to that place: so the pointer is put in the primary
    // monitor's bottom-right corner first, away from the magnifier and the main
    // window, and Start is pressed by its keys. Returns when the view shows
    // that corner, and once the program has taken in the overlay's crossing.
    //
    // The magnifier's caption shows the corner before that: it is set from
    // the pointer's place while the overlay is shown, and the X crossing of
    // the overlay's map is read only when the program next waits for input,
    // after its paints. Read later than a sent move, that crossing's move
    // to the corner undoes it (seen under load: the magnifier stayed at the
    // corner). So the wait goes on until the magnifier's view is on the X
    // screen (its window surface is flushed when the program goes to wait,
    // just before it reads X events) and then until the program answers a
    // message, which it does after that read.
    bool EnterPickModeParked(int sample = 1) {
        // The primary monitor's corner: on every monitor layout a place on
        // a screen.
        const POINT park{::GetSystemMetrics(SM_CXSCREEN) - 30,
                         ::GetSystemMetrics(SM_CYSCREEN) - 30};
        if (!EnterPickMode(park))
            return false;
        HWND m = magnifier();
        if (!WaitUntil([&] { return WindowText(m) == Caption(park); }, 3s))
            return false;
        if (WaitForView(m, ExpectedMagnifier(phase_, park, {}, sample)) != 0)
            return false;
        DWORD_PTR r = 0;
        return ::SendMessageTimeoutW(overlay(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &r) != 0;
    }

    // The pointer to `at` while idle, then Start with its mnemonic (Alt+S).
    // Sent moves made once the overlay is up do not move the X pointer (the
    // full-screen overlay holds it), and Wine soon reads the X pointer's
    // place again; sent while idle, they do move it.
    bool StartByKeysWithPointerAt(POINT at) {
        PointerTo(at.x, at.y);
        // Sent input reaches the X pointer only after a while, and Wine
        // reads that one once about 100 ms have passed: a wait past that
        // time. Through X the move has already waited for it.
        if (Input() == InputPath::SendInput)
            Settle(150ms);
        // The keys go to the foreground window; a pick's press may have
        // handed that to the card (Wine does not always honour its
        // no-activate style), as a person would alt-tab back.
        ::SetForegroundWindow(main_);
        if (!WaitUntil([&] { return ::GetForegroundWindow() == main_; }, 3s))
            return false;
        // And it stays there for a moment (the card may still take it):
        // a wait about time.
        if (!HoldsFor([&] { return ::GetForegroundWindow() == main_; }, 50ms))
            return false;
        Chord({VK_MENU, 'S'});
        return true;
    }

    bool BackToIdle() {
        return WaitUntil([&] { return Visible(main_) && !Visible(overlay()); }, 5s, 5ms);
    }

    // A pick with the left button at p; true when the main window came back.
    bool ClickPick(POINT p) {
        PointerTo(p.x, p.y);
        PressAt(p.x, p.y);
        if (!WaitUntil([&] { return PictureGone(overlay(), p); }, 5s, 5ms))
            return false;
        ReleaseAt(p.x, p.y);
        return BackToIdle();
    }

    // A pick with Enter at p; a fresh move first, as the key reads the pointer.
    bool EnterPick(POINT p) {
        FreshPointerTo(p, WindowRect(magnifier()));
        KeyDownKept(VK_RETURN);
        if (!WaitUntil([&] { return PictureGone(overlay(), p); }, 5s, 5ms)) {
            KeyUpKept(VK_RETURN);
            return false;
        }
        KeyUpKept(VK_RETURN);
        return BackToIdle();
    }

    // Ends pick mode with Escape if a failed test left it on.
    void EnsureIdle() {
        if (Visible(main_) && !Visible(overlay()))
            return;
        Tap(VK_ESCAPE);
        BackToIdle();
    }

    bool SetCardPhase(int phase) {
        DWORD_PTR r = 0;
        if (!::SendMessageTimeoutW(cardWnd_, colorcard::kSetPhaseMessage,
                                   static_cast<WPARAM>(phase), 0, SMTO_ABORTIFHUNG, 10000, &r) ||
            r != 1)
            return false;
        phase_ = phase;
        return true;
    }

    // Waits until the magnifier's caption and client show the pointer at p.
    void ExpectMagnifierShows(POINT p, int phase = 0, const std::vector<RECT>& monitors = {},
                              int sample = 1) {
        HWND m = magnifier();
        ASSERT_TRUE(Visible(m));
        EXPECT_TRUE(WaitUntil([&] { return WindowText(m) == Caption(p); }, 3s))
            << "caption " << Narrow(WindowText(m)) << ", want " << Narrow(Caption(p));
        const Capture want = ExpectedMagnifier(phase, p, monitors, sample);
        Capture got;
        int differing = 0;
        std::string first;
        WaitUntil(
            [&] {
                got = CaptureScreen(ClientRectOnScreen(m));
                first = Compare(got, want, &differing);
                return differing == 0;
            },
            3s, 50ms);
        EXPECT_EQ(differing, 0) << "pointer (" << p.x << ", " << p.y << "): " << first;
        if (differing != 0) {
            SaveBmp(got, BinDir() / ("magnifier-got-" + std::to_string(p.x) + "-" +
                                     std::to_string(p.y) + ".bmp"));
            SaveBmp(want, BinDir() / ("magnifier-want-" + std::to_string(p.x) + "-" +
                                      std::to_string(p.y) + ".bmp"));
        }
    }

private:
    TempDir dir_;
    Tandrel app_;
    Process card_;
    HWND cardWnd_ = nullptr;
    int phase_ = 0;
    HWND main_ = nullptr;
    RECT start_{}, copy_{};
    std::array<HWND, 6> edits_{};
};

// One Tandrel beside one card for a suite's tests that leave no trace but the
// values, and the magnifier's first place, for choosing points away from it.
class SharedSession : public testing::Test {
protected:
    static void OpenSession() {
        session_ = std::make_unique<Session>();
        if (session_->Ready() && session_->EnterPickMode()) {
            magnifierRect_ = WindowRect(session_->magnifier());
            Tap(VK_ESCAPE);
            session_->BackToIdle();
        }
    }
    static void SetUpTestSuite() { OpenSession(); }
    static void TearDownTestSuite() { session_.reset(); }
    void SetUp() override {
        ASSERT_TRUE(session_ && session_->Ready()) << "Tandrel or the card did not start";
        session_->EnsureIdle();
    }
    void TearDown() override { session_->EnsureIdle(); }

    Session& s() { return *session_; }

    static inline std::unique_ptr<Session> session_;
    static inline RECT magnifierRect_{};
};

} // namespace pick
