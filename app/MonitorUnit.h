// The magnifier: the 17 x 11 pixels of the frozen desktop around the pointer,
// enlarged, with a marker on the pointer's pixel and its coordinates in the
// caption.
#pragma once

#include "tandrel/geometry.h"
#include "tandrel/monitor.h"
#include "tandrel/win/bitmap.h"
#include "tandrel/win/form.h"
#include "tandrel/win/handles.h"

#include <string>
#include <vector>

namespace tandrel {

class TMonitorForm : public win::TForm {
public:
    // point: the main window's shared pointer position, read and clamped
    // here; source: the overlay's frozen picture.
    TMonitorForm(win::TForm* owner, POINT* point, const win::TDibBitmap* source);
    ~TMonitorForm() override;

    void UpdateView();
    // Shown without taking the keys from the overlay.
    void ShowNoActivate();

    // Block size in device pixels: 20 at 96 DPI, scaled with the window's DPI.
    int BlockSize() const;

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormPaint(HDC dc) override;
    void FormDestroy() override;
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;

private:
    static BOOL CALLBACK MonitorEnumProc(HMONITOR monitor, HDC, LPRECT bounds, LPARAM data);
    void DrawMarker();
    void FitBitmap();

    const win::TDibBitmap* FSource; // not owned
    POINT* FPoint;                  // not owned
    win::TDibBitmap FBitmap;
    int FVirtualWidth = 0;
    int FVirtualHeight = 0;
    int FVirtualX = 0;
    int FVirtualY = 0;
    RECT FVirtualRect{0, 0, 0, 0};
    std::vector<TMonitorEntry> FMonitors;
    // The caption of the last view and the one on screen: set at the paint,
    // so the hook's render stays short.
    std::wstring FCaption;
    std::wstring FShownCaption;
    win::UniquePen FLimePen;
    win::UniquePen FYellowPen;
};

extern TMonitorForm* MonitorForm;

} // namespace tandrel
