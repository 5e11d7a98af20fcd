// The main window itself: its controls and menu, its life from creation to
// close, the commands it dispatches, and the colour texts a pick leaves.
#include "MainUnit.h"

#include "../res/resource.h"
#include "tandrel/win/accessible.h"
#include "tandrel/win/application.h"
#include "tandrel/win/clipboard.h"
#include "tandrel/win/paths.h"
#include "tandrel/win/screen.h"
#include "tandrel/win/trace.h"

#include <array>

namespace tandrel {

using namespace win;

TMainForm* MainForm = nullptr;

const std::wstring IniFileName = L"Tandrel.ini";
const std::wstring HelpFileName = L"Tandrel.chm";
const std::wstring HelpWindowTitle = L"Tandrel ヘルプ";

namespace {

const FormSpec kMainFormSpec{
    .className = L"TMainForm",
    .caption = L"Tandrel",
    .clientWidth = 261,
    .clientHeight = 113,
    .border = BorderStyle::Single,
    .minimizeBox = true,
    .stayOnTop = true,
    .keyPreview = true,
    .position = FormPosition::Designed,
    .color = kBtnFace,
    .fontName = L"Tahoma",
    .fontHeight = -11,
    .icon = L"MAINICON",
};

// What the two drag sources say when the pointer rests on them.
constexpr const wchar_t* kDragHint = L"ドラッグして、縦に並んだ 3 つの入力欄に 10 進の値を入れます";

// clang-format off
const ControlSpec kMainControls[] = {
    {BBTNcopy,    L"BBTNcopy",    Kind::BitmapButton, 0,      6,   8, 25, 25, nullptr,          L"コピー",  4, kDoubleBuffered, kParentColor, IDI_COPY},
    {BBTNsetting, L"BBTNsetting", Kind::BitmapButton, 0,     39,   8, 25, 25, nullptr,          L"設定",    3, kDoubleBuffered, kParentColor, IDI_SETTING},
    {BTNstart,    L"BTNstart",    Kind::Button,       0,      6,  55, 81, 39, L"スタート(&S)",  L"スタート", 0},
    {Pcval,       L"Pcval",       Kind::Panel,        0,     95,   4, 96, 105, nullptr,         nullptr,    2},
    {Ldec,        L"Ldec",        Kind::Label,        Pcval, 21,   5, 24, 13, L"10進",          kDragHint, -1, kOpaque | kMouseEvents, clYellow},
    {Lhex,        L"Lhex",        Kind::Label,        Pcval, 60,   5, 24, 13, L"16進",          nullptr,   -1, kTransparent},
    {Lred,        L"Lred",        Kind::Label,        Pcval,  4,  28,  7, 13, L"R"},
    {Lgreen,      L"Lgreen",      Kind::Label,        Pcval,  4,  55,  8, 13, L"G"},
    {Lblue,       L"Lblue",       Kind::Label,        Pcval,  4,  82,  7, 13, L"B"},
    {Erd,         L"Erd",         Kind::Edit,         Pcval, 17,  24, 30, 21, nullptr,          nullptr,    0, kReadOnly},
    {Egd,         L"Egd",         Kind::Edit,         Pcval, 17,  51, 30, 21, nullptr,          nullptr,    1, kReadOnly},
    {Ebd,         L"Ebd",         Kind::Edit,         Pcval, 17,  78, 30, 21, nullptr,          nullptr,    2, kReadOnly},
    {Erh,         L"Erh",         Kind::Edit,         Pcval, 57,  24, 30, 21, nullptr,          nullptr,    3, kReadOnly},
    {Egh,         L"Egh",         Kind::Edit,         Pcval, 57,  51, 30, 21, nullptr,          nullptr,    4, kReadOnly},
    {Ebh,         L"Ebh",         Kind::Edit,         Pcval, 57,  78, 30, 21, nullptr,          nullptr,    5, kReadOnly},
    {Pcbase,      L"Pcbase",      Kind::Panel,        0,    200,  28, 50, 50, nullptr,          nullptr,    1, kNone, clWhite},
    {Pcolor,      L"Pcolor",      Kind::Panel,        Pcbase, 5,   5, 40, 40, nullptr,          kDragHint, -1, kMouseEvents, clWhite},
};

// The presets' items take the preset's own name, so the INI value and the
// menu read the same.
const MenuItemSpec kCopyFormatMenu[] = {
    {PMIformatStandard,    L"PMIformatStandard", L"既定 (2 行)(&D)",  {}, true},
    {PMIformatPreset0,     L"PMIformatCssHex",   L"css-hex(&1)",      {}, true},
    {PMIformatPreset0 + 1, L"PMIformatCssRgb",   L"css-rgb(&2)",      {}, true},
    {PMIformatPreset0 + 2, L"PMIformatHsl",      L"hsl(&3)",          {}, true},
    {PMIformatPreset0 + 3, L"PMIformatHsv",      L"hsv(&4)",          {}, true},
    {PMIformatPreset0 + 4, L"PMIformat00BBGGRR", L"0x00BBGGRR(&5)",   {}, true},
    {PMIformatPreset0 + 5, L"PMIformat0xRRGGBB", L"0xRRGGBB(&6)",     {}, true},
    {PMIformatPreset0 + 6, L"PMIformatIntBGR",   L"int-BBGGRR(&7)",   {}, true},
    {PMIformatPreset0 + 7, L"PMIformatIntRGB",   L"int-RRGGBB(&8)",   {}, true},
    {PMIformatCustom,      L"PMIformatCustom",   L"独自の形式",       {}, true},
};

// The side of the square a pick reads.
const MenuItemSpec kSampleMenu[] = {
    {PMIsample0,     L"PMIsample1", L"1 ピクセル(&1)", {}, true},
    {PMIsample0 + 1, L"PMIsample3", L"3 × 3(&3)",      {}, true},
    {PMIsample0 + 2, L"PMIsample5", L"5 × 5(&5)",      {}, true},
    {PMIsample0 + 3, L"PMIsample7", L"7 × 7(&7)",      {}, true},
};

const MenuItemSpec kOptionsMenu[] = {
    {PMIreadout, L"PMIreadout",    L"拡大鏡に色を表示(&L)"},
    {0,          L"PMIcopyFormat", L"コピーの形式(&F)", kCopyFormatMenu},
    {0,          L"PMIsample",     L"取得範囲(&A)", kSampleMenu},
    {PMIhotkey,  L"PMIhotkey",     L"開始キー(&K)..."},
    {PMIhistory, L"PMIhistory",    L"履歴とコントラスト(&R)..."},
};

const MenuItemSpec kMainMenu[] = {
    {PMIstart,   L"PMIstart",   L"スタート(&S)"},
    {0,          L"PMIsep0",    nullptr},
    {PMIsetting, L"PMIsetting", L"設定(&O)..."},
    {0,          L"PMIsep1",    nullptr},
    {PMIhelp,    L"PMIhelp",    L"ヘルプ(&H)"},
    {PMIversion, L"PMIversion", L"バージョン情報(&V)"},
    {0,          L"PMIoptions", L"オプション(&P)", kOptionsMenu},
    {0,          L"PMIsep2",    nullptr},
    {PMIexit,    L"PMIexit",    L"終了(&X)"},
};
// clang-format on

} // namespace

UINT ShowFirstCopyMessage() {
    static const UINT message =
        ::RegisterWindowMessageW(L"Tandrel_60D6E880-31C9-473C-B49B-51E6EC2A157E_Show");
    return message;
}

TMainForm::TMainForm() : TForm(nullptr) {
    FExeName = Application ? Application->ExeName() : std::wstring();
    FExeDir = FolderOf(FExeName);
    FDrag = std::make_unique<TDragFill>(*this);
    PMmain = std::make_unique<TPopupMenu>(kMainMenu);
    CreateForm(kMainFormSpec, kMainControls);
}

TMainForm::~TMainForm() {
    // No hook may call into a form that is going.
    RemoveHooks();
    DestroyPickWindows();
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::FormCreate() {
    TMmain = &AddTimer(kArmingMs, [this] { TMmainTimer(); });
    LoadSetting();
    CreatePickWindows();
    if (FMonitorForm) {
        FMonitorForm->SetReadout(FReadout);
        FMonitorForm->SetSample(FSample);
    }
    NameControlsForScreenReaders();
    RegisterStartHotKey();
}

void TMainForm::FormClose() {
    // Ends pick mode (remembering the magnifier's place) and saves, unless
    // the session's end has saved already.
    HandlePickEvent(MakePickEvent(PickEventKind::MainClose));
    UnregisterStartHotKey();
    DestroyPickWindows();
    CloseHelp();
}

void TMainForm::ShowForSecondCopy() {
    // Pick mode goes on, and the main window comes back when it ends. The
    // second copy's foreground call may have gone to the hidden main window
    // (Wine does so): the overlay, which takes the keys, is put in front again.
    if (FPickMode.Picking()) {
        if (FDesktopForm && ::IsWindowVisible(FDesktopForm->Handle()))
            ::SetForegroundWindow(FDesktopForm->Handle());
        return;
    }
    HWND h = Handle();
    if (::IsIconic(h))
        ::ShowWindow(h, SW_RESTORE);
    else if (!::IsWindowVisible(h))
        ::ShowWindow(h, SW_SHOW);
    ::SetForegroundWindow(h);
}

bool TMainForm::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
    if (PickHookMessage(msg, wp, lp) || OverlayFrontMessage(msg, wp)) {
        *result = 0;
        return true;
    }
    if (msg == ShowFirstCopyMessage() && msg != 0) {
        ShowForSecondCopy();
        *result = 0;
        return true;
    }
    switch (msg) {
    case WM_HOTKEY:
        if (wp == kStartHotKeyId)
            StartHotKeyPressed();
        *result = 0;
        return true;
    case WM_QUERYENDSESSION:
        *result = TRUE;
        return true;
    case WM_SHOWWINDOW:
        if (lp == 0)
            FollowMainWindow(wp != FALSE);
        return false;
    case WM_SETCURSOR:
        if (SetDragSourceCursor(reinterpret_cast<HWND>(wp), LOWORD(lp))) {
            *result = TRUE;
            return true;
        }
        return false;
    case WM_ACTIVATEAPP:
        // The viewer takes the front once it is up, and a person comes back
        // here to choose Help again: both are moments to see it.
        NoteHelpViewer();
        // Another program came to the front mid-drag: the release will go
        // there, so the drag ends now (releasing the capture says so).
        if (!wp && Dragging()) {
            if (::GetCapture())
                ::ReleaseCapture();
            DragInputEvent(DragInput::CaptureLost);
        }
        return false;
    case WM_ENDSESSION:
        // The process may be gone after this returns: no WM_CLOSE follows.
        if (wp)
            HandlePickEvent(MakePickEvent(PickEventKind::SessionEnd));
        *result = 0;
        return true;
    default:
        return false;
    }
}

void TMainForm::Click(int id) {
    switch (id) {
    case BBTNcopy:
        CopyValues();
        break;
    case BBTNsetting:
    case PMIsetting:
        OpenSettingDialog();
        break;
    case BTNstart:
    case PMIstart:
        StartPicking();
        break;
    case PMIhelp:
        OpenHelp();
        break;
    case PMIversion:
        OpenVersionDialog();
        break;
    case PMIexit:
        Close();
        break;
    case PMIreadout:
        ToggleReadout();
        break;
    case PMIhotkey:
        OpenHotKeyDialog();
        break;
    case PMIhistory:
        OpenHistoryWindow();
        break;
    default:
        if (id >= PMIformatStandard && id < PMIformatCustom)
            ChooseCopyFormat(id);
        else if (id >= PMIsample0 && id <= PMIsampleLast)
            ChooseSample(id);
        break;
    }
}

void TMainForm::ContextMenu(POINT screen) {
    UpdateOptionsMenu();
    PMmain->Popup(Handle(), screen);
}

// --- colour value and its texts ---------------------------------------------

void TMainForm::ShowColor(TColor c) {
    FColor = c;
    const ColorTexts t = MakeColorTexts(c);
    SetControlText(Erd, t.redDec);
    SetControlText(Erh, t.redHex);
    SetControlText(Egd, t.greenDec);
    SetControlText(Egh, t.greenHex);
    SetControlText(Ebd, t.blueDec);
    SetControlText(Ebh, t.blueHex);
    SetControlColor(Pcolor, FColor);
    NotifyValueChanged(Control(Pcolor));
}

void TMainForm::CopyValues() {
    const ColorTexts shown{ControlText(Erd), ControlText(Egd), ControlText(Ebd),
                           ControlText(Erh), ControlText(Egh), ControlText(Ebh)};
    const auto text = MakeClipboardText(shown);
    if (!text)
        return;
    // The format of the INI file takes the colour the fields show. A clipboard
    // that cannot be had stays silent to the user.
    const std::wstring out =
        ContrastCopyLine().value_or(FCopyFormat ? ExpandCopyFormat(*FCopyFormat, FColor) : *text);
    if (!SetClipboardText(Handle(), out))
        win::Trace(L"Copy: the clipboard was not set");
    if (ClassifyCopyFormat(FCopyFormatValue).kind == CopyFormatKind::Unreadable)
        ShowUnreadableFormatBalloon();
}

} // namespace tandrel
