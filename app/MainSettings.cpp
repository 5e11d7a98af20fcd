// Settings: the INI file and the settings dialog.
#include "MainUnit.h"

#include "ModalDialog.h"
#include "SettingDlg.h"
#include "tandrel/monitor.h"
#include "tandrel/placement.h"
#include "tandrel/win/application.h"
#include "tandrel/win/inifile.h"
#include "tandrel/win/monitors.h"
#include "tandrel/win/trace.h"

#include <optional>
#include <vector>

namespace tandrel {

void TMainForm::LoadSetting() {
    const std::optional<IniDocument> ini = win::LoadIniFile(FExeDir + IniFileName);
    FIniUnreadable = !ini;
    const StoredSettings s = LoadStoredSettings(ini.value_or(IniDocument()));

    // A position where no monitor shows the caption would leave the window
    // out of reach: it is moved onto the nearest monitor instead.
    POINT pos{s.form.x, s.form.y};
    if (const auto reachable = win::ReachablePosition(*this, pos))
        pos = *reachable;
    ::SetWindowPos(Handle(), nullptr, pos.x, pos.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    FMonitorPos = {s.monitor.x, s.monitor.y};
    FSetting = s.setting;
    LoadPickHistory(ini.value_or(IniDocument()));
    if (ini) {
        FCopyFormatValue = ini->Get(L"Setting", L"CopyFormat");
        FCopyFormat = ParseCopyFormat(FCopyFormatValue);
        FHotKeyValue = ini->Get(L"Setting", L"HotKey");
        FHotKey = ParseHotKey(FHotKeyValue);
        FReadout = LoadReadout(*ini);
    }
}

namespace {

Rect ToRect(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// Where the window comes back to: a window closed while minimised (from the
// taskbar) must not store its minimised place.
Point RestoredTopLeft(HWND hwnd) {
    RECT now{};
    ::GetWindowRect(hwnd, &now);
    const WindowShow show = ::IsIconic(hwnd)   ? WindowShow::Minimized
                            : ::IsZoomed(hwnd) ? WindowShow::Maximized
                                               : WindowShow::Normal;
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    if (show == WindowShow::Normal || !::GetWindowPlacement(hwnd, &wp) ||
        !::GetMonitorInfoW(::MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &mi))
        return {now.left, now.top};
    return StoredWindowPosition(show, {now.left, now.top},
                                {wp.rcNormalPosition.left, wp.rcNormalPosition.top},
                                ToRect(mi.rcMonitor), ToRect(mi.rcWork));
}

} // namespace

void TMainForm::SaveSetting() {
    if (FIniUnreadable)
        return;
    const StoredSettings s{RestoredTopLeft(Handle()), {FMonitorPos.x, FMonitorPos.y}, FSetting};
    // Failures stay silent to the user; the file is then as it was.
    if (!win::UpdateIniFile(FExeDir + IniFileName, [&](IniDocument& ini) {
            StoreSettings(ini, s);
            StoreOptionEdits(ini, FOptionEdits);
            StorePickHistory(ini);
        }))
        win::Trace(L"the settings were not saved");
}

void TMainForm::OpenSettingDialog() {
    if (SettingForm)
        return;
    ShowModalDialog(*this, SettingForm, &FSetting);
}

} // namespace tandrel
