/*
 * Asks for a start key and closes with OK only when the key was obtained or there is to be none.
 * The system's field packs key and modifiers into one number, which FieldValue and KeyOfField
 * convert to and from a HotKey. OK reads the field, turns away a key that cannot be written as
 * text, and hands the rest to FApply, whose answer ShowState puts on the status line.
 */
#include "HotKeyDlg.h"

#include "MainUnit.h"
#include "TextFit.h"

#include "tandrel/win/accessible.h"

#include <commctrl.h>

#include <utility>

namespace tandrel {

using namespace win;

THotKeyForm* HotKeyForm = nullptr;

namespace {

using enum THotKeyForm::ControlId;

const FormSpec kHotKeyFormSpec{
    .className = L"THotKeyForm",
    .caption = L"開始キー",
    .clientWidth = 260,
    .clientHeight = 104,
    .border = BorderStyle::Dialog,
    .position = FormPosition::OwnerCenter,
    .color = kBtnFace,
    .fontName = L"Tahoma",
    .fontHeight = -11,
};

// clang-format off
const ControlSpec kHotKeyControls[] = {
    {Lkey,      L"Lkey",      Kind::Label,  0,   8, 12,  72, 13, L"開始キー(&K):"},
    {HKkey,     L"HKkey",     Kind::HotKey, 0,  84,  9, 168, 21, nullptr, nullptr, 0},
    {Lstatus,   L"Lstatus",   Kind::Label,  0,   8, 40, 244, 26, nullptr},
    {BTNok,     L"BTNok",     Kind::Button, 0,  90, 73,  78, 23, L"OK(&O)",         nullptr, 1, kDefault},
    {BTNcancel, L"BTNcancel", Kind::Button, 0, 174, 73,  78, 23, L"キャンセル(&C)", nullptr, 2},
};
// clang-format on

// The hotkey field's modifier bits and the system's hotkey bits.
constexpr std::pair<unsigned, unsigned> kFieldModifiers[] = {
    {HOTKEYF_CONTROL, kHotKeyControl},
    {HOTKEYF_ALT, kHotKeyAlt},
    {HOTKEYF_SHIFT, kHotKeyShift},
};

// The key code goes in the low byte and the field's flags in the high one: Ctrl+Shift+C, with code
// 0x43 and flags 2 and 1, gives 0x0343.
WPARAM FieldValue(const HotKey& key) {
    unsigned flags = 0;
    for (const auto& [field, system] : kFieldModifiers)
        if (key.modifiers & system)
            flags |= field;
    return MAKEWORD(key.vk, flags);
}

// The reverse of FieldValue. A key code of 0 is an empty field and means no start key, even if
// modifier flags are set. Flags without a row in the table, such as the one for extended keys, are
// dropped.
std::optional<HotKey> KeyOfField(LRESULT value) {
    const unsigned vk = LOBYTE(LOWORD(value)), flags = HIBYTE(LOWORD(value));
    if (vk == 0)
        return std::nullopt;
    HotKey key{0, vk};
    for (const auto& [field, system] : kFieldModifiers)
        if (flags & field)
            key.modifiers |= system;
    return key;
}

} // namespace

const wchar_t* HotKeyStateText(HotKeyState state) {
    switch (state) {
    case HotKeyState::Registered:
        return L"このキーでどのウィンドウからでも色を取れます。";
    case HotKeyState::Invalid:
        return L"このキーは使えません。Ctrl、Alt と組み合わせるか、F1～F24 を選んでください。";
    case HotKeyState::Taken:
        return L"このキーはほかのプログラムが使っています。別のキーを選んでください。";
    case HotKeyState::None:
        break;
    }
    return L"開始キーはありません。";
}

THotKeyForm::THotKeyForm(TForm* owner, std::optional<HotKey> current, HotKeyState state,
                         HotKeyApply apply)
    : TForm(owner), FCurrent(current), FState(state), FApply(std::move(apply)) {
    CreateForm(kHotKeyFormSpec, kHotKeyControls);
}

void THotKeyForm::FormCreate() {
    // The rule is set before the stored key is put in. It covers keys with no modifier or with
    // Shift alone: a bare A typed here becomes Ctrl+A.
    HWND field = Control(HKkey);
    // Plain letters and digits would take typing from every program.
    ::SendMessageW(field, HKM_SETRULES, HKCOMB_NONE | HKCOMB_S, HOTKEYF_CONTROL);
    if (FCurrent)
        ::SendMessageW(field, HKM_SETHOTKEY, FieldValue(*FCurrent), 0);
    // Shows the state the caller passed in; the key is not tried again on opening.
    ShowState(FState);
    SetAccessibleName(field, L"開始キー");
    FitCaptionsToText(Handle(), Dpi());
}

void THotKeyForm::FormDpiChanged() {
    // The controls are back at their designed places: fitted again.
    FitCaptionsToText(Handle(), Dpi());
}

void THotKeyForm::ShowState(HotKeyState state) {
    FState = state;
    SetControlText(Lstatus, HotKeyStateText(state));
}

// Cancel does not call FApply, so whatever an earlier OK in this dialog tried is not taken back
// here.
void THotKeyForm::Click(int id) {
    if (id == BTNok)
        BTNokClick();
    else if (id == BTNcancel)
        SetModalResult(mrCancel);
}

void THotKeyForm::BTNokClick() {
    const std::optional<HotKey> key =
        KeyOfField(::SendMessageW(Control(HKkey), HKM_GETHOTKEY, 0, 0));
    // Turned away before FApply sees it, so the start key in force is not touched.
    if (key && !FormatHotKey(*key)) {
        ShowState(HotKeyState::Invalid);
        return;
    }
    // An empty field is passed on as well, as the request for no start key. Without an FApply the
    // answer is None, and the dialog closes with OK.
    const HotKeyState state = FApply ? FApply(key) : HotKeyState::None;
    ShowState(state);
    // A key that could not be had leaves the dialog open, saying why.
    if (state == HotKeyState::Registered || state == HotKeyState::None)
        SetModalResult(mrOk);
}

bool THotKeyForm::FormHelp() {
    OpenHelpPage(L"hotkey.html");
    return true;
}

} // namespace tandrel
