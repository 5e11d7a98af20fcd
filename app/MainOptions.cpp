// The options of the context menu: the magnifier's readout, the copy format
// and the start key. Each reaches the INI file only once the user changes it.
#include "MainUnit.h"

#include "HotKeyDlg.h"
#include "ModalDialog.h"

#include <commctrl.h>

#include <utility>

namespace tandrel {

using namespace win;

namespace {

// How long the word about an unreadable format stays by the copy button.
constexpr UINT kBalloonMs = 6000;

} // namespace

void TMainForm::UpdateOptionsMenu() {
    PMmain->SetChecked(PMIreadout, FReadout);
    const CopyFormatChoice choice = ClassifyCopyFormat(FCopyFormatValue);
    // An unreadable format falls to the custom entry. The loop below leaves one entry marked,
    // which needs the ids from PMIformatStandard to PMIformatCustom to be consecutive, with the
    // presets between them.
    const int marked = choice.kind == CopyFormatKind::Standard ? PMIformatStandard
                       : choice.kind == CopyFormatKind::Preset
                           ? PMIformatPreset0 + static_cast<int>(choice.preset)
                           : PMIformatCustom;
    for (int id = PMIformatStandard; id <= PMIformatCustom; ++id)
        PMmain->SetChecked(id, id == marked);
    // The user's own template is shown, not offered: it is chosen in the INI.
    std::wstring custom = L"独自の形式";
    if (choice.kind == CopyFormatKind::Custom)
        custom += L": " + *FCopyFormatValue;
    else if (choice.kind == CopyFormatKind::Unreadable)
        custom += L" (読めません): " + *FCopyFormatValue;
    PMmain->SetText(PMIformatCustom, custom);
    PMmain->SetEnabled(PMIformatCustom, false);
    // The entries stand for odd sizes in id order: the third has offset 2, so 1 + 2 * 2 = 5.
    // ChooseSample uses the same sum.
    for (int id = PMIsample0; id <= PMIsampleLast; ++id)
        PMmain->SetChecked(id, 1 + 2 * (id - PMIsample0) == FSample);
}

void TMainForm::ToggleReadout() {
    FReadout = !FReadout;
    FOptionEdits.readout = FReadout;
    if (FMonitorForm)
        FMonitorForm->SetReadout(FReadout);
}

void TMainForm::ChooseCopyFormat(int id) {
    const auto presets = CopyPresetNames();
    std::wstring value;
    // The standard entry, or an id past the last preset, leaves value empty, which selects the
    // standard format.
    if (id > PMIformatStandard && id - PMIformatPreset0 < static_cast<int>(presets.size()))
        value = presets[static_cast<size_t>(id - PMIformatPreset0)];
    FCopyFormatValue = value.empty() ? std::nullopt : std::optional<std::wstring>(value);
    // Parsed again at once, as the text and the parsed format must agree: the menu and
    // ContrastCopyLine read the text, CopyTextOf the parsed form.
    FCopyFormat = ParseCopyFormat(FCopyFormatValue);
    // The standard lines take the key out rather than naming them.
    FOptionEdits.copyFormat = value;
}

void TMainForm::ChooseSample(int id) {
    FSample = NormalizeSample(1 + 2 * (id - PMIsample0));
    FOptionEdits.sample = FSample;
    if (FMonitorForm)
        FMonitorForm->SetSample(FSample);
}

// Only the sign of step counts. When the size does not change, nothing is recorded as an edit and
// nothing is redrawn.
void TMainForm::ChangeSample(int step) {
    const int n = step > 0 ? LargerSample(FSample) : SmallerSample(FSample);
    if (n == FSample)
        return;
    FSample = n;
    // Remembered as a choice from the menu is.
    FOptionEdits.sample = FSample;
    if (FMonitorForm) {
        FMonitorForm->SetSample(FSample);
        // A hidden magnifier still gets the size above, but needs no redraw.
        if (::IsWindowVisible(FMonitorForm->Handle()))
            FMonitorForm->UpdateView();
    }
}

void TMainForm::ShowUnreadableFormatBalloon() {
    // The flag is set on the first call, so later copies with the same bad format do not bring the
    // balloon up again.
    if (std::exchange(FBalloonShown, true))
        return;
    if (!FBalloon) {
        FBalloon = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                     WS_POPUP | TTS_BALLOON | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0, 0,
                                     0, Handle(), nullptr, ::GetModuleHandleW(nullptr), nullptr);
        if (!FBalloon)
            return;
        TTTOOLINFOW ti{};
        ti.cbSize = sizeof(ti);
        // A tracking tool shows only when told to, not on hover, and stands at the exact point it
        // is given. The later messages find it by the same hwnd and uId pair.
        ti.uFlags = TTF_TRACK | TTF_ABSOLUTE | TTF_IDISHWND;
        ti.hwnd = Handle();
        ti.uId = reinterpret_cast<UINT_PTR>(Control(BBTNcopy));
        ti.lpszText =
            const_cast<wchar_t*>(L"コピーの形式を読めないため、既定の形式でコピーしました");
        ::SendMessageW(FBalloon, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
        // Made together with the balloon, so TMballoon is set whenever FBalloon is. The timer
        // turns itself off first and so fires once for each showing.
        TMballoon = &AddTimer(kBalloonMs, [this] {
            TMballoon->SetEnabled(false);
            TTTOOLINFOW off{};
            off.cbSize = sizeof(off);
            off.hwnd = Handle();
            off.uId = reinterpret_cast<UINT_PTR>(Control(BBTNcopy));
            ::SendMessageW(FBalloon, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&off));
        });
    }
    // The place is sent before the activation, so the balloon opens below the middle of the
    // button: edges at 100 and 180 give x = 140.
    RECT r{};
    ::GetWindowRect(Control(BBTNcopy), &r);
    ::SendMessageW(FBalloon, TTM_TRACKPOSITION, 0, MAKELPARAM((r.left + r.right) / 2, r.bottom));
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    ti.hwnd = Handle();
    ti.uId = reinterpret_cast<UINT_PTR>(Control(BBTNcopy));
    ::SendMessageW(FBalloon, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
    TMballoon->SetEnabled(true);
}

HotKeyState TMainForm::StartHotKeyState() const {
    if (FHotKey)
        return FHotKeyRegistered ? HotKeyState::Registered : HotKeyState::Taken;
    // Text without a parsed key could not be read; an empty text counts as no key.
    return FHotKeyValue && !FHotKeyValue->empty() ? HotKeyState::Invalid : HotKeyState::None;
}

HotKeyState TMainForm::ApplyStartHotKey(const std::optional<HotKey>& key) {
    // A key that is set but was taken does not stop here, so choosing it again makes another
    // attempt.
    if (key && key == FHotKey && FHotKeyRegistered)
        return HotKeyState::Registered;
    // No key gives an empty text, which clears the hotkey. A key that has no text form is refused
    // before the present registration is touched.
    const std::optional<std::wstring> text = key ? FormatHotKey(*key) : std::wstring();
    if (!text)
        return HotKeyState::Invalid;
    const std::optional<HotKey> old = FHotKey;
    // The old key is released first, as both use the same id and FHotKeyRegistered still speaks of
    // the old one.
    UnregisterStartHotKey();
    FHotKey = key;
    RegisterStartHotKey();
    if (key && !FHotKeyRegistered) {
        // Taken: the key held before is taken up again.
        FHotKey = old;
        RegisterStartHotKey();
        return HotKeyState::Taken;
    }
    // Reached only once the key is registered or cleared, so a taken key never gets into the
    // settings to be saved.
    FHotKeyValue = *text;
    FOptionEdits.hotKey = *text;
    return StartHotKeyState();
}

void TMainForm::OpenHotKeyDialog() {
    if (HotKeyForm)
        return;
    // The dialog applies a key through the callback while it is open, and gets the resulting state
    // back.
    ShowModalDialog(*this, HotKeyForm, FHotKey, StartHotKeyState(),
                    [this](const std::optional<HotKey>& key) { return ApplyStartHotKey(key); });
}

} // namespace tandrel
