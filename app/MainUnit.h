// The main window: owner of all state, dispatcher of the commands.
#pragma once

#include "DesktopUnit.h"
#include "MonitorUnit.h"
#include "PickHooks.h"
#include "tandrel/color.h"
#include "tandrel/copyformat.h"
#include "tandrel/drag.h"
#include "tandrel/geometry.h"
#include "tandrel/hotkey.h"
#include "tandrel/pickmode.h"
#include "tandrel/pickqueue.h"
#include "tandrel/settings.h"
#include "tandrel/win/form.h"
#include "tandrel/win/handles.h"
#include "tandrel/win/menu.h"

#include <memory>
#include <optional>
#include <string>

namespace tandrel {

// Control and menu command numbers of the main window.
enum MainControl : int {
    BBTNcopy = 1001,
    BBTNsetting,
    BTNstart,
    Pcval,
    Ldec,
    Lhex,
    Lred,
    Lgreen,
    Lblue,
    Erd,
    Egd,
    Ebd,
    Erh,
    Egh,
    Ebh,
    Pcbase,
    Pcolor,
    PMIstart = 1101,
    PMIsetting,
    PMIhelp,
    PMIversion,
    PMIexit,
};

// The id the start hotkey is registered under.
inline constexpr int kStartHotKeyId = 1;

// The delay between Start and the frozen picture: the main window is gone
// from the screen by then.
inline constexpr UINT kArmingMs = 200;

class TMainForm : public win::TForm {
public:
    TMainForm();
    ~TMainForm() override;

    // Colour value and its texts.
    void ShowColor(TColor c);
    void CopyValues();

    // Pick mode.
    void CreatePickWindows();
    void DestroyPickWindows();
    void StartPicking();
    void TMmainTimer();
    void PickColorAt(POINT p);
    bool InsideMagnifier(POINT q) const;
    // One input or request for pick mode, from the hooks, the timer or the
    // pick windows: its rules decide, this carries the decision out. Events
    // raised while a list is carried out wait for it to finish.
    void HandlePickEvent(const PickEvent& e);
    // Before an error box: no hook and no pick window may outlast the error.
    void EndPickingForError() noexcept;
    const PickMode& Picker() const { return FPickMode; }
    // The settings record the settings dialog edits.
    TSettingData& Setting() { return FSetting; }

    // Settings.
    void LoadSetting();
    void SaveSetting();
    void OpenSettingDialog();

    // Sending values to another program.
    void FindTargetEdits();
    void DropValues();
    void DragInputEvent(DragInput input);

    // The start hotkey of the INI file, held while the main window lives.
    void RegisterStartHotKey();
    void UnregisterStartHotKey();
    void StartHotKeyPressed();

    // Names and values for screen readers.
    void NameControlsForScreenReaders();
    std::wstring SwatchValueText() const;

    // Help and version.
    void OpenHelp();
    void CloseHelp();
    void OpenVersionDialog();

    win::TTimer* TMmain = nullptr;

protected:
    void FormCreate() override;
    void FormClose() override;
    void FormKeyDown(WORD key) override;
    void Click(int id) override;
    void MouseDown(int id, win::MouseButton b, POINT client) override;
    void MouseUp(int id, win::MouseButton b, POINT client) override;
    void MouseCaptureLost(int id) override;
    void ContextMenu(POINT screen) override;
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;

private:
    bool InstallHooks();
    void RemoveHooks();
    void HideMagnifier();
    void HidePickWindows();
    void TrackMagnifierRect();
    // The hook thread's posted input; false for any other message.
    bool PickHookMessage(UINT msg, WPARAM wp, LPARAM lp);
    void RunPickActions(const PickActions& actions);
    void RunPickAction(PickAction a, const PickActions& actions);
    void RunPickViewAction(PickAction a, const PickActions& actions);
    void ArmPickTimer(UINT ms);
    void Nudge(Point at, Point step);
    void HideMainKeepingForeground();
    void ShowOverlay();
    void ShowMagnifier();
    // A close request, focus loss, key or left-button message of the overlay
    // or the magnifier, passed to pick mode.
    void PickWindowInput(UINT msg, WPARAM wp);

    // State. The magnifier holds a pointer to FCursorPoint.
    std::wstring FExeName;
    std::wstring FExeDir;
    TSettingData FSetting;
    POINT FMonitorPos{0, 0};
    TColor FColor = 0;
    POINT FDropPoint{0, 0};
    bool FDragging = false;
    HWND FTargetR = nullptr;
    HWND FTargetG = nullptr;
    HWND FTargetB = nullptr;
    RECT FMonitorRect{0, 0, 0, 0};
    POINT FCursorPoint{0, 0};
    // The INI file existed but could not be read at start: it is not written
    // over with defaults at exit.
    bool FIniUnreadable = false;
    // Read from the INI file, never written: the copy text and the start key.
    std::optional<std::wstring> FCopyFormat;
    std::optional<HotKey> FHotKey;
    bool FHotKeyRegistered = false;

    std::unique_ptr<win::TPopupMenu> PMmain;
    PickMode FPickMode;
    PickEventQueue FPickQueue;
    PickState FPickTraceState = PickState::Idle;
    std::unique_ptr<TPickHookThread> FHooks;
    // Created once and owned here; DesktopForm and MonitorForm point at them.
    // They reach each other and hand their input here through the links
    // CreatePickWindows gives them, not through those globals.
    win::FormPtr<TDesktopForm> FDesktopForm;
    win::FormPtr<TMonitorForm> FMonitorForm;
};

extern TMainForm* MainForm;

// File names of the main unit.
extern const std::wstring IniFileName;
extern const std::wstring HelpFileName;
extern const std::wstring HelpWindowTitle;

} // namespace tandrel
