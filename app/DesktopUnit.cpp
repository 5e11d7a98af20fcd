#include "DesktopUnit.h"

#include "tandrel/win/handles.h"
#include "tandrel/win/monitors.h"
#include "tandrel/win/screen.h"

namespace tandrel {

using namespace win;

TDesktopForm* DesktopForm = nullptr;

namespace {

const FormSpec kDesktopFormSpec{
    .className = L"TDesktopForm",
    .caption = L"DesktopForm",
    .clientWidth = 100,
    .clientHeight = 100,
    .border = BorderStyle::None,
    .stayOnTop = false,
    .color = kBtnFace,
};

constexpr int kCrossHair = 1;

} // namespace

TDesktopForm::TDesktopForm(TForm* owner) : TForm(owner) {
    CreateForm(kDesktopFormSpec, {});
    // The picture covers the whole client area; erasing would only flicker.
    SetErases(false);
}

TDesktopForm::~TDesktopForm() = default;

void TDesktopForm::FormCreate() {
    FCursorHandle = Screen.SetCursorHandle(
        kCrossHair,
        UniqueCursor(static_cast<HCURSOR>(::LoadImageA(::GetModuleHandleW(nullptr), "Cursor_1",
                                                       IMAGE_CURSOR, 32, 32, LR_DEFAULTCOLOR))));
    SetFormCursor(kCrossHair);
}

void TDesktopForm::FormShow() {
    const RECT vs = VirtualScreenRect();
    FVirtualX = vs.left;
    FVirtualY = vs.top;
    FVirtualWidth = vs.right - vs.left;
    FVirtualHeight = vs.bottom - vs.top;
    SetBounds(FVirtualX, FVirtualY, FVirtualWidth, FVirtualHeight);

    FBitmap.Create(FVirtualWidth, FVirtualHeight);
    FBitmapRect = {0, 0, FBitmap.Width(), FBitmap.Height()};
    if (!FBitmap.Valid())
        return;
    // The desktop's DC uses screen coordinates, so the virtual screen starts
    // at its (possibly negative) origin.
    HWND desktop = ::GetDesktopWindow();
    WindowDc screen = WindowDc::Whole(desktop);
    ::BitBlt(FBitmap.Dc(), 0, 0, FBitmap.Width(), FBitmap.Height(), screen.get(), FVirtualX,
             FVirtualY, SRCCOPY);
    ::GdiFlush();
}

void TDesktopForm::FormPaint(HDC dc) {
    if (FBitmap.Valid())
        ::BitBlt(dc, 0, 0, FBitmapRect.right, FBitmapRect.bottom, FBitmap.Dc(), 0, 0, SRCCOPY);
}

void TDesktopForm::FormHide() {
    FBitmap.Reset();
    FBitmapRect = {0, 0, 0, 0};
    Screen.SetCursor(crDefault);
}

void TDesktopForm::FormDestroy() {
    FBitmap.Reset();
}

bool TDesktopForm::HandleMessage(UINT msg, WPARAM, LPARAM, LRESULT* result) {
    // Spanning monitors of different DPI must not resize the overlay: it
    // stays on the virtual screen, pixel for pixel.
    if (msg == WM_DPICHANGED) {
        *result = 0;
        return true;
    }
    return false;
}

std::optional<TColor> TDesktopForm::PixelAtScreen(Point p) const {
    return FBitmap.Pixel(p.x - FVirtualX, p.y - FVirtualY);
}

} // namespace tandrel
