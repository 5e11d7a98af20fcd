// What a screen reader says for Tandrel's windows, read from another process
// the way a reader does: the client object of each control, its name and
// value (MSAA, AccessibleObjectFromWindow).
#include "pick_session.h"

#include <oleacc.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace e2e;
using namespace pick;

namespace {

// Written out: MinGW's static copy of this IID reads as garbage.
const IID kIID_IAccessible = {
    0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// An empty optional means no answer was given, which is not the same as an empty string.
struct Said {
    std::optional<std::wstring> name, value;
};

// Takes ownership of s and frees it on every path; SysFreeString accepts null. Only S_OK counts as
// an answer, because S_FALSE is a success code that says there is nothing to return.
std::optional<std::wstring> Take(HRESULT hr, BSTR s) {
    std::optional<std::wstring> out;
    if (hr == S_OK && s)
        out = std::wstring(s, ::SysStringLen(s));
    ::SysFreeString(s);
    return out;
}

Said Read(HWND h) {
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Said said;
    IAccessible* acc = nullptr;
    const HRESULT hr = ::AccessibleObjectFromWindow(
        h, static_cast<DWORD>(OBJID_CLIENT), kIID_IAccessible, reinterpret_cast<void**>(&acc));
    // Both members stay empty here, so a name comparison in the caller fails, and the printed code
    // tells why.
    if (FAILED(hr) || !acc) {
        std::printf("AccessibleObjectFromWindow: 0x%08lx\n", static_cast<unsigned long>(hr));
        return said;
    }
    // CHILDID_SELF asks about the control itself, not one of the elements inside it.
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR s = nullptr;
    HRESULT got = acc->get_accName(self, &s);
    said.name = Take(got, s);
    // Take has already freed the first string. Without this reset, a call that fails without
    // writing s would have the same string freed twice.
    s = nullptr;
    got = acc->get_accValue(self, &s);
    said.value = Take(got, s);
    acc->Release();
    return said;
}

// Keeps a missing answer apart from an empty one in failure messages: (none) against "".
std::string Show(const std::optional<std::wstring>& s) {
    return s ? "\"" + Narrow(*s) + "\"" : "(none)";
}

// One expected control, found by its place alone; the control member only labels failures.
struct Row {
    const char* control;
    int px, py;     // the parent panel's place in the window (0, 0: the window)
    int x, y, w, h; // 96-DPI units in the parent, each level scaled on its own
    const wchar_t* name;
    const wchar_t* value = nullptr; // nullptr: not compared
};

// An ASSERT in here leaves this function, not the test that called it: the remaining rows go
// unchecked and the caller carries on.
void ExpectRows(HWND top, const Row* rows, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.control);
        // Parent and child offsets are scaled apart because rounding each can end a pixel away
        // from rounding their sum. At 150 percent, 95 and 21 are 142.5 and 31.5, while 116 is
        // exactly 174.
        const int left = S(r.px) + S(r.x), top_ = S(r.py) + S(r.y);
        const auto c = ChildAt(top, {left, top_, left + S(r.w), top_ + S(r.h)});
        ASSERT_TRUE(c) << "no control at its place";
        const Said said = Read(c->hwnd);
        EXPECT_EQ(said.name, std::optional<std::wstring>(r.name)) << Show(said.name);
        // An expected L"" still requires an answer: a control that reports no value fails against
        // it. Only nullptr skips the comparison.
        if (r.value) {
            EXPECT_EQ(said.value, std::optional<std::wstring>(r.value)) << Show(said.value);
        }
    }
}

// The main window's controls, each with its place (nested ones at their
// offsets in the window) and what a reader says before the first pick.
// clang-format off
const Row kMainRows[] = {
    {"BBTNcopy",      0,  0,   6,  8, 25,  25, L"コピー"},
    {"BBTNsetting",   0,  0,  39,  8, 25,  25, L"設定"},
    {"BTNstart",      0,  0,   6, 55, 81,  39, L"スタート(S)"},
    {"Pcval",         0,  0,  95,  4, 96, 105, L"色の値"},
    {"Ldec",         95,  4,  21,  5, 24,  13, L"10進"},
    {"Lhex",         95,  4,  60,  5, 24,  13, L"16進"},
    {"Lred",         95,  4,   4, 28,  7,  13, L"R"},
    {"Lgreen",       95,  4,   4, 55,  8,  13, L"G"},
    {"Lblue",        95,  4,   4, 82,  7,  13, L"B"},
    {"Erd",          95,  4,  17, 24, 30,  21, L"赤 (10進)", L""},
    {"Egd",          95,  4,  17, 51, 30,  21, L"緑 (10進)", L""},
    {"Ebd",          95,  4,  17, 78, 30,  21, L"青 (10進)", L""},
    {"Erh",          95,  4,  57, 24, 30,  21, L"赤 (16進)", L""},
    {"Egh",          95,  4,  57, 51, 30,  21, L"緑 (16進)", L""},
    {"Ebh",          95,  4,  57, 78, 30,  21, L"青 (16進)", L""},
    {"Pcbase",        0,  0, 200, 28, 50,  50, L"色見本"},
    {"Pcolor",      200, 28,   5,  5, 40,  40, L"色", L"なし"},
};
// clang-format on

constexpr POINT kSwatchPoint{650, 410}; // red 50, green 150, blue 200

// Pumps this thread's messages (out-of-context events arrive through them)
// until pred holds or the time is up.
bool PumpUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
    return WaitUntil(
        [&] {
            MSG m;
            // Empties the queue before pred is asked, so a callback already waiting counts in this
            // round.
            while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
                ::DispatchMessageW(&m);
            return pred();
        },
        timeout, 10ms);
}

// A WinEvent callback gets no user pointer, so the window to watch and the count are globals. The
// callback runs on the thread that set the hook, while it handles messages, so a plain int is
// enough.
HWND g_swatch = nullptr;
int g_swatchChanges = 0;

void CALLBACK OnValueChange(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD,
                            DWORD) {
    // The hook hears value changes from the whole process. Only the swatch's own client object
    // counts, so a change in another control cannot satisfy the wait.
    if (event == EVENT_OBJECT_VALUECHANGE && hwnd == g_swatch && object == OBJID_CLIENT &&
        child == CHILDID_SELF)
        ++g_swatchChanges;
}

// A dialog's control found by its class and, when given, its text.
struct DialogRow {
    const wchar_t* className;
    const wchar_t* text; // nullptr: the only one of its class
    const wchar_t* name;
};

// The table must be complete: the counts are compared as well, so a child window without a row
// fails. Rows are matched by class and text, not by place, and their order does not matter.
void ExpectDialogRows(HWND dlg, std::initializer_list<DialogRow> rows) {
    const auto children = Children(dlg);
    EXPECT_EQ(children.size(), rows.size()) << "a control the table does not name";
    for (const DialogRow& r : rows) {
        SCOPED_TRACE(Narrow(r.className) + " " + (r.text ? Narrow(r.text) : ""));
        const ChildInfo* found = nullptr;
        // There is no early exit, so the last match wins. A row with null text therefore needs a
        // class that occurs once in the dialog.
        for (const ChildInfo& c : children)
            if (c.className == r.className && (!r.text || c.text == r.text))
                found = &c;
        ASSERT_TRUE(found);
        const Said said = Read(found->hwnd);
        EXPECT_EQ(said.name, std::optional<std::wstring>(r.name)) << Show(said.name);
    }
}

} // namespace

// Reads the whole window while nothing is picked, then picks one known colour and reads the fields
// that changed. The hook is set between the two, so the pick falls within its watch.
TEST(ScreenReader, ReadsEveryControlOfTheMainWindowAndThePickedColour) {
    Session s("[Setting]\r\nMon=0\r\n");
    ASSERT_TRUE(s.Ready());
    ExpectRows(s.main(), kMainRows, std::size(kMainRows));

    // The same place as the Pcolor row: the panel at (200, 28) plus the swatch's (5, 5) within it.
    const int sx = S(200) + S(5), sy = S(28) + S(5);
    const auto swatch = ChildAt(s.main(), {sx, sy, sx + S(40), sy + S(40)});
    ASSERT_TRUE(swatch);
    // Window and count are set before the hook, so the callback has the right handle from its
    // first event.
    g_swatch = swatch->hwnd;
    g_swatchChanges = 0;
    // Narrowed to the program's process, on all its threads (0). Out of context means the callback
    // runs in this process, and only while this thread pumps messages.
    HWINEVENTHOOK hook =
        ::SetWinEventHook(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr,
                          &OnValueChange, s.tandrel().process().Id(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_TRUE(hook);
    ASSERT_TRUE(s.EnterPickMode(std::nullopt, false));
    ASSERT_TRUE(s.ClickPick(kSwatchPoint));
    EXPECT_TRUE(PumpUntil([] { return g_swatchChanges > 0; }, 3s))
        << "no value-change event for the swatch";
    ::UnhookWinEvent(hook);

    // The hex fields show the same numbers in base 16: 50 is 3 * 16 + 2, 150 is 9 * 16 + 6 and 200
    // is 12 * 16 + 8, giving 32, 96 and C8.
    const Row picked[] = {
        {"Erd", 95, 4, 17, 24, 30, 21, L"赤 (10進)", L"50"},
        {"Egd", 95, 4, 17, 51, 30, 21, L"緑 (10進)", L"150"},
        {"Ebd", 95, 4, 17, 78, 30, 21, L"青 (10進)", L"200"},
        {"Erh", 95, 4, 57, 24, 30, 21, L"赤 (16進)", L"32"},
        {"Egh", 95, 4, 57, 51, 30, 21, L"緑 (16進)", L"96"},
        {"Ebh", 95, 4, 57, 78, 30, 21, L"青 (16進)", L"C8"},
        {"Pcolor", 200, 28, 5, 5, 40, 40, L"色", L"50, 150, 200"},
    };
    ExpectRows(s.main(), picked, std::size(picked));
}

// Goes through two dialogs in turn. Each must be in front before Escape is sent and gone before
// the test moves on.
TEST(ScreenReader, ReadsTheSettingsAndTheVersionDialog) {
    Session s;
    ASSERT_TRUE(s.Ready());
    ChooseMenuItem(s.main(), L'O');
    HWND dlg = s.tandrel().process().WaitWindow(L"TSettingForm");
    ASSERT_TRUE(dlg);
    // The & that marks a mnemonic is not part of the spoken name, so "OK(&O)" is heard as "OK(O)".
    // The edit and its up-down have no caption to search for, so they are found by class alone.
    ExpectDialogRows(dlg, {
                              {L"Button", L"モニターを表示する", L"モニターを表示する"},
                              {L"Button", L"入力欄の間隔", L"入力欄の間隔"},
                              {L"Static", L"垂直方向", L"垂直方向"},
                              {L"Edit", nullptr, L"入力欄の間隔 (垂直方向)"},
                              {L"msctls_updown32", nullptr, L"入力欄の間隔の増減"},
                              {L"Button", L"OK(&O)", L"OK(O)"},
                              {L"Button", L"キャンセル(&C)", L"キャンセル(C)"},
                          });
    for (const ChildInfo& c : Children(dlg)) {
        // The number in the field is its value; its name was compared with the table above.
        if (c.className == L"Edit") {
            EXPECT_EQ(Read(c.hwnd).value, std::optional<std::wstring>(L"25"));
        }
    }
    // The key goes to the foreground window.
    ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == dlg; }, 5s, 5ms));
    Tap(VK_ESCAPE);
    // The next menu choice goes to the main window, so the dialog has to be gone first.
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(dlg); }, 5s));

    ChooseMenuItem(s.main(), L'V');
    dlg = s.tandrel().process().WaitWindow(L"TVersionForm");
    ASSERT_TRUE(dlg);
    // The line is taken from the dialog itself, so the test holds for any version number. It must
    // outlive the rows below, which keep only pointers into it.
    std::wstring nameLine;
    for (const ChildInfo& c : Children(dlg))
        if (c.text.rfind(L"Tandrel Version ", 0) == 0)
            nameLine = c.text;
    ASSERT_FALSE(nameLine.empty());
    ExpectDialogRows(
        dlg, {
                 {L"TImage", nullptr, L"Tandrel のアイコン"},
                 {L"Static", nameLine.c_str(), nameLine.c_str()},
                 {L"Static", L"フリーソフトウェア（無保証）", L"フリーソフトウェア（無保証）"},
                 {L"Button", L"OK(&O)", L"OK(O)"},
             });
    ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == dlg; }, 5s, 5ms));
    Tap(VK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(dlg); }, 5s));
}

// The magnifier's name is its caption and its value is the bare coordinates, both for the
// pointer's place.
TEST(ScreenReader, ReadsTheMagnifiersPlace) {
    Session s;
    ASSERT_TRUE(s.Ready());
    // Parked: a click on Start leaves the X pointer where the magnifier
    // shows, and its crossing there could undo the move below.
    ASSERT_TRUE(s.EnterPickModeParked());
    HWND m = s.magnifier();
    const POINT p{700, 600};
    PointerTo(p.x, p.y);
    // The caption shows when the magnifier has caught up with the pointer; reading sooner could
    // give the previous place.
    ASSERT_TRUE(WaitUntil([&] { return WindowText(m) == Caption(p); }, 3s));
    const Said said = Read(m);
    EXPECT_EQ(said.name, std::optional<std::wstring>(Caption(p))) << Show(said.name);
    EXPECT_EQ(said.value, std::optional<std::wstring>(L"700, 600")) << Show(said.value);
    Tap(VK_ESCAPE);
    EXPECT_TRUE(s.BackToIdle());
}

namespace {

// The same pair as for the swatch, kept separate so that each test counts only its own window.
HWND g_result = nullptr;
int g_resultChanges = 0;

void CALLBACK OnResultChange(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD,
                             DWORD) {
    if (event == EVENT_OBJECT_VALUECHANGE && hwnd == g_result && object == OBJID_CLIENT &&
        child == CHILDID_SELF)
        ++g_resultChanges;
}

} // namespace

// Picks black and then white to get a known ratio, checks what is read for it, and then makes one
// more pick while listening for the change.
TEST(ScreenReader, ReadsTheHistoryAndContrastWindowAndHearsANewRatio) {
    Session s("[Setting]\r\nMon=0\r\n");
    ASSERT_TRUE(s.Ready());
    // The order matters: the later pick, white, is expected as the text colour and at the top of
    // the history, with black as the background. Their ratio is the largest there is: (1 + 0.05) /
    // (0 + 0.05) = 21.
    for (const POINT p : {POINT{530, 510}, POINT{600, 510}}) { // the card's black, then white
        ASSERT_TRUE(s.EnterPickMode(std::nullopt, false));
        ASSERT_TRUE(s.ClickPick(p));
    }
    ASSERT_TRUE(ChooseMenuPath(s.main(), L"PR"));
    HWND w = s.tandrel().process().WaitWindow(L"THistoryForm", nullptr, 5s);
    ASSERT_TRUE(w);
    EXPECT_EQ(WindowText(w), L"色の履歴とコントラスト");
    const Row rows[] = {
        {"LBhistory", 0, 0, 8, 24, 120, 204, L"色の履歴", L"#FFFFFF (1 / 2)"},
        {"Pfg", 174, 6, 1, 1, 20, 20, L"文字の色", L"#FFFFFF"},
        {"Pbg", 174, 32, 1, 1, 20, 20, L"背景の色", L"#000000"},
        {"Presult", 0, 0, 136, 90, 186, 96, L"コントラスト",
         L"コントラスト比 21.00 : 1。通常の文字 AA 合格、大きな文字 AA 合格、通常の文字 AAA 合格、"
         L"大きな文字 AAA 合格、文字以外 AA 合格。"},
    };
    ExpectRows(w, rows, std::size(rows));
    HWND list = nullptr, swap = nullptr, sample = nullptr;
    // These three are found by class or caption, since the table above gives a place only for the
    // list.
    for (const ChildInfo& c : Children(w)) {
        if (c.className == L"ListBox")
            list = c.hwnd;
        else if (c.text == L"入れ替え(&W)")
            swap = c.hwnd;
        else if (c.text.find(L"文字の見本") != std::wstring::npos)
            sample = c.hwnd;
    }
    ASSERT_TRUE(list && swap && sample);
    EXPECT_EQ(Read(swap).name, std::optional<std::wstring>(L"入れ替え(W)"));
    EXPECT_EQ(Read(sample).name, std::optional<std::wstring>(L"見本"));

    // A pick that changes the ratio is announced.
    const int rx = S(136), ry = S(90);
    // The same place as the Presult row, looked up again because the hook's filter needs its
    // handle.
    const auto result = ChildAt(w, {rx, ry, rx + S(186), ry + S(96)});
    ASSERT_TRUE(result);
    // Set before the hook, so events of the two earlier picks are not counted.
    g_result = result->hwnd;
    g_resultChanges = 0;
    HWINEVENTHOOK hook =
        ::SetWinEventHook(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr,
                          &OnResultChange, s.tandrel().process().Id(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_TRUE(hook);
    ASSERT_TRUE(s.EnterPickMode(std::nullopt, false));
    // The new colour is neither black nor white, so the ratio must fall below 21 and the value
    // must change.
    ASSERT_TRUE(s.ClickPick(kSwatchPoint));
    EXPECT_TRUE(PumpUntil([] { return g_resultChanges > 0; }, 3s)) << "no word of the new ratio";
    ::UnhookWinEvent(hook);
    const Said said = Read(result->hwnd);
    // The value has to start with the ratio's label and no longer hold 21.00; the new figure
    // itself is not compared. Testing said.value first keeps the later parts from reading an empty
    // optional.
    EXPECT_TRUE(said.value && said.value->rfind(L"コントラスト比 ", 0) == 0 &&
                said.value->find(L"21.00") == std::wstring::npos)
        << Show(said.value);
}
