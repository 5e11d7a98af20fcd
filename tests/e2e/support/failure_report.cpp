/*
 * Keeps handles of started processes in one list behind a mutex and prints a diagnostic report
 * from it when a gtest check fails or an exception goes unhandled. NoteStarted fills the list, a
 * gtest listener and a crash filter both end in ReportWhatWasSeen, and the listener drops ended
 * processes after each test. Processes still running stay listed, so they can show up in a later
 * test's report. InstallFailureReport has to run before the tests do.
 */
#include "failure_report.h"

#include "driver.h"
#include "wine_probe.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <vector>

namespace e2e {
namespace {

// No destructor closes the handle: whoever erases an entry must close it first, as OnTestEnd does.
struct Started {
    HANDLE process; // our own duplicate
    DWORD pid;
    std::wstring exe;
};

std::mutex& Lock() {
    static std::mutex m;
    return m;
}

// Handed out by reference without locking, so callers hold Lock() for as long as they use the
// list.
std::vector<Started>& StartedList() {
    static std::vector<Started> list;
    return list;
}

// A zero timeout polls without blocking. The handle needs SYNCHRONIZE, which NoteStarted asks for;
// a failed wait counts as not ended.
bool HasEnded(HANDLE h) {
    return ::WaitForSingleObject(h, 0) == WAIT_OBJECT_0;
}

// GetWindowTextW reads another process's caption without a message, so a
// hung program cannot hang the report.
std::string Caption(HWND h) {
    wchar_t buf[256] = {};
    const int n = ::GetWindowTextW(h, buf, static_cast<int>(std::size(buf)));
    return Narrow(std::wstring(buf, static_cast<size_t>(n > 0 ? n : 0)));
}

std::string Describe(HWND h) {
    const RECT r = WindowRect(h);
    char line[768];
    std::snprintf(line, sizeof line,
                  "%p class=\"%s\" title=\"%s\" visible=%s foreground=%s rect=(%ld,%ld)-(%ld,%ld)"
                  " X window %lu",
                  static_cast<void*>(h), Narrow(ClassName(h)).c_str(), Caption(h).c_str(),
                  ::IsWindowVisible(h) ? "yes" : "no", ::GetForegroundWindow() == h ? "yes" : "no",
                  r.left, r.top, r.right, r.bottom, XWindowOf(h));
    return line;
}

struct ListData {
    DWORD pid;
    std::vector<HWND> windows;
};

BOOL CALLBACK ListProc(HWND h, LPARAM lp) {
    auto* d = reinterpret_cast<ListData*>(lp);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(h, &pid);
    if (pid == d->pid)
        d->windows.push_back(h);
    return TRUE;
}

// Wine maps drive Z: to the Unix root: print the path a person can open.
// On Windows a Z: drive is just a drive.
std::string HostPath(const fs::path& p) {
    const std::wstring w = p.wstring();
    // Z:\tmp\a.bmp comes out as /tmp/a.bmp; a bare "Z:" is too short and stays as it is.
    if (UnderWine() && w.size() > 2 && (w[0] == L'Z' || w[0] == L'z') && w[1] == L':') {
        std::string s = Narrow(w.substr(2));
        for (char& c : s)
            if (c == '\\')
                c = '/';
        return s;
    }
    return Narrow(w);
}

// Names of parameterised tests hold slashes: "A/B.C/0" becomes "A_B.C_0". The cast matters because
// isalnum is undefined for negative char values.
std::string SafeFileName(const std::string& name) {
    std::string s = name;
    for (char& c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_'))
            c = '_';
    return s;
}

// The variant of this run, so the screenshots of one test's variants
// (input path, DPI, locale) do not overwrite each other.
std::string Variant() {
    // X input at 144 DPI with TANDREL_LANG=ja gives "-x-dpi144-ja"; 96 DPI and an unset or empty
    // variable add nothing.
    std::string v = Input() == InputPath::X ? "-x" : "";
    if (ExpectedDpi() != 96)
        v += "-dpi" + std::to_string(ExpectedDpi());
    if (const char* lang = std::getenv("TANDREL_LANG"); lang && *lang)
        v += std::string("-") + lang;
    return v;
}

class FailureListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { reported_ = false; }

    void OnTestPartResult(const testing::TestPartResult& result) override {
        if (!result.failed() || reported_)
            return;
        // Set before reporting, so a check that fails inside the report does not start a second
        // one.
        reported_ = true;
        const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
        ReportWhatWasSeen(t ? std::string(t->test_suite_name()) + "." + t->name()
                            : std::string("outside-a-test"));
    }

    void OnTestEnd(const testing::TestInfo&) override {
        // What a test started and has ended is of no use to the next one.
        std::lock_guard<std::mutex> lock(Lock());
        auto& list = StartedList();
        for (auto it = list.begin(); it != list.end();) {
            if (HasEnded(it->process)) {
                ::CloseHandle(it->process);
                it = list.erase(it);
            } else {
                ++it;
            }
        }
    }

    bool reported_ = false;
};

LONG WINAPI OnCrash(EXCEPTION_POINTERS* info) {
    std::printf("unhandled exception 0x%08lx at %p\n", info->ExceptionRecord->ExceptionCode,
                info->ExceptionRecord->ExceptionAddress);
    const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
    // The "-crash" suffix keeps this screenshot from replacing one already saved for a failed
    // check of the same test.
    ReportWhatWasSeen(
        (t ? std::string(t->test_suite_name()) + "." + t->name() : std::string("outside-a-test")) +
        "-crash");
    return EXCEPTION_CONTINUE_SEARCH;
}

} // namespace

// While the duplicate is open Windows does not reuse the pid, so windows matched by pid belong to
// this process. If duplication fails, the process is left out of the report.
void NoteStarted(HANDLE process, DWORD pid, const fs::path& exe) {
    HANDLE own = nullptr;
    if (!::DuplicateHandle(::GetCurrentProcess(), process, ::GetCurrentProcess(), &own,
                           SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, 0))
        return;
    std::lock_guard<std::mutex> lock(Lock());
    StartedList().push_back({own, pid, exe.filename().wstring()});
}

void ReportWhatWasSeen(const std::string& name) {
    std::printf("--- what the test saw (%s input) ---\n", InputName());
    {
        std::lock_guard<std::mutex> lock(Lock());
        if (StartedList().empty())
            std::printf("no process started by the driver\n");
        for (const Started& s : StartedList()) {
            DWORD code = 0;
            // Ending is checked first because GetExitCodeProcess also succeeds for a running
            // process, giving 259. Hex makes status codes recognisable: 3221225477 is 0xc0000005.
            if (HasEnded(s.process) && ::GetExitCodeProcess(s.process, &code))
                std::printf("process %lu %s: ended, exit code %lu (0x%lx)\n", s.pid,
                            Narrow(s.exe).c_str(), code, code);
            else
                std::printf("process %lu %s: running\n", s.pid, Narrow(s.exe).c_str());
            ListData d{s.pid, {}};
            ::EnumWindows(&ListProc, reinterpret_cast<LPARAM>(&d));
            for (HWND h : d.windows)
                std::printf("  window %s\n", Describe(h).c_str());
        }
    }
    if (HWND fg = ::GetForegroundWindow()) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(fg, &pid);
        std::printf("foreground: process %lu, window %s\n", pid, Describe(fg).c_str());
    } else {
        std::printf("foreground: none\n");
    }
    const POINT p = CursorPos();
    std::printf("pointer: %ld, %ld\n", p.x, p.y);
    if (Input() == InputPath::X) {
        // An exception from XFocus must not cost the rest of the report, the screenshot included.
        try {
            std::printf("X focus: %s\n", XFocus().c_str());
        } catch (const std::exception& e) {
            std::printf("X focus: unknown (%s)\n", e.what());
        }
    }
    // The origin is negative when a monitor lies left of or above the primary one: x = -1920 with
    // width 3840 gives right = 1920.
    const int x = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int y = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    const RECT screen{x, y, x + ::GetSystemMetrics(SM_CXVIRTUALSCREEN),
                      y + ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    const fs::path dir = BinDir().parent_path() / L"e2e-failures";
    std::error_code ec;
    fs::create_directories(dir, ec);
    const fs::path shot = dir / fs::path(SafeFileName(name + Variant()) + ".bmp");
    if (SaveBmp(CaptureScreen(screen), shot))
        std::printf("screenshot: %s\n", HostPath(shot).c_str());
    else
        std::printf("screenshot: could not be saved as %s\n", HostPath(shot).c_str());
    std::printf("---\n");
    std::fflush(stdout);
}

void InstallFailureReport() {
    // gtest owns the listener and deletes it. It is appended after the default printer, so the
    // failure message comes before the report.
    testing::UnitTest::GetInstance()->listeners().Append(new FailureListener);
    ::SetUnhandledExceptionFilter(&OnCrash);
}

} // namespace e2e
