// The start key dialog: the system's hotkey field, and a line that says
// whether the key is Tandrel's and, if not, why.
#pragma once

#include "tandrel/hotkey.h"
#include "tandrel/win/form.h"

#include <functional>
#include <optional>

namespace tandrel {

// Tries a key (none: no start key); answers where it then stands.
using HotKeyApply = std::function<HotKeyState(const std::optional<HotKey>&)>;

class THotKeyForm : public win::TForm {
public:
    enum ControlId : int {
        Lkey = 2101,
        HKkey,
        Lstatus,
        BTNok = IDOK,
        BTNcancel = IDCANCEL,
    };

    THotKeyForm(win::TForm* owner, std::optional<HotKey> current, HotKeyState state,
                HotKeyApply apply);

protected:
    void FormCreate() override;
    void FormDpiChanged() override;
    void Click(int id) override;
    bool FormHelp() override;

private:
    void ShowState(HotKeyState state);
    void BTNokClick();

    std::optional<HotKey> FCurrent;
    HotKeyState FState;
    HotKeyApply FApply;
};

extern THotKeyForm* HotKeyForm;

// The status line's words for a state.
const wchar_t* HotKeyStateText(HotKeyState state);

} // namespace tandrel
