#include "MonitorUnit.h"

#include "tandrel/win/application.h"
#include "tandrel/win/handles.h"

#include <algorithm>
#include <string>

namespace tandrel {

using namespace win;

TMonitorForm* MonitorForm = nullptr;

namespace {

constexpr int kBlock96 = 20;

const FormSpec kMonitorFormSpec{
    .className = L"TMonitorForm",
    .caption = L"モニター",
    .clientWidth = kMagnifierColumns * kBlock96,
    .clientHeight = kMagnifierRows * kBlock96,
    .border = BorderStyle::Dialog,
    .stayOnTop = true,
    .position = FormPosition::OwnerCenter,
    .color = kBtnFace,
    .fontName = L"Tahoma",
    .fontHeight = -11,
};

COLORREF ToColorRef(TColor c) {
    return static_cast<COLORREF>(c & 0x00FFFFFF);
}

} // namespace

TMonitorForm::TMonitorForm(TForm* owner, POINT* point, const TDibBitmap* source)
    : TForm(owner), FSource(source), FPoint(point) {
    CreateForm(kMonitorFormSpec, {});
    // The off-screen picture covers the client area; never erase it.
    SetErases(false);
}

TMonitorForm::~TMonitorForm() = default;

int TMonitorForm::BlockSize() const {
    return Scale(kBlock96);
}

void TMonitorForm::FormCreate() {
    FLimePen.reset(::CreatePen(PS_SOLID, 0, ToColorRef(clLime)));
    FYellowPen.reset(::CreatePen(PS_SOLID, 0, ToColorRef(clYellow)));
    FitBitmap();
}

void TMonitorForm::FitBitmap() {
    const int b = BlockSize();
    const int w = kMagnifierColumns * b, h = kMagnifierRows * b;
    if (FBitmap.Width() == w && FBitmap.Height() == h)
        return;
    FBitmap.Create(w, h);
    // At some DPIs the scaled client size and 17 x 11 scaled blocks differ by
    // a pixel; the blocks win.
    const SIZE client = ClientSize();
    if (client.cx != w || client.cy != h) {
        const DWORD style = static_cast<DWORD>(::GetWindowLongW(Handle(), GWL_STYLE));
        const DWORD exStyle = static_cast<DWORD>(::GetWindowLongW(Handle(), GWL_EXSTYLE));
        RECT r{0, 0, w, h};
        ::AdjustWindowRectExForDpi(&r, style, FALSE, exStyle, Dpi());
        ::SetWindowPos(Handle(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void TMonitorForm::FormShow() {
    FVirtualWidth = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
    FVirtualHeight = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    FVirtualX = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
    FVirtualY = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    FVirtualRect = {FVirtualX, FVirtualY, FVirtualX + FVirtualWidth, FVirtualY + FVirtualHeight};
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

    FCaption = L"モニター " + std::to_wstring(c.x) + L", " + std::to_wstring(c.y);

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
    DrawMarker();
    // Brought to the screen now rather than through a queued paint (a round
    // of the message loop per move); the caption after the view, which is
    // cheaper under Wine than before it. Setting it costs more than the whole
    // render, so an unchanged one is left alone.
    if (Visible()) {
        WindowDc client = WindowDc::Client(Handle());
        ::BitBlt(client.get(), 0, 0, FBitmap.Width(), FBitmap.Height(), dc, 0, 0, SRCCOPY);
    }
    if (FCaption != FShownCaption) {
        SetCaption(FCaption);
        FShownCaption = FCaption;
    }
}

void TMonitorForm::DrawMarker() {
    const int b = BlockSize();
    // The pointer's block: column 8, row 5.
    const int left = 8 * b, top = 5 * b;
    const int midX = left + b / 2, midY = top + b / 2;
    const int arm = b * 3 / 2;
    HDC dc = FBitmap.Dc();
    ::GdiFlush();
    const TColor centre = FBitmap.Pixel(midX, midY).value_or(clBlack);
    HPEN pen = MarkerColor(centre) == clYellow ? FYellowPen.get() : FLimePen.get();

    SelectGuard penGuard(dc, pen);
    SelectGuard brushGuard(dc, ::GetStockObject(NULL_BRUSH));
    const POINT square[] = {
        {left - 1, top - 1}, {left + b, top - 1}, {left + b, top + b}, {left - 1, top + b}};
    ::Polygon(dc, square, 4);
    // LineTo leaves out the end point.
    const POINT arms[][2] = {
        {{midX, top - 1 - arm}, {midX, top - 1}},
        {{midX, top + b}, {midX, top + b + arm}},
        {{left - 1 - arm, midY}, {left - 1, midY}},
        {{left + b, midY}, {left + b + arm, midY}},
    };
    for (const auto& a : arms) {
        ::MoveToEx(dc, a[0].x, a[0].y, nullptr);
        ::LineTo(dc, a[1].x, a[1].y);
    }
}

void TMonitorForm::FormPaint(HDC dc) {
    if (FBitmap.Valid())
        ::BitBlt(dc, 0, 0, FBitmap.Width(), FBitmap.Height(), FBitmap.Dc(), 0, 0, SRCCOPY);
}

void TMonitorForm::FormDestroy() {
    FBitmap.Reset();
}

} // namespace tandrel
