// The magnifier: the 17 x 11 pixels of the frozen desktop around the pointer,
// enlarged, with a marker on the pointer's pixel and its coordinates in the
// caption.
#pragma once

#include "tandrel/geometry.h"
#include "tandrel/monitor.h"
#include "tandrel/win/bitmap.h"
#include "tandrel/win/form.h"
#include "tandrel/win/handles.h"

#include <functional>
#include <string>
#include <vector>

namespace tandrel {

class TDesktopForm;

// Where the pick windows hand their own input (a close request, a focus
// loss, keys, left-button messages, the magnifier's moves) for pick mode to
// decide on.
using PickInputSink = std::function<void(UINT msg, WPARAM wp)>;

class TMonitorForm : public win::TForm {
public:
    // owner: the overlay, which the magnifier stays in front of; point: the
    // main window's shared pointer position, read and clamped here; source:
    // the overlay's frozen picture.
    TMonitorForm(TDesktopForm* owner, POINT* point, const win::TDibBitmap* source);
    ~TMonitorForm() override;

    void UpdateView();
    void SetInputSink(PickInputSink sink) { FInputSink = std::move(sink); }

    // Block size in device pixels: 20 at 96 DPI, scaled with the window's DPI.
    int BlockSize() const;

    // A strip under the view with the colour under the marker in words;
    // the view itself stays as it is. Off at first.
    void SetReadout(bool on);
    // The side of the averaged sample's square (1, 3, 5 or 7): the marker
    // frames that many blocks, and the readout names their mean.
    void SetSample(int n);

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormPaint(HDC dc) override;
    void FormDestroy() override;
    void FormDpiChanged() override;
    // 17 x 11 whole blocks and the readout strip when it is on.
    SIZE ClientSizeAt(UINT dpi) const override;
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;

private:
    static BOOL CALLBACK MonitorEnumProc(HMONITOR monitor, HDC, LPRECT bounds, LPARAM data);
    void DrawMarker();
    void FitBitmap();
    void ApplyReadoutFont();

    TDesktopForm* FOverlay;         // not owned: the owner
    const win::TDibBitmap* FSource; // not owned
    POINT* FPoint;                  // not owned
    PickInputSink FInputSink;
    win::TDibBitmap FBitmap;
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
    // The readout: a plain static control (its text is what a screen reader
    // reads), made at the first use, and the text of the last view.
    int FSample = 1;
    bool FReadoutOn = false;
    HWND FReadout = nullptr;
    win::UniqueFont FReadoutFont;
    std::wstring FReadoutText;
    std::wstring FShownReadoutText;
};

extern TMonitorForm* MonitorForm;

} // namespace tandrel
