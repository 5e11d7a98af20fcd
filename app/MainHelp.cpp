// Help viewer and version dialog.
#include "MainUnit.h"

#include "ModalDialog.h"
#include "VersionDlg.h"
#include "tandrel/win/handles.h"
#include "tandrel/win/strings.h"

#include <shellapi.h>

namespace tandrel {

// Launch parameters of the help viewer. The process handle stays set after a
// launch and marks that this run opened help; it is kept to the end.
SHELLEXECUTEINFOW HelpExecInfo{};

namespace {

// What HelpExecInfo.lpFile and lpParameters point at.
std::wstring HelpExecFile;
std::wstring HelpExecParameters;

// Owns the viewer's process handle that HelpExecInfo.hProcess shows; open
// to the end of the run, closed when a later launch replaces it.
win::UniqueHandle HelpProcess;

// The help file's texts are in code page 932 (its language is Japanese).
constexpr UINT kHelpCodePage = 932;

// The viewer is known only by the title it shows. The wide call finds it on
// every system; the ANSI one would need "ヘルプ" in the local code page. A
// viewer on a system with another ANSI code page shows the title's bytes
// decoded with that code page, so that form is looked for as well.
HWND FindHelpWindow() {
    if (HWND h = ::FindWindowW(nullptr, HelpWindowTitle.c_str()))
        return h;
    if (::GetACP() == kHelpCodePage)
        return nullptr;
    const auto bytes = win::WideToAnsi(HelpWindowTitle, kHelpCodePage);
    if (!bytes)
        return nullptr;
    const std::wstring shown = win::AnsiToWide(*bytes, CP_ACP);
    if (shown.empty() || shown == HelpWindowTitle)
        return nullptr;
    return ::FindWindowW(nullptr, shown.c_str());
}

// The ANSI call when the code page holds every text, otherwise the wide one,
// so a folder name outside the code page does not stop help from opening.
void ShellExecuteCompat(SHELLEXECUTEINFOW& info) {
    const auto verb = win::WideToAnsi(info.lpVerb);
    const auto file = win::WideToAnsi(info.lpFile);
    const auto parameters = win::WideToAnsi(info.lpParameters ? info.lpParameters : L"");
    if (!verb || !file || !parameters) {
        ::ShellExecuteExW(&info);
        return;
    }
    SHELLEXECUTEINFOA a{};
    a.cbSize = sizeof(a);
    a.fMask = info.fMask;
    a.hwnd = info.hwnd;
    a.lpVerb = verb->c_str();
    a.lpFile = file->c_str();
    a.lpParameters = info.lpParameters ? parameters->c_str() : nullptr;
    a.nShow = info.nShow;
    ::ShellExecuteExA(&a);
    info.hInstApp = a.hInstApp;
    info.hProcess = a.hProcess;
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

void OpenHelpPage(const wchar_t* page) {
    if (MainForm)
        MainForm->OpenHelp(page);
}

bool TMainForm::FormHelp() {
    OpenHelp(L"main.html");
    return true;
}

void TMainForm::OpenHelp(const wchar_t* page) {
    if (FindHelpWindow())
        return; // already open; left where it is
    // Only the file beside the program: a help file can run script, so one
    // planted in the working directory must never be opened.
    if (FExeDir.empty())
        return;
    const HANDLE previous = HelpExecInfo.hProcess;
    HelpExecFile = FExeDir + HelpFileName;
    HelpExecParameters.clear();
    if (page) {
        const std::wstring viewer = HelpViewerPath();
        if (viewer.empty())
            return;
        // The viewer takes the page after the file, "file::/page".
        HelpExecParameters = L"\"" + HelpExecFile + L"::/" + page + L"\"";
        HelpExecFile = viewer;
    }
    HelpExecInfo = SHELLEXECUTEINFOW{};
    HelpExecInfo.cbSize = sizeof(HelpExecInfo);
    HelpExecInfo.fMask = SEE_MASK_NOCLOSEPROCESS;
    HelpExecInfo.hwnd = nullptr;
    HelpExecInfo.lpVerb = L"open";
    HelpExecInfo.lpFile = HelpExecFile.c_str();
    HelpExecInfo.lpParameters = page ? HelpExecParameters.c_str() : nullptr;
    HelpExecInfo.nShow = SW_SHOWDEFAULT;
    ShellExecuteCompat(HelpExecInfo);
    // A failed relaunch keeps the mark of the earlier one.
    if (!HelpExecInfo.hProcess)
        HelpExecInfo.hProcess = previous;
    else
        HelpProcess.reset(HelpExecInfo.hProcess);
}

void TMainForm::CloseHelp() {
    if (!HelpExecInfo.hProcess)
        return;
    if (HWND viewer = FindHelpWindow())
        ::PostMessageW(viewer, WM_CLOSE, 0, 0);
}

void TMainForm::OpenVersionDialog() {
    ShowModalDialog(*this, VersionForm);
}

} // namespace tandrel
