// Settings: the INI file and the settings dialog.
#include "MainUnit.h"

#include "SettingDlg.h"
#include "tandrel/monitor.h"
#include "tandrel/win/application.h"
#include "tandrel/win/inifile.h"

#include <optional>
#include <vector>

namespace tandrel {

namespace {

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    return win::Guarded(
        [&] {
            MONITORINFO mi{};
            mi.cbSize = sizeof(mi);
            if (::GetMonitorInfoW(monitor, &mi)) {
                const RECT& b = mi.rcMonitor;
                const RECT& w = mi.rcWork;
                reinterpret_cast<std::vector<MonitorArea>*>(data)->push_back(
                    {{b.left, b.top, b.right, b.bottom}, {w.left, w.top, w.right, w.bottom}});
            }
            return TRUE;
        },
        FALSE);
}

std::vector<MonitorArea> Monitors() {
    std::vector<MonitorArea> list;
    ::EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&list));
    return list;
}

} // namespace

void TMainForm::LoadSetting() {
    const std::optional<IniDocument> ini = win::LoadIniFile(FExeDir + IniFileName);
    FIniUnreadable = !ini;
    const StoredSettings s = LoadStoredSettings(ini.value_or(IniDocument()));

    // A position where no monitor shows the caption (a monitor since removed,
    // a hand-edited file) would leave the window out of reach: it is moved
    // onto the nearest monitor instead. The caption strip is what lies above
    // the client area, frame included.
    POINT clientOrigin{0, 0};
    ::ClientToScreen(Handle(), &clientOrigin);
    const int captionHeight = clientOrigin.y - Top();
    Point pos = s.form;
    const Rect window = MakeRect(pos, Width(), Height());
    const std::vector<MonitorArea> monitors = Monitors();
    if (const auto rescued = RescueWindowPosition(window, captionHeight, monitors))
        pos = *rescued;
    ::SetWindowPos(Handle(), nullptr, pos.x, pos.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    FMonitorPos = {s.monitor.x, s.monitor.y};
    FSetting = s.setting;
}

void TMainForm::SaveSetting() {
    if (FIniUnreadable)
        return;
    const StoredSettings s{{Left(), Top()}, {FMonitorPos.x, FMonitorPos.y}, FSetting};
    // Failures stay silent; the file is then as it was.
    win::UpdateIniFile(FExeDir + IniFileName, [&](IniDocument& ini) { StoreSettings(ini, s); });
}

void TMainForm::OpenSettingDialog() {
    if (SettingForm)
        return;
    // Not stay-on-top while the dialog is open, so nothing keeps it beneath
    // the main window.
    SetFormStyleStayOnTop(false);
    struct Restore {
        TMainForm* self;
        ~Restore() {
            delete SettingForm;
            SettingForm = nullptr;
            self->SetFormStyleStayOnTop(true);
        }
    } restore{this};
    SettingForm = new TSettingForm(this, &FSetting);
    SettingForm->ShowModal();
}

} // namespace tandrel
