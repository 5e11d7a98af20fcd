// Sending values to another program by drag and drop.
#include "DragFill.h"

#include "../res/resource.h"
#include "MainUnit.h"
#include "tandrel/settings.h"
#include "tandrel/targets.h"
#include "tandrel/win/screen.h"
#include "tandrel/win/strings.h"

#include <commctrl.h>
#include <shellscalingapi.h>

#include <string>
#include <utility>

namespace tandrel {

using namespace win;

namespace {

// Per message to the other program. Not SMTO_BLOCK: while we wait, messages
// sent to our own windows (also by the target itself) are still answered,
// and a target that takes longer than this is given up.
constexpr UINT kSendFlags = SMTO_NORMAL | SMTO_ABORTIFHUNG;
constexpr UINT kSendTimeoutMs = 1000;
// Long enough to read a short sentence, short enough not to be in the way.
constexpr UINT kBalloonMs = 2000;

// The system refuses messages to a program of a higher integrity level
// (UIPI) with ERROR_ACCESS_DENIED, and may still report the call as done:
// the error code is what tells.
DropProblem SendToTarget(HWND h, UINT msg, WPARAM wp, LPARAM lp, DWORD_PTR* result = nullptr) {
    DWORD_PTR ignored = 0;
    ::SetLastError(ERROR_SUCCESS);
    const LRESULT ok = ::SendMessageTimeoutA(h, msg, wp, lp, kSendFlags, kSendTimeoutMs,
                                             result ? result : &ignored);
    const DWORD error = ::GetLastError();
    if (error == ERROR_ACCESS_DENIED || !ok)
        return ProblemOfFailedSend(error);
    return DropProblem::None;
}

// Loaded at the first use, not at start: most runs never drag.
HCURSOR LoadDragCursor() {
    if (HCURSOR c = Screen.CursorHandle(crMultiDrag))
        return c;
    return Screen.SetCursorHandle(
        crMultiDrag, UniqueCursor(static_cast<HCURSOR>(
                         ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDC_MULTIDRAG),
                                      IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE))));
}

bool IsDragSource(int id) {
    return id == Ldec || id == Pcolor;
}

constexpr UINT_PTR kBalloonTimerId = 1;

void CALLBACK HideBalloon(HWND balloon, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(balloon, id);
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    ti.hwnd = ::GetWindow(balloon, GW_OWNER);
    ::SendMessageW(balloon, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
}

unsigned MonitorDpiAt(POINT p) {
    UINT x = 0, y = 0;
    if (FAILED(::GetDpiForMonitor(::MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST),
                                  MDT_EFFECTIVE_DPI, &x, &y)))
        return 0;
    return y;
}

} // namespace

// --- the main window's way in ------------------------------------------------

void TMainForm::FormKeyDown(WORD key) {
    if (key == VK_ESCAPE)
        DragInputEvent(DragInput::Escape);
}

void TMainForm::MouseDown(int id, MouseButton b, POINT) {
    if (IsDragSource(id) && b == MouseButton::Left)
        DragInputEvent(DragInput::Press);
}

void TMainForm::MouseUp(int id, MouseButton b, POINT) {
    if (IsDragSource(id) && b == MouseButton::Left)
        DragInputEvent(DragInput::Release);
}

void TMainForm::MouseCaptureLost(int id) {
    if (IsDragSource(id))
        DragInputEvent(DragInput::CaptureLost);
}

bool TMainForm::SetDragSourceCursor(HWND under, WORD hit) {
    // Over the label or the swatch a hand shows that they can be taken;
    // while a drag runs its own cursor rules. Not the drag cursor itself:
    // the user sees the drag begin when the pointer changes again.
    if (hit != HTCLIENT || Dragging() || Screen.Cursor() != crDefault)
        return false;
    if (under != Control(Ldec) && under != Control(Pcolor))
        return false;
    HCURSOR c = ::LoadCursorW(nullptr, IDC_HAND);
    if (!c)
        return false;
    ::SetCursor(c);
    return true;
}

void TMainForm::DragInputEvent(DragInput input) {
    FDrag->Input(input, {ControlText(Erd), ControlText(Egd), ControlText(Ebd)}, FSetting.Gap);
}

bool TMainForm::Dragging() const {
    return FDrag && FDrag->Dragging();
}

// --- the gesture and the drop -------------------------------------------------

TDragFill::TDragFill(TForm& owner) : FOwner(owner) {}

TDragFill::~TDragFill() {
    if (FBalloon)
        ::DestroyWindow(FBalloon);
}

void TDragFill::Input(DragInput input, const std::array<std::wstring, 3>& values, int gap) {
    const bool complete = !values[0].empty() && !values[1].empty() && !values[2].empty();
    const DragStep step = NextDragStep(FDragging, input, complete);
    FDragging = step.dragging;
    if (step.showDragCursor) {
        LoadDragCursor();
        Screen.SetCursor(crMultiDrag);
        FDropPoint.reset();
        HideProblem();
    }
    if (step.restoreCursor)
        Screen.SetCursor(crDefault);
    if (step.drop) {
        POINT p{};
        if (::GetCursorPos(&p))
            FDropPoint = p;
        DropValues(values, gap);
    }
}

void TDragFill::FindTargetEdits(int gap) {
    FTargetR = FTargetG = FTargetB = nullptr;
    const POINT d = *FDropPoint;
    const auto windowAt = [](Point p) {
        return reinterpret_cast<WindowHandle>(::WindowFromPoint(POINT{p.x, p.y}));
    };
    const auto classOf = [](WindowHandle h) {
        std::array<char, 256> name{};
        ::RealGetWindowClassA(reinterpret_cast<HWND>(h), name.data(),
                              static_cast<UINT>(name.size()));
        return std::string(name.data(), name.size());
    };
    const TargetEdits found = tandrel::FindTargetEdits(
        {d.x, d.y}, ProbeSteps(gap, kGapDefault, MonitorDpiAt(d)), windowAt, classOf);
    if (!found.Found())
        return;
    FTargetR = reinterpret_cast<HWND>(found.R);
    FTargetG = reinterpret_cast<HWND>(found.G);
    FTargetB = reinterpret_cast<HWND>(found.B);
}

void TDragFill::DropValues(const std::array<std::wstring, 3>& values, int gap) {
    for (const std::wstring& t : values)
        if (t.empty())
            return;
    if (!FDropPoint)
        return;
    FindTargetEdits(gap);
    const DropProblem problem =
        FTargetR && FTargetG && FTargetB ? SendValues(values) : DropProblem::NoFields;
    if (problem != DropProblem::None)
        ShowProblem(problem);
}

DropProblem TDragFill::SendValues(const std::array<std::wstring, 3>& values) {
    const std::array<HWND, 3> targets{FTargetR, FTargetG, FTargetB};
    // A question that changes nothing first: a field the system will not let
    // us reach is found before any field has changed.
    for (HWND target : targets)
        if (const DropProblem p = SendToTarget(target, EM_GETSEL, 0, 0); p != DropProblem::None)
            return p;
    for (size_t i = 0; i < targets.size(); ++i) {
        // Digits and a minus sign: always representable in the code page.
        const auto ansi = WideToAnsi(values[i]);
        if (!ansi)
            return DropProblem::Refused;
        ::SetForegroundWindow(targets[i]);
        // A target that does not answer ends the drop: the later fields
        // would only cost another wait each.
        if (const DropProblem p = SendToTarget(targets[i], EM_SETSEL, 0, -1);
            p != DropProblem::None)
            return p;
        if (const DropProblem p =
                SendToTarget(targets[i], EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(ansi->c_str()));
            p != DropProblem::None)
            return p;
        // EM_REPLACESEL says nothing back: the field's text tells whether it
        // took the value, and a field that did not ends the drop here.
        std::array<char, 64> now{};
        DWORD_PTR length = 0;
        if (const DropProblem p = SendToTarget(targets[i], WM_GETTEXT, now.size(),
                                               reinterpret_cast<LPARAM>(now.data()), &length);
            p != DropProblem::None)
            return p;
        if (std::string(now.data()) != *ansi)
            return DropProblem::Refused;
    }
    return DropProblem::None;
}

void TDragFill::ShowProblem(DropProblem p) {
    if (!FBalloon) {
        // Owned by the main window, so it goes with it; topmost, so it shows
        // over the program the drop was on.
        FBalloon =
            ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                              WS_POPUP | TTS_BALLOON | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0, 0, 0,
                              FOwner.Handle(), nullptr, ::GetModuleHandleW(nullptr), nullptr);
        if (!FBalloon)
            return;
        TTTOOLINFOW ti{};
        ti.cbSize = sizeof(ti);
        ti.uFlags = TTF_TRACK | TTF_ABSOLUTE;
        ti.hwnd = FOwner.Handle();
        ti.lpszText = const_cast<wchar_t*>(L"");
        ::SendMessageW(FBalloon, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }
    const std::wstring text(DropProblemText(p));
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    ti.hwnd = FOwner.Handle();
    ti.lpszText = const_cast<wchar_t*>(text.c_str());
    ::SendMessageW(FBalloon, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
    ::SendMessageW(FBalloon, TTM_TRACKPOSITION, 0,
                   MAKELPARAM(static_cast<WORD>(FDropPoint->x), static_cast<WORD>(FDropPoint->y)));
    ::SendMessageW(FBalloon, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
    ::MessageBeep(MB_ICONWARNING);
    // The balloon's own timer: a later note starts it again.
    ::SetTimer(FBalloon, kBalloonTimerId, kBalloonMs, &HideBalloon);
}

void TDragFill::HideProblem() {
    if (FBalloon)
        HideBalloon(FBalloon, WM_TIMER, kBalloonTimerId, 0);
}

} // namespace tandrel
