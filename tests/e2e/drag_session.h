// Shared by the drag tests: the edit-stack fixture, the main window's
// controls as a person finds them, and a drag with real pointer input.
#pragma once

#include "driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace dragging {

using namespace e2e;

// The fixture's client area sits here, clear of the main window at (0, 0).
inline constexpr int kFixtureX = 420;
inline constexpr int kFixtureY = 300;
inline constexpr int kFieldWidth = 120;

struct Rgb {
    int r, g, b;
    std::wstring Arg() const {
        wchar_t buf[8];
        swprintf(buf, 8, L"%02X%02X%02X", r, g, b);
        return buf;
    }
    std::array<std::wstring, 3> Texts() const {
        return {std::to_wstring(r), std::to_wstring(g), std::to_wstring(b)};
    }
};

inline POINT Centre(const RECT& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

inline std::wstring Join(const std::vector<std::wstring>& v) {
    std::wstring out;
    for (const auto& s : v)
        out += (out.empty() ? L"" : L" | ") + s;
    return out;
}

inline std::string RealClassA(HWND h) {
    char buf[256] = {};
    ::RealGetWindowClassA(h, buf, 256);
    return buf;
}

inline bool Answers(HWND h, UINT timeoutMs) {
    DWORD_PTR r = 0;
    return ::SendMessageTimeoutW(h, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, timeoutMs, &r) != 0;
}

// The cursor the system shows now (the foreground thread's).
inline HCURSOR ShownCursor() {
    CURSORINFO ci{};
    ci.cbSize = sizeof(ci);
    ::GetCursorInfo(&ci);
    return ci.hCursor;
}

// A running fixture_editstack.exe and its fields, top to bottom.
class EditStack {
public:
    // How the fields are made beyond their classes and spacing.
    struct Shape {
        int height = 21;
        POINT at{kFixtureX, kFixtureY};
        const wchar_t* flag = nullptr; // --hang, --refuse
    };

    EditStack(const std::wstring& fields, Rgb swatch, int pitch = 25, bool hang = false)
        : EditStack(fields, swatch, pitch,
                    Shape{21, {kFixtureX, kFixtureY}, hang ? L"--hang" : nullptr}) {}

    EditStack(const std::wstring& fields, Rgb swatch, int pitch, const Shape& shape) {
        std::wstring args = L"--fields=" + fields + L" --pitch=" + std::to_wstring(pitch) +
                            L" --height=" + std::to_wstring(shape.height) + L" --width=" +
                            std::to_wstring(kFieldWidth) + L" --at=" + std::to_wstring(shape.at.x) +
                            L"," + std::to_wstring(shape.at.y) + L" --color=" + swatch.Arg();
        if (shape.flag)
            args += std::wstring(L" ") + shape.flag;
        process_ = Process::Start(BinDir() / L"fixture_editstack.exe", args);
        top_ = process_.WaitWindow(L"FixtureEditStack", L"Edit stack");
        if (!top_)
            return;
        // Up and painted: the swatch shows on the screen.
        const auto want = static_cast<std::uint32_t>(swatch.r | (swatch.g << 8) | (swatch.b << 16));
        WaitUntil(
            [&] {
                const POINT p = SwatchCentre();
                return CaptureScreen({p.x, p.y, p.x + 1, p.y + 1}).at(0, 0) == want;
            },
            5s);
        auto children = Children(top_);
        std::sort(children.begin(), children.end(),
                  [](const ChildInfo& a, const ChildInfo& b) { return a.rect.top < b.rect.top; });
        for (const ChildInfo& c : children)
            fields_.push_back(c.hwnd);
        count_ = std::count(fields.begin(), fields.end(), L',') + 1;
    }

    bool Ready() const { return top_ && fields_.size() == count_; }
    HWND top() const { return top_; }
    size_t size() const { return fields_.size(); }
    HWND field(size_t i) const { return fields_[i]; }
    POINT FieldCentre(size_t i) const { return Centre(WindowRect(fields_[i])); }
    // The middle of the colour swatch right of the fields.
    POINT SwatchCentre() const {
        const RECT c = ClientRectOnScreen(top_);
        return {c.left + 20 + kFieldWidth + 30, c.top + 40};
    }

    static std::wstring Original(size_t i) { return L"field" + std::to_wstring(i); }

    std::vector<std::wstring> Texts() const {
        std::vector<std::wstring> out;
        for (HWND f : fields_)
            out.push_back(WindowText(f));
        return out;
    }
    std::vector<std::wstring> OriginalTexts() const {
        std::vector<std::wstring> out;
        for (size_t i = 0; i < fields_.size(); ++i)
            out.push_back(Original(i));
        return out;
    }
    void Reset() const {
        for (size_t i = 0; i < fields_.size(); ++i) {
            const std::wstring t = Original(i);
            DWORD_PTR r = 0;
            ::SendMessageTimeoutW(fields_[i], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.c_str()),
                                  SMTO_ABORTIFHUNG, 2000, &r);
        }
        FieldMessages(/*restart=*/true);
    }
    // How many messages that select or change text the fields got since the
    // count last started again (at a Reset, or when asked to); -1 when the
    // fixture did not answer.
    long long FieldMessages(bool restart = false) const {
        static const UINT query = ::RegisterWindowMessageW(L"FixtureEditStackFieldMessages");
        DWORD_PTR n = 0;
        if (!::SendMessageTimeoutW(top_, query, restart ? 1 : 0, 0, SMTO_ABORTIFHUNG, 2000, &n))
            return -1;
        return static_cast<long long>(n);
    }
    bool Undo(size_t i) const {
        DWORD_PTR r = 0;
        return ::SendMessageTimeoutW(fields_[i], EM_UNDO, 0, 0, SMTO_ABORTIFHUNG, 2000, &r) && r;
    }

private:
    Process process_;
    HWND top_ = nullptr;
    std::vector<HWND> fields_;
    size_t count_ = 0;
};

// A visible tooltip of the process with this text, or null.
inline HWND VisibleDropNote(DWORD process, const std::wstring& text) {
    struct Search {
        DWORD process;
        const std::wstring* text;
        HWND found = nullptr;
    } search{process, &text};
    ::EnumWindows(
        [](HWND h, LPARAM lp) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lp);
            DWORD pid = 0;
            ::GetWindowThreadProcessId(h, &pid);
            if (pid == s->process && ::IsWindowVisible(h) && ClassName(h) == L"tooltips_class32" &&
                WindowText(h) == *s->text) {
                s->found = h;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The note Tandrel shows where a drop filled nothing: a visible tooltip of
// its process whose text is `text`, with the drop point on or beside it.
// Null when none came up.
inline HWND WaitDropNote(DWORD process, const std::wstring& text, POINT at) {
    HWND note = nullptr;
    WaitUntil([&] { return (note = VisibleDropNote(process, text)) != nullptr; }, 5s, 10ms);
    if (!note)
        return nullptr;
    // The balloon's stem points at the drop: the point lies at its edge.
    RECT r = WindowRect(note);
    ::InflateRect(&r, 4, 4);
    return ::PtInRect(&r, at) ? note : nullptr;
}

enum class Source { Ldec, Pcolor };
inline const char* Name(Source s) {
    return s == Source::Ldec ? "Ldec" : "Pcolor";
}

// The main window's controls, found the way a person sees them.
struct MainControls {
    HWND start = nullptr, copy = nullptr, ldec = nullptr, lhex = nullptr, pcolor = nullptr;
    std::array<HWND, 3> decimal{};

    explicit MainControls(HWND main) {
        std::vector<ChildInfo> edits, buttons;
        for (const ChildInfo& c : Children(main)) {
            if (c.className == L"Static" && c.text == L"10進")
                ldec = c.hwnd;
            else if (c.className == L"Static" && c.text == L"16進")
                lhex = c.hwnd;
            else if (c.className == L"Button" && c.text == L"スタート(&S)")
                start = c.hwnd;
            else if (c.className == L"Button")
                buttons.push_back(c);
            else if (c.className == L"Edit")
                edits.push_back(c);
            else if (c.className == L"TPanel" && ClassName(::GetParent(c.hwnd)) == L"TPanel")
                pcolor = c.hwnd; // the swatch is the panel inside a panel
        }
        // The copy button is the left one of the two small buttons.
        std::sort(buttons.begin(), buttons.end(),
                  [](const ChildInfo& a, const ChildInfo& b) { return a.rect.left < b.rect.left; });
        if (!buttons.empty())
            copy = buttons.front().hwnd;
        // Decimal values: the left column, top to bottom.
        std::sort(edits.begin(), edits.end(), [](const ChildInfo& a, const ChildInfo& b) {
            return a.rect.left != b.rect.left ? a.rect.left < b.rect.left : a.rect.top < b.rect.top;
        });
        for (size_t i = 0; i < 3 && i < edits.size(); ++i)
            decimal[i] = edits[i].hwnd;
    }
    bool Complete() const { return start && copy && ldec && lhex && pcolor && decimal[2]; }
    // A click on the hexadecimal label, which does nothing but bring the
    // window forward, so the cursor read next is the main window's.
    void Activate() const {
        const POINT p = Centre(WindowRect(lhex));
        Click(p.x, p.y);
        HWND top = ::GetAncestor(lhex, GA_ROOT);
        WaitUntil([&] { return ::GetForegroundWindow() == top; }, 3s, 5ms);
    }
    HWND source(Source s) const { return s == Source::Ldec ? ldec : pcolor; }
    std::array<std::wstring, 3> Values() const {
        return {WindowText(decimal[0]), WindowText(decimal[1]), WindowText(decimal[2])};
    }
};

// Start, wait for the frozen-screen overlay, click the pixel, and wait
// for the main window to come back with the values.
inline ::testing::AssertionResult PickFrom(Tandrel& app, HWND main, const MainControls& c, POINT at,
                                           Rgb want) {
    const POINT s = Centre(WindowRect(c.start));
    Click(s.x, s.y);
    HWND overlay = app.process().WaitWindow(L"TDesktopForm", nullptr, 5s);
    if (!overlay)
        return ::testing::AssertionFailure() << "the overlay did not appear";
    // It takes the pointer and the keys once it is in the foreground.
    if (!WaitUntil([&] { return ::GetForegroundWindow() == overlay; }, 5s, 5ms))
        return ::testing::AssertionFailure() << "the overlay did not come to the front";
    if (!WaitOnXScreen(overlay))
        return ::testing::AssertionFailure() << "the overlay is not on the X screen";
    MoveTo(at.x, at.y);
    LeftDown(at.x, at.y);
    // The press picks: the frozen picture leaves the screen.
    WaitUntil([&] { return !::IsWindowVisible(overlay) || ::WindowFromPoint(at) != overlay; }, 5s,
              5ms);
    LeftUp(at.x, at.y);
    const auto want3 = want.Texts();
    if (!WaitUntil([&] { return ::IsWindowVisible(main) && c.Values() == want3; }, 5s))
        return ::testing::AssertionFailure()
               << "picked " << Narrow(c.Values()[0]) << "," << Narrow(c.Values()[1]) << ","
               << Narrow(c.Values()[2]) << " instead of " << Narrow(want3[0]) << ","
               << Narrow(want3[1]) << "," << Narrow(want3[2]);
    // Pick mode is over once the overlay is gone.
    if (!WaitUntil([&] { return !::IsWindowVisible(overlay); }, 5s, 5ms))
        return ::testing::AssertionFailure() << "the overlay stayed";
    return ::testing::AssertionSuccess();
}

struct DragSeen {
    HCURSOR atPress = nullptr;     // once the press is handled, over the source
    HCURSOR mid = nullptr;         // half-way, before any Escape
    HCURSOR afterEscape = nullptr; // once Escape changed the cursor
    bool pressHandled = false;     // a left press took the pointer
};

inline bool CaptureIs(HWND h) {
    GUITHREADINFO gi{};
    gi.cbSize = sizeof(gi);
    return ::GetGUIThreadInfo(::GetWindowThreadProcessId(h, nullptr), &gi) && gi.hwndCapture == h;
}

// Tandrel has handled a left press on a control: the control took the
// pointer, and a message sent afterwards came back, which it answers only
// once that handling is over (it sends nothing on the way).
inline bool PressHandled(HWND control) {
    return WaitUntil([&] { return CaptureIs(control); }, 5s, 2ms) &&
           Answers(::GetAncestor(control, GA_ROOT), 5000);
}

// Tandrel has handled the release: the pressed control gave up the pointer
// (it does so first thing at a release, or when another window takes it),
// and a message sent afterwards came back, which it can only answer once that
// handling is over when it sent nothing on the way.
inline bool ReleaseHandled(HWND main) {
    const DWORD thread = ::GetWindowThreadProcessId(main, nullptr);
    return WaitUntil(
               [&] {
                   GUITHREADINFO gi{};
                   gi.cbSize = sizeof(gi);
                   return ::GetGUIThreadInfo(thread, &gi) && gi.hwndCapture == nullptr;
               },
               5s, 5ms) &&
           Answers(main, 5000);
}

// The cursor shown with the pointer resting on a control of the foreground
// program, once there is one (none before the program first handles the
// pointer) and it stays. Nothing another process can read says the last move
// was handled, so "stays" is a short span: a wait about time.
inline HCURSOR RestingCursor() {
    HCURSOR c = nullptr;
    WaitUntil(
        [&] {
            c = ShownCursor();
            return c && HoldsFor([&] { return ShownCursor() == c; }, 150ms);
        },
        3s, 0ms);
    return c;
}

// Press on the source, move over in steps, release at the target. Escape
// (when asked) goes in half-way.
inline DragSeen DragFromTo(HWND source, POINT to, bool right = false, bool escape = false) {
    const POINT from = Centre(WindowRect(source));
    MoveTo(from.x, from.y);
    DragSeen seen;
    if (right) {
        // A right press takes no pointer and shows nothing: the cursor must
        // stay as it was for a while, a wait about time.
        const HCURSOR before = ShownCursor();
        RightDown(from.x, from.y);
        HoldsFor([&] { return ShownCursor() == before; }, 300ms);
    } else {
        LeftDown(from.x, from.y);
        seen.pressHandled = PressHandled(source);
    }
    seen.atPress = ShownCursor();
    constexpr int kSteps = 6;
    for (int i = 1; i <= kSteps; ++i) {
        MoveTo(from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps);
        if (i == kSteps / 2) {
            // What the press showed must stay while the pointer travels: a
            // span, a wait about time.
            HoldsFor([&] { return ShownCursor() == seen.atPress; }, 150ms);
            seen.mid = ShownCursor();
            if (escape) {
                Tap(VK_ESCAPE);
                WaitUntil([&] { return ShownCursor() != seen.mid; }, 3s, 5ms);
                seen.afterEscape = ShownCursor();
            }
        }
    }
    // Tandrel reads the drop point when it handles the release, and Wine
    // answers that from the X pointer once 100 ms have passed since the last
    // move; sent input reaches the X pointer a while later. Wait until the
    // place read after that time is the target too (through X the move
    // already waited for the X pointer).
    if (Input() == InputPath::SendInput)
        WaitUntil(
            [&] {
                return HoldsFor(
                    [&] {
                        const POINT p = CursorPos();
                        return p.x == to.x && p.y == to.y;
                    },
                    120ms);
            },
            3s, 0ms);
    right ? RightUp(to.x, to.y) : LeftUp(to.x, to.y);
    return seen;
}

} // namespace dragging
