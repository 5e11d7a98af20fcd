// The main window: owner of all state, dispatcher of the commands.
#pragma once

#include "DesktopUnit.h"
#include "DragFill.h"
#include "HistoryDlg.h"
#include "MonitorUnit.h"
#include "PickHooks.h"
#include "tandrel/color.h"
#include "tandrel/copyformat.h"
#include "tandrel/drag.h"
#include "tandrel/geometry.h"
#include "tandrel/history.h"
#include "tandrel/hotkey.h"
#include "tandrel/pickmode.h"
#include "tandrel/pickqueue.h"
#include "tandrel/sample.h"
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
    // The options submenu.
    PMIreadout = 1121,
    PMIhotkey,
    PMIhistory,
    PMIformatStandard = 1131,
    PMIformatPreset0, // one per preset, in the order of CopyPresetNames
    PMIformatCustom = PMIformatPreset0 + 8,
    PMIsample0 = 1141, // 1 pixel, then 3 x 3, 5 x 5 and 7 x 7
    PMIsampleLast = PMIsample0 + 3,
};

// What a second copy posts to the first's main window: show yourself.
UINT ShowFirstCopyMessage();

// The id the start hotkey is registered under.
inline constexpr int kStartHotKeyId = 1;

// The delay between Start and the frozen picture: the main window is gone
// from the screen by then.
inline constexpr UINT kArmingMs = 200;

class TMainForm : public win::TForm {
public:
    TMainForm();
    ~TMainForm() override;

    // Pick mode, also driven by the bench.
    void CreatePickWindows();
    void DestroyPickWindows();
    void StartPicking();
    void TMmainTimer();
    bool InsideMagnifier(POINT q) const;
    // One input or request for pick mode, from the hooks, the timer or the
    // pick windows: its rules decide, this carries the decision out. Events
    // raised while a list is carried out wait for it to finish.
    void HandlePickEvent(const PickEvent& e);
    // Before an error box: no hook and no pick window may outlast the error.
    void EndPickingForError() noexcept;
    // The settings record the settings dialog edits.
    TSettingData& Setting() { return FSetting; }

    // Sending values to another program: a drag from the decimal label or
    // the swatch is under way.
    bool Dragging() const;

protected:
    void FormCreate() override;
    void FormClose() override;
    void FormKeyDown(WORD key) override;
    bool FormHelp() override;
    void Click(int id) override;
    void MouseDown(int id, win::MouseButton b, POINT client) override;
    void MouseUp(int id, win::MouseButton b, POINT client) override;
    void MouseCaptureLost(int id) override;
    void ContextMenu(POINT screen) override;
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;

private:
    // Pick mode's own parts.
    void PickColorAt(POINT p);
    const PickMode& Picker() const { return FPickMode; }

    // WM_SETCURSOR over a drag source; true when the cursor was set.
    bool SetDragSourceCursor(HWND under, WORD hit);

    // The start hotkey of the INI file, held while the main window lives.
    void RegisterStartHotKey();
    void UnregisterStartHotKey();
    void StartHotKeyPressed();

    // The options of the context menu.
    void ToggleReadout();
    void ChooseCopyFormat(int id);
    void OpenHotKeyDialog();
    void ChooseSample(int id);
    // The window of the picks and the contrast between two of them.
    void OpenHistoryWindow();
    // Registers key (or none) as the start hotkey; the old one stays when
    // the new one cannot be had.
    HotKeyState ApplyStartHotKey(const std::optional<HotKey>& key);
    HotKeyState StartHotKeyState() const;
    std::optional<HotKey> StartHotKey() const { return FHotKey; }

    // Help and version. A page of the help file, or its start page; the
    // dialogs reach it through OpenHelpPage.
    friend void OpenHelpPage(const wchar_t* page);
    void OpenHelp(const wchar_t* page = nullptr);
    void CloseHelp();
    // Remembers that the viewer has shown its window, so that a viewer
    // showing none later is known to be going away.
    void NoteHelpViewer();
    void OpenVersionDialog();

    win::TTimer* TMmain = nullptr;

    bool InstallHooks();
    void RemoveHooks();
    void HideMagnifier();
    void HidePickWindows();
    void TrackMagnifierRect();
    // The magnifier's rectangle for this thread and the hooks; empty: none.
    void PublishMagnifierRect(const RECT& r);
    // The hook thread's posted input; false for any other message.
    bool PickHookMessage(UINT msg, WPARAM wp, LPARAM lp);
    bool OverlayFrontMessage(UINT msg, WPARAM wp);
    void RunPickActions(const PickActions& actions);
    void RunPickAction(PickAction a, const PickActions& actions);
    void RunPickViewAction(PickAction a, const PickActions& actions);
    void ArmPickTimer(UINT ms);
    void Nudge(Point at, Point step);
    // + or - in pick mode: the sample's square a step larger (1) or smaller.
    void ChangeSample(int step);
    void HideMainKeepingForeground();
    void ShowOverlay();
    void ShowMagnifier();
    // A close request, focus loss, key or left-button message of the overlay
    // or the magnifier, passed to pick mode.
    void PickWindowInput(UINT msg, WPARAM wp);
    void ShowForSecondCopy();
    void DragInputEvent(DragInput input);
    void UpdateOptionsMenu();
    // Once per run, by the copy button: the INI's format could not be read.
    void ShowUnreadableFormatBalloon();

    // Colour value and its texts.
    void ShowColor(TColor c);
    void CopyValues();
    // What Copy puts on the clipboard for c in the current copy format.
    std::wstring CopyTextOf(TColor c) const;
    void CopyColor(TColor c);
    // The wcag format's line for the contrast window's two colours; nothing
    // unless that format is chosen and both colours are there.
    std::optional<std::wstring> ContrastCopyLine() const;

    // The history of picks and the averaged sample. The colour a pick reads
    // at a point of the screen, from the frozen picture: the mean of the
    // Sample= square.
    std::optional<TColor> PickedColor(POINT screen) const;
    void AddPick(TColor c);
    void LoadPickHistory(const IniDocument& ini);
    void StorePickHistory(IniDocument& ini) const;
    void PlaceHistoryWindow();
    // The history window leaves the screen with the main window (pick mode
    // hides it, so neither is in the frozen picture) and comes back with it.
    void FollowMainWindow(bool shown);

    // Settings.
    void LoadSetting();
    void SaveSetting();
    void OpenSettingDialog();

    // Names and values for screen readers.
    void NameControlsForScreenReaders();
    std::wstring SwatchValueText() const;

    // State. The magnifier holds a pointer to FCursorPoint.
    std::wstring FExeName;
    std::wstring FExeDir;
    TSettingData FSetting;
    POINT FMonitorPos{0, 0};
    TColor FColor = 0;
    RECT FMonitorRect{0, 0, 0, 0};
    POINT FCursorPoint{0, 0};
    // The INI file existed but could not be read at start: it is not written
    // over with defaults at exit.
    bool FIniUnreadable = false;
    // The copy text and the start key as the INI file gives them (the raw
    // value and what it means); written back only once changed in the menu.
    std::optional<std::wstring> FCopyFormatValue;
    std::optional<std::wstring> FCopyFormat;
    std::optional<std::wstring> FHotKeyValue;
    std::optional<HotKey> FHotKey;
    bool FHotKeyRegistered = false;
    bool FReadout = false;
    int FSample = kSampleDefault;
    HistorySetting FHistorySetting;
    ColorHistory FHistory;
    std::optional<Point> FHistoryFormPlace;
    bool FHistoryFormAway = false; // hidden with the main window
    OptionEdits FOptionEdits;
    HWND FBalloon = nullptr; // owned by the main window's window
    bool FBalloonShown = false;
    win::TTimer* TMballoon = nullptr;

    std::unique_ptr<win::TPopupMenu> PMmain;
    std::unique_ptr<TDragFill> FDrag;
    PickMode FPickMode;
    PickEventQueue FPickQueue;
    PickState FPickTraceState = PickState::Idle;
    std::unique_ptr<TPickHookThread> FHooks;
    // Created once and owned here; DesktopForm and MonitorForm point at them.
    // They reach each other and hand their input here through the links
    // CreatePickWindows gives them, not through those globals.
    win::FormPtr<TDesktopForm> FDesktopForm;
    win::FormPtr<TMonitorForm> FMonitorForm;
    // Made when first opened and kept (hidden when closed) for the run; it
    // reads FHistory, declared before it so it outlives the window.
    win::FormPtr<THistoryForm> FHistoryForm;
    // The help viewer this run started, known by its process: the handle is
    // its one owner, replaced by a later launch and closed at the end.
    win::UniqueHandle FHelpProcess;
    DWORD FHelpProcessId = 0;
    bool FHelpSeen = false;
};

extern TMainForm* MainForm;

// Opens the help at a page of its own (F1 in a dialog); nothing without a
// main window.
void OpenHelpPage(const wchar_t* page);

// File names of the main unit.
extern const std::wstring IniFileName;
extern const std::wstring HelpFileName;
extern const std::wstring HelpWindowTitle;

} // namespace tandrel
