// The main window: owner of all state, dispatcher of the commands.
#pragma once

#include "tandrel/color.h"
#include "tandrel/geometry.h"
#include "tandrel/settings.h"
#include "tandrel/win/form.h"
#include "tandrel/win/menu.h"

#include <memory>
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
    bool InstallHooks();
    void RemoveHooks();
    void HidePickWindows();
    void TrackMonitorRect();
    void EndPicking();
    bool InsideMonitor(POINT q) const;
    // Hooks installed, the overlay not shown yet.
    bool Arming() const;

    // Settings.
    void LoadSetting();
    void SaveSetting();
    void OpenSettingDialog();

    // Sending values to another program.
    void FindTargetEdits();
    void DropValues();

    // Help and version.
    void OpenHelp();
    void CloseHelp();
    void OpenVersionDialog();

    // State (public: the hook procedures and the magnifier reach it).
    std::wstring FExeName;
    std::wstring FExeDir;
    POINT FVirtualOrigin{0, 0};
    TSettingData FSetting;
    POINT FMonitorPos{0, 0};
    TColor FColor = 0;
    POINT FDropPoint{0, 0};
    bool FDragging = false;
    HWND FTargetR = nullptr;
    HWND FTargetG = nullptr;
    HWND FTargetB = nullptr;
    bool FPicking = false;
    RECT FMonitorRect{0, 0, 0, 0};
    POINT FCursorPoint{0, 0};
    // The INI file existed but could not be read at start: it is not written
    // over with defaults at exit.
    bool FIniUnreadable = false;

    win::TTimer* TMmain = nullptr;

protected:
    void FormCreate() override;
    void FormClose() override;
    void FormKeyDown(WORD key) override;
    void Click(int id) override;
    void MouseDown(int id, win::MouseButton b, POINT client) override;
    void MouseUp(int id, win::MouseButton b, POINT client) override;
    void ContextMenu(POINT screen) override;

private:
    std::unique_ptr<win::TPopupMenu> PMmain;
};

extern TMainForm* MainForm;

// Pick mode's hooks and the release that ends it.
extern HHOOK KeyboardHook;
extern HHOOK MouseHook;
extern bool KeyReleasePending;
extern bool MouseReleasePending;
LRESULT CALLBACK KeyboardHookProc(int code, WPARAM message, LPARAM record);
LRESULT CALLBACK MouseHookProc(int code, WPARAM message, LPARAM record);

// File names of the main unit.
extern const std::wstring IniFileName;
extern const std::wstring HelpFileName;
extern const std::wstring HelpWindowTitle;

} // namespace tandrel
