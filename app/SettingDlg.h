// The settings dialog: the magnifier switch and the spacing of the target
// fields, edited directly in the main window's settings record.
#pragma once

#include "tandrel/settings.h"
#include "tandrel/win/form.h"

namespace tandrel {

class TSettingForm : public win::TForm {
public:
    // Control numbers; OK and cancel carry the dialog ids so Enter and
    // Escape reach them.
    enum ControlId : int {
        Cmonitor = 2001,
        Ggap,
        Lgap,
        Egap,
        UDgap,
        BTNok = IDOK,
        BTNcancel = IDCANCEL,
    };

    TSettingForm(win::TForm* owner, TSettingData* target);

    TSettingData* FTarget; // not owned
    int FOldGap;
    bool FOldMon;

protected:
    void FormCreate() override;
    void FormDpiChanged() override;
    void Click(int id) override;
    bool FormHelp() override;
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;

private:
    void BTNokClick();
    void BTNcancelClick();
};

extern TSettingForm* SettingForm;

} // namespace tandrel
