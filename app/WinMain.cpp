// Entry: one running copy per logon, then the main window's message loop.
#include "MainUnit.h"

#include "tandrel/win/application.h"
#include "tandrel/win/handles.h"
#include "tandrel/win/strings.h"

#include <windows.h>

#include <utility>

namespace {

const wchar_t kMutexName[] = L"Tandrel_60D6E880-31C9-473C-B49B-51E6EC2A157E";

// Created owned; the last error of the creation itself decides whether
// another copy runs, so nothing may call the system in between.
tandrel::win::UniqueHandle CreateInstanceMutex() {
    // The name is passed in ANSI form when the code page can hold it.
    if (const auto ansi = tandrel::win::WideToAnsi(kMutexName))
        return tandrel::win::UniqueHandle(::CreateMutexA(nullptr, TRUE, ansi->c_str()));
    return tandrel::win::UniqueHandle(::CreateMutexW(nullptr, TRUE, kMutexName));
}

// Ownership of the first copy's mutex, given up when the loop is over.
class OwnedMutex {
public:
    explicit OwnedMutex(tandrel::win::UniqueHandle h) : h_(std::move(h)) {}
    OwnedMutex(const OwnedMutex&) = delete;
    OwnedMutex& operator=(const OwnedMutex&) = delete;
    ~OwnedMutex() {
        if (h_)
            ::ReleaseMutex(h_.get());
    }

private:
    tandrel::win::UniqueHandle h_;
};

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    using namespace tandrel;
    ::SetLastError(0);
    win::UniqueHandle created = CreateInstanceMutex();
    // Any error, not only "already exists", counts as another copy running.
    if (::GetLastError() != 0) {
        created.reset();
        ::SetForegroundWindow(win::FindWindowCompat(L"TMainForm", L"Tandrel"));
        return -1;
    }

    win::TApplication app;
    try {
        try {
            OwnedMutex mutex(std::move(created));
            app.Initialize();
            app.SetMainFormOnTaskBar(true);
            app.SetTitle(L"Tandrel");
            app.CreateForm(MainForm);
            app.Run();
        } catch (const std::exception&) {
            throw;
        } catch (...) {
            // Anything else becomes an exception with an empty message.
            throw win::Exception("");
        }
    } catch (const std::exception& e) {
        if (MainForm)
            MainForm->EndPickingForError();
        app.ShowException(e);
    }
    return 0;
}
