#include "SettingDlg.h"

#include "MainUnit.h"
#include "TextFit.h"

#include "tandrel/win/accessible.h"

#include <commctrl.h>

namespace tandrel {

using namespace win;

TSettingForm* SettingForm = nullptr;

namespace {

using enum TSettingForm::ControlId;

const FormSpec kSettingFormSpec{
    .className = L"TSettingForm",
    .caption = L"設定",
    .clientWidth = 187,
    .clientHeight = 123,
    .border = BorderStyle::Dialog,
    .position = FormPosition::OwnerCenter,
    .color = kBtnFace,
    .fontName = L"Tahoma",
    .fontHeight = -11,
};

// clang-format off
const ControlSpec kSettingControls[] = {
    {Cmonitor,  L"Cmonitor",  Kind::CheckBox, 0,     8,  8, 113, 17, L"モニターを表示する", nullptr, 3},
    {Ggap,      L"Ggap",      Kind::GroupBox, 0,     8, 32, 157, 45, L"入力欄の間隔",       nullptr, 0},
    {Lgap,      L"Lgap",      Kind::Label,    Ggap,  8, 20,  48, 13, L"垂直方向"},
    {Egap,      L"Egap",      Kind::Edit,     Ggap, 62, 17,  28, 21, L"1",                  nullptr, 0, kReadOnly},
    {UDgap,     L"UDgap",     Kind::UpDown,   Ggap, 90, 17,  16, 21, nullptr,               nullptr, 1},
    {BTNok,     L"BTNok",     Kind::Button,   0,     8, 88,  80, 23, L"OK(&O)",             nullptr, 1},
    {BTNcancel, L"BTNcancel", Kind::Button,   0,    98, 88,  80, 23, L"キャンセル(&C)",     nullptr, 2},
};
// clang-format on

} // namespace

TSettingForm::TSettingForm(TForm* owner, TSettingData* target)
    : TForm(owner), FTarget(target), FOldGap(target->Gap), FOldMon(target->Mon) {
    CreateForm(kSettingFormSpec, kSettingControls);
}

void TSettingForm::FormCreate() {
    // The up-down drives Egap over the gap's range. It takes no focus of its
    // own; its arrows and the arrow keys in Egap move it.
    HWND ud = Control(UDgap);
    ::SetWindowLongW(ud, GWL_STYLE, ::GetWindowLongW(ud, GWL_STYLE) & ~WS_TABSTOP);
    ::SendMessageW(ud, UDM_SETBUDDY, reinterpret_cast<WPARAM>(Control(Egap)), 0);
    ::SendMessageW(ud, UDM_SETRANGE32, kGapMin, kGapMax);

    ::SendMessageW(Control(Cmonitor), BM_SETCHECK, FOldMon ? BST_CHECKED : BST_UNCHECKED, 0);
    ::SendMessageW(ud, UDM_SETPOS32, 0, FOldGap);
    FitCaptionsToText(Handle(), Dpi());
    // Neither shows a text of its own, and no label names them for a reader.
    SetAccessibleName(Control(Egap), L"入力欄の間隔 (垂直方向)");
    SetAccessibleName(ud, L"入力欄の間隔の増減");
}

void TSettingForm::FormDpiChanged() {
    // The controls are back at their designed places: fitted again.
    FitCaptionsToText(Handle(), Dpi());
}

void TSettingForm::Click(int id) {
    switch (id) {
    case BTNok:
        BTNokClick();
        break;
    case BTNcancel:
        BTNcancelClick();
        break;
    default:
        break;
    }
}

bool TSettingForm::HandleMessage(UINT msg, WPARAM, LPARAM, LRESULT* result) {
    // Enter presses OK, or Cancel while Cancel has the focus.
    if (msg == DM_GETDEFID) {
        const int id = ::GetFocus() == Control(BTNcancel) ? BTNcancel : BTNok;
        *result = MAKELRESULT(id, DC_HASDEFID);
        return true;
    }
    return false;
}

void TSettingForm::BTNokClick() {
    // Only what the user changed is written, so values the dialog merely
    // showed are never put back.
    const bool mon = ::SendMessageW(Control(Cmonitor), BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (mon != FOldMon)
        FTarget->Mon = mon;
    const int gap = static_cast<int>(::SendMessageW(Control(UDgap), UDM_GETPOS32, 0, 0));
    if (gap != FOldGap)
        FTarget->Gap = gap;
    SetModalResult(mrOk);
}

void TSettingForm::BTNcancelClick() {
    SetModalResult(mrCancel);
}

bool TSettingForm::FormHelp() {
    OpenHelpPage(L"settings.html");
    return true;
}

} // namespace tandrel
