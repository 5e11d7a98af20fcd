// Commands of buttons and menus, closing, and the modal loop.
#include "form_internal.h"

#include "tandrel/win/application.h"

namespace tandrel::win {

int TForm::ShowModal() {
    HWND ownerWnd = owner_ ? owner_->Handle() : nullptr;
    const bool ownerWasEnabled = ownerWnd && ::IsWindowEnabled(ownerWnd);
    if (ownerWnd)
        ::EnableWindow(ownerWnd, FALSE);
    modalResult_ = mrNone;
    inModal_ = true;
    auto finish = [&] {
        // Re-enable and activate the owner before hiding, so the activation
        // does not go to another program.
        if (ownerWnd && ownerWasEnabled)
            ::EnableWindow(ownerWnd, TRUE);
        if (ownerWnd)
            ::SetActiveWindow(ownerWnd);
        Hide();
        inModal_ = false;
    };
    try {
        Show();
        ::SetForegroundWindow(hwnd_);
        while (modalResult_ == mrNone && Application && Application->ProcessMessage()) {
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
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
