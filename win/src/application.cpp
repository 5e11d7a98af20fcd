/*
 * Owns the program's forms and runs its message loop. Initialize finds the program's path and
 * registers the common controls; adopted forms are kept until the destructor, and Run shows the
 * main form and pumps messages until WM_QUIT. Work handed to WhenIdle waits until the queue is
 * first found empty. An exception stored by DeferException leaves through the loop once the
 * current message is done, because RethrowDeferred is called there.
 */
#include "tandrel/win/application.h"

#include "tandrel/win/form.h"
#include "tandrel/win/strings.h"

#include <commctrl.h>

#include <utility>

namespace tandrel::win {

TApplication* Application = nullptr;

TApplication::TApplication() {
    Application = this;
}

TApplication::~TApplication() {
    // Later forms first, the main form last; each window goes while its
    // object is whole, so the forms' FormDestroy runs.
    while (!forms_.empty())
        forms_.pop_back();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A result equal to the buffer size means the path was cut, so the buffer doubles, 260 to
        // 520 and so on, until the path fits.
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    exeName_ = path;
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS |
                                              ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&icc);
}

void TApplication::AdoptForm(FormPtr<TForm> form) {
    forms_.push_back(std::move(form));
}

void TApplication::Run() {
    TForm* main = MainForm();
    if (!main)
        return;
    main->Show();
    RethrowDeferred();
    while (ProcessMessage()) {
    }
}

void TApplication::WhenIdle(std::function<void()> work) {
    if (idle_)
        work();
    else
        idleWork_.push_back(std::move(work));
}

bool TApplication::ProcessMessage() {
    if (!idle_) {
        // Looked for only until the first time: afterwards the loop just waits.
        MSG peek;
        if (!::PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
            // Set before the work runs, so a WhenIdle call made from inside it runs at once
            // instead of joining a list that is not read again.
            idle_ = true;
            for (auto& work : std::exchange(idleWork_, {}))
                work();
        }
    }
    MSG msg;
    const BOOL r = ::GetMessageW(&msg, nullptr, 0, 0);
    if (r == 0) {
        ::PostQuitMessage(static_cast<int>(msg.wParam)); // let outer loops end too
        return false;
    }
    if (r < 0)
        return false;
    bool handled = false;
    if (msg.hwnd) {
        HWND root = ::GetAncestor(msg.hwnd, GA_ROOT);
        if (TForm* form = TForm::FromHandle(root)) {
            if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)
                handled = form->PreviewKeyDown(msg);
            // Tab, arrows, mnemonics and default buttons between controls.
            handled = handled || (form->HasControls() && ::IsDialogMessageW(root, &msg));
        }
    }
    // A message that IsDialogMessage processed has already been dispatched by it; sending it on
    // would handle it twice.
    if (!handled) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    RethrowDeferred();
    return true;
}

void TApplication::DeferException(std::exception_ptr e) noexcept {
    // Just the first exception is kept; later ones are dropped until it has been rethrown.
    if (!deferred_)
        deferred_ = std::move(e);
}

void TApplication::RethrowDeferred() {
    // The slot is emptied before the throw, so the same exception is not raised again on the next
    // message.
    if (deferred_)
        std::rethrow_exception(std::exchange(deferred_, nullptr));
}

Win32Error::Win32Error(const std::string& call, DWORD code)
    : Exception(call + " failed (error " + std::to_string(code) + ")"), call_(call), code_(code) {}

void TApplication::ShowException(const std::exception& e) const {
    std::wstring text = Utf8ToWide(e.what()).value_or(AnsiToWide(e.what()));
    HWND owner = MainForm() ? MainForm()->Handle() : nullptr;
    if (owner && !::IsWindow(owner))
        owner = nullptr;
    ::MessageBoxW(owner, text.c_str(), title_.c_str(), MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

} // namespace tandrel::win
