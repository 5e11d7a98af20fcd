// The main window's modal dialog pattern, for the settings and the version
// dialog alike.
#pragma once

#include "tandrel/win/form.h"

#include <utility>

namespace tandrel {

// Shows a new T(owner, args...) modally through its global pointer. The owner
// is not stay-on-top meanwhile, so nothing keeps the dialog beneath it. The
// dialog is destroyed, the global cleared and stay-on-top restored also when
// the dialog's loop ends with an exception.
template <typename T, typename... Args>
int ShowModalDialog(win::TForm& owner, T*& global, Args&&... args) {
    struct Restore {
        win::TForm& owner;
        T*& global;
        ~Restore() {
            win::FreeForm(global);
            owner.SetFormStyleStayOnTop(true);
        }
    };
    owner.SetFormStyleStayOnTop(false);
    Restore restore{owner, global};
    // The global owns the dialog until Restore frees it.
    global = new T(&owner, std::forward<Args>(args)...); // NOLINT(cppcoreguidelines-owning-memory)
    return global->ShowModal();
}

} // namespace tandrel
