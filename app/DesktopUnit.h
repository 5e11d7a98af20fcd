// The frozen desktop: a borderless window over the whole virtual screen that
// shows the picture taken when it was shown.
#pragma once

#include "MonitorUnit.h"
#include "tandrel/color.h"
#include "tandrel/geometry.h"
#include "tandrel/win/bitmap.h"
#include "tandrel/win/form.h"

#include <optional>

namespace tandrel {

class TDesktopForm : public win::TForm {
public:
    explicit TDesktopForm(win::TForm* owner);
    ~TDesktopForm() override;

    // The frozen picture; overlay client coordinates are screen coordinates
    // minus Origin(). Empty while the overlay is hidden.
    const win::TDibBitmap& Picture() const { return FBitmap; }
    Point Origin() const { return {FVirtualX, FVirtualY}; }
    // The colour at a screen point, or nothing off the picture.
    std::optional<TColor> PixelAtScreen(Point p) const;

    // Shows nothing of the picture any more but stays on the screen, taking
    // no clicks, until it is hidden; with `capture` it holds the mouse, so a
    // button's release comes to it.
    void EmptyUntilRelease(bool capture);

    // The magnifier this overlay keeps in front of itself, and where its own
    // input goes; both set by the main window, which owns the two.
    void SetMagnifier(TMonitorForm* magnifier) { FMagnifier = magnifier; }
    void SetInputSink(PickInputSink sink) { FInputSink = std::move(sink); }

    // The magnifier comes before the overlay in the window order; if not,
    // it is raised once the current message is done.
    bool MagnifierInFront() const;
    void KeepMagnifierInFront();

protected:
    void FormShow() override;
    void FormPaint(HDC dc) override;
    void FormHide() override;
    void FormDestroy() override;
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;

private:
    // The cross-hair of the size the pointer's monitor asks for, loaded on
    // first use of each size; nothing is done while the monitor stays.
    void FollowMonitorDpi(POINT screen);
    // The overlay's DPI messages: it keeps its size, and its cross-hair
    // follows the pointer's monitor.
    bool DpiMessage(UINT msg, LPARAM lp, LRESULT* result);

    TMonitorForm* FMagnifier = nullptr; // not owned
    PickInputSink FInputSink;
    win::TDibBitmap FBitmap;
    int FVirtualX = 0;
    int FVirtualY = 0;
    HMONITOR FCursorMonitor = nullptr;
};

extern TDesktopForm* DesktopForm;

} // namespace tandrel
