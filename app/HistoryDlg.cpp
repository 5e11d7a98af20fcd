/*
 * Keeps a list of picked colours and the contrast of two of them in step with a history it reads
 * but does not own. HistoryChanged refills the list, takes a new FPair from the history and calls
 * ShowPair, which derives the slots, ratio, verdicts, sample and spoken sentence from that pair.
 * The swap button and the row menu change FPair themselves and then call ShowPair too. Rows are
 * known by number alone, and RowColor turns a number into a colour for drawing, clicks, the menu
 * and the screen reader.
 */
#include "HistoryDlg.h"

#include "MainUnit.h"
#include "TextFit.h"

#include "tandrel/win/accessible.h"
#include "tandrel/win/handles.h"

#include <windowsx.h>

#include <utility>

namespace tandrel {

using namespace win;

namespace {

using enum THistoryForm::ControlId;

// A row of the list, and the swatch in it, in 96-DPI units.
constexpr int kRowHeight = 20;
// Four less than the row height, so DrawRow's offset of 2 from the top leaves 2 below the swatch
// as well.
constexpr int kRowSwatch = 16;
// Sent to itself after a DPI change, once the layer has placed the controls:
// the list's rows then take the new height.
constexpr UINT kRowHeightMessage = WM_APP + 1;

const FormSpec kHistoryFormSpec{
    .className = L"THistoryForm",
    .caption = L"色の履歴とコントラスト",
    .clientWidth = 330,
    .clientHeight = 236,
    .border = BorderStyle::Single,
    .stayOnTop = true,
    .color = kBtnFace,
    .fontName = L"Tahoma",
    .fontHeight = -11,
};

// clang-format off
const ControlSpec kHistoryControls[] = {
    {Lhistory,      L"Lhistory",  Kind::Label,   0,         8,   8, 120,  13, L"履歴(&H):"},
    {LBhistory,     L"LBhistory", Kind::ListBox, 0,         8,  24, 120, 204, nullptr, nullptr, 0},
    {Lfg,           L"Lfg",       Kind::Label,   0,       136,  11,  36,  13, L"文字"},
    {Pfgbase,       L"Pfgbase",   Kind::Panel,   0,       174,   6,  22,  22, nullptr, nullptr, -1, kNone, clBlack},
    {Pfg,           L"Pfg",       Kind::Panel,   Pfgbase,   1,   1,  20,  20, nullptr, nullptr, -1, kNone, kBtnFace},
    {Lfghex,        L"Lfghex",    Kind::Label,   0,       204,  11,  80,  13, nullptr},
    {Lbg,           L"Lbg",       Kind::Label,   0,       136,  37,  36,  13, L"背景"},
    {Pbgbase,       L"Pbgbase",   Kind::Panel,   0,       174,  32,  22,  22, nullptr, nullptr, -1, kNone, clBlack},
    {Pbg,           L"Pbg",       Kind::Panel,   Pbgbase,   1,   1,  20,  20, nullptr, nullptr, -1, kNone, kBtnFace},
    {Lbghex,        L"Lbghex",    Kind::Label,   0,       204,  37,  80,  13, nullptr},
    {BTNswap,       L"BTNswap",   Kind::Button,  0,       136,  60, 110,  23, L"入れ替え(&W)", nullptr, 1},
    {Presult,       L"Presult",   Kind::Panel,   0,       136,  90, 186,  96, nullptr, nullptr, 2},
    {Lratio,        L"Lratio",    Kind::Label,   Presult,   0,   0, 186,  16, nullptr},
    {Lverdict0,     L"Lverdict0", Kind::Label,   Presult,   0,  18, 186,  13, nullptr},
    {Lverdict0 + 1, L"Lverdict1", Kind::Label,   Presult,   0,  33, 186,  13, nullptr},
    {Lverdict0 + 2, L"Lverdict2", Kind::Label,   Presult,   0,  48, 186,  13, nullptr},
    {Lverdict0 + 3, L"Lverdict3", Kind::Label,   Presult,   0,  63, 186,  13, nullptr},
    {Lverdict0 + 4, L"Lverdict4", Kind::Label,   Presult,   0,  78, 186,  13, nullptr},
    {Lsample,       L"Lsample",   Kind::Label,   0,       136, 192, 186,  36, L" 文字の見本 Aa あア亜 123", nullptr, -1, kOpaque, kBtnFace},
};

// A chosen item comes to Click under its id, as a button does.
const MenuItemSpec kRowMenu[] = {
    {PMIcopy,       L"PMIcopy",       L"コピー(&C)"},
    {PMIforeground, L"PMIforeground", L"文字にする(&F)"},
    {PMIbackground, L"PMIbackground", L"背景にする(&B)"},
};
// clang-format on

} // namespace

std::wstring HashHexText(TColor c) {
    return L"#" + RgbHexText(c);
}

// The history is kept as a reference, so a row is looked up in its present state, while the
// actions are moved in and belong to this window.
THistoryForm::THistoryForm(TForm* owner, const ColorHistory& history, THistoryActions actions)
    : TForm(owner), FHistory(history), FActions(std::move(actions)),
      PMrow(std::make_unique<TPopupMenu>(kRowMenu)) {
    // Called from this body, so that virtual calls made during creation reach this class's
    // overrides and find the members above already set.
    CreateForm(kHistoryFormSpec, kHistoryControls);
}

// The names go on before the first HistoryChanged, because that ends in ShowPair, which may
// already announce a value for Presult.
void THistoryForm::FormCreate() {
    FitCaptionsToText(Handle(), Dpi());
    NameControls();
    HistoryChanged();
}

void THistoryForm::FormDpiChanged() {
    // The controls are back at their designed places: fitted again.
    FitCaptionsToText(Handle(), Dpi());
}

// A pair made by hand, with the swap button or the row menu, is replaced here by the one
// PairOfLatestPicks gives.
void THistoryForm::HistoryChanged() {
    FillList();
    FPair = PairOfLatestPicks(FHistory.Colors());
    ShowPair();
}

// Redrawing is off while the rows are replaced, so the list is painted once at the end and not for
// each row. The rows go in by history order, which RowColor counts on when it uses a row number as
// an index.
void THistoryForm::FillList() {
    HWND list = Control(LBhistory);
    ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (const TColor c : FHistory.Colors()) {
        // DrawRow does not read this string back: it takes the colour from the history and forms
        // the text again.
        const std::wstring text = HashHexText(c);
        ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(list, nullptr, TRUE);
}

// Accepts whatever number the list reports. With three colours, rows 0 to 2 give a colour, while 3
// and the -1 that stands for "no row" give nothing, so callers need only test the result.
std::optional<TColor> THistoryForm::RowColor(int row) const {
    const auto& colors = FHistory.Colors();
    if (row < 0 || static_cast<size_t>(row) >= colors.size())
        return std::nullopt;
    return colors[static_cast<size_t>(row)];
}

// An empty slot takes the colour of the window's face and says so in words, which keeps it apart
// from a slot that holds a real colour.
void THistoryForm::ShowSlot(int swatch, int hex, std::optional<TColor> c) {
    SetControlColor(swatch, c.value_or(kBtnFace));
    SetControlText(hex, c ? HashHexText(*c) : std::wstring(L"なし"));
}

// Whoever changes FPair must call this afterwards, since nothing else brings the controls into
// line with it.
void THistoryForm::ShowPair() {
    ShowSlot(Pfg, Lfghex, FPair.foreground);
    ShowSlot(Pbg, Lbghex, FPair.background);
    const std::optional<double> ratio = PairRatio(FPair);
    SetControlText(Lratio, ContrastRatioLine(ratio));
    // The verdict labels have consecutive ids, so the checks fill them in order. There is room for
    // five: Lverdict0 + 5 is Lsample, and a sixth check would write over the sample.
    int id = Lverdict0;
    for (const ContrastCheck check : kContrastChecks)
        SetControlText(id++, ContrastVerdictLine(ratio, check));
    // The sample's text colour is set as it paints (WM_CTLCOLORSTATIC).
    SetControlColor(Lsample, FPair.background.value_or(kBtnFace));
    // A new ratio is said once, not at every pick that leaves it as it was.
    std::wstring sentence = ContrastSentence(ratio);
    // The exchange returns the old sentence by value, and the right side is read only once the new
    // one is stored, so this compares old with new. Storing comes before the notice because the
    // accessible value of Presult is read from FSentence.
    if (std::exchange(FSentence, std::move(sentence)) != FSentence)
        NotifyValueChanged(Control(Presult));
}

// The menu items work on FMenuColor, fixed when the menu opened, and not on the selected row,
// which may be a different one.
void THistoryForm::Click(int id) {
    switch (id) {
    case BTNswap:
        FPair = Swapped(FPair);
        ShowPair();
        break;
    case PMIcopy:
        if (FMenuColor && FActions.copy)
            FActions.copy(*FMenuColor);
        break;
    case PMIforeground:
    case PMIbackground:
        // One branch serves both items: the conditional yields the slot itself, so the assignment
        // changes that one and leaves the other as it was.
        if (FMenuColor) {
            (id == PMIforeground ? FPair.foreground : FPair.background) = FMenuColor;
            ShowPair();
        }
        break;
    default:
        break;
    }
}

// The position is in screen coordinates, read as signed numbers because a monitor left of or above
// the primary one has negative ones. A value of -1 means that the keyboard asked and there is no
// pointer position to use.
void THistoryForm::OpenRowMenu(LPARAM at) {
    HWND list = Control(LBhistory);
    POINT p{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    int row = -1;
    if (at == -1) {
        // From the keyboard: the row with the focus, the menu under it.
        row = static_cast<int>(::SendMessageW(list, LB_GETCARETINDEX, 0, 0));
        RECT r{};
        if (::SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(row),
                           reinterpret_cast<LPARAM>(&r)) == LB_ERR)
            return;
        p = {r.left + Scale(8), r.bottom};
        ::ClientToScreen(list, &p);
    } else {
        // A copy is converted, because the menu still needs the screen position in p.
        POINT c = p;
        ::ScreenToClient(list, &c);
        // The low word is the nearest row and the high word is non-zero when the point lies
        // outside the list. So 0x00000002 means row 2, while 0x00010002 leaves row at -1 and no
        // menu opens.
        const LRESULT hit = ::SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(c.x, c.y));
        if (HIWORD(hit) == 0)
            row = LOWORD(hit);
    }
    // Set before the menu opens, so that Click finds it; a point on no row also clears the colour
    // left from the last menu.
    FMenuColor = RowColor(row);
    if (FMenuColor)
        PMrow->Popup(Handle(), p);
}

void THistoryForm::DrawRow(const DRAWITEMSTRUCT& d) const {
    // An empty list can ask for item -1 to be drawn; RowColor has no colour for it and nothing is
    // painted.
    const auto c = RowColor(static_cast<int>(d.itemID));
    if (!c)
        return;
    const bool selected = (d.itemState & ODS_SELECTED) != 0;
    ::FillRect(d.hDC, &d.rcItem, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // At 96 DPI a row whose top is 20 has its swatch from x 3 to 19 and y 22 to 38. The black
    // square shrunk by 1 on each side leaves a frame around 14 by 14 pixels of colour, and the
    // text starts at x 25.
    const int left = d.rcItem.left + Scale(3), top = d.rcItem.top + Scale(2);
    RECT swatch{left, top, left + Scale(kRowSwatch), top + Scale(kRowSwatch)};
    ::FillRect(d.hDC, &swatch, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    ::InflateRect(&swatch, -1, -1);
    const UniqueBrush fill(::CreateSolidBrush(*c));
    if (fill)
        ::FillRect(d.hDC, &swatch, fill.get());
    RECT text = d.rcItem;
    text.left = left + Scale(kRowSwatch + 6);
    const std::wstring hex = HashHexText(*c);
    ::SetBkMode(d.hDC, TRANSPARENT);
    ::SetTextColor(d.hDC, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    ::DrawTextW(d.hDC, hex.c_str(), static_cast<int>(hex.size()), &text,
                DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    // Comes last and just once: a focus rectangle is drawn by inverting, so a second one on the
    // same place would remove it.
    if (d.itemState & ODS_FOCUS)
        ::DrawFocusRect(d.hDC, &d.rcItem);
}

bool THistoryForm::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
    switch (msg) {
    // A list with rows of one height asks for it at its creation, so a later DPI change has to
    // send the new height through kRowHeightMessage.
    case WM_MEASUREITEM: {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
        if (m->CtlType != ODT_LISTBOX)
            return false;
        m->itemHeight = static_cast<UINT>(Scale(kRowHeight));
        *result = TRUE;
        return true;
    }
    case WM_DRAWITEM:
        if (wp != LBhistory)
            return false;
        DrawRow(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
        *result = TRUE;
        return true;
    case WM_COMMAND:
        // A click (or an arrow key) on a row makes it the main window's colour.
        if (LOWORD(wp) == LBhistory && HIWORD(wp) == LBN_SELCHANGE) {
            // With nothing selected this is -1, which RowColor turns into no colour, and
            // makeCurrent is not called.
            const int row =
                static_cast<int>(::SendMessageW(Control(LBhistory), LB_GETCURSEL, 0, 0));
            if (const auto c = RowColor(row); c && FActions.makeCurrent)
                FActions.makeCurrent(*c);
            return true;
        }
        // Escape closes it, as it does a dialog.
        if (LOWORD(wp) == IDCANCEL && lp == 0) {
            Close();
            return true;
        }
        return false;
    case WM_CONTEXTMENU:
        if (reinterpret_cast<HWND>(wp) != Control(LBhistory))
            return false;
        OpenRowMenu(lp);
        return true;
    case WM_CTLCOLORSTATIC:
        // Sets the text colour alone and still returns false, so it depends on the layer not
        // setting another one afterwards.
        if (reinterpret_cast<HWND>(lp) == Control(Lsample) && FPair.foreground)
            ::SetTextColor(reinterpret_cast<HDC>(wp), *FPair.foreground);
        return false; // the layer gives the background
    case WM_DPICHANGED:
        ::PostMessageW(Handle(), kRowHeightMessage, 0, 0);
        // The layer still has to handle the change itself; the posted message waits in the queue
        // meanwhile.
        return false;
    case kRowHeightMessage:
        ::SendMessageW(Control(LBhistory), LB_SETITEMHEIGHT, 0, Scale(kRowHeight));
        *result = 0;
        return true;
    default:
        return false;
    }
}

// The functions given here run when a value is asked for, so they answer with the state of that
// moment. They capture this and must not be called once the window object is gone.
void THistoryForm::NameControls() {
    // Wine's list object names no rows: the row with the focus is the value.
    SetAccessibleName(Control(LBhistory), L"色の履歴", [this] {
        const auto row =
            static_cast<int>(::SendMessageW(Control(LBhistory), LB_GETCARETINDEX, 0, 0));
        // The place is counted from 1: row 0 of 12 colours may read "#3A7BD5 (1 / 12)".
        const auto c = RowColor(row);
        if (!c)
            return std::wstring(L"なし");
        return HashHexText(*c) + L" (" + std::to_wstring(row + 1) + L" / " +
               std::to_wstring(FHistory.Colors().size()) + L")";
    });
    // Builds the value function for either slot from a pointer to the member. That pointer is
    // captured by copy, since slot has long returned when the function runs.
    auto slot = [this](const std::optional<TColor> ContrastPair::*which) {
        return [this, which] {
            const auto c = FPair.*which;
            return c ? HashHexText(*c) : std::wstring(L"なし");
        };
    };
    SetAccessibleName(Control(Pfg), L"文字の色", slot(&ContrastPair::foreground));
    SetAccessibleName(Control(Pbg), L"背景の色", slot(&ContrastPair::background));
    SetAccessibleName(Control(Presult), L"コントラスト", [this] { return FSentence; });
    SetAccessibleName(Control(Lsample), L"見本");
}

bool THistoryForm::FormHelp() {
    OpenHelpPage(L"contrast.html");
    return true;
}

} // namespace tandrel
