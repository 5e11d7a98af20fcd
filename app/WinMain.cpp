// Entry: the DLL search is narrowed to System32 before anything else runs,
// then one running copy per logon and the main window's message loop.
#include "MainUnit.h"

#include "tandrel/win/application.h"
#include "tandrel/win/handles.h"
#include "tandrel/win/strings.h"

#include <windows.h>

#include <cstddef>
#include <utility>

// The load configuration: DependentLoadFlags makes the loader resolve the
// static imports from System32 only, before any code of ours runs (Windows
// 10 1607 and later). The linker does not fill in the header's entry for it;
// cmake/pe_load_config.py does, after the link.
namespace {
constexpr IMAGE_LOAD_CONFIG_DIRECTORY64 LoadConfig() {
    IMAGE_LOAD_CONFIG_DIRECTORY64 c{};
    c.Size = sizeof(c);
    // MinGW's header still calls DependentLoadFlags "Reserved1".
    c.Reserved1 = LOAD_LIBRARY_SEARCH_SYSTEM32;
    return c;
}
} // namespace

extern "C" {
extern const IMAGE_LOAD_CONFIG_DIRECTORY64 _load_config_used;
constinit const IMAGE_LOAD_CONFIG_DIRECTORY64 _load_config_used = LoadConfig();
}
static_assert(offsetof(IMAGE_LOAD_CONFIG_DIRECTORY64, Reserved1) == 0x4E,
              "DependentLoadFlags lies at 0x4E");

extern "C" int WinMainCRTStartup();

// The program's entry point, ahead of the runtime's: from here on every DLL
// loaded by name (on first use, by COM, by the shell, by the system's own
// DLLs) comes from System32, never from the folder the program lies in.
extern "C" int TandrelEntry() {
    ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    // The theme DLL loads the alpha blend on first use by its bare name
    // along the process's original path, which the narrowed default does not
    // reach (seen under Wine); taken from System32 here, that later request
    // finds it loaded.
    ::LoadLibraryExW(L"msimg32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return WinMainCRTStartup();
}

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
        HWND first = win::FindWindowCompat(L"TMainForm", L"Tandrel");
        ::SetForegroundWindow(first);
        // The system does not restore a minimised or hidden window for that
        // call: the first copy is asked to show itself, and may take the
        // foreground that this newly started copy holds.
        if (first) {
            DWORD process = 0;
            ::GetWindowThreadProcessId(first, &process);
            ::AllowSetForegroundWindow(process);
            ::PostMessageW(first, ShowFirstCopyMessage(), 0, 0);
        }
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
