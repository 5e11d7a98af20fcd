// The version dialog: the program's picture, name, version and notice.
#pragma once

#include "tandrel/win/form.h"
#include "tandrel/win/handles.h"

namespace tandrel {

class TVersionForm : public win::TForm {
public:
    // Control ids; the OK button is IDOK so Enter presses it.
    enum ControlId : int {
        Iapp = 2001,
        Lapp,
        Lnotice,
        BTNok = IDOK,
    };

    explicit TVersionForm(win::TForm* owner);
    ~TVersionForm() override;

    void BTNokClick();

protected:
    void FormCreate() override;
    void FormDpiChanged() override;
    void Click(int id) override;
    bool FormHelp() override;

private:
    win::UniqueBitmap FPicture; // shown by Iapp
};

extern TVersionForm* VersionForm;

} // namespace tandrel
