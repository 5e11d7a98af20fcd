// Every caption on every form shows whole in this system's font: each
// label, check box, push button and group box is at least as wide as its
// text (measured in the forms' font at this DPI) plus what the control
// itself draws beside the text.
#include "driver.h"

#include <gtest/gtest.h>

#include <commctrl.h>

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

// What the control draws beside its text, as Windows lays it out: the
// check box's box and gap; a button's edge, bevel and focus rectangle on
// each side; a group box's frame on each side of its caption.
int Chrome(Kind k) {
    switch (k) {
    case Kind::CheckBox:
        return ::GetSystemMetricsForDpi(SM_CXMENUCHECK, static_cast<UINT>(ExpectedDpi())) + S(4);
    case Kind::PushButton:
        return 2 * S(4);
    case Kind::GroupBox:
        return 2 * S(8);
    default:
        return 0;
    }
}

// The forms' font, made again here: a font handle does not cross processes.
class FormFont {
public:
    FormFont() {
        LOGFONTW lf{};
        lf.lfHeight = ::MulDiv(-11, ExpectedDpi(), 96);
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = DEFAULT_CHARSET;
        wcscpy_s(lf.lfFaceName, L"Tahoma");
        font_ = ::CreateFontIndirectW(&lf);
        dc_ = ::CreateCompatibleDC(nullptr);
        old_ = ::SelectObject(dc_, font_);
    }
    ~FormFont() {
        ::SelectObject(dc_, old_);
        ::DeleteDC(dc_);
        ::DeleteObject(font_);
    }
    int Width(const std::wstring& text, bool prefix) const {
        RECT r{0, 0, 0, 0};
        ::DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &r,
                    DT_CALCRECT | DT_SINGLELINE | (prefix ? 0 : DT_NOPREFIX));
        return r.right;
    }

private:
    HFONT font_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// Checks every caption of a window; returns how many were checked.
int ExpectCaptionsFit(HWND top, const char* form) {
    const FormFont font;
    int checked = 0;
    for (const ChildInfo& c : Children(top)) {
        const Kind k = KindOf(c.hwnd);
        if (k == Kind::None || c.text.empty() || !c.visible)
            continue;
        ++checked;
        RECT client{};
        ::GetClientRect(c.hwnd, &client);
        const bool prefix =
            k != Kind::Label || !(::GetWindowLongW(c.hwnd, GWL_STYLE) & SS_NOPREFIX);
        const int text = font.Width(c.text, prefix);
        EXPECT_LE(text + Chrome(k), client.right)
            << form << ": \"" << Narrow(c.text) << "\" needs " << text << " + " << Chrome(k)
            << " px, its control is " << client.right << " px wide";
        // Widening stays inside the form.
        RECT parent{};
        ::GetClientRect(::GetParent(c.hwnd), &parent);
        RECT r = WindowRect(c.hwnd);
        ::MapWindowPoints(nullptr, ::GetParent(c.hwnd), reinterpret_cast<POINT*>(&r), 2);
        EXPECT_LE(r.right, parent.right) << form << ": \"" << Narrow(c.text) << "\" past the edge";
    }
    return checked;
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
    // Start, 10進, 16進, R, G, B.
    EXPECT_GE(ExpectCaptionsFit(main, "main window"), 6);
    Keep(main, L"captions_main");

    struct Dialog {
        wchar_t mnemonic;
        const wchar_t* className;
        const wchar_t* title;
        const char* name;
        int captions; // at least this many checked
    };
    // Settings: the check box, the group box, its label, OK, Cancel.
    // Version: the name, the notice, OK.
    for (const Dialog& d : {Dialog{L'O', L"TSettingForm", L"設定", "settings", 5},
                            Dialog{L'V', L"TVersionForm", L"バージョン情報", "version", 3}}) {
        SCOPED_TRACE(d.name);
        ChooseMenuItem(main, d.mnemonic);
        HWND dlg = app.process().WaitWindow(d.className, d.title, 10s);
        ASSERT_TRUE(dlg) << d.name << " did not open";
        ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == dlg; }, 5s));
        EXPECT_GE(ExpectCaptionsFit(dlg, d.name), d.captions);
        Keep(dlg, (L"captions_" + std::wstring(d.className)).c_str());
        Tap(VK_ESCAPE);
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(dlg); }, 5s));
        ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(main); }, 5s));
    }
    app.ExitFromMenu();
    EXPECT_EQ(app.WaitExit().value_or(1234), 0u);
}

} // namespace
