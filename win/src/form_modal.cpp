// Commands of buttons and menus, closing, and the modal loop.
#include "form_internal.h"

#include "tandrel/win/application.h"

namespace tandrel::win {

int TForm::ShowModal() {
    // Ends the loop however it is left, an exception included. The owner is
    // enabled and activated again before the dialog hides, so the activation
    // does not go to another program.
    struct ModalScope {
        TForm& form;
        HWND ownerWnd;
        bool reenableOwner;
        ~ModalScope() {
            if (reenableOwner)
                ::EnableWindow(ownerWnd, TRUE);
            if (ownerWnd)
                ::SetActiveWindow(ownerWnd);
            form.Hide();
            form.inModal_ = false;
        }
    };
    HWND ownerWnd = owner_ ? owner_->Handle() : nullptr;
    const bool ownerWasEnabled = ownerWnd && ::IsWindowEnabled(ownerWnd);
    if (ownerWnd)
        ::EnableWindow(ownerWnd, FALSE);
    modalResult_ = mrNone;
    {
        inModal_ = true;
        const ModalScope scope{*this, ownerWnd, ownerWasEnabled};
        Show();
        ::SetForegroundWindow(hwnd_);
        while (modalResult_ == mrNone && Application && Application->ProcessMessage()) {
        }
    }
    FormClose();
    return modalResult_;
}

void TForm::Close() {
    ::SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void TForm::Command(int id, int code, HWND control) {
    if (control && code != BN_CLICKED)
        return;
    if (id == IDCANCEL && !StateOf(IDCANCEL) && !control) {
        // Escape in a dialog without a cancel button of that id.
        if (inModal_)
            modalResult_ = mrCancel;
        return;
    }
    if (id == IDOK && !StateOf(IDOK) && !control)
        return;
    Click(id);
}

void TForm::CloseRequested() {
    if (inModal_) {
        modalResult_ = mrCancel;
        return;
    }
    FormClose();
    if (Application && Application->MainForm() == this)
        ::DestroyWindow(hwnd_);
    else
        Hide();
}

} // namespace tandrel::win
