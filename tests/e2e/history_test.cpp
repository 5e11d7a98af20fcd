// The picks a person made, the contrast between two of them and the averaged
// sample, as a person uses them: picks from the colour card, the window
// 「色の履歴とコントラスト」 with its list and slots, the INI file after a
// restart.
#include "drag_session.h"
#include "pick_session.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace e2e;
using namespace pick;

namespace {

// The card's contrast swatches (colorcard.h), by their centres.
const colorcard::Swatch& CardSwatch(colorcard::Color c) {
    for (const colorcard::Swatch& sw : colorcard::kSwatches)
        if (sw.color == c)
            return sw;
    ADD_FAILURE() << "no swatch of 0x" << std::hex << c;
    return colorcard::kSwatches[0];
}
POINT CentreOf(colorcard::Color c) {
    const colorcard::Swatch& sw = CardSwatch(c);
    return {sw.left + sw.width / 2, sw.top + sw.height / 2};
}
constexpr colorcard::Color kBlack = 0x000000, kWhite = 0xFFFFFF;
constexpr colorcard::Color kJustUnder = 0x0068A9; // 0xA96800: 4.4996 : 1 on white

// "#RRGGBB" of a 0x00BBGGRR colour, as the window writes it.
std::wstring HashHex(colorcard::Color c) {
    wchar_t b[16];
    swprintf(b, 16, L"#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return b;
}

void PersonPause(std::mt19937& rng) {
    std::this_thread::sleep_for(
        std::chrono::milliseconds(std::uniform_int_distribution<int>(40, 260)(rng)));
}

// The window's controls, found the way its layout puts them.
struct HistoryWindow {
    HWND top = nullptr, list = nullptr, ratio = nullptr, swap = nullptr, sample = nullptr;
    HWND fgHex = nullptr, bgHex = nullptr;
    std::vector<HWND> verdicts;
    RECT sampleRect{};
};

const wchar_t* const kCheckNames[] = {L"通常の文字 AA:", L"大きな文字 AA:", L"通常の文字 AAA:",
                                      L"大きな文字 AAA:", L"文字以外 AA:"};

HistoryWindow Find(HWND top) {
    HistoryWindow w;
    w.top = top;
    for (const ChildInfo& c : Children(top)) {
        if (c.className == L"ListBox")
            w.list = c.hwnd;
        else if (c.className == L"Button" && c.text == L"入れ替え(&W)")
            w.swap = c.hwnd;
        else if (c.className == L"Static" && c.text.find(L"文字の見本") != std::wstring::npos) {
            w.sample = c.hwnd;
            w.sampleRect = WindowRect(c.hwnd);
        }
    }
    // The ratio and the verdicts in their panel, in order; the slots' hex.
    const int px = S(136), py = S(90);
    if (auto r = ChildAt(top, {px, py, px + S(186), py + S(16)}))
        w.ratio = r->hwnd;
    for (int i = 0; i < 5; ++i) {
        const int y = py + S(18 + 15 * i);
        if (auto v = ChildAt(top, {px, y, px + S(186), y + S(13)}))
            w.verdicts.push_back(v->hwnd);
    }
    for (auto [y, out] : {std::pair{11, &w.fgHex}, std::pair{37, &w.bgHex}})
        if (auto h = ChildAt(top, {S(204), S(y), S(204) + S(80), S(y) + S(13)}))
            *out = h->hwnd;
    return w;
}

bool Complete(const HistoryWindow& w) {
    return w.list && w.ratio && w.swap && w.sample && w.fgHex && w.bgHex && w.verdicts.size() == 5;
}

HWND OpenHistory(HWND main, Process& p) {
    if (!ChooseMenuPath(main, L"PR"))
        return nullptr;
    HWND h = p.WaitWindow(L"THistoryForm", nullptr, 5s);
    if (h)
        WaitUntil([&] { return ::GetForegroundWindow() == h; }, 5s);
    return h;
}

// Where a person sees row i's swatch, and clicks it.
POINT RowPoint(HWND list, int row) {
    const RECT c = ClientRectOnScreen(list);
    return {c.left + S(3) + S(8), c.top + row * S(20) + S(2) + S(8)};
}

std::uint32_t PixelAt(POINT p) {
    return CaptureScreen({p.x, p.y, p.x + 1, p.y + 1}).at(0, 0);
}

// Row i shows colour c (its swatch on the screen).
bool RowShows(HWND list, int row, colorcard::Color c) {
    return WaitUntil([&] { return PixelAt(RowPoint(list, row)) == c; }, 3s);
}

bool TextBecomes(HWND h, const std::wstring& want) {
    return WaitUntil([&] { return WindowText(h) == want; }, 3s);
}

void ExitAndWait(Tandrel& t) {
    t.ExitFromMenu();
    ASSERT_EQ(t.WaitExit().value_or(1234), 0u);
}

// The entry lines of [section] of an INI text.
std::vector<std::string> SectionLines(const std::string& text, const std::string& section) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > 1 && line.front() == '[' && line.back() == ']')
            inside = line == "[" + section + "]";
        else if (inside && !line.empty() && line.front() != ';')
            lines.push_back(line);
    }
    return lines;
}

std::string IniHex(colorcard::Color c) {
    return Narrow(HashHex(c).substr(1));
}

// A card pixel away from the windows (the main window and the history window
// beside it at the top left) with a colour of its own among `taken`.
POINT NoisePoint(std::mt19937& rng, std::set<colorcard::Color>& taken) {
    const RECT vs = VirtualScreen();
    std::uniform_int_distribution<int> dx(vs.left + 10, vs.right - 11), dy(600, vs.bottom - 11);
    for (;;) {
        const POINT p{dx(rng), dy(rng)};
        if (taken.insert(colorcard::CardColor(kSeed, 0, p.x, p.y)).second)
            return p;
    }
}

bool Pick(Session& s, POINT p) {
    return s.EnterPickMode(std::nullopt, false) && s.ClickPick(p);
}

} // namespace

// --- the contrast ---------------------------------------------------------------

TEST(ContrastWindow, BlackThenWhiteShow21AndEveryVerdictPassesAndJustUnderFailsNormalAA) {
    Session s("[Setting]\r\nMon=0\r\n");
    ASSERT_TRUE(s.Ready());
    HWND top = OpenHistory(s.main(), s.tandrel().process());
    ASSERT_TRUE(top) << "no window from the options submenu";
    EXPECT_EQ(WindowText(top), L"色の履歴とコントラスト");
    EXPECT_TRUE(IsTopmost(top));
    const HistoryWindow w = Find(top);
    ASSERT_TRUE(Complete(w));
    EXPECT_EQ(WindowText(w.ratio), L"- : 1");

    ASSERT_TRUE(Pick(s, CentreOf(kBlack)));
    ASSERT_TRUE(Pick(s, CentreOf(kWhite)));
    EXPECT_TRUE(TextBecomes(w.ratio, L"21.00 : 1")) << Narrow(WindowText(w.ratio));
    for (size_t i = 0; i < w.verdicts.size(); ++i)
        EXPECT_EQ(Narrow(WindowText(w.verdicts[i])),
                  Narrow(std::wstring(kCheckNames[i]) + L" 合格"));
    // The last pick is the text, on the one before.
    EXPECT_EQ(WindowText(w.fgHex), L"#FFFFFF");
    EXPECT_EQ(WindowText(w.bgHex), L"#000000");

    // The sample: white letters on black.
    auto sampleHas = [&](std::uint32_t fg, std::uint32_t bg) {
        const Capture c = CaptureScreen(w.sampleRect);
        size_t fgCount = 0, bgCount = 0;
        for (const std::uint32_t v : c.pixels) {
            fgCount += v == fg;
            bgCount += v == bg;
        }
        return bgCount > c.pixels.size() / 2 && fgCount > 20;
    };
    EXPECT_TRUE(WaitUntil([&] { return sampleHas(kWhite, kBlack); }, 3s));

    // The swap, by a click as a person makes it.
    const RECT sw = WindowRect(w.swap);
    Click((sw.left + sw.right) / 2, (sw.top + sw.bottom) / 2);
    EXPECT_TRUE(TextBecomes(w.fgHex, L"#000000"));
    EXPECT_EQ(WindowText(w.bgHex), L"#FFFFFF");
    EXPECT_EQ(WindowText(w.ratio), L"21.00 : 1");
    EXPECT_TRUE(WaitUntil([&] { return sampleHas(kBlack, kWhite); }, 3s));

    // Just under 4.5 on white: shown as 4.50, and normal text AA fails.
    ASSERT_TRUE(Pick(s, CentreOf(kJustUnder)));
    EXPECT_TRUE(TextBecomes(w.ratio, L"4.50 : 1")) << Narrow(WindowText(w.ratio));
    EXPECT_EQ(WindowText(w.fgHex), HashHex(kJustUnder));
    EXPECT_EQ(WindowText(w.bgHex), L"#FFFFFF");
    const wchar_t* const want[] = {L"不合格", L"合格", L"不合格", L"不合格", L"合格"};
    for (size_t i = 0; i < w.verdicts.size(); ++i)
        EXPECT_EQ(Narrow(WindowText(w.verdicts[i])),
                  Narrow(std::wstring(kCheckNames[i]) + L" " + want[i]));
}

// --- the history list -------------------------------------------------------------

TEST(HistoryList, AClickOrTheKeysOnARowMakeItCurrentAndItsMenuSetsTheSlots) {
    Session s("[Setting]\r\nMon=0\r\n");
    ASSERT_TRUE(s.Ready());
    std::mt19937 rng(kSeed + 27);
    const colorcard::Color picks[] = {colorcard::kSwatches[0].color, kBlack,
                                      colorcard::kSwatches[2].color, kWhite};
    for (const colorcard::Color c : picks)
        ASSERT_TRUE(Pick(s, CentreOf(c)));
    HWND top = OpenHistory(s.main(), s.tandrel().process());
    ASSERT_TRUE(top);
    const HistoryWindow w = Find(top);
    ASSERT_TRUE(Complete(w));
    // Newest first.
    const std::vector<colorcard::Color> rows(std::rbegin(picks), std::rend(picks));
    for (size_t i = 0; i < rows.size(); ++i)
        ASSERT_TRUE(RowShows(w.list, static_cast<int>(i), rows[i])) << "row " << i;

    // Clicks in an order of their own, at a person's pace.
    for (const int row : {2, 0, 3, 1}) {
        SCOPED_TRACE(row);
        const POINT p = RowPoint(w.list, row);
        PersonPause(rng);
        Click(p.x, p.y);
        EXPECT_TRUE(
            WaitUntil([&] { return s.Read() == ValuesOf(rows[static_cast<size_t>(row)]); }, 3s))
            << Show(s.Read());
    }
    // Row 1 has the keys now: Down makes row 2 current.
    ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == top; }, 3s));
    Tap(VK_DOWN);
    EXPECT_TRUE(WaitUntil([&] { return s.Read() == ValuesOf(rows[2]); }, 3s)) << Show(s.Read());

    // Its menu from the keyboard: 背景にする.
    Chord({VK_SHIFT, VK_F10});
    ASSERT_TRUE(WaitMenuOpen());
    ASSERT_TRUE(MenuTakesKeys());
    Tap('B');
    ASSERT_TRUE(WaitMenuClosed());
    EXPECT_TRUE(TextBecomes(w.bgHex, HashHex(rows[2])));
    EXPECT_EQ(WindowText(w.fgHex), HashHex(rows[0]));

    // Row 3's menu by the right button: 文字にする, then コピー.
    const POINT r3 = RowPoint(w.list, 3);
    RightClick(r3.x, r3.y);
    ASSERT_TRUE(WaitMenuOpen());
    ASSERT_TRUE(MenuTakesKeys());
    Tap('F');
    ASSERT_TRUE(WaitMenuClosed());
    EXPECT_TRUE(TextBecomes(w.fgHex, HashHex(rows[3])));
    WriteClipboardText(L"untouched");
    RightClick(r3.x, r3.y);
    ASSERT_TRUE(WaitMenuOpen());
    ASSERT_TRUE(MenuTakesKeys());
    Tap('C');
    ASSERT_TRUE(WaitMenuClosed());
    const Values v = ValuesOf(rows[3]);
    const std::wstring lines =
        v[0] + L", " + v[1] + L", " + v[2] + L"\r\n" + v[3] + L", " + v[4] + L", " + v[5] + L"\r\n";
    std::wstring got;
    EXPECT_TRUE(WaitUntil(
        [&] {
            got = ReadClipboardText().value_or(L"");
            return got == lines;
        },
        3s))
        << Narrow(got);
    // The menu's items set slots and copy; the fields keep row 2.
    EXPECT_EQ(s.Read(), ValuesOf(rows[2])) << Show(s.Read());

    // Tab reaches the swap button, and Space swaps.
    Tap(VK_TAB);
    Tap(VK_SPACE);
    EXPECT_TRUE(TextBecomes(w.fgHex, HashHex(rows[2])));
    EXPECT_EQ(WindowText(w.bgHex), HashHex(rows[3]));
}

// A row made current is what the values send: a drag from the main window
// then fills three fields of another program with the row's colour.
TEST(HistoryList, ARowClickedThenDraggedFromTheValuesFillsThreeFields) {
    Session s("[Setting]\r\nMon=0\r\nHistory=8\r\n[History]\r\n123456\r\nC0FFEE\r\n");
    ASSERT_TRUE(s.Ready());
    // Below the history window, which at 144 DPI reaches down to 388.
    dragging::EditStack stack(L"edit,edit,edit", {1, 2, 3}, 25,
                              dragging::EditStack::Shape{21, {420, 600}, nullptr});
    ASSERT_TRUE(stack.Ready());
    HWND top = OpenHistory(s.main(), s.tandrel().process());
    ASSERT_TRUE(top);
    const HistoryWindow w = Find(top);
    ASSERT_TRUE(Complete(w));
    const colorcard::Color older = 0xEEFFC0; // C0FFEE, stored as 0x00BBGGRR
    ASSERT_TRUE(RowShows(w.list, 1, older));
    const POINT row = RowPoint(w.list, 1);
    Click(row.x, row.y);
    ASSERT_TRUE(WaitUntil([&] { return s.Read() == ValuesOf(older); }, 3s)) << Show(s.Read());

    const dragging::MainControls c(s.main());
    ASSERT_TRUE(c.Complete());
    for (const dragging::Source source : {dragging::Source::Ldec, dragging::Source::Pcolor}) {
        SCOPED_TRACE(dragging::Name(source));
        stack.Reset();
        EXPECT_TRUE(dragging::DragFromTo(c.source(source), stack.FieldCentre(0)).pressHandled)
            << "the press did not reach the source";
        const std::vector<std::wstring> want{L"192", L"255", L"238"};
        EXPECT_TRUE(WaitUntil([&] { return stack.Texts() == want; }, 5s))
            << Narrow(dragging::Join(stack.Texts()));
    }
}

TEST(HistoryFile, WithHistoryEightItSurvivesARestartAndHoldsAtMostEight) {
    Session s("[Setting]\r\nMon=0\r\nHistory=8\r\n");
    ASSERT_TRUE(s.Ready());
    std::mt19937 rng(kSeed + 28);
    std::set<colorcard::Color> taken;
    std::vector<colorcard::Color> picked; // newest first
    for (int i = 0; i < 10; ++i) {
        const POINT p = NoisePoint(rng, taken);
        ASSERT_TRUE(Pick(s, p));
        picked.insert(picked.begin(), colorcard::CardColor(kSeed, 0, p.x, p.y));
    }
    ExitAndWait(s.tandrel());
    std::string ini = ReadFileBytes(s.tandrel().ini());
    std::vector<std::string> want;
    for (size_t i = 0; i < 8; ++i)
        want.push_back(IniHex(picked[i]));
    EXPECT_EQ(SectionLines(ini, "History"), want) << ini;

    // After a restart the window lists the same eight.
    HWND main = s.tandrel().Start();
    ASSERT_TRUE(main);
    HWND top = OpenHistory(main, s.tandrel().process());
    ASSERT_TRUE(top);
    const HistoryWindow w = Find(top);
    ASSERT_TRUE(Complete(w));
    EXPECT_EQ(::SendMessageW(w.list, LB_GETCOUNT, 0, 0), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(RowShows(w.list, i, picked[static_cast<size_t>(i)])) << "row " << i;
    EXPECT_EQ(WindowText(w.fgHex), HashHex(picked[0]));
    EXPECT_EQ(WindowText(w.bgHex), HashHex(picked[1]));
    ExitAndWait(s.tandrel());
    ini = ReadFileBytes(s.tandrel().ini());
    EXPECT_EQ(SectionLines(ini, "History"), want) << "changed by a run without picks";
    EXPECT_EQ(SectionLines(ini, "HistoryForm").size(), 2u) << ini;
}

TEST(HistoryFile, WithoutTheKeyThePicksAreForTheRunOnlyAndNoNewKeyIsWritten) {
    const FullWindowDrag fullDrag; // Windows' default, read as Tandrel starts
    Session s("[Setting]\r\nMon=0\r\n");
    ASSERT_TRUE(s.Ready());
    ASSERT_TRUE(Pick(s, CentreOf(kBlack)));
    ASSERT_TRUE(Pick(s, CentreOf(kWhite)));
    ExitAndWait(s.tandrel());
    std::string ini = ReadFileBytes(s.tandrel().ini());
    EXPECT_TRUE(SectionLines(ini, "History").empty()) << ini;
    EXPECT_TRUE(SectionLines(ini, "HistoryForm").empty()) << ini;
    for (const char* key : {"History", "Sample"})
        EXPECT_FALSE(IniValue(ini, "Setting", key).has_value()) << key << " written: " << ini;

    HWND main = s.tandrel().Start();
    ASSERT_TRUE(main);
    HWND top = OpenHistory(main, s.tandrel().process());
    ASSERT_TRUE(top);
    const HistoryWindow w = Find(top);
    ASSERT_TRUE(Complete(w));
    EXPECT_EQ(::SendMessageW(w.list, LB_GETCOUNT, 0, 0), 0);
    // Moved by a person (its caption dragged, the window following each
    // step): the place is kept.
    const RECT before = WindowRect(top);
    const POINT grab{before.left + S(60), before.top + 8};
    ASSERT_TRUE(DragCaptionBy(top, grab, 41, 23, 8)) << "the window did not follow the pointer";
    ExitAndWait(s.tandrel());
    ini = ReadFileBytes(s.tandrel().ini());
    EXPECT_EQ(IniValue(ini, "HistoryForm", "Left").value_or("-"), std::to_string(before.left + 41))
        << ini;
    EXPECT_EQ(IniValue(ini, "HistoryForm", "Top").value_or("-"), std::to_string(before.top + 23))
        << ini;
    EXPECT_TRUE(SectionLines(ini, "History").empty()) << ini;
}

// --- the averaged sample -------------------------------------------------------------

// The mean of the n x n card pixels around p that lie on the screen, each
// channel rounded to nearest.
colorcard::Color CardMean(POINT p, int n) {
    const RECT vs = VirtualScreen();
    unsigned sum[3] = {0, 0, 0}, count = 0;
    for (int y = p.y - n / 2; y <= p.y + n / 2; ++y)
        for (int x = p.x - n / 2; x <= p.x + n / 2; ++x) {
            if (!Inside(vs, {x, y}))
                continue;
            const colorcard::Color c = colorcard::CardColor(kSeed, 0, x, y);
            for (unsigned k = 0; k < 3; ++k)
                sum[k] += (c >> (8 * k)) & 0xFF;
            ++count;
        }
    colorcard::Color mean = 0;
    for (unsigned k = 0; k < 3; ++k)
        mean |= ((sum[k] + count / 2) / count) << (8 * k);
    return mean;
}

TEST(AveragedSample, SampleThreeReadsTheMeanOfTheNinePixelsAndTheMenuChangesIt) {
    Session s("[Setting]\r\nMon=0\r\nSample=3\r\n");
    ASSERT_TRUE(s.Ready());
    std::mt19937 rng(kSeed + 29);
    std::set<colorcard::Color> taken;
    const RECT vs = VirtualScreen();
    std::vector<POINT> points;
    for (int i = 0; i < 4; ++i)
        points.push_back(NoisePoint(rng, taken));
    // A corner: four of the nine pixels are on the screen.
    points.push_back({vs.right - 1, vs.bottom - 1});
    for (const POINT p : points) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        ASSERT_TRUE(Pick(s, p));
        const colorcard::Color want = CardMean(p, 3);
        EXPECT_EQ(s.Read(), ValuesOf(want)) << Show(s.Read());
        EXPECT_NE(want, colorcard::CardColor(kSeed, 0, p.x, p.y)) << "the test shows nothing";
    }

    // 5 x 5 from the options submenu, kept in the INI.
    ASSERT_TRUE(ChooseMenuPath(s.main(), L"PA5"));
    const POINT p = NoisePoint(rng, taken);
    ASSERT_TRUE(Pick(s, p));
    EXPECT_EQ(s.Read(), ValuesOf(CardMean(p, 5))) << Show(s.Read());
    ASSERT_TRUE(ChooseMenuPath(s.main(), L"PA1"));
    const POINT q = NoisePoint(rng, taken);
    ASSERT_TRUE(Pick(s, q));
    EXPECT_EQ(s.Read(), ValuesOf(colorcard::CardColor(kSeed, 0, q.x, q.y))) << Show(s.Read());
    ASSERT_TRUE(ChooseMenuPath(s.main(), L"PA7"));
    ExitAndWait(s.tandrel());
    const std::string ini = ReadFileBytes(s.tandrel().ini());
    EXPECT_EQ(IniValue(ini, "Setting", "Sample").value_or("-"), "7") << ini;
}
