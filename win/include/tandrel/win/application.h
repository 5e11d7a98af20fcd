// The application object: message loop, main form, exception display.
#pragma once

#include "tandrel/win/formptr.h"

#include <windows.h>

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tandrel::win {

class TForm;

// The exception family the entry shows to the user.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& utf8Message) : std::runtime_error(utf8Message) {}
};

// A Win32 call that failed, with GetLastError() as the call left it; the
// message reads "<call> failed (error N)". Take the code before anything
// else can change it.
class Win32Error : public Exception {
public:
    Win32Error(const std::string& call, DWORD code);
    const std::string& Call() const noexcept { return call_; }
    DWORD Code() const noexcept { return code_; }

private:
    std::string call_;
    DWORD code_;
};

class TApplication {
public:
    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize();
    void SetMainFormOnTaskBar(bool onTaskBar) { mainFormOnTaskBar_ = onTaskBar; }
    bool MainFormOnTaskBar() const { return mainFormOnTaskBar_; }
    void SetTitle(std::wstring title) { title_ = std::move(title); }
    const std::wstring& ExeName() const { return exeName_; }

    // Constructs a form owned by the application; the first becomes the main form.
    template <typename T> void CreateForm(T*& global) {
        FormPtr<T> form = MakeForm<T>();
        global = form.get();
        AdoptForm(FormPtr<TForm>(form.release()));
    }
    TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

    // Shows the main form and dispatches messages until it is closed.
    void Run();
    // One iteration of a nested loop (modal forms); false on WM_QUIT.
    bool ProcessMessage();

    // Work that need not happen before the first paint: done when a loop
    // first finds nothing to do (every window painted), at once after that.
    void WhenIdle(std::function<void()> work);
    bool HasBeenIdle() const { return idle_; }

    // Called by window procedures, which must not let exceptions cross
    // into the system; the loop rethrows them.
    void DeferException(std::exception_ptr e) noexcept;
    void RethrowDeferred();

    void ShowException(const std::exception& e) const;

private:
    void AdoptForm(FormPtr<TForm> form);

    std::wstring title_;
    std::wstring exeName_;
    bool mainFormOnTaskBar_ = false;
    std::vector<FormPtr<TForm>> forms_;
    std::exception_ptr deferred_;
    bool idle_ = false;
    std::vector<std::function<void()>> idleWork_;
};

extern TApplication* Application;

// Runs a handler body; an escaping exception goes to the application's loop.
template <typename F> auto Guarded(F&& f, decltype(f()) fallback) noexcept -> decltype(f()) {
    try {
        return f();
    } catch (...) {
        if (Application)
            Application->DeferException(std::current_exception());
        return fallback;
    }
}

} // namespace tandrel::win
