// Stay-on-top, switched at run time (off while a modal dialog is open).
#include "form_internal.h"

#include <algorithm>
#include <vector>

namespace tandrel::win {

void TForm::SetFormStyleStayOnTop(bool onTop) {
    constexpr UINT kFlags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    ::SetWindowPos(hwnd_, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, kFlags);
    if (!onTop || (::GetWindowLongW(hwnd_, GWL_EXSTYLE) & WS_EX_TOPMOST))
        return;
    // Wine links a window right behind the windows it owns and leaves it
    // topmost only when the window after it is topmost as well. Unowned for
    // the moment of the call, they no longer hold it back; owned and raised
    // again, they are in front of it as before.
    struct Owned {
        HWND owner;
        std::vector<HWND> windows;
    } owned{hwnd_, {}};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM lp) -> BOOL {
            auto* o = reinterpret_cast<Owned*>(lp);
            if (::GetWindow(h, GW_OWNER) == o->owner)
                o->windows.push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&owned));
    for (HWND w : owned.windows)
        ::SetWindowLongPtrW(w, GWLP_HWNDPARENT, 0);
    ::SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, kFlags);
    std::for_each(owned.windows.rbegin(), owned.windows.rend(), [this](HWND w) {
        ::SetWindowLongPtrW(w, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(hwnd_));
        ::SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, kFlags);
    });
}

} // namespace tandrel::win
