/*
 * Builds a fixed-size modal dialog from one form spec and one table of controls. Once the form is
 * created, the picture resource is loaded and lent to the image control, and the captions are
 * widened to the font in use. A DPI change repeats only the widening. The OK button's click comes
 * in through Click and ends the dialog with mrOk.
 */
#include "VersionDlg.h"

#include "MainUnit.h"
#include "TextFit.h"

#include "../res/resource.h"
#include "tandrel/win/accessible.h"
#include "version.h"
#include "tandrel/win/png.h"

#include <algorithm>
#include <string>

namespace tandrel {

using namespace win;

TVersionForm* VersionForm = nullptr;

namespace {

const FormSpec kVersionFormSpec{
    .className = L"TVersionForm",
    .caption = L"バージョン情報",
    .clientWidth = 308,
    .clientHeight = 103,
    .border = BorderStyle::Dialog,
    .position = FormPosition::OwnerCenter,
    .fontName = L"Tahoma",
    .fontHeight = -11,
};

// clang-format off
const ControlSpec kVersionControls[] = {
    {TVersionForm::Iapp,    L"Iapp",    Kind::Image,   0,   8,  8,  48, 48},
    {TVersionForm::Lapp,    L"Lapp",    Kind::Label,   0,  64, 12,  87, 13, L"Tandrel Version " TANDREL_VERSION_TEXT_W},
    {TVersionForm::Lnotice, L"Lnotice", Kind::Label,   0,  64, 36, 238, 13, L"フリーソフトウェア（無保証）"},
    {TVersionForm::BTNok,   L"BTNok",   Kind::Button,  0, 116, 72,  75, 23, L"OK(&O)", nullptr, 0, kDefault},
};
// clang-format on

} // namespace

TVersionForm::TVersionForm(TForm* owner) : TForm(owner) {
    CreateForm(kVersionFormSpec, kVersionControls);
}

// This body runs before FPicture is destroyed, and the TForm base goes after both.
TVersionForm::~TVersionForm() {
    // The control does not own its picture; let go of it before it is freed.
    SetImage(Iapp, nullptr);
}

// FPicture keeps ownership and Iapp gets only the raw pointer, so the bitmap has to outlive its
// use by the control.
void TVersionForm::FormCreate() {
    FPicture = LoadPngResource(::GetModuleHandleW(nullptr), IDR_VERSION_PNG);
    SetImage(Iapp, FPicture.get());
    FitCaptionsToText(Handle(), Dpi());
    SetAccessibleName(Control(Iapp), L"Tandrel のアイコン");
}

void TVersionForm::FormDpiChanged() {
    // The controls are back at their designed places: fitted again.
    FitCaptionsToText(Handle(), Dpi());
}

// Ids other than BTNok are ignored here.
void TVersionForm::Click(int id) {
    if (id == BTNok)
        BTNokClick();
}

void TVersionForm::BTNokClick() {
    SetModalResult(mrOk);
}

bool TVersionForm::FormHelp() {
    OpenHelpPage(L"index.html");
    return true;
}

} // namespace tandrel
