// Help viewer and version dialog.
#include "MainUnit.h"

#include "ModalDialog.h"
#include "VersionDlg.h"
#include "tandrel/helpviewer.h"
#include "tandrel/win/strings.h"

#include <shellapi.h>

#include <vector>

namespace tandrel {

namespace {

// The help file's texts are in code page 932 (its language is Japanese).
constexpr UINT kHelpCodePage = 932;

// Visible top-level windows: those of process pid, or, with pid 0, those of
// any process but notPid whose caption is one of titles.
struct WindowQuery {
    DWORD pid = 0;
    DWORD notPid = 0;
    std::vector<std::wstring> titles;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND h, LPARAM lp) {
    auto* q = reinterpret_cast<WindowQuery*>(lp);
    if (!::IsWindowVisible(h))
        return TRUE;
    DWORD pid = 0;
    ::GetWindowThreadProcessId(h, &pid);
    if (q->pid != 0) {
        if (pid == q->pid)
            q->found.push_back(h);
        return TRUE;
    }
    if (pid == q->notPid)
        return TRUE;
    // Another process's caption is read without a message to it.
    wchar_t buf[256] = {};
    const int n = ::GetWindowTextW(h, buf, static_cast<int>(std::size(buf)));
    const std::wstring text(buf, static_cast<size_t>(n > 0 ? n : 0));
    for (const std::wstring& t : q->titles)
        if (text == t) {
            q->found.push_back(h);
            break;
        }
    return TRUE;
}

std::vector<HWND> ShownWindowsOf(DWORD pid) {
    WindowQuery q;
    q.pid = pid;
    ::EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&q));
    return q.found;
}

// Another program's viewer of the help file, known only by its title. The
// viewer decodes the title's bytes with the system's ANSI code page, so on
// a system with another one that form is looked for as well.
bool OtherViewerShown(DWORD ownPid) {
    WindowQuery q;
    q.notPid = ownPid;
    q.titles.push_back(HelpWindowTitle);
    if (::GetACP() != kHelpCodePage)
        if (const auto bytes = win::WideToAnsi(HelpWindowTitle, kHelpCodePage)) {
            std::wstring shown = win::AnsiToWide(*bytes, CP_ACP);
            if (!shown.empty() && shown != HelpWindowTitle)
                q.titles.push_back(std::move(shown));
        }
    ::EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&q));
    return !q.found.empty();
}

bool Running(HANDLE process) {
    return process && ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
}

// The ANSI call when the code page holds every text, otherwise the wide one,
// so a folder name outside the code page does not stop help from opening.
HANDLE ShellOpen(const std::wstring& file, const std::wstring* parameters) {
    const auto verb = win::WideToAnsi(L"open");
    const auto ansiFile = win::WideToAnsi(file);
    const auto ansiParameters = win::WideToAnsi(parameters ? *parameters : std::wstring());
    if (!verb || !ansiFile || !ansiParameters) {
        SHELLEXECUTEINFOW w{};
        w.cbSize = sizeof(w);
        w.fMask = SEE_MASK_NOCLOSEPROCESS;
        w.lpVerb = L"open";
        w.lpFile = file.c_str();
        w.lpParameters = parameters ? parameters->c_str() : nullptr;
        w.nShow = SW_SHOWDEFAULT;
        ::ShellExecuteExW(&w);
        return w.hProcess;
    }
    SHELLEXECUTEINFOA a{};
    a.cbSize = sizeof(a);
    a.fMask = SEE_MASK_NOCLOSEPROCESS;
    a.lpVerb = verb->c_str();
    a.lpFile = ansiFile->c_str();
    a.lpParameters = parameters ? ansiParameters->c_str() : nullptr;
    a.nShow = SW_SHOWDEFAULT;
    ::ShellExecuteExA(&a);
    return a.hProcess;
}

// The viewer itself, from the system's folder: opening the help file would
// show only its start page, and a viewer of the same name elsewhere on the
// search path must never run.
std::wstring HelpViewerPath() {
    wchar_t dir[MAX_PATH] = {};
    const UINT n = ::GetWindowsDirectoryW(dir, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return {};
    return std::wstring(dir, n) + L"\\hh.exe";
}

} // namespace

void TMainForm::NoteHelpViewer() {
    if (Running(FHelpProcess.get()) && !ShownWindowsOf(FHelpProcessId).empty())
        FHelpSeen = true;
}

void OpenHelpPage(const wchar_t* page) {
    if (MainForm)
        MainForm->OpenHelp(page);
}

bool TMainForm::FormHelp() {
    OpenHelp(L"main.html");
    return true;
}

void TMainForm::OpenHelp(const wchar_t* page) {
    NoteHelpViewer();
    OwnViewer own;
    own.running = Running(FHelpProcess.get());
    own.shown = own.running && !ShownWindowsOf(FHelpProcessId).empty();
    own.seen = FHelpSeen;
    if (ChooseHelp(own, OtherViewerShown(FHelpProcessId)) == HelpChoice::LeaveOpen)
        return;
    // Only the file beside the program: a help file can run script, so one
    // planted in the working directory must never be opened.
    if (FExeDir.empty())
        return;
    const std::wstring file = FExeDir + HelpFileName;
    HANDLE process = nullptr;
    if (page) {
        const std::wstring viewer = HelpViewerPath();
        if (viewer.empty())
            return;
        // The viewer takes the page after the file, "file::/page".
        const std::wstring parameters = L"\"" + file + L"::/" + page + L"\"";
        process = ShellOpen(viewer, &parameters);
    } else {
        process = ShellOpen(file, nullptr);
    }
    // A failed launch keeps what is known of the earlier viewer.
    if (process) {
        FHelpProcess.reset(process);
        FHelpProcessId = ::GetProcessId(process);
        FHelpSeen = false;
    }
}

void TMainForm::CloseHelp() {
    // Only the viewer this run started; one that another program opened is
    // left alone, whatever its title.
    if (!Running(FHelpProcess.get()))
        return;
    for (HWND viewer : ShownWindowsOf(FHelpProcessId))
        ::PostMessageW(viewer, WM_CLOSE, 0, 0);
}

void TMainForm::OpenVersionDialog() {
    ShowModalDialog(*this, VersionForm);
}

} // namespace tandrel
