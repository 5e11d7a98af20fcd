// The main window's modal dialog pattern, for the settings and the version
// dialog alike.
#pragma once

#include "tandrel/win/form.h"
#include "tandrel/win/formptr.h"

#include <utility>

namespace tandrel {

// Shows a new T(owner, args...) modally. The dialog is owned here; the global
// only names it while it is open. The owner is not stay-on-top meanwhile, so
// nothing keeps the dialog beneath it. The global is cleared, the dialog
// destroyed and stay-on-top restored, in that order, also when the dialog's
// loop ends with an exception.
template <typename T, typename... Args>
int ShowModalDialog(win::TForm& owner, T*& global, Args&&... args) {
    struct RestoreStayOnTop {
        win::TForm& owner;
        ~RestoreStayOnTop() { owner.SetFormStyleStayOnTop(true); }
    };
    struct ClearName {
        T*& global;
        ~ClearName() { global = nullptr; }
    };
    owner.SetFormStyleStayOnTop(false);
    const RestoreStayOnTop restore{owner};
    const win::FormPtr<T> dialog = win::MakeForm<T>(&owner, std::forward<Args>(args)...);
    global = dialog.get();
    const ClearName clear{global};
    return dialog->ShowModal();
}

} // namespace tandrel
