// Pick mode: the hooks, the overlay and the magnifier.
#include "MainUnit.h"

namespace tandrel {

// Not built yet: nothing picks.
void TMainForm::CreatePickWindows() {}
void TMainForm::DestroyPickWindows() {}
void TMainForm::StartPicking() {}
void TMainForm::TMmainTimer() { TMmain->SetEnabled(false); }
void TMainForm::PickColorAt(POINT) {}
bool TMainForm::InstallHooks() { return false; }
void TMainForm::RemoveHooks() {}
void TMainForm::HidePickWindows() {}
void TMainForm::TrackMonitorRect() {}
void TMainForm::EndPicking() {}
bool TMainForm::InsideMonitor(POINT) const { return false; }

} // namespace tandrel
