// Sending values to another program by drag and drop.
#include "MainUnit.h"

#include "../res/resource.h"
#include "tandrel/drag.h"
#include "tandrel/targets.h"
#include "tandrel/win/screen.h"
#include "tandrel/win/strings.h"

#include <array>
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

bool SendToTarget(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    DWORD_PTR ignored = 0;
    return ::SendMessageTimeoutA(h, msg, wp, lp, kSendFlags, kSendTimeoutMs, &ignored) != 0;
}

bool IsDragSource(int id) {
    return id == Ldec || id == Pcolor;
}

} // namespace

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

HCURSOR TMainForm::LoadDragCursor() {
    // Loaded at the first use, not at start: most runs never drag.
    if (HCURSOR c = Screen.CursorHandle(crMultiDrag))
        return c;
    return Screen.SetCursorHandle(
        crMultiDrag, UniqueCursor(static_cast<HCURSOR>(
                         ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDC_MULTIDRAG),
                                      IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE))));
}

bool TMainForm::SetDragSourceCursor(HWND under, WORD hit) {
    // Over the label or the swatch the pointer shows that they can be
    // dragged; while a drag runs its own cursor rules.
    if (hit != HTCLIENT || FDragging || Screen.Cursor() != crDefault)
        return false;
    if (under != Control(Ldec) && under != Control(Pcolor))
        return false;
    HCURSOR c = LoadDragCursor();
    if (!c)
        return false;
    ::SetCursor(c);
    return true;
}

void TMainForm::DragInputEvent(DragInput input) {
    const bool complete =
        !ControlText(Erd).empty() && !ControlText(Egd).empty() && !ControlText(Ebd).empty();
    const DragStep step = NextDragStep(FDragging, input, complete);
    FDragging = step.dragging;
    if (step.showDragCursor) {
        LoadDragCursor();
        Screen.SetCursor(crMultiDrag);
        FDropPoint = {-1, -1};
    }
    if (step.restoreCursor)
        Screen.SetCursor(crDefault);
    if (step.drop) {
        ::GetCursorPos(&FDropPoint);
        DropValues();
    }
}

void TMainForm::FindTargetEdits() {
    FTargetR = FTargetG = FTargetB = nullptr;
    const auto windowAt = [](Point p) {
        return reinterpret_cast<WindowHandle>(::WindowFromPoint(POINT{p.x, p.y}));
    };
    const auto classOf = [](WindowHandle h) {
        std::array<char, 256> name{};
        ::RealGetWindowClassA(reinterpret_cast<HWND>(h), name.data(),
                              static_cast<UINT>(name.size()));
        return std::string(name.data(), name.size());
    };
    const TargetEdits found =
        tandrel::FindTargetEdits({FDropPoint.x, FDropPoint.y}, FSetting.Gap, windowAt, classOf);
    if (!found.Found())
        return;
    FTargetR = reinterpret_cast<HWND>(found.R);
    FTargetG = reinterpret_cast<HWND>(found.G);
    FTargetB = reinterpret_cast<HWND>(found.B);
}

void TMainForm::DropValues() {
    const std::array<std::wstring, 3> texts{ControlText(Erd), ControlText(Egd), ControlText(Ebd)};
    for (const std::wstring& t : texts)
        if (t.empty())
            return;
    if (FDropPoint.x == -1 || FDropPoint.y == -1)
        return;
    FindTargetEdits();
    if (!FTargetR || !FTargetG || !FTargetB)
        return;
    const std::array<std::pair<HWND, const std::wstring*>, 3> pairs{
        {{FTargetR, &texts[0]}, {FTargetG, &texts[1]}, {FTargetB, &texts[2]}}};
    for (const auto& [target, text] : pairs) {
        // Digits and a minus sign: always representable in the code page.
        const auto ansi = WideToAnsi(*text);
        if (!ansi)
            return;
        ::SetForegroundWindow(target);
        // A target that does not answer ends the drop: the later fields
        // would only cost another wait each.
        if (!SendToTarget(target, EM_SETSEL, 0, -1))
            return;
        if (!SendToTarget(target, EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(ansi->c_str())))
            return;
    }
}

} // namespace tandrel
