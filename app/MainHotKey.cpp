// The start hotkey: a key of the INI file that starts pick mode from any
// window. Registered with the system, so nothing runs while it is idle.
#include "MainUnit.h"

#include "HotKeyDlg.h"
#include "SettingDlg.h"
#include "VersionDlg.h"

#include <utility>

namespace tandrel {

void TMainForm::RegisterStartHotKey() {
    // A key another program holds (or none given) leaves Tandrel without one;
    // the INI file keeps the line as it was written.
    if (!FHotKey)
        return;
    FHotKeyRegistered = ::RegisterHotKey(Handle(), kStartHotKeyId,
                                         FHotKey->modifiers | MOD_NOREPEAT, FHotKey->vk) != 0;
}

void TMainForm::UnregisterStartHotKey() {
    if (std::exchange(FHotKeyRegistered, false))
        ::UnregisterHotKey(Handle(), kStartHotKeyId);
}

void TMainForm::StartHotKeyPressed() {
    // A dialog or the menu of ours is open, pick mode runs or a drag is under
    // way: the key does nothing, as Start cannot be pressed then either.
    if (SettingForm || VersionForm || HotKeyForm || FPickMode.Picking() || Dragging())
        return;
    GUITHREADINFO gui{};
    gui.cbSize = sizeof(gui);
    if (::GetGUIThreadInfo(::GetCurrentThreadId(), &gui) && (gui.flags & GUI_INMENUMODE))
        return;
    // Started while minimised, the pick ends with the window in view: the
    // user asked for a colour and sees it. Restored here, it is hidden again
    // at once by the start of pick mode, before anything is painted.
    if (::IsIconic(Handle()))
        ::ShowWindow(Handle(), SW_RESTORE);
    StartPicking();
}

} // namespace tandrel
