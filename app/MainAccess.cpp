// What a screen reader says for the main window's controls and the
// magnifier: names for those that show no text of their own, and the
// swatch's colour as its value. Nothing of this is drawn.
#include "MainUnit.h"

#include "tandrel/win/accessible.h"

namespace tandrel {

using namespace win;

void TMainForm::NameControlsForScreenReaders() {
    struct Name {
        int id;
        const wchar_t* text;
    };
    // The glyph buttons say their hints; each field its colour and base.
    static constexpr Name kNames[] = {
        {BBTNcopy, L"コピー"}, {BBTNsetting, L"設定"}, {Pcval, L"色の値"},  {Erd, L"赤 (10進)"},
        {Egd, L"緑 (10進)"},   {Ebd, L"青 (10進)"},    {Erh, L"赤 (16進)"}, {Egh, L"緑 (16進)"},
        {Ebh, L"青 (16進)"},   {Pcbase, L"色見本"},
    };
    for (const Name& n : kNames)
        SetAccessibleName(Control(n.id), n.text);
    SetAccessibleName(Control(Pcolor), L"色", [this] { return SwatchValueText(); });

    // The magnifier's view: its place, as the caption shows it.
    if (FMonitorForm) {
        HWND m = FMonitorForm->Handle();
        auto caption = [m] {
            wchar_t buf[64] = {};
            ::GetWindowTextW(m, buf, static_cast<int>(std::size(buf)));
            return std::wstring(buf);
        };
        auto place = [caption] {
            const std::wstring c = caption();
            const size_t blank = c.find(L' ');
            return blank == std::wstring::npos ? std::wstring() : c.substr(blank + 1);
        };
        SetAccessibleText(m, caption, place);
    }
}

// "58, 123, 213" as the decimal fields show it, or なし before the first pick.
std::wstring TMainForm::SwatchValueText() const {
    const std::wstring r = ControlText(Erd), g = ControlText(Egd), b = ControlText(Ebd);
    if (r.empty() || g.empty() || b.empty())
        return L"なし";
    return r + L", " + g + L", " + b;
}

} // namespace tandrel
