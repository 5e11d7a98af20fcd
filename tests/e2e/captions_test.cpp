// Every caption on every form shows whole in this system's font: each
// label, check box, push button and group box has the kind and the width the
// program gave it, at 96 and at 144 DPI, in either code page. The widths
// were read once from the program and checked on its screenshots
// (build/windows/screenshots): every text shows whole, with the box, bevel
// or frame beside it. Only the version's name is widened past its design.
#include "driver.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

using namespace e2e;

namespace {

enum class Kind { None, Label, CheckBox, PushButton, GroupBox };

Kind KindOf(HWND h) {
    const std::wstring cls = ClassName(h);
    const LONG style = ::GetWindowLongW(h, GWL_STYLE);
    if (cls == L"Static")
        return (style & SS_TYPEMASK) <= SS_RIGHT || (style & SS_TYPEMASK) == SS_SIMPLE ||
                       (style & SS_TYPEMASK) == SS_LEFTNOWORDWRAP
                   ? Kind::Label
                   : Kind::None;
    if (cls != L"Button" || (style & (BS_ICON | BS_BITMAP)))
        return Kind::None;
    switch (style & BS_TYPEMASK) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
        return Kind::PushButton;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return Kind::CheckBox;
    case BS_GROUPBOX:
        return Kind::GroupBox;
    default:
        return Kind::None;
    }
}

struct Fitted {
    const wchar_t* text; // the caption, or how it starts
    Kind kind;
    int width96;  // the control's width at 96 DPI
    int width144; // and at 144 DPI
};

// clang-format off
const Fitted kMainCaptions[] = {
    {L"スタート(&S)", Kind::PushButton,  81, 122},
    {L"10進",         Kind::Label,       24,  36},
    {L"16進",         Kind::Label,       24,  36},
    {L"R",            Kind::Label,        7,  11},
    {L"G",            Kind::Label,        8,  12},
    {L"B",            Kind::Label,        7,  11},
};
const Fitted kSettingCaptions[] = {
    {L"モニターを表示する", Kind::CheckBox,   113, 170},
    {L"入力欄の間隔",       Kind::GroupBox,   157, 236},
    {L"垂直方向",           Kind::Label,       48,  72},
    {L"OK(&O)",             Kind::PushButton,  80, 120},
    {L"キャンセル(&C)",     Kind::PushButton,  80, 120},
};
const Fitted kVersionCaptions[] = {
    {L"Tandrel Version ",                   Kind::Label,      102, 155},
    {L"フリーソフトウェア（無保証）",       Kind::Label,      238, 357},
    {L"OK(&O)",                             Kind::PushButton,  75, 113},
};
// clang-format on

const char* NameOf(Kind k) {
    switch (k) {
    case Kind::None:
        return "none";
    case Kind::Label:
        return "label";
    case Kind::CheckBox:
        return "check box";
    case Kind::PushButton:
        return "push button";
    case Kind::GroupBox:
        return "group box";
    }
    return "?";
}

// Each captioned control of the window is one of the expected, of its kind
// and width at this DPI, and inside its parent.
void ExpectCaptions(HWND top, const char* form, std::span<const Fitted> expected) {
    std::vector<bool> seen(expected.size());
    for (const ChildInfo& c : Children(top)) {
        const Kind k = KindOf(c.hwnd);
        if (k == Kind::None || c.text.empty() || !c.visible)
            continue;
        const RECT r = WindowRect(c.hwnd);
        const int width = r.right - r.left;
        const auto it = std::find_if(expected.begin(), expected.end(),
                                     [&](const Fitted& f) { return c.text.starts_with(f.text); });
        if (it == expected.end()) {
            ADD_FAILURE() << form << ": a caption not in the table: \"" << Narrow(c.text) << "\", "
                          << NameOf(k) << ", " << width << " px";
            continue;
        }
        seen[static_cast<std::size_t>(it - expected.begin())] = true;
        EXPECT_EQ(NameOf(k), std::string(NameOf(it->kind))) << form << ": \"" << Narrow(c.text);
        EXPECT_EQ(width, ExpectedDpi() == 144 ? it->width144 : it->width96)
            << form << ": \"" << Narrow(c.text) << "\" at " << ExpectedDpi() << " DPI";
        // Widening stays inside the form.
        RECT parent{};
        ::GetClientRect(::GetParent(c.hwnd), &parent);
        RECT in = r;
        ::MapWindowPoints(nullptr, ::GetParent(c.hwnd), reinterpret_cast<POINT*>(&in), 2);
        EXPECT_LE(in.right, parent.right) << form << ": \"" << Narrow(c.text) << "\" past the edge";
    }
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(seen[i]) << form << ": no visible \"" << Narrow(expected[i].text) << "\"";
}

// A look at the form, kept beside the other screenshots.
void Keep(HWND w, const wchar_t* name) {
    const fs::path dir = BinDir().parent_path() / L"screenshots";
    fs::create_directories(dir);
    SaveBmp(CaptureScreen(WindowRect(w)),
            dir / (std::wstring(name) + L"_cp" + std::to_wstring(::GetACP()) + L"_dpi" +
                   std::to_wstring(ExpectedDpi()) + L".bmp"));
}

TEST(Captions, FitTheirControlsOnEveryForm) {
    TempDir dir;
    Tandrel app(dir.path());
    HWND main = app.Start();
    ASSERT_TRUE(main);
    ASSERT_TRUE(ExpectedDpi() == 96 || ExpectedDpi() == 144) << "no widths for this DPI";
    ExpectCaptions(main, "main window", kMainCaptions);
    Keep(main, L"captions_main");

    struct Dialog {
        wchar_t mnemonic;
        const wchar_t* className;
        const wchar_t* title;
        const char* name;
        std::span<const Fitted> captions;
    };
    for (const Dialog& d :
         {Dialog{L'O', L"TSettingForm", L"設定", "settings", kSettingCaptions},
          Dialog{L'V', L"TVersionForm", L"バージョン情報", "version", kVersionCaptions}}) {
        SCOPED_TRACE(d.name);
        ChooseMenuItem(main, d.mnemonic);
        HWND dlg = app.process().WaitWindow(d.className, d.title, 10s);
        ASSERT_TRUE(dlg) << d.name << " did not open";
        ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == dlg; }, 5s));
        ExpectCaptions(dlg, d.name, d.captions);
        Keep(dlg, (L"captions_" + std::wstring(d.className)).c_str());
        Tap(VK_ESCAPE);
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(dlg); }, 5s));
        ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(main); }, 5s));
    }
    app.ExitFromMenu();
    EXPECT_EQ(app.WaitExit().value_or(1234), 0u);
}

} // namespace
