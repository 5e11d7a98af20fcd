// The history of picks, the averaged sample a pick reads, and the window of
// the history and the contrast between two of its colours.
#include "MainUnit.h"

#include "tandrel/win/clipboard.h"
#include "tandrel/win/monitors.h"
#include "tandrel/win/trace.h"

#include <utility>

namespace tandrel {

using namespace win;

// Maps the screen point into the frozen picture by taking off the overlay's origin: with an origin
// of (-1920, 0), screen (-1900, 5) reads picture (20, 5). Without an overlay there is no colour,
// and PickColorAt then changes neither the shown values nor the history.
std::optional<TColor> TMainForm::PickedColor(POINT screen) const {
    if (!DesktopForm)
        return std::nullopt;
    const TDibBitmap& frozen = DesktopForm->Picture();
    const Point origin = DesktopForm->Origin();
    const POINT picture{screen.x - origin.x, screen.y - origin.y};
    // Pixels of the square beyond the picture's edge are left out.
    return SampleMean(
        frozen.Width(), frozen.Height(),
        [&frozen](int x, int y) { return frozen.Pixel(x, y).value_or(0); }, {picture.x, picture.y},
        FSample);
}

void TMainForm::AddPick(TColor c) {
    FHistory.Add(c);
    if (FHistoryForm)
        FHistoryForm->HistoryChanged();
}

void TMainForm::LoadPickHistory(const IniDocument& ini) {
    FSample = LoadSample(ini);
    // Read before the history, as it decides both the size and whether stored picks are loaded at
    // all.
    FHistorySetting = LoadHistorySetting(ini);
    FHistory = FHistorySetting.kept ? LoadHistory(ini, FHistorySetting.size)
                                    : ColorHistory(FHistorySetting.size);
    FHistoryFormPlace = LoadHistoryFormPlace(ini);
}

void TMainForm::StorePickHistory(IniDocument& ini) const {
    // Without History= the picks are for this run only.
    if (FHistorySetting.kept)
        StoreHistory(ini, FHistory);
    // With no window in existence nothing is written here, so a place already in the document
    // stays.
    if (FHistoryForm) {
        RECT r{};
        ::GetWindowRect(FHistoryForm->Handle(), &r);
        StoreHistoryFormPlace(ini, {r.left, r.top});
    }
}

std::wstring TMainForm::CopyTextOf(TColor c) const {
    if (FCopyFormat && !ContrastCopyLine())
        return ExpandCopyFormat(*FCopyFormat, c);
    return MakeClipboardText(MakeColorTexts(c)).value_or(std::wstring());
}

void TMainForm::CopyColor(TColor c) {
    if (!SetClipboardText(Handle(), CopyTextOf(c)))
        win::Trace(L"Copy: the clipboard was not set");
}

std::optional<std::wstring> TMainForm::ContrastCopyLine() const {
    if (!FCopyFormatValue || !IsContrastPreset(*FCopyFormatValue))
        return std::nullopt;
    // The pair of the window goes before the latest picks, even while the window is hidden. If
    // either colour is missing there is no line.
    const ContrastPair pair =
        FHistoryForm ? FHistoryForm->Pair() : PairOfLatestPicks(FHistory.Colors());
    if (!pair.foreground || !pair.background)
        return std::nullopt;
    return ContrastCopyText(*pair.foreground, *pair.background);
}

void TMainForm::OpenHistoryWindow() {
    if (!FHistoryForm) {
        FHistoryForm = MakeForm<THistoryForm>(this, FHistory,
                                              THistoryActions{[this](TColor c) { ShowColor(c); },
                                                              [this](TColor c) { CopyColor(c); }});
        // Placed before the first Show, so the window does not appear elsewhere and jump; opening
        // it again keeps the place the user gave it.
        PlaceHistoryWindow();
    }
    FHistoryForm->Show();
    ::SetForegroundWindow(FHistoryForm->Handle());
}

// FHistoryFormAway records that this method hid the window. Only then does it come back with the
// main window; one that was already hidden stays hidden.
void TMainForm::FollowMainWindow(bool shown) {
    if (!FHistoryForm)
        return;
    if (!shown && FHistoryForm->Visible()) {
        FHistoryFormAway = true;
        FHistoryForm->Hide();
    } else if (shown && std::exchange(FHistoryFormAway, false)) {
        FHistoryForm->ShowNoActivate();
    }
}

void TMainForm::PlaceHistoryWindow() {
    // Where it was left, or beside the main window; kept within reach.
    RECT main{};
    ::GetWindowRect(Handle(), &main);
    POINT pos{main.right + Scale(8), main.top};
    if (FHistoryFormPlace)
        pos = {FHistoryFormPlace->x, FHistoryFormPlace->y};
    // A saved place can lie on a monitor that is gone. If no position is returned, pos is used
    // unchanged.
    if (const auto reachable = ReachablePosition(*FHistoryForm, pos))
        pos = *reachable;
    ::SetWindowPos(FHistoryForm->Handle(), nullptr, pos.x, pos.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace tandrel
