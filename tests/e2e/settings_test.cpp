// The settings file and the settings dialog, driven through the real program:
// an INI file beside a private copy of Tandrel.exe, the window it opens, the
// dialog as a person uses it, and the file it leaves behind.
#include "driver.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <utility>

using namespace e2e;

namespace {

// --- files -------------------------------------------------------------------

// The six keys in the order and form the program writes them.
std::string SixKeys(int formLeft, int formTop, int monLeft, int monTop, int gap, int mon,
                    const char* eol = "\r\n") {
    // The line end becomes a std::string first, so that each + joins strings; two plain literals
    // cannot be added.
    const std::string e = eol;
    return "[Form]" + e + "Left=" + std::to_string(formLeft) + e +
           "Top=" + std::to_string(formTop) + e + "[Monitor]" + e +
           "Left=" + std::to_string(monLeft) + e + "Top=" + std::to_string(monTop) + e +
           "[Setting]" + e + "Gap=" + std::to_string(gap) + e + "Mon=" + std::to_string(mon) + e;
}

std::string Utf16Le(const std::wstring& text) {
    // The mark FF FE comes first, then each wchar_t as two bytes, low byte before high. A
    // surrogate pair needs no special care, since wchar_t holds one UTF-16 unit on Windows.
    std::string out = "\xFF\xFE";
    for (const wchar_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    return out;
}

std::string Utf8(const std::wstring& text) {
    return Narrow(text);
}

std::string ShiftJis(const std::wstring& text) {
    // The first call only measures, the second fills the buffer of exactly that size. Passing the
    // text's length rather than -1 keeps a terminating NUL out of the count and so out of the
    // file. Code page 932 is Shift-JIS.
    const int n = ::WideCharToMultiByte(932, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                        0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(932, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                          nullptr, nullptr);
    return out;
}

// Bytes of every value, NUL included, in lines of 40 that end in LF.
std::string Garbage() {
    std::string out;
    // A fixed start value yields the same bytes on every run, so a failure can be repeated. The
    // arithmetic is unsigned because it is meant to wrap.
    unsigned state = 12345;
    while (out.size() < 4000) {
        state = state * 1103515245u + 12345u;
        char c = static_cast<char>((state >> 16) & 0xFF);
        // Random CR and LF bytes become NUL, which leaves the LFs placed below as the only line
        // ends.
        if (c == '\r' || c == '\n')
            c = '\0';
        // Positions 40, 81, 122 and so on get the LF, each after 40 bytes of data.
        out.push_back(out.size() % 41 == 40 ? '\n' : c);
    }
    out[0] = '\x01'; // no byte-order mark by chance
    // Index 3999 is not an LF position (3999 % 41 is 22), so the last line is ended by hand. The
    // load case expects the keys to follow directly after these bytes, on lines of their own.
    out.back() = '\n';
    return out;
}

std::string Visible(const std::string& bytes) {
    std::string out;
    for (const char ch : bytes) {
        // Where plain char is signed, a byte such as 0x83 would be negative and print as FFFFFF83,
        // cut short by the buffer.
        const auto c = static_cast<unsigned char>(ch);
        // An LF prints as its escape plus a real line break, so a failure message keeps the file's
        // lines while CR, NUL and high bytes stay readable.
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n\n";
        else if (c < 0x20 || c >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else
            out.push_back(ch);
    }
    return out;
}

std::vector<std::wstring> FolderNames(const fs::path& dir) {
    std::vector<std::wstring> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().wstring());
    // A directory iterator promises no order; sorting lets the tests compare against a fixed list
    // and so notice any extra file.
    std::sort(names.begin(), names.end());
    return names;
}

RECT WorkAreaOf(POINT p) {
    MONITORINFO mi{};
    // GetMonitorInfoW fails unless the size is set beforehand. A point on no monitor falls back to
    // the primary one, so there is a monitor to ask about in either case.
    mi.cbSize = sizeof(mi);
    ::GetMonitorInfoW(::MonitorFromPoint(p, MONITOR_DEFAULTTOPRIMARY), &mi);
    return mi.rcWork;
}

// --- the dialog --------------------------------------------------------------

struct Dialog {
    // The handles belong to windows of the program under test, so nothing here is released. Each
    // stays null until Inspect finds its control.
    HWND hwnd = nullptr;
    HWND check = nullptr, group = nullptr, label = nullptr, edit = nullptr, updown = nullptr,
         ok = nullptr, cancel = nullptr;

    // Tests assert this before using the handles, because one missing or wrongly labelled control
    // leaves its handle null.
    bool Complete() const { return check && group && label && edit && updown && ok && cancel; }
    bool Checked() const { return ::SendMessageW(check, BM_GETCHECK, 0, 0) == BST_CHECKED; }
    std::wstring GapText() const { return WindowText(edit); }
    // The last argument may point to an error flag, but a pointer from this process means nothing
    // in the other one, so it stays null.
    int Position() const { return static_cast<int>(::SendMessageW(updown, UDM_GETPOS32, 0, 0)); }
};

Dialog Inspect(HWND dlg) {
    Dialog d;
    d.hwnd = dlg;
    for (const ChildInfo& c : Children(dlg)) {
        // The edit field and the up-down are known by class alone. Buttons and the label also need
        // their exact text, because the check box, the group box and both push buttons share the
        // class Button. A changed caption therefore shows up as an incomplete Dialog.
        if (c.className == L"Edit")
            d.edit = c.hwnd;
        else if (c.className == UPDOWN_CLASSW)
            d.updown = c.hwnd;
        else if (c.className == L"Static" && c.text == L"垂直方向")
            d.label = c.hwnd;
        else if (c.className == L"Button" && c.text == L"モニターを表示する")
            d.check = c.hwnd;
        else if (c.className == L"Button" && c.text == L"入力欄の間隔")
            d.group = c.hwnd;
        else if (c.className == L"Button" && c.text == L"OK(&O)")
            d.ok = c.hwnd;
        else if (c.className == L"Button" && c.text == L"キャンセル(&C)")
            d.cancel = c.hwnd;
    }
    return d;
}

POINT Centre(HWND h) {
    const RECT r = WindowRect(h);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void ClickCentre(HWND h) {
    const POINT p = Centre(h);
    Click(p.x, p.y);
}

enum class Open { Button, Menu };
enum class Close { OkClick, Enter, CancelClick, Escape, CloseBox };

const char* Name(Open o) {
    return o == Open::Button ? "button" : "menu";
}
const char* Name(Close c) {
    switch (c) {
    case Close::OkClick:
        return "OK";
    case Close::Enter:
        return "Enter";
    case Close::CancelClick:
        return "Cancel";
    case Close::Escape:
        return "Escape";
    case Close::CloseBox:
        return "close button";
    }
    return "?";
}

HWND SettingButton(HWND main) {
    // The button is looked up by its place, a square 25 wide and high at 39, 8, given as left,
    // top, right and bottom edges.
    const auto c = ChildAt(main, {S(39), S(8), S(39 + 25), S(8 + 25)});
    return c ? c->hwnd : nullptr;
}

// Opens the dialog the way a person does; an incomplete Dialog when it did
// not appear.
Dialog OpenDialog(Tandrel& app, Open how) {
    if (how == Open::Button) {
        HWND b = SettingButton(app.main());
        // Without the button there is nothing to click, and the empty Dialog makes the caller's
        // Complete() check fail.
        if (!b)
            return {};
        ClickCentre(b);
    } else {
        ChooseMenuItem(app.main(), L'O');
    }
    HWND dlg = app.process().WaitWindow(L"TSettingForm", L"設定", 5s);
    if (!dlg)
        return {};
    // Tap names no window, so later keys depend on the dialog being in front. The result is not
    // checked: after 2 seconds the dialog is inspected either way.
    WaitUntil([&] { return ::GetForegroundWindow() == dlg; }, 2s);
    return Inspect(dlg);
}

// The middle of the caption's close button, found by asking the window.
std::optional<POINT> CloseBoxPoint(HWND dlg) {
    // WM_NCHITTEST takes screen coordinates and answers which part of the window lies there. Every
    // pixel in the right half of the top strip is tried, and the hits are gathered into one
    // bounding box.
    const RECT r = WindowRect(dlg);
    // The box starts inside out, so the first hit sets all four edges. If there is no hit, left
    // stays greater than right, which is the test for "no close button" below.
    RECT box{LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
    for (int y = r.top; y < r.top + S(40) && y < r.bottom; ++y)
        for (int x = (r.left + r.right) / 2; x < r.right; ++x)
            if (::SendMessageW(dlg, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x);
                box.bottom = std::max<LONG>(box.bottom, y);
            }
    if (box.left > box.right)
        return std::nullopt;
    return POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
}

// Closes the dialog; false when it is still open afterwards.
bool CloseDialog(const Dialog& d, Close how) {
    switch (how) {
    case Close::OkClick:
        ClickCentre(d.ok);
        break;
    case Close::Enter:
        Tap(VK_RETURN);
        break;
    case Close::CancelClick:
        ClickCentre(d.cancel);
        break;
    case Close::Escape:
        Tap(VK_ESCAPE);
        break;
    case Close::CloseBox: {
        // With no close button found there is nothing to click, so the result is false at once
        // instead of after the wait.
        const auto p = CloseBoxPoint(d.hwnd);
        if (!p)
            return false;
        Click(p->x, p->y);
        break;
    }
    }
    // Clicks and keys are handled by the other process in its own time, so the window's end is
    // polled for up to 5 seconds.
    return WaitUntil([&] { return !::IsWindow(d.hwnd); }, 5s);
}

// One step of the up-down, by a click on its upper or lower arrow.
void Step(const Dialog& d, bool up) {
    const RECT r = WindowRect(d.updown);
    // A quarter of the height in from either end is the middle of that arrow's half. With a height
    // of 21 the quarter is 5, so the up click lands at top + 5 and the down click at top + 15; the
    // -1 is there because bottom lies just outside the window.
    const int quarter = (r.bottom - r.top) / 4;
    const int x = (r.left + r.right) / 2;
    const int y = up ? r.top + quarter : r.bottom - 1 - quarter;
    // Where the step leads: the up arrow goes towards the range's maximum
    // (UDM_GETRANGE answers with its value, so it works across processes).
    const LRESULT range = ::SendMessageW(d.updown, UDM_GETRANGE, 0, 0);
    // The maximum is in the low word and the minimum in the high word. The casts to short bring
    // back the sign of a negative bound.
    const int max = static_cast<short>(LOWORD(range)), min = static_cast<short>(HIWORD(range));
    const int pos = d.Position();
    // An up-down may have its maximum below its minimum, and then the up arrow counts downwards;
    // the sign covers both cases.
    const int toMax = max >= min ? 1 : -1;
    // With a range of 1 to 50, a step up from 49 leads to 50, and from 50 it is clamped to 50
    // again. The second case equals the present position and takes the branch for a bound.
    const int want =
        std::clamp(pos + (up ? toMax : -toMax), std::min(min, max), std::max(min, max));
    Click(x, y);
    if (want == pos) {
        // At a bound a step changes nothing, for a while after it too: this
        // wait is about time.
        EXPECT_TRUE(HoldsFor(
            [&] { return d.Position() == pos && d.GapText() == std::to_wstring(pos); }, 700ms))
            << "a step at the bound changed the gap to " << Narrow(d.GapText());
        return;
    }
    // Position and text must both arrive before returning, because the next Step works out its
    // target from the position it reads. A timeout is not reported here; the caller's comparison
    // of the shown gap reveals it.
    WaitUntil([&] { return d.Position() == want && d.GapText() == std::to_wstring(want); }, 3s);
}

void Toggle(const Dialog& d) {
    // Waiting for the state to differ from this one keeps a second Toggle from starting on a stale
    // state. As in Step, a timeout is left for the caller's checks to find.
    const bool before = d.Checked();
    const RECT r = WindowRect(d.check);
    Click(r.left + S(6), (r.top + r.bottom) / 2);
    WaitUntil([&] { return d.Checked() != before; }, 2s);
}

// Exits through the menu; the file afterwards, or nullopt when the program
// did not end with 0.
std::optional<std::string> ExitAndRead(Tandrel& app) {
    app.ExitFromMenu();
    const auto code = app.WaitExit();
    // The 1234 stands in when there is no exit code, so that case fails the comparison too. The
    // failure is only recorded here; the nullopt returned next lets the caller's own assertion
    // stop the test.
    EXPECT_EQ(code.value_or(1234), 0u) << "exit code";
    if (!code || *code != 0)
        return std::nullopt;
    // The file is read only after the process has ended, so its last write is included. A clean
    // exit that left no file also gives nullopt.
    return fs::exists(app.ini()) ? std::optional(ReadFileBytes(app.ini())) : std::nullopt;
}

// A test name from a case's description.
template <typename T> std::string CaseName(const testing::TestParamInfo<T>& info) {
    // Googletest accepts only letters, digits and underscores in these names: "Gap 0, Mon 0"
    // becomes Gap_0__Mon_0. Names must also be unique within a suite, so two cases must differ in
    // more than punctuation.
    std::string n;
    for (const char ch : std::string(info.param.name))
        n.push_back(std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_');
    return n;
}

// Both arguments are evaluated a second time when the comparison fails, to print them. Pass
// values, or calls that may safely be repeated.
#define EXPECT_BYTES(actual, expected)                                                             \
    EXPECT_EQ(actual, expected) << "got:\n" << Visible(actual) << "\nwant:\n" << Visible(expected)

// --- loading: what a person sees after start, what is left at exit -----------

struct LoadCase {
    const char* name;
    std::optional<std::string> before; // nullopt: no file
    // A coordinate that is missing or no valid number counts as 0, and so does a bare 0x.
    // 4294967312 is 2^32 + 16 and must give 0, not the 16 that cutting it to 32 bits would leave.
    POINT position;                    // main window's top-left
    // A number from 1 to 50 is taken, in decimal or hex (0x20 shows 32); 0, 51, -3, abc and an
    // empty value give 25. 4294967306 is 2^32 + 10, so a reader that wraps would show a believable
    // 10 instead of 25.
    const wchar_t* gap;                // shown in Egap
    // Zero in either notation clears the box, while any other number or a missing key checks it.
    // The exit writes 0 or 1, so a stored 2 or -1 comes back as 1.
    bool mon;                          // the check box
    // A value that already reads correctly keeps its line untouched, blanks and letter case
    // included. Missing keys go to the end of the first section of that name, and missing sections
    // to the end of the file. Byte-order mark, encoding and line ends stay as they were.
    std::string after;                 // the file after an exit without picking
};

// This must stay above kLoadCases, which copies it: objects in one source file are initialised in
// the order of their definitions.
const std::string kGarbage = Garbage();

const LoadCase kLoadCases[] = {
    {"first run without a file", std::nullopt, {0, 0}, L"25", true, SixKeys(0, 0, 0, 0, 25, 1)},
    {"empty file", "", {0, 0}, L"25", true, SixKeys(0, 0, 0, 0, 25, 1)},
    {"Gap 0, Mon 0", SixKeys(0, 0, 5, 6, 0, 0), {0, 0}, L"25", false, SixKeys(0, 0, 5, 6, 25, 0)},
    {"Gap 51, Mon 2", SixKeys(0, 0, 5, 6, 51, 2), {0, 0}, L"25", true, SixKeys(0, 0, 5, 6, 25, 1)},
    {"Gap -3, Mon -1",
     SixKeys(0, 0, 5, 6, -3, -1),
     {0, 0},
     L"25",
     true,
     SixKeys(0, 0, 5, 6, 25, 1)},
    {"Gap abc, Mon missing",
     "[Form]\r\nLeft=0\r\nTop=0\r\n[Monitor]\r\nLeft=5\r\nTop=6\r\n[Setting]\r\nGap=abc\r\n",
     {0, 0},
     L"25",
     true,
     SixKeys(0, 0, 5, 6, 25, 1)},
    {"Left 0x10, Top 0x",
     "[Form]\r\nLeft=0x10\r\nTop=0x\r\n[Monitor]\r\nLeft=0x\r\nTop=0X1F\r\n"
     "[Setting]\r\nGap=0x20\r\nMon=0x0\r\n",
     {16, 0},
     L"32",
     false,
     SixKeys(16, 0, 0, 31, 32, 0)},
    {"numbers beyond 32 bits",
     "[Form]\r\nLeft=4294967312\r\nTop=-99999999999\r\n[Monitor]\r\nLeft=0x100000010\r\n"
     "Top=2147483648\r\n[Setting]\r\nGap=4294967306\r\nMon=1\r\n",
     {0, 0},
     L"25",
     true,
     SixKeys(0, 0, 0, 0, 25, 1)},
    {"binary garbage", kGarbage, {0, 0}, L"25", true, kGarbage + SixKeys(0, 0, 0, 0, 25, 1, "\n")},
    {"UTF-8 with byte-order mark",
     "\xEF\xBB\xBF" + Utf8(L"; 設定\r\n") + SixKeys(40, 50, 5, 6, 50, 0),
     {40, 50},
     L"50",
     false,
     "\xEF\xBB\xBF" + Utf8(L"; 設定\r\n") + SixKeys(40, 50, 5, 6, 50, 0)},
    {"UTF-16 LE with byte-order mark",
     Utf16Le(L"; 設定\r\n[Form]\r\nLeft=30\r\nTop=20\r\n[Monitor]\r\nLeft=5\r\nTop=6\r\n"
             L"[Setting]\r\nGap=1\r\nMon=2\r\n"),
     {30, 20},
     L"1",
     true,
     Utf16Le(L"; 設定\r\n[Form]\r\nLeft=30\r\nTop=20\r\n[Monitor]\r\nLeft=5\r\nTop=6\r\n"
             L"[Setting]\r\nGap=1\r\nMon=1\r\n")},
    {"LF line ends, empty Gap",
     "[Form]\nLeft=10\nTop=20\n[Monitor]\nLeft=5\nTop=6\n[Setting]\nGap=\nMon=1\n",
     {10, 20},
     L"25",
     true,
     SixKeys(10, 20, 5, 6, 25, 1, "\n")},
    // Mostly lone CRs: the keys added before the empty LF line must not take
    // it into a CR LF of their own.
    {"CR line ends around an empty LF line",
     "\r\r[Form]\rk=1\n\n[Monitor]\r",
     {0, 0},
     L"25",
     true,
     "\r\r[Form]\rk=1\nLeft=0\r\nTop=0\r\n\n[Monitor]\rLeft=0\rTop=0\r[Setting]\rGap=25\rMon=1\r"},
    {"duplicate keys and sections: the first wins",
     "[Form]\r\nLeft=70\r\nLeft=80\r\nTop=90\r\n[Monitor]\r\nLeft=5\r\nTop=6\r\n"
     "[Setting]\r\nGap=9\r\nGap=30\r\n[Setting]\r\nMon=0\r\n",
     {70, 90},
     L"9",
     true,
     "[Form]\r\nLeft=70\r\nLeft=80\r\nTop=90\r\n[Monitor]\r\nLeft=5\r\nTop=6\r\n"
     "[Setting]\r\nGap=9\r\nGap=30\r\nMon=1\r\n[Setting]\r\nMon=0\r\n"},
    {"names in another case",
     "[form]\r\nleft=12\r\nTOP=34\r\n[MONITOR]\r\nleft=5\r\ntop=6\r\n[setting]\r\ngAP=5\r\n"
     "mon=0\r\n",
     {12, 34},
     L"5",
     false,
     "[form]\r\nleft=12\r\nTOP=34\r\n[MONITOR]\r\nleft=5\r\ntop=6\r\n[setting]\r\ngAP=5\r\n"
     "mon=0\r\n"},
    {"blanks around names, '=' and values",
     "  [ Form ]  \r\n Left = 300 \r\nTop\t=\t200\r\n[Monitor]\r\nLeft  =5\r\nTop=  6\r\n"
     "[Setting]\r\n  Gap  =  1  \r\nMon = 1\r\n",
     {300, 200},
     L"1",
     true,
     "  [ Form ]  \r\n Left = 300 \r\nTop\t=\t200\r\n[Monitor]\r\nLeft  =5\r\nTop=  6\r\n"
     "[Setting]\r\n  Gap  =  1  \r\nMon = 1\r\n"},
};

class SettingsLoad : public testing::TestWithParam<LoadCase> {};

} // namespace

TEST_P(SettingsLoad, ShowsTheRulesAndWritesBackWhatItLoaded) {
    const LoadCase& c = GetParam();
    TempDir dir;
    Tandrel app(dir.path());
    // The file has to be in place before Start, since the values are loaded as the program starts.
    // A nullopt leaves the folder without a settings file, while an empty string creates one of
    // zero bytes.
    if (c.before)
        WriteFileBytes(app.ini(), *c.before);
    HWND main = app.Start();
    ASSERT_TRUE(main);
    const RECT r = WindowRect(main);
    EXPECT_EQ(r.left, c.position.x);
    EXPECT_EQ(r.top, c.position.y);

    const Dialog d = OpenDialog(app, Open::Button);
    ASSERT_TRUE(d.Complete()) << "no settings dialog";
    EXPECT_EQ(d.GapText(), c.gap) << Narrow(d.GapText());
    // The number held by the up-down and the text in the edit field are separate states in
    // separate windows, so both are checked.
    EXPECT_EQ(d.Position(), std::wcstol(c.gap, nullptr, 10));
    EXPECT_EQ(d.Checked(), c.mon);
    // Escape picks nothing, so whatever the exit changes in the file comes from loading alone.
    ASSERT_TRUE(CloseDialog(d, Close::Escape));

    const auto after = ExitAndRead(app);
    ASSERT_TRUE(after) << "no file after exit";
    EXPECT_BYTES(*after, c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsLoad, testing::ValuesIn(kLoadCases), CaseName<LoadCase>);

// --- the dialog --------------------------------------------------------------

namespace {

struct ControlRow {
    const char* name;
    // A pointer to member lets each row name the handle that Inspect filled in, so one loop can
    // check all the controls.
    HWND Dialog::*member;
    const wchar_t* className;
    // When true, x and y count from the group box's corner, and the control's parent must be the
    // group box rather than the dialog.
    bool inGroup;
    int x, y, w, h;
    // A null text is not compared, as for the edit field, whose content depends on the loaded gap.
    // An empty string is compared and demands an empty text.
    const wchar_t* text;
};

// clang-format off
const ControlRow kDialogControls[] = {
    {"Cmonitor",  &Dialog::check,  L"Button",          false,  8,  8, 113, 17, L"モニターを表示する"},
    {"Ggap",      &Dialog::group,  L"Button",          false,  8, 32, 157, 45, L"入力欄の間隔"},
    {"Lgap",      &Dialog::label,  L"Static",          true,   8, 20,  48, 13, L"垂直方向"},
    {"Egap",      &Dialog::edit,   L"Edit",            true,  62, 17,  28, 21, nullptr},
    {"UDgap",     &Dialog::updown, L"msctls_updown32", true,  90, 17,  16, 21, L""},
    {"BTNok",     &Dialog::ok,     L"Button",          false,  8, 88,  80, 23, L"OK(&O)"},
    {"BTNcancel", &Dialog::cancel, L"Button",          false, 98, 88,  80, 23, L"キャンセル(&C)"},
};
// clang-format on

} // namespace

TEST(SettingsDialog, IsLaidOutCentredOnItsOwnerWhichIsNotOnTopMeanwhile) {
    TempDir dir;
    Tandrel app(dir.path());
    WriteFileBytes(app.ini(), SixKeys(300, 200, 0, 0, 17, 1));
    HWND main = app.Start();
    ASSERT_TRUE(main);
    // Being on top is established first; otherwise the check that the window is not on top while
    // the dialog is open would prove nothing.
    ASSERT_TRUE(IsTopmost(main));

    const Dialog d = OpenDialog(app, Open::Menu);
    ASSERT_TRUE(d.Complete());
    EXPECT_FALSE(IsTopmost(main)) << "the main window stays on top over its dialog";
    EXPECT_FALSE(IsTopmost(d.hwnd));
    EXPECT_FALSE(::IsWindowEnabled(main)) << "the dialog is not modal";
    EXPECT_EQ(::GetWindow(d.hwnd, GW_OWNER), main);

    // Frame: a dialog border with a close button only.
    const LONG style = ::GetWindowLongW(d.hwnd, GWL_STYLE);
    const LONG ex = ::GetWindowLongW(d.hwnd, GWL_EXSTYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
    EXPECT_TRUE(ex & WS_EX_DLGMODALFRAME);
    RECT client{};
    ::GetClientRect(d.hwnd, &client);
    EXPECT_EQ(client.right, S(187));
    EXPECT_EQ(client.bottom, S(123));

    // Centred on the main window.
    const POINT dc = Centre(d.hwnd), mc = Centre(main);
    // One pixel of difference is allowed, because centring and Centre both halve whole numbers,
    // and odd sizes round.
    EXPECT_LE(std::abs(dc.x - mc.x), 1) << dc.x << " vs " << mc.x;
    EXPECT_LE(std::abs(dc.y - mc.y), 1) << dc.y << " vs " << mc.y;

    // Controls at their places with their texts.
    EXPECT_EQ(Children(d.hwnd).size(), std::size(kDialogControls));
    for (const ControlRow& row : kDialogControls) {
        SCOPED_TRACE(row.name);
        const HWND h = d.*row.member;
        EXPECT_EQ(::GetParent(h), row.inGroup ? d.group : d.hwnd);
        EXPECT_EQ(ClassName(h), row.className);
        RECT want{S(row.x), S(row.y), S(row.x) + S(row.w), S(row.y) + S(row.h)};
        // Rows inside the group are moved by the group box's own place, 8 and 32, so Egap at 62,
        // 17 is expected at 70, 49 in the dialog.
        if (row.inGroup)
            ::OffsetRect(&want, S(8), S(32));
        // The call below treats the RECT as two points and turns screen coordinates into the
        // dialog's client coordinates; the null window stands for the screen.
        RECT got = WindowRect(h);
        ::MapWindowPoints(nullptr, d.hwnd, reinterpret_cast<POINT*>(&got), 2);
        EXPECT_TRUE(::EqualRect(&got, &want))
            << got.left << "," << got.top << " " << got.right - got.left << "x"
            << got.bottom - got.top << " want " << want.left << "," << want.top << " "
            << want.right - want.left << "x" << want.bottom - want.top;
        if (row.text) {
            EXPECT_EQ(WindowText(h), row.text);
        }
    }
    // The group box is filled with the dialog's colour inside its frame.
    const RECT g = WindowRect(d.group);
    // This patch lies to the right of the up-down, which ends at 90 + 16 = 106, and inside the 157
    // by 45 frame, so no control or border covers it.
    const Capture inside =
        CaptureScreen({g.left + S(120), g.top + S(28), g.left + S(124), g.top + S(32)});
    // An empty capture would let the loop below pass without comparing a single pixel.
    ASSERT_FALSE(inside.pixels.empty());
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    for (const std::uint32_t px : inside.pixels)
        ASSERT_EQ(px, face) << std::hex << px;
    EXPECT_TRUE(::GetWindowLongW(d.edit, GWL_STYLE) & ES_READONLY);
    EXPECT_EQ(d.GapText(), L"17") << "the loaded gap, not the designed 1";
    EXPECT_EQ(reinterpret_cast<HWND>(::SendMessageW(d.updown, UDM_GETBUDDY, 0, 0)), d.edit);
    // UDM_GETRANGE32 answers through pointers, which do not cross processes.
    const LRESULT range = ::SendMessageW(d.updown, UDM_GETRANGE, 0, 0);
    // The high word holds the minimum and the low word the maximum.
    EXPECT_EQ(HIWORD(range), 1) << "minimum";
    EXPECT_EQ(LOWORD(range), 50) << "maximum";

    // Focus starts in the spacing field and Tab walks the tab order.
    EXPECT_TRUE(WaitUntil([&] { return FocusOf(d.hwnd) == d.edit; }, 2s));
    // The fourth Tab wraps round to the edit field. Each focus change is awaited before the next
    // key, so that a slow one is not skipped over.
    for (const HWND want : {d.ok, d.cancel, d.check, d.edit}) {
        Tap(VK_TAB);
        EXPECT_TRUE(WaitUntil([&] { return FocusOf(d.hwnd) == want; }, 2s))
            << "focus on " << Narrow(WindowText(FocusOf(d.hwnd)));
    }

    ASSERT_TRUE(CloseDialog(d, Close::Escape));
    // The window goes back on top while the program finishes with the dialog, which may be shortly
    // after the dialog's window has gone, hence the wait.
    EXPECT_TRUE(WaitUntil([&] { return IsTopmost(main); }, 2s)) << "not on top again";
    EXPECT_TRUE(::IsWindowEnabled(main));
    EXPECT_TRUE(ExitAndRead(app));
}

namespace {

struct EditCase {
    const char* name;
    int gap;
    bool mon;
    Open open;
    std::vector<bool> steps; // true: the up arrow, false: the down arrow
    // An even count ends at the stored state, an odd one at its opposite.
    int toggles;
    const wchar_t* shown; // Egap after the steps
    Close close;
    // This and savedMon are expected twice: in the dialog when it is opened again, and in the file
    // after the exit.
    int savedGap;
    bool savedMon;
};

// Extra steps press on past a bound: from 49, three steps up give 50, 50, 50, and from 3, four
// steps down give 2, 1, 1, 1. Those that change nothing go through the timed wait in Step.
const EditCase kEditCases[] = {
    {"OK keeps both changes",
     25,
     true,
     Open::Button,
     {true, true},
     1,
     L"27",
     Close::OkClick,
     27,
     false},
    {"Enter is OK", 10, false, Open::Menu, {false, false, false}, 1, L"7", Close::Enter, 7, true},
    {"Cancel drops both changes",
     25,
     true,
     Open::Button,
     {true, true},
     1,
     L"27",
     Close::CancelClick,
     25,
     true},
    {"Escape drops both changes", 25, true, Open::Menu, {false}, 1, L"24", Close::Escape, 25, true},
    {"the close button drops both changes",
     25,
     false,
     Open::Button,
     {true},
     1,
     L"26",
     Close::CloseBox,
     25,
     false},
    {"the up arrow stops at 50",
     49,
     true,
     Open::Button,
     {true, true, true},
     0,
     L"50",
     Close::OkClick,
     50,
     true},
    {"the down arrow stops at 1",
     3,
     true,
     Open::Menu,
     {false, false, false, false},
     0,
     L"1",
     Close::OkClick,
     1,
     true},
    {"changed and changed back writes nothing",
     25,
     true,
     Open::Button,
     {true, false},
     2,
     L"25",
     Close::OkClick,
     25,
     true},
};

class SettingsEdit : public testing::TestWithParam<EditCase> {};

} // namespace

TEST_P(SettingsEdit, OnlyOkStoresWhatTheUserChanged) {
    const EditCase& c = GetParam();
    SCOPED_TRACE(testing::Message()
                 << "opened by " << Name(c.open) << ", closed by " << Name(c.close));
    TempDir dir;
    Tandrel app(dir.path());
    const std::string before = SixKeys(0, 0, 5, 6, c.gap, c.mon);
    WriteFileBytes(app.ini(), before);
    HWND main = app.Start();
    ASSERT_TRUE(main);

    const Dialog d = OpenDialog(app, c.open);
    ASSERT_TRUE(d.Complete());
    for (const bool up : c.steps)
        Step(d, up);
    for (int i = 0; i < c.toggles; ++i)
        Toggle(d);
    EXPECT_EQ(d.GapText(), c.shown) << Narrow(d.GapText());
    EXPECT_EQ(d.Position(), std::wcstol(c.shown, nullptr, 10));
    // This compares the state before closing, so Cancel cases too must show the changed box here;
    // what is kept is checked after reopening.
    EXPECT_EQ(d.Checked(), c.toggles % 2 ? !c.mon : c.mon);
    ASSERT_TRUE(CloseDialog(d, c.close)) << "still open";
    // The main window being on top again shows that the first dialog is done with before a second
    // is opened.
    EXPECT_TRUE(WaitUntil([&] { return IsTopmost(main); }, 2s));

    // The values in use now, shown by the dialog opened the other way.
    const Dialog again = OpenDialog(app, c.open == Open::Button ? Open::Menu : Open::Button);
    ASSERT_TRUE(again.Complete());
    EXPECT_EQ(again.GapText(), std::to_wstring(c.savedGap));
    EXPECT_EQ(again.Checked(), c.savedMon);
    // Leaving by Escape keeps this second look from changing what the exit will write.
    ASSERT_TRUE(CloseDialog(again, Close::Escape));

    const auto after = ExitAndRead(app);
    ASSERT_TRUE(after);
    EXPECT_BYTES(*after, SixKeys(0, 0, 5, 6, c.savedGap, c.savedMon));
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsEdit, testing::ValuesIn(kEditCases), CaseName<EditCase>);

// --- saving never loses anything -------------------------------------------

namespace {

// Opens the dialog, moves the gap one up and confirms, so the exit has a
// change to write.
void RaiseGap(Tandrel& app) {
    // A failed assertion here returns from this helper only. The calling test is marked as failed
    // but runs on.
    const Dialog d = OpenDialog(app, Open::Button);
    ASSERT_TRUE(d.Complete());
    Step(d, true);
    ASSERT_TRUE(CloseDialog(d, Close::OkClick));
}

} // namespace

TEST(SettingsSave, KeepsOtherSectionsKeysAndCommentsInTheirPlaces) {
    TempDir dir;
    Tandrel app(dir.path());
    // The input mixes what a careless rewrite would lose: Shift-JIS comments without a byte-order
    // mark, a Left in a foreign section, a repeated Gap, one LF among CR LF line ends, and a last
    // line with no line end.
    const std::string before = ShiftJis(L"; Tandrel の設定\r\n") +
                               "\r\n[Other]\r\nLeft=999\r\n; keep\r\n\r\n"
                               "[Setting]\r\n" +
                               ShiftJis(L"; 入力欄の間隔\r\n") +
                               "Gap = 25 ; not a comment\r\nGap=4\r\nExtra=keep me\n"
                               "\r\n[Last]\r\nKey=value";
    WriteFileBytes(app.ini(), before);
    ASSERT_TRUE(app.Start());
    RaiseGap(app);
    // "25 ; not a comment" is no number, so the gap was 25 and is now 26.
    const std::string want = ShiftJis(L"; Tandrel の設定\r\n") +
                             "\r\n[Other]\r\nLeft=999\r\n; keep\r\n\r\n"
                             "[Setting]\r\n" +
                             ShiftJis(L"; 入力欄の間隔\r\n") +
                             "Gap = 26\r\nGap=4\r\nExtra=keep me\nMon=1\r\n"
                             "\r\n[Last]\r\nKey=value\r\n"
                             "[Form]\r\nLeft=0\r\nTop=0\r\n[Monitor]\r\nLeft=0\r\nTop=0";
    const auto after = ExitAndRead(app);
    ASSERT_TRUE(after);
    // The new gap replaces the whole old value, including the text after the semicolon. Mon goes
    // after the section's last key but before the blank line, and the file still ends without a
    // line end, now after the added sections.
    EXPECT_BYTES(*after, want);
    EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::wstring>{L"Tandrel.exe", L"Tandrel.ini"}));
}

TEST(SettingsSave, AFileThatCannotBeReadOrReplacedStaysAsItWas) {
    // Zero cannot mean "not held", because it is a real sharing mode: the one that shares nothing.
    constexpr DWORD kNotHeld = ~0u;
    struct Case {
        const char* name;
        bool readOnly;           // the read-only attribute
        // Sharing read and write but not delete lets the program read the file yet keeps it from
        // being replaced or deleted. Sharing nothing makes even the reading fail.
        DWORD share;             // another program holds it open with this sharing
        bool releasedBeforeExit; // ... and lets it go before the program ends
        const wchar_t* shownGap; // what the dialog shows
    } const cases[] = {
        {"read-only file", true, kNotHeld, false, L"10"},
        {"held open without delete sharing", false, FILE_SHARE_READ | FILE_SHARE_WRITE, false,
         L"10"},
        // Unreadable at start: defaults are used, and not written over the file later.
        {"locked while the program starts", false, 0, true, L"25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Tandrel app(dir.path());
        const std::string before = "; mine\r\n" + SixKeys(0, 0, 5, 6, 10, 0);
        WriteFileBytes(app.ini(), before);
        if (c.readOnly) {
            ASSERT_TRUE(::SetFileAttributesW(app.ini().c_str(), FILE_ATTRIBUTE_READONLY));
        }
        HANDLE held = INVALID_HANDLE_VALUE;
        if (c.share != kNotHeld) {
            // The file is opened before the program starts, so the sharing mode is already in
            // force when the settings are loaded.
            held = ::CreateFileW(app.ini().c_str(), GENERIC_READ, c.share, nullptr, OPEN_EXISTING,
                                 0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
        }
        ASSERT_TRUE(app.Start());
        const Dialog d = OpenDialog(app, Open::Button);
        ASSERT_TRUE(d.Complete());
        EXPECT_EQ(d.GapText(), c.shownGap);
        Step(d, true); // a change for the exit to write
        ASSERT_TRUE(CloseDialog(d, Close::OkClick));
        // The exchange marks the handle as closed, so the cleanup after the exit does not close it
        // a second time.
        if (c.releasedBeforeExit && held != INVALID_HANDLE_VALUE)
            ::CloseHandle(std::exchange(held, INVALID_HANDLE_VALUE));
        app.ExitFromMenu();
        EXPECT_EQ(app.WaitExit().value_or(1234), 0u) << "a failed save must stay silent";
        // In the case held to the end, the handle outlives the program on purpose: the save has to
        // be attempted while the file is still held.
        if (held != INVALID_HANDLE_VALUE)
            ::CloseHandle(held);
        EXPECT_BYTES(ReadFileBytes(app.ini()), before);
        EXPECT_EQ(FolderNames(dir.path()),
                  (std::vector<std::wstring>{L"Tandrel.exe", L"Tandrel.ini"}))
            << "a temporary file was left behind";
        // The file must still be read-only as well: clearing the attribute to get a save through
        // would count as a change.
        if (c.readOnly) {
            EXPECT_TRUE(::GetFileAttributesW(app.ini().c_str()) & FILE_ATTRIBUTE_READONLY);
        }
    }
}

TEST(SettingsSave, TheReplacedFileKeepsItsAttributes) {
    TempDir dir;
    Tandrel app(dir.path());
    WriteFileBytes(app.ini(), SixKeys(0, 0, 5, 6, 10, 0));
    const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
    ASSERT_TRUE(::SetFileAttributesW(app.ini().c_str(), kept));
    // This confirms that both attributes took hold, so the same comparison after the exit can only
    // fail through the save. Hidden is the telling one, as a newly created file does not have it
    // by default.
    ASSERT_EQ(::GetFileAttributesW(app.ini().c_str()) & kept, kept);
    ASSERT_TRUE(app.Start());
    RaiseGap(app);
    const auto after = ExitAndRead(app);
    ASSERT_TRUE(after);
    EXPECT_BYTES(*after, SixKeys(0, 0, 5, 6, 11, 0));
    EXPECT_EQ(::GetFileAttributesW(app.ini().c_str()) & kept, kept) << "attributes lost";
    EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::wstring>{L"Tandrel.exe", L"Tandrel.ini"}));
}

// --- a stored position no monitor shows --------------------------------------

namespace {

// Exact expects the stored place unchanged; Clamped expects the nearest place where the whole
// window fits.
enum class Want { Exact, Clamped };

struct PositionCase {
    const char* name;
    POINT stored;
    Want want;
};

const PositionCase kPositionCases[] = {
    {"far beyond the bottom right", {5000, 5000}, Want::Clamped},
    {"far beyond the top left", {-5000, -5000}, Want::Clamped},
    {"body on screen, caption above it", {100, -60}, Want::Clamped},
    {"caption partly on screen", {-200, 10}, Want::Exact},
};

class SettingsPosition : public testing::TestWithParam<PositionCase> {};

} // namespace

TEST_P(SettingsPosition, IsAppliedWhenTheCaptionShowsElseBroughtOntoTheScreen) {
    const PositionCase& c = GetParam();
    TempDir dir;
    Tandrel app(dir.path());
    WriteFileBytes(app.ini(), SixKeys(c.stored.x, c.stored.y, 5, 6, 25, 1));
    HWND main = app.Start();
    ASSERT_TRUE(main);
    const RECT r = WindowRect(main);
    if (c.want == Want::Exact) {
        EXPECT_EQ(r.left, c.stored.x);
        EXPECT_EQ(r.top, c.stored.y);
    } else {
        // Inside the work area, as near as it gets to the stored place.
        const RECT work = WorkAreaOf({0, 0});
        const int w = r.right - r.left, h = r.bottom - r.top;
        // The upper limit leaves room for the window's own size. With a work area 1920 wide and a
        // window 200 wide, a stored 5000 becomes 1720, while -5000 becomes the left edge.
        // std::clamp needs the limits in order, so the window must fit into the work area.
        const LONG x = std::clamp<LONG>(c.stored.x, work.left, work.right - w);
        const LONG y = std::clamp<LONG>(c.stored.y, work.top, work.bottom - h);
        EXPECT_EQ(r.left, x);
        EXPECT_EQ(r.top, y);
        EXPECT_TRUE(r.left >= work.left && r.top >= work.top && r.right <= work.right &&
                    r.bottom <= work.bottom);
    }
    // The exit stores where the window is now.
    const auto after = ExitAndRead(app);
    ASSERT_TRUE(after);
    // The place was read before the exit, so a clamped window must store its corrected position,
    // not the 5000 it was given.
    EXPECT_BYTES(*after, SixKeys(r.left, r.top, 5, 6, 25, 1));
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsPosition, testing::ValuesIn(kPositionCases),
                         CaseName<PositionCase>);

// --- closed while minimised or maximised -------------------------------------

namespace {

enum class Shrink { Minimise, Maximise };
// SystemClose sends the close command of the system menu, which normally leads to WM_CLOSE;
// PostedClose posts WM_CLOSE directly.
enum class Ending { SystemClose, PostedClose };

struct RestoredCase {
    const char* name;
    Shrink shrink;
    Ending ending;
};

const RestoredCase kRestoredCases[] = {
    // As the system menu's and the taskbar's "Close window" send them.
    {"minimised then closed from the system menu", Shrink::Minimise, Ending::SystemClose},
    {"minimised then sent WM_CLOSE", Shrink::Minimise, Ending::PostedClose},
    {"maximised by another program then closed", Shrink::Maximise, Ending::PostedClose},
};

class SettingsRestored : public testing::TestWithParam<RestoredCase> {};

} // namespace

TEST_P(SettingsRestored, StoresThePlaceTheWindowComesBackTo) {
    const RestoredCase& c = GetParam();
    TempDir dir;
    Tandrel app(dir.path());
    WriteFileBytes(app.ini(), SixKeys(300, 200, 5, 6, 17, 0));
    HWND main = app.Start();
    ASSERT_TRUE(main);
    // The window has to start exactly at the stored place, or the comparison in moved would say
    // nothing about minimising or maximising.
    const RECT before = WindowRect(main);
    ASSERT_EQ(before.left, 300);
    ASSERT_EQ(before.top, 200);

    // Both the state and the new place, so the exit has a wrong place to store.
    const auto moved = [&] {
        const RECT r = WindowRect(main);
        return r.left != before.left || r.top != before.top;
    };
    if (c.shrink == Shrink::Minimise) {
        ::PostMessageW(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        // The request was only posted, so the state is polled. Waiting for the move as well makes
        // sure that the window's current rectangle differs from the place to be stored.
        ASSERT_TRUE(WaitUntil([&] { return ::IsIconic(main) && moved(); }, 5s))
            << "not minimised away from its place";
    } else {
        ::ShowWindowAsync(main, SW_SHOWMAXIMIZED);
        ASSERT_TRUE(WaitUntil([&] { return ::IsZoomed(main) && moved(); }, 5s))
            << "not maximised away from its place";
    }

    // The window is closed by message while still minimised or maximised. ExitAndRead would not do
    // here, as it leaves through the program's menu.
    if (c.ending == Ending::SystemClose)
        ::PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    else
        ::PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(app.WaitExit().value_or(1234), 0u);
    // The position must still be 300, 200, the place the window returns to when restored, and the
    // other values must survive this way of closing too.
    EXPECT_BYTES(ReadFileBytes(app.ini()), SixKeys(300, 200, 5, 6, 17, 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsRestored, testing::ValuesIn(kRestoredCases),
                         CaseName<RestoredCase>);
