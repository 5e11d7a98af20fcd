// Help viewer and version dialog.
#include "MainUnit.h"

namespace tandrel {

// Not built yet.
void TMainForm::OpenHelp() {}
void TMainForm::CloseHelp() {}
void TMainForm::OpenVersionDialog() {}

} // namespace tandrel
