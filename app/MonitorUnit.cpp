#include "MonitorUnit.h"

#include "DesktopUnit.h"

#include "tandrel/sample.h"
#include "tandrel/win/application.h"
#include "tandrel/win/monitors.h"

#include <algorithm>
#include <optional>
#include <string>

namespace tandrel {

using namespace win;

TMonitorForm* MonitorForm = nullptr;

namespace {

const FormSpec kMonitorFormSpec{
    .className = L"TMonitorForm",
    .caption = L"モニター",
    .clientWidth = kMagnifierColumns * kMagnifierBlock96,
    .clientHeight = kMagnifierRows * kMagnifierBlock96,
    .border = BorderStyle::Dialog,
    .stayOnTop = true,
    .position = FormPosition::OwnerCenter,
    .color = kBtnFace,
    .fontName = L"Tahoma",
    .fontHeight = -11,
};

} // namespace

TMonitorForm::TMonitorForm(TDesktopForm* owner, POINT* point, const TDibBitmap* source)
    : TForm(owner), FOverlay(owner), FSource(source), FPoint(point) {
    CreateForm(kMonitorFormSpec, {});
    // The off-screen picture covers the client area; never erase it.
    SetErases(false);
}

TMonitorForm::~TMonitorForm() = default;

int TMonitorForm::BlockSize() const {
    return Scale(kMagnifierBlock96);
}

SIZE TMonitorForm::ClientSizeAt(UINT dpi) const {
    const PixelSize c = MagnifierClientSize(dpi, FReadoutOn);
    return {c.width, c.height};
}

void TMonitorForm::FormCreate() {
    FLimePen.reset(::CreatePen(PS_SOLID, 0, ResolveColor(clLime)));
    FYellowPen.reset(::CreatePen(PS_SOLID, 0, ResolveColor(clYellow)));
    FitBitmap();
}

void TMonitorForm::FitBitmap() {
    const int b = BlockSize();
    const int w = kMagnifierColumns * b, h = kMagnifierRows * b;
    if (FBitmap.Width() != w || FBitmap.Height() != h)
        FBitmap.Create(w, h);
    const SIZE want = ClientSizeAt(Dpi());
    const SIZE client = ClientSize();
    if (client.cx != want.cx || client.cy != want.cy)
        SetClientSize(want);
    if (FReadout)
        ::SetWindowPos(FReadout, nullptr, 0, h, w, want.cy - h, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TMonitorForm::ApplyReadoutFont() {
    LOGFONTW lf{};
    lf.lfHeight = Scale(-11);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    wcsncpy_s(lf.lfFaceName, LF_FACESIZE, L"Tahoma", _TRUNCATE);
    UniqueFont font(::CreateFontIndirectW(&lf));
    if (!FReadout || !font)
        return;
    // The strip lets go of the old font before it is deleted.
    ::SendMessageW(FReadout, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    FReadoutFont = std::move(font);
}

void TMonitorForm::FormDpiChanged() {
    ApplyReadoutFont();
    // A view on the screen is drawn again at the new block size.
    if (Visible())
        UpdateView();
    else
        FitBitmap();
}

void TMonitorForm::SetSample(int n) {
    FSample = NormalizeSample(n);
}

void TMonitorForm::SetReadout(bool on) {
    if (on == FReadoutOn)
        return;
    FReadoutOn = on;
    if (on && !FReadout) {
        // No SS_NOTIFY: the strip is transparent to the pointer, as the
        // view is to pick mode.
        FReadout =
            ::CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | SS_CENTER | SS_CENTERIMAGE, 0, 0, 0,
                              0, Handle(), nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ApplyReadoutFont();
    }
    if (FReadout)
        ::ShowWindow(FReadout, on ? SW_SHOWNA : SW_HIDE);
    FitBitmap();
}

bool TMonitorForm::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
    switch (msg) {
    case WM_WINDOWPOSCHANGING: {
        // Never put behind the overlay while both show.
        auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
        if (!(pos->flags & SWP_NOZORDER) && FOverlay && FOverlay->Visible())
            pos->hwndInsertAfter = HWND_TOPMOST;
        return false;
    }
    case WM_WINDOWPOSCHANGED:
        // Wine also restacks without asking; put it back in front then.
        if (FOverlay && !(reinterpret_cast<WINDOWPOS*>(lp)->flags & SWP_NOZORDER))
            FOverlay->KeepMagnifierInFront();
        // Moved, shown or hidden: pick mode needs its real rectangle at
        // every event, not the one of the move before.
        if (FInputSink)
            FInputSink(msg, wp);
        return false;
    case WM_CLOSE:
        // Closing the magnifier (Alt+F4 once it has the keys) ends pick mode.
        if (FInputSink)
            FInputSink(msg, wp);
        *result = 0;
        return true;
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (FInputSink)
            FInputSink(msg, wp);
        return false;
    default:
        return false;
    }
}

void TMonitorForm::FormShow() {
    FVirtualRect = VirtualScreenRect();
    FVirtualX = FVirtualRect.left;
    FVirtualY = FVirtualRect.top;
    FMonitors.clear();
    ::EnumDisplayMonitors(nullptr, &FVirtualRect, &TMonitorForm::MonitorEnumProc,
                          reinterpret_cast<LPARAM>(this));
}

BOOL CALLBACK TMonitorForm::MonitorEnumProc(HMONITOR monitor, HDC, LPRECT bounds, LPARAM data) {
    return Guarded(
        [&] {
            auto* self = reinterpret_cast<TMonitorForm*>(data);
            self->FMonitors.push_back(
                {reinterpret_cast<std::uintptr_t>(monitor),
                 Rect{bounds->left, bounds->top, bounds->right, bounds->bottom}});
            return TRUE;
        },
        TRUE);
}

void TMonitorForm::UpdateView() {
    FitBitmap();
    if (!FBitmap.Valid())
        return;

    const Point p{FPoint->x, FPoint->y};
    // The system's nearest monitor is asked for only when no entry holds p.
    std::uintptr_t nearest = 0;
    if (!FindMonitorEntry(FMonitors, p, 0))
        nearest = reinterpret_cast<std::uintptr_t>(
            ::MonitorFromPoint(POINT{p.x, p.y}, MONITOR_DEFAULTTONEAREST));
    const Rect virtualRect{FVirtualRect.left, FVirtualRect.top, FVirtualRect.right,
                           FVirtualRect.bottom};
    const Point c = ClampToMonitors(FMonitors, p, nearest, virtualRect);
    *FPoint = POINT{c.x, c.y};

    FCaption = L"モニター " + DecimalText(c.x) + L", " + DecimalText(c.y);

    const int b = BlockSize();
    HDC dc = FBitmap.Dc();
    const RECT dest{0, 0, FBitmap.Width(), FBitmap.Height()};
    ::FillRect(dc, &dest, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));

    // Only the part of the source that lies on the picture is copied; the
    // rest stays black. Each source pixel becomes one b x b block.
    const Rect src = MagnifierSourceRect(c, {FVirtualX, FVirtualY});
    if (FSource && FSource->Valid()) {
        const int left = std::max(src.Left, 0), top = std::max(src.Top, 0);
        const int right = std::min(src.Right, FSource->Width());
        const int bottom = std::min(src.Bottom, FSource->Height());
        if (left < right && top < bottom) {
            ::SetStretchBltMode(dc, COLORONCOLOR);
            ::StretchBlt(dc, (left - src.Left) * b, (top - src.Top) * b, (right - left) * b,
                         (bottom - top) * b, FSource->Dc(), left, top, right - left, bottom - top,
                         SRCCOPY);
        }
    }
    if (FReadoutOn) {
        std::optional<TColor> under;
        if (FSource && FSource->Valid()) {
            const Point at{c.x - FVirtualX, c.y - FVirtualY};
            under =
                FSample == 1
                    ? FSource->Pixel(at.x, at.y)
                    : SampleMean(
                          FSource->Width(), FSource->Height(),
                          [this](int x, int y) { return FSource->Pixel(x, y).value_or(clBlack); },
                          at, FSample);
        }
        FReadoutText = ReadoutText(under);
    }
    DrawMarker();
    ::InvalidateRect(Handle(), nullptr, FALSE);
}

void TMonitorForm::DrawMarker() {
    const int b = BlockSize();
    const int half = FSample / 2;
    const int midX = kPointerColumn * b + b / 2, midY = kPointerRow * b + b / 2;
    // The square frames the sample's n x n blocks around the pointer's.
    const int left = (kPointerColumn - half) * b, top = (kPointerRow - half) * b;
    const int side = FSample * b;
    // Each arm is a block and a half long.
    const int arm = b * 3 / 2;
    HDC dc = FBitmap.Dc();
    ::GdiFlush();
    const TColor centre = FBitmap.Pixel(midX, midY).value_or(clBlack);
    HPEN pen = MarkerColor(centre) == clYellow ? FYellowPen.get() : FLimePen.get();

    SelectGuard penGuard(dc, pen);
    SelectGuard brushGuard(dc, ::GetStockObject(NULL_BRUSH));
    const POINT square[] = {{left - 1, top - 1},
                            {left + side, top - 1},
                            {left + side, top + side},
                            {left - 1, top + side}};
    ::Polygon(dc, square, 4);
    // LineTo leaves out the end point.
    const POINT arms[][2] = {
        {{midX, top - 1 - arm}, {midX, top - 1}},
        {{midX, top + side}, {midX, top + side + arm}},
        {{left - 1 - arm, midY}, {left - 1, midY}},
        {{left + side, midY}, {left + side + arm, midY}},
    };
    for (const auto& a : arms) {
        ::MoveToEx(dc, a[0].x, a[0].y, nullptr);
        ::LineTo(dc, a[1].x, a[1].y);
    }
}

void TMonitorForm::FormPaint(HDC dc) {
    if (FBitmap.Valid())
        ::BitBlt(dc, 0, 0, FBitmap.Width(), FBitmap.Height(), FBitmap.Dc(), 0, 0, SRCCOPY);
    // Setting a caption costs far more than rendering the view (under Wine
    // some thirty times as much); once per paint covers every move since.
    if (!FCaption.empty() && FCaption != FShownCaption) {
        SetCaption(FCaption);
        FShownCaption = FCaption;
    }
    // The readout follows the same way: once per paint.
    if (FReadoutOn && FReadout && FReadoutText != FShownReadoutText) {
        ::SetWindowTextW(FReadout, FReadoutText.c_str());
        FShownReadoutText = FReadoutText;
    }
}

void TMonitorForm::FormDestroy() {
    FBitmap.Reset();
}

} // namespace tandrel
