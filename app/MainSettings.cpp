// Settings: the INI file and the settings dialog.
#include "MainUnit.h"

namespace tandrel {

// Not built yet: defaults only, nothing is saved.
void TMainForm::LoadSetting() {}
void TMainForm::SaveSetting() {}
void TMainForm::OpenSettingDialog() {}

} // namespace tandrel
