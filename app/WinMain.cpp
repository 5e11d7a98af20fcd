// Entry: one running copy per logon, then the main window's message loop.
#include "MainUnit.h"

#include "tandrel/win/application.h"
#include "tandrel/win/strings.h"

#include <windows.h>

namespace {

const wchar_t kMutexName[] = L"Tandrel_60D6E880-31C9-473C-B49B-51E6EC2A157E";

HANDLE CreateInstanceMutex() {
    // The name is passed in ANSI form when the code page can hold it.
    if (const auto ansi = tandrel::win::WideToAnsi(kMutexName))
        return ::CreateMutexA(nullptr, TRUE, ansi->c_str());
    return ::CreateMutexW(nullptr, TRUE, kMutexName);
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    using namespace tandrel;
    ::SetLastError(0);
    HANDLE mutex = CreateInstanceMutex();
    // Any error, not only "already exists", counts as another copy running.
    if (::GetLastError() != 0) {
        if (mutex)
            ::CloseHandle(mutex);
        ::SetForegroundWindow(win::FindWindowCompat(L"TMainForm", L"Tandrel"));
        return -1;
    }

    win::TApplication app;
    try {
        try {
            app.Initialize();
            app.SetMainFormOnTaskBar(true);
            app.SetTitle(L"Tandrel");
            app.CreateForm(MainForm);
            app.Run();
            if (mutex) {
                ::ReleaseMutex(mutex);
                ::CloseHandle(mutex);
            }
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
