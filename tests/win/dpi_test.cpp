// The program's windows after a DPI change, against the same windows made at
// that DPI.
//
// Wine shows every monitor at the one system DPI, so no window of it ever
// changes DPI by itself: the test sends the messages Windows sends when a
// window moves to a monitor of another DPI (WM_GETDPISCALEDSIZE, then
// WM_DPICHANGED with the rectangle that answer gives), 96 -> 144 -> 96. The
// windows made at 144 come from a second copy of this program started with
// the system DPI set to 144, which Wine reads when a process starts.
#include "HotKeyDlg.h"
#include "MainUnit.h"
#include "MonitorUnit.h"
#include "SettingDlg.h"
#include "VersionDlg.h"

#include "tandrel/color.h"
#include "tandrel/win/application.h"
#include "tandrel/win/bitmap.h"
#include "tandrel/win/formptr.h"
#include "tandrel/win/handles.h"
#include "tandrel/win/strings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace tandrel;
using namespace tandrel::win;

namespace {

// MadeAtDpi starts the copy with this argument, and main then measures instead of running the
// tests.
constexpr char kMeasureArg[] = "--measure-windows";

// One control at any depth below the form. The class name travels as a single word between
// Serialize and Parse, so a space in it would shift the fields after it.
struct Child {
    int id = 0;
    std::string cls;
    RECT r{}; // in the form's client coordinates
    bool visible = false;
};

// What a person sees of a window's layout at its DPI.
struct Shot {
    SIZE client{};
    SIZE outer{};
    std::vector<Child> children;
    SIZE smallIcon{}, bigIcon{};
    LONG tipFont = 0; // the hint font's height; 0 without hints
};

// Gives the pixel size of the icon the window itself reports, or 0 by 0 when it reports none.
SIZE IconSize(HWND w, WPARAM which) {
    const auto icon = reinterpret_cast<HICON>(::SendMessageW(w, WM_GETICON, which, 0));
    ICONINFO info{};
    if (!icon || !::GetIconInfo(icon, &info))
        return {};
    BITMAP bm{};
    ::GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bm), &bm);
    // An icon without a colour bitmap keeps its two masks stacked in one, so a mask 32 wide and 64
    // high is an icon 32 high.
    const SIZE s{bm.bmWidth, info.hbmColor ? bm.bmHeight : bm.bmHeight / 2};
    // GetIconInfo makes new bitmaps for the caller, who has to delete them; the icon stays the
    // window's.
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
    return s;
}

// Passed through the enumeration's LPARAM: the owner goes in, the height comes out.
struct TipSearch {
    HWND owner;
    LONG height = 0;
};

// Looks through the calling thread's top-level windows, so it must run on the thread that made the
// hints. Tooltips are owned popups, not children, and AddChildren would not meet them.
LONG TooltipFontHeight(HWND w) {
    TipSearch search{w};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<TipSearch*>(data);
            wchar_t cls[64] = {};
            ::GetClassNameW(h, cls, 64);
            // All the forms live on one thread, so the owner tells this window's tooltip from
            // another form's. TRUE goes on to the next window.
            if (::GetWindow(h, GW_OWNER) != s->owner || _wcsicmp(cls, L"tooltips_class32") != 0)
                return TRUE;
            LOGFONTW lf{};
            const auto font = reinterpret_cast<HGDIOBJ>(::SendMessageW(h, WM_GETFONT, 0, 0));
            if (font && ::GetObjectW(font, sizeof(lf), &lf))
                s->height = lf.lfHeight;
            // Ends the search at the first match, even when that tooltip has no font set and the
            // height stays 0.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.height;
}

// Walks depth first in Z order, each control before its own children. ExpectSameInside pairs
// controls by their index, so both sides must be listed by this same walk.
void AddChildren(HWND form, HWND parent, std::vector<Child>& out) {
    for (HWND h = ::GetWindow(parent, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        Child c;
        c.id = ::GetDlgCtrlID(h);
        wchar_t cls[64] = {};
        ::GetClassNameW(h, cls, 64);
        c.cls = WideToUtf8(cls).value_or("?");
        ::GetWindowRect(h, &c.r);
        ::MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&c.r), 2);
        // The style bit is read because IsWindowVisible also asks about the parents, and would say
        // no for each control of a form that is not shown.
        c.visible = (::GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE) != 0;
        out.push_back(c);
        AddChildren(form, h, out);
    }
}

// Takes the whole layout as it is at this moment. A client rectangle starts at 0, 0, so its right
// and bottom are already the size; the window rectangle is in screen coordinates and needs the
// subtraction.
Shot Measure(HWND w) {
    Shot s;
    RECT r{};
    ::GetClientRect(w, &r);
    s.client = {r.right, r.bottom};
    ::GetWindowRect(w, &r);
    s.outer = {r.right - r.left, r.bottom - r.top};
    AddChildren(w, w, s.children);
    s.smallIcon = IconSize(w, ICON_SMALL);
    s.bigIcon = IconSize(w, ICON_BIG);
    s.tipFont = TooltipFontHeight(w);
    return s;
}

// Writes a "window" line followed by one "child" line per control, fields parted by spaces. Parse
// reads them back by position, so a field added or moved here must change there too, and the name
// must hold no space.
std::string Serialize(const std::string& name, const Shot& s) {
    std::ostringstream o;
    o << "window " << name << ' ' << s.client.cx << ' ' << s.client.cy << ' ' << s.outer.cx << ' '
      << s.outer.cy << ' ' << s.smallIcon.cx << ' ' << s.smallIcon.cy << ' ' << s.bigIcon.cx << ' '
      << s.bigIcon.cy << ' ' << s.tipFont << '\n';
    for (const Child& c : s.children)
        o << "child " << c.id << ' ' << c.cls << ' ' << c.r.left << ' ' << c.r.top << ' '
          << c.r.right << ' ' << c.r.bottom << ' ' << c.visible << '\n';
    return o.str();
}

// The reverse of Serialize. Lines of another kind are skipped, as is a child before the first
// window, and empty text gives an empty map.
std::map<std::string, Shot> Parse(const std::string& text) {
    std::map<std::string, Shot> shots;
    std::istringstream in(text);
    std::string line;
    Shot* cur = nullptr;
    while (std::getline(in, line)) {
        std::istringstream l(line);
        std::string kind;
        l >> kind;
        if (kind == "window") {
            std::string name;
            l >> name;
            // The pointer stays good while more windows are added, since a std::map does not move
            // its elements.
            cur = &shots[name];
            l >> cur->client.cx >> cur->client.cy >> cur->outer.cx >> cur->outer.cy >>
                cur->smallIcon.cx >> cur->smallIcon.cy >> cur->bigIcon.cx >> cur->bigIcon.cy >>
                cur->tipFont;
        } else if (kind == "child" && cur) {
            Child c;
            l >> c.id >> c.cls >> c.r.left >> c.r.top >> c.r.right >> c.r.bottom >> c.visible;
            cur->children.push_back(c);
        }
    }
    return shots;
}

// Until the loop has been idle once: the main window's hints are made then.
void PumpUntilIdle(TApplication& app) {
    // The posted WM_NULL gives the loop a message to fetch after the idle work, so a
    // ProcessMessage that waits for one still returns and the condition is tested again.
    app.WhenIdle([] { ::PostThreadMessageW(::GetCurrentThreadId(), WM_NULL, 0, 0); });
    while (!app.HasBeenIdle())
        app.ProcessMessage();
    MSG m;
    // Empties the queue without waiting, so that nothing posted so far is left to change a window
    // between two measurements.
    while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessageW(&m);
}

// The program's windows as it makes them: the main window (which makes the
// pick windows) and each dialog, none shown.
struct Windows {
    TApplication app;
    // Declared before the dialogs because the setting form is given its address: members go in
    // reverse order, so the data outlives the form.
    TSettingData data;
    FormPtr<TSettingForm> setting;
    FormPtr<TVersionForm> version;
    FormPtr<THotKeyForm> hotKey;

    // The order matters: the main form has to exist before its settings are read or it is passed
    // to the dialogs, and the idle pass has to be over before its hint font can be measured.
    Windows() {
        app.Initialize();
        app.SetTitle(L"Tandrel");
        app.CreateForm(MainForm);
        PumpUntilIdle(app);
        data = MainForm->Setting();
        setting = MakeForm<TSettingForm>(MainForm, &data);
        version = MakeForm<TVersionForm>(MainForm);
        hotKey = MakeForm<THotKeyForm>(MainForm, std::nullopt, HotKeyState::None, nullptr);
    }
};

// The handle comes from a function because the table is built at program start, before any window
// exists. The name is the key that matches a window here with its twin in the copy.
struct Target {
    const char* name;
    std::function<HWND(Windows&)> window;
    bool readout; // the magnifier's readout strip on
};

// The magnifier is one window listed twice, with its strip off and then on. Whoever walks the
// table must call SetReadout before measuring each entry.
const Target kTargets[] = {
    {"main", [](Windows&) { return MainForm->Handle(); }, false},
    {"setting", [](Windows& w) { return w.setting->Handle(); }, false},
    {"version", [](Windows& w) { return w.version->Handle(); }, false},
    {"hotkey", [](Windows& w) { return w.hotKey->Handle(); }, false},
    {"magnifier", [](Windows&) { return MonitorForm->Handle(); }, false},
    {"magnifier_readout", [](Windows&) { return MonitorForm->Handle(); }, true},
};

// The copy's whole job: make the windows at the DPI it started with and write their layouts to
// standard output, which the parent reads through a pipe.
int MeasureAll() {
    Windows w;
    std::string out;
    for (const Target& t : kTargets) {
        MonitorForm->SetReadout(t.readout);
        out += Serialize(t.name, Measure(t.window(w)));
    }
    // If the C runtime turns each line end into CR LF, Parse is not disturbed: its extractions
    // take the CR for white space.
    std::fputs(out.c_str(), stdout);
    std::fflush(stdout);
    return 0;
}

// The windows a copy of this program makes at `dpi`, as it measured them.
std::map<std::string, Shot> MadeAtDpi(DWORD dpi) {
    // Sets the DPI in the registry, runs the copy to its end, then puts the registry back. The
    // result is empty when the key can't be opened or the copy does not start, which the caller
    // sees from the count of windows.
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0,
                          KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return {};
    DWORD old = 0, oldSize = sizeof(old);
    // Remembers whether the value was there at all, as restoring an absent value means deleting
    // it, not writing 0.
    const bool hadOld =
        ::RegQueryValueExW(key, L"LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&old),
                           &oldSize) == ERROR_SUCCESS;
    ::RegSetValueExW(key, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi),
                     sizeof(dpi));

    // The pipe's ends are made inheritable for the copy to write to, then the read end is taken
    // out again, as only this process uses it.
    SECURITY_ATTRIBUTES sa{sizeof(sa), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    ::CreatePipe(&readEnd, &writeEnd, &sa, 0);
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    wchar_t exe[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    // The path is quoted in case it holds spaces. The string must stay writable, because
    // CreateProcessW may alter the command line in place.
    std::wstring cmd = L"\"" + std::wstring(exe) + L"\" " + Utf8ToWide(kMeasureArg).value_or(L"");
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writeEnd;
    si.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    si.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi{};
    const BOOL started = ::CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                          nullptr, &si, &pi);
    ::CloseHandle(writeEnd);
    std::string text;
    if (started) {
        char buf[4096];
        DWORD got = 0;
        // Reads before waiting, or a copy with more output than the pipe holds would block while
        // this process waited for it. The loop ends when the last write end closes, which is why
        // this process closed its own first.
        while (::ReadFile(readEnd, buf, sizeof(buf), &got, nullptr) && got)
            text.append(buf, got);
        ::WaitForSingleObject(pi.hProcess, 60000);
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
    }
    ::CloseHandle(readEnd);
    // Comes after the copy has been read and waited for, since the copy needs the changed value
    // while it starts.
    if (hadOld)
        ::RegSetValueExW(key, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&old),
                         sizeof(old));
    else
        ::RegDeleteValueW(key, L"LogPixels");
    ::RegCloseKey(key);
    return Parse(text);
}

std::string RectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

// All but the outer size: a sent message leaves the frame Wine drew at the
// window's real DPI, so only the client area can match.
void ExpectSameInside(const Shot& got, const Shot& want) {
    EXPECT_EQ(got.client.cx, want.client.cx) << "client width";
    EXPECT_EQ(got.client.cy, want.client.cy) << "client height";
    EXPECT_EQ(got.smallIcon.cx, want.smallIcon.cx) << "small icon";
    EXPECT_EQ(got.bigIcon.cx, want.bigIcon.cx) << "big icon";
    EXPECT_EQ(got.tipFont, want.tipFont) << "hint font height";
    // An ASSERT leaves this function at once, which keeps the loop from indexing past the shorter
    // list.
    ASSERT_EQ(got.children.size(), want.children.size()) << "controls";
    for (size_t i = 0; i < got.children.size(); ++i) {
        const Child& g = got.children[i];
        const Child& w = want.children[i];
        SCOPED_TRACE("control " + std::to_string(w.id) + " " + w.cls);
        EXPECT_EQ(g.id, w.id);
        EXPECT_EQ(g.visible, w.visible);
        // Exact to the pixel: a control scaled with other rounding than the one made at that DPI
        // fails here.
        EXPECT_TRUE(::EqualRect(&g.r, &w.r)) << RectText(g.r) << " want " << RectText(w.r);
    }
}

// What Windows does when the window moves to a monitor of `dpi`; the
// answer to WM_GETDPISCALEDSIZE is returned.
SIZE MoveToDpi(HWND w, UINT dpi) {
    SIZE size{};
    RECT r{};
    ::GetWindowRect(w, &r);
    // The message takes the present size in and hands the scaled one back in the same structure.
    size = {r.right - r.left, r.bottom - r.top};
    const LRESULT answered =
        ::SendMessageW(w, WM_GETDPISCALEDSIZE, dpi, reinterpret_cast<LPARAM>(&size));
    EXPECT_TRUE(answered) << "WM_GETDPISCALEDSIZE left to the system";
    // The top left corner stays put and only the size changes. The DPI goes into both halves of
    // WPARAM, one for each axis.
    RECT suggested{r.left, r.top, r.left + size.cx, r.top + size.cy};
    ::SendMessageW(w, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    return size;
}

// Each window is compared with its twin from the copy after going up to 144, then with its own
// first measurement after coming back to 96. The second half shows whether rounding or a font or
// icon left over from 144 survives the round trip.
TEST(DpiChange, EachWindowAtTheNewDpiIsAsMadeThere) {
    Windows w;
    ASSERT_EQ(MainForm->Dpi(), 96u) << "this test starts at 96 DPI";
    const std::map<std::string, Shot> at144 = MadeAtDpi(144);
    // Has to stop the test here, because at() below throws for a name that is not in the map.
    ASSERT_EQ(at144.size(), std::size(kTargets)) << "the copy at 144 DPI measured nothing";
    for (const Target& t : kTargets) {
        SCOPED_TRACE(t.name);
        MonitorForm->SetReadout(t.readout);
        HWND h = t.window(w);
        const Shot at96 = Measure(h);
        const Shot& made144 = at144.at(t.name);
        // Without a difference in width the copy would have run at 96 as well, and the comparisons
        // below would be against the wrong layout.
        ASSERT_NE(made144.client.cx, at96.client.cx) << "the copy did not run at 144 DPI";

        // The outer size is checked through the form's answer, as ExpectSameInside leaves it out.
        const SIZE up = MoveToDpi(h, 144);
        EXPECT_EQ(up.cx, made144.outer.cx) << "scaled size, width";
        EXPECT_EQ(up.cy, made144.outer.cy) << "scaled size, height";
        {
            SCOPED_TRACE("at 144");
            ExpectSameInside(Measure(h), made144);
        }

        const SIZE down = MoveToDpi(h, 96);
        EXPECT_EQ(down.cx, at96.outer.cx) << "scaled size back, width";
        EXPECT_EQ(down.cy, at96.outer.cy) << "scaled size back, height";
        const Shot back = Measure(h);
        SCOPED_TRACE("back at 96");
        ExpectSameInside(back, at96);
        // Here the outer size can be compared too: both measurements have the frame of the
        // window's real 96 DPI.
        EXPECT_EQ(back.outer.cx, at96.outer.cx);
        EXPECT_EQ(back.outer.cy, at96.outer.cy);
    }
}

// The cross-hair comes in the sizes monitors ask for, each as the system
// loads it from the program's resources: the hot spot on the middle pixel,
// and the same drawing, one pixel wide, at every size (a size missing from
// the file would come out stretched from another).
TEST(CrossHair, EachShippedSizeLoadsWithItsHotSpotAndItsOwnDrawing) {
    for (const int size : {32, 48, 64}) {
        SCOPED_TRACE(size);
        // Loaded without LR_SHARED, so the cursor belongs to this test and the wrapper holds it.
        UniqueCursor c(static_cast<HCURSOR>(::LoadImageA(
            ::GetModuleHandleW(nullptr), "Cursor_1", IMAGE_CURSOR, size, size, LR_DEFAULTCOLOR)));
        ASSERT_TRUE(c);
        ICONINFO info{};
        ASSERT_TRUE(::GetIconInfo(c.get(), &info));
        // A monochrome cursor has no colour bitmap, but it does have a mask.
        if (info.hbmColor)
            ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
        const int hot = size / 2;
        EXPECT_EQ(static_cast<int>(info.xHotspot), hot);
        EXPECT_EQ(static_cast<int>(info.yHotspot), hot);

        TDibBitmap canvas(size, size);
        ASSERT_TRUE(canvas.Valid());
        // Painted white first, so the cursor's transparent pixels read back as white and its drawn
        // ones as black.
        const RECT all{0, 0, size, size};
        ::FillRect(canvas.Dc(), &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ASSERT_TRUE(::DrawIconEx(canvas.Dc(), 0, 0, c.get(), size, size, 0, nullptr, DI_NORMAL));
        ::GdiFlush();
        int wrong = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // The 3 by 3 block around the hot spot, whose centre is left open. At size 32 the
                // hot spot is 16, 16: that pixel is white, 15, 15 is black as part of the ring,
                // 16, 3 is black as part of the line, and 14, 15 is white.
                const bool ring = std::abs(x - hot) <= 1 && std::abs(y - hot) <= 1;
                const bool black = !(x == hot && y == hot) && (x == hot || y == hot || ring);
                const TColor want = black ? clBlack : clWhite;
                // Counts each wrong pixel but describes only the first three, so a wrong drawing
                // does not flood the log. A pixel that can't be read is empty and counts as wrong.
                if (canvas.Pixel(x, y) != want && ++wrong <= 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << " should be "
                                  << (black ? "black" : "the screen's");
            }
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace

// The awareness is set before either path makes a window, so parent and copy measure in the same
// mode. The copy returns before GoogleTest starts, which keeps test output out of the pipe.
int main(int argc, char** argv) {
    ::SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    if (argc > 1 && std::string(argv[1]) == kMeasureArg)
        return MeasureAll();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
