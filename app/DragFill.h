// Drag to fill: the gesture from the main window's decimal label or swatch,
// the search for three fields where it ends, and the values sent there.
#pragma once

#include "tandrel/drag.h"
#include "tandrel/targets.h"
#include "tandrel/win/form.h"

#include <windows.h>

#include <array>
#include <optional>
#include <string>

namespace tandrel {

class TDragFill {
public:
    explicit TDragFill(win::TForm& owner);
    ~TDragFill();
    TDragFill(const TDragFill&) = delete;
    TDragFill& operator=(const TDragFill&) = delete;

    // One input of the gesture. The values are the decimal texts shown now
    // (any empty: nothing picked yet); gap is the stored setting.
    void Input(DragInput input, const std::array<std::wstring, 3>& values, int gap);
    bool Dragging() const { return FDragging; }

private:
    void FindTargetEdits(int gap);
    void DropValues(const std::array<std::wstring, 3>& values, int gap);
    DropProblem SendValues(const std::array<std::wstring, 3>& values);
    void ShowProblem(DropProblem p);
    void HideProblem();

    win::TForm& FOwner;
    bool FDragging = false;
    // Unset until the release: every point of the virtual screen is a place.
    std::optional<POINT> FDropPoint;
    HWND FTargetR = nullptr;
    HWND FTargetG = nullptr;
    HWND FTargetB = nullptr;
    // The note shown where a drop filled nothing.
    HWND FBalloon = nullptr;
};

} // namespace tandrel
