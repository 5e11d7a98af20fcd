#include "VersionDlg.h"

#include "../res/resource.h"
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
    {TVersionForm::Lnotice, L"Lnotice", Kind::Label,   0,  64, 36, 238, 13, L"無償のフリーソフトウェア（無保証）"},
    {TVersionForm::BTNok,   L"BTNok",   Kind::Button,  0, 116, 72,  75, 23, L"OK(&O)", nullptr, 0, kDefault},
};
// clang-format on

// Widens a one-line label whose text is wider in this system's font than in
// the designed one, so the text is not wrapped out of sight; never past the
// dialog's right edge.
void FitLabelToText(HWND form, HWND label) {
    RECT r{};
    ::GetWindowRect(label, &r);
    ::MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&r), 2);
    RECT client{};
    ::GetClientRect(form, &client);
    const int len = ::GetWindowTextLengthW(label);
    std::wstring text(static_cast<size_t>(len) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(label, text.data(), len + 1)));
    WindowDc dc = WindowDc::Client(label);
    const auto font = reinterpret_cast<HGDIOBJ>(::SendMessageW(label, WM_GETFONT, 0, 0));
    SelectGuard sel(dc.get(), font);
    RECT need{0, 0, 0, 0};
    ::DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &need,
                DT_CALCRECT | DT_SINGLELINE);
    const int width = std::min<int>(need.right, client.right - r.left);
    if (width > r.right - r.left)
        ::SetWindowPos(label, nullptr, 0, 0, width, r.bottom - r.top,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

TVersionForm::TVersionForm(TForm* owner) : TForm(owner) {
    CreateForm(kVersionFormSpec, kVersionControls);
}

TVersionForm::~TVersionForm() {
    // The control does not own its picture; let go of it before it is freed.
    SetImage(Iapp, nullptr);
}

void TVersionForm::FormCreate() {
    FPicture = LoadPngResource(::GetModuleHandleW(nullptr), IDR_VERSION_PNG);
    SetImage(Iapp, FPicture.get());
    FitLabelToText(Handle(), Control(Lapp));
    FitLabelToText(Handle(), Control(Lnotice));
}

void TVersionForm::Click(int id) {
    if (id == BTNok)
        BTNokClick();
}

void TVersionForm::BTNokClick() {
    SetModalResult(mrOk);
}

} // namespace tandrel
