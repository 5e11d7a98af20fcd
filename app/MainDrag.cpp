// Sending values to another program by drag and drop.
#include "MainUnit.h"

namespace tandrel {

// Not built yet: no drag.
void TMainForm::FormKeyDown(WORD) {}
void TMainForm::MouseDown(int, win::MouseButton, POINT) {}
void TMainForm::MouseUp(int, win::MouseButton, POINT) {}
void TMainForm::FindTargetEdits() {}
void TMainForm::DropValues() {}

} // namespace tandrel
