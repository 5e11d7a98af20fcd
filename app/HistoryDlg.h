// The window of the colours picked and the contrast between two of them: the
// history list, the two slots, the ratio with its verdicts, and a sample of
// the text in the one colour on the other.
#pragma once

#include "tandrel/contrastpair.h"
#include "tandrel/history.h"
#include "tandrel/win/form.h"
#include "tandrel/win/menu.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tandrel {

// What a row of the history does in the main window.
struct THistoryActions {
    std::function<void(TColor)> makeCurrent; // the six fields and the swatch
    std::function<void(TColor)> copy;        // in the current copy format
};

class THistoryForm : public win::TForm {
public:
    enum ControlId : int {
        Lhistory = 2201,
        LBhistory,
        Lfg,
        Pfgbase,
        Pfg,
        Lfghex,
        Lbg,
        Pbgbase,
        Pbg,
        Lbghex,
        BTNswap,
        Presult,
        Lratio,
        Lverdict0, // one per check, in the order of kContrastChecks
        Lsample = Lverdict0 + 5,
        PMIcopy = 2251,
        PMIforeground,
        PMIbackground,
    };

    // The history is the main window's, which outlives this window.
    THistoryForm(win::TForm* owner, const ColorHistory& history, THistoryActions actions);

    // A pick was added: the list again, and the slots back to the latest two.
    void HistoryChanged();
    const ContrastPair& Pair() const { return FPair; }

protected:
    void FormCreate() override;
    void FormDpiChanged() override;
    void Click(int id) override;
    bool FormHelp() override;
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;

private:
    void FillList();
    void ShowPair();
    void ShowSlot(int swatch, int hex, std::optional<TColor> c);
    void DrawRow(const DRAWITEMSTRUCT& d) const;
    void OpenRowMenu(LPARAM at);
    std::optional<TColor> RowColor(int row) const;
    void NameControls();

    const ColorHistory& FHistory;
    THistoryActions FActions;
    ContrastPair FPair;
    std::wstring FSentence;
    std::unique_ptr<win::TPopupMenu> PMrow;
    std::optional<TColor> FMenuColor; // the row the menu was opened on
};

// "#RRGGBB", as the rows and the slots show a colour.
std::wstring HashHexText(TColor c);

} // namespace tandrel
