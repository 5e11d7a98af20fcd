// The help viewer as a person sees it: opened from the context menu, at most
// one, closed with the program only when the program opened it, and always
// the help file beside the program.
#include "driver.h"

#include <gtest/gtest.h>

#include <tlhelp32.h>
#include <winternl.h>

#include <cwctype>
#include <iostream>

using namespace e2e;

namespace {

const std::wstring kHelpTitle = L"Tandrel ヘルプ";
const std::wstring kDecoyTitle = L"Tandrel decoy"; // title inside help_decoy.chm
const wchar_t kViewerClass[] = L"HH Parent";       // the viewer's top-level window

// A window's caption as the system holds it, without a message to it.
std::wstring CaptionOf(HWND h) {
    wchar_t buf[256] = {};
    const int n = ::GetWindowTextW(h, buf, 256);
    return std::wstring(buf, static_cast<size_t>(n > 0 ? n : 0));
}

// Top-level windows of any process whose caption is exactly title.
std::vector<HWND> WindowsTitled(const std::wstring& title) {
    struct Data {
        const std::wstring* title;
        std::vector<HWND> found;
    } d{&title, {}};
    ::EnumWindows(
        [](HWND h, LPARAM lp) -> BOOL {
            auto* data = reinterpret_cast<Data*>(lp);
            if (CaptionOf(h) == *data->title)
                data->found.push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&d));
    return d.found;
}

// Running processes whose program file is hh.exe.
size_t ViewerProcessCount() {
    HANDLE snap = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE)
        return 0;
    size_t n = 0;
    PROCESSENTRY32W pe{};
    pe.dwSize = sizeof(pe);
    for (BOOL ok = ::Process32FirstW(snap, &pe); ok; ok = ::Process32NextW(snap, &pe)) {
        std::wstring name = pe.szExeFile;
        for (wchar_t& c : name)
            c = static_cast<wchar_t>(std::towlower(c));
        if (name == L"hh.exe")
            ++n;
    }
    ::CloseHandle(snap);
    return n;
}

fs::path HelpViewerExe() {
    wchar_t dir[MAX_PATH] = {};
    const UINT n = ::GetWindowsDirectoryW(dir, MAX_PATH);
    return fs::path(std::wstring(dir, n)) / L"hh.exe";
}

Process StartViewer(const fs::path& chm) {
    return Process::Start(HelpViewerExe(), L"\"" + chm.wstring() + L"\"");
}

// The title the viewer shows for the help file on this system, seen once by
// opening the file directly. A viewer decodes the title's bytes with the
// system's code page, so only a Japanese system shows "Tandrel ヘルプ".
const std::wstring& ShownTitle() {
    static const std::wstring title = [] {
        Process viewer = StartViewer(ProgramDir() / L"Tandrel.chm");
        HWND w = viewer.WaitWindow(kViewerClass, nullptr, 20s);
        // Read from the system, not asked of the viewer: it shows its window
        // before it builds the rest, and answers no message until then.
        std::wstring t = w ? CaptionOf(w) : std::wstring();
        if (w) {
            ::PostMessageW(w, WM_CLOSE, 0, 0);
            viewer.WaitExit(10s);
        }
        return t;
    }();
    return title;
}

// The help file's title is stored in code page 932; a system with another
// ANSI code page reads those bytes with its own.
std::wstring TitleAsThisSystemShowsIt() {
    if (::GetACP() == 932)
        return kHelpTitle;
    const int n =
        ::WideCharToMultiByte(932, 0, kHelpTitle.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(932, 0, kHelpTitle.c_str(), -1, bytes.data(), n, nullptr, nullptr);
    const int m = ::MultiByteToWideChar(CP_ACP, 0, bytes.c_str(), -1, nullptr, 0);
    std::wstring shown(static_cast<size_t>(m), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, bytes.c_str(), -1, shown.data(), m);
    shown.resize(static_cast<size_t>(m > 0 ? m - 1 : 0));
    return shown;
}

size_t ViewerCount() {
    return WindowsTitled(ShownTitle()).size();
}

// Viewer windows of any process and any title.
std::vector<HWND> ViewerWindows() {
    std::vector<HWND> found;
    ::EnumWindows(
        [](HWND h, LPARAM lp) -> BOOL {
            if (ClassName(h) == kViewerClass)
                reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// The command line a process was started with, read from its memory as a
// debugger reads it.
std::wstring CommandLineOf(DWORD pid) {
    HANDLE p = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (!p)
        return {};
    using Query = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    const auto query = reinterpret_cast<Query>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION info{};
    PEB peb{};
    RTL_USER_PROCESS_PARAMETERS params{};
    std::wstring line;
    if (query && query(p, ProcessBasicInformation, &info, sizeof(info), nullptr) == 0 &&
        ::ReadProcessMemory(p, info.PebBaseAddress, &peb, sizeof(peb), nullptr) &&
        ::ReadProcessMemory(p, peb.ProcessParameters, &params, sizeof(params), nullptr)) {
        line.resize(params.CommandLine.Length / sizeof(wchar_t));
        if (!::ReadProcessMemory(p, params.CommandLine.Buffer, line.data(),
                                 params.CommandLine.Length, nullptr))
            line.clear();
    }
    ::CloseHandle(p);
    return line;
}

// Chooses a context-menu item and sees that the menu took the key.
void Choose(Tandrel& app, wchar_t letter) {
    ChooseMenuItem(app.main(), letter);
    EXPECT_TRUE(WaitUntil(
        [&] {
            HWND menu = app.process().FindWindow(L"#32768");
            return !menu || !::IsWindowVisible(menu);
        },
        5s))
        << "the menu did not take the key " << static_cast<char>(letter);
}

// The visible viewer window of the given title that is not `other`, or null.
HWND ShownViewerTitled(const std::wstring& title, HWND other = nullptr) {
    for (HWND h : WindowsTitled(title))
        if (h != other && ::IsWindowVisible(h))
            return h;
    return nullptr;
}

// A file with the help file's name but a title of its own: if it is ever
// opened, its window says so.
void PlantDecoy(const fs::path& folder) {
    const fs::path decoy = BinDir() / L"help_decoy.chm";
    ASSERT_TRUE(fs::exists(decoy)) << "the decoy help file was not built";
    fs::copy_file(decoy, folder / L"Tandrel.chm");
}

class Help : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(ProgramDir() / L"Tandrel.chm")) << "the help file was not built";
        ASSERT_FALSE(ShownTitle().empty()) << "the viewer does not open the help file";
        ASSERT_TRUE(ViewerWindows().empty()) << "a viewer of an earlier test is still open";
    }
    // A viewer left behind would be taken for the next test's.
    void TearDown() override {
        for (HWND h : ViewerWindows())
            ::PostMessageW(h, WM_CLOSE, 0, 0);
        WaitUntil([] { return ViewerWindows().empty(); });
    }

    // Chooses "ヘルプ(&H)" and waits for the one viewer window.
    HWND OpenHelpFromMenu(Tandrel& app) {
        Choose(app, L'H');
        HWND viewer = nullptr;
        WaitUntil(
            [&] {
                const auto found = WindowsTitled(ShownTitle());
                viewer = found.size() == 1 ? found.front() : nullptr;
                return viewer != nullptr;
            },
            20s);
        if (viewer)
            WaitActivatedToStay(viewer);
        return viewer;
    }

    TempDir dir;
};

TEST_F(Help, TheViewerShowsTheHelpFilesTitle) {
    std::cout << "the viewer shows \"" << Narrow(ShownTitle()) << "\" (code page " << ::GetACP()
              << ")\n";
    EXPECT_EQ(ShownTitle(), TitleAsThisSystemShowsIt());
}

TEST_F(Help, OneViewerFromTheMenuAndItClosesWithTheProgram) {
    Tandrel app(dir.path(), /*copyHelp=*/true);
    HWND main = app.Start();
    ASSERT_TRUE(main);

    HWND viewer = OpenHelpFromMenu(app);
    ASSERT_TRUE(viewer) << "no single window titled " << Narrow(ShownTitle()) << " (found "
                        << ViewerCount() << ")";
    EXPECT_TRUE(::IsWindowVisible(viewer));
    EXPECT_EQ(ViewerProcessCount(), 1u);

    // Chosen again while it is open: nothing new starts.
    Choose(app, L'H');
    EXPECT_TRUE(HoldsFor([] { return ViewerCount() == 1 && ViewerProcessCount() == 1; }, 3s))
        << ViewerCount() << " viewer windows, " << ViewerProcessCount() << " viewer processes";
    EXPECT_EQ(WindowsTitled(ShownTitle()), std::vector<HWND>{viewer});

    Choose(app, L'X');
    EXPECT_EQ(app.WaitExit().value_or(1234), 0u);
    EXPECT_TRUE(WaitUntil([] { return ViewerCount() == 0; }, 10s)) << "the viewer stayed open";
}

TEST_F(Help, AViewerThisRunDidNotOpenStaysOpenAtExit) {
    const fs::path chm = dir.path() / L"Tandrel.chm";
    Tandrel app(dir.path(), /*copyHelp=*/true);
    struct Case {
        const char* name;
        bool chooseHelp; // while the other viewer is open: must not start one
    };
    for (const Case c : {Case{"help never chosen", false}, Case{"help chosen", true}}) {
        SCOPED_TRACE(c.name);
        Process other = StartViewer(chm);
        ASSERT_TRUE(WaitUntil([] { return ViewerCount() == 1; }, 20s));
        HWND viewer = WindowsTitled(ShownTitle()).front();
        WaitActivatedToStay(viewer);

        HWND main = app.Start();
        ASSERT_TRUE(main);
        if (c.chooseHelp) {
            Choose(app, L'H');
            EXPECT_TRUE(HoldsFor([] { return ViewerProcessCount() == 1; }, 3s))
                << "a second viewer started";
        }
        Choose(app, L'X');
        ASSERT_EQ(app.WaitExit().value_or(1234), 0u);
        EXPECT_TRUE(HoldsFor([&] { return ::IsWindow(viewer) != FALSE; }, 3s))
            << "the program closed a viewer it had not opened";
        EXPECT_TRUE(other.Running());

        ::PostMessageW(viewer, WM_CLOSE, 0, 0);
        EXPECT_TRUE(other.WaitExit(10s).has_value());
    }
}

// Started from a shortcut with another working directory, where a file of the
// help file's name was planted (a help file can run script): whether or not
// the program has its own help file, the planted one never opens.
TEST_F(Help, OpensTheFileBesideTheProgramNotTheOneInTheWorkingDirectory) {
    TempDir work;
    PlantDecoy(work.path());
    Tandrel app(dir.path(), /*copyHelp=*/true);
    HWND main = app.Start(work.path());
    ASSERT_TRUE(main);

    HWND viewer = OpenHelpFromMenu(app);
    EXPECT_TRUE(viewer) << "the help file beside the program did not open";
    EXPECT_TRUE(HoldsFor([] { return WindowsTitled(kDecoyTitle).empty(); }, 3s))
        << "the help file in the working directory was opened";
    EXPECT_EQ(ViewerProcessCount(), 1u);

    Choose(app, L'X');
    EXPECT_EQ(app.WaitExit().value_or(1234), 0u);
    EXPECT_TRUE(WaitUntil([] { return ViewerCount() == 0; }, 10s));
}

TEST_F(Help, WithoutItsOwnHelpFileTheShellSaysSoAndThePlantedOneStaysShut) {
    TempDir work;
    PlantDecoy(work.path());
    Tandrel app(dir.path(), /*copyHelp=*/false);
    HWND main = app.Start(work.path());
    ASSERT_TRUE(main);

    Choose(app, L'H');
    // The shell's own message about the missing file, in the program's process.
    HWND box = app.process().WaitWindow(L"#32770", nullptr, 10s);
    EXPECT_TRUE(box) << "no answer for the missing help file";
    EXPECT_TRUE(HoldsFor([] { return ViewerWindows().empty() && ViewerProcessCount() == 0; }, 3s))
        << "a viewer opened: "
        << Narrow(ViewerWindows().empty() ? L"" : WindowText(ViewerWindows().front()));
    if (box) {
        for (const ChildInfo& c : Children(box))
            if (c.className == L"Button" && c.visible) {
                const RECT r = ClientRectOnScreen(c.hwnd);
                Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
                break;
            }
        EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(box); }, 5s));
    }

    // Nothing lost: the program still works and ends normally.
    Choose(app, L'X');
    EXPECT_EQ(app.WaitExit().value_or(1234), 0u);
}

// The program knows its viewer by the process it started: at exit it closes
// that one, and a viewer of the same title another program opened stays.
TEST_F(Help, AtExitItClosesItsOwnViewerAndNotAnotherOfTheSameTitle) {
    Tandrel app(dir.path(), /*copyHelp=*/true);
    ASSERT_TRUE(app.Start());
    HWND own = OpenHelpFromMenu(app);
    ASSERT_TRUE(own) << "no viewer from the menu";

    Process other = StartViewer(dir.path() / L"Tandrel.chm");
    HWND theirs = other.WaitWindow(kViewerClass, nullptr, 20s, /*mustBeVisible=*/true);
    ASSERT_TRUE(theirs) << "the second viewer did not open";
    ASSERT_EQ(CaptionOf(theirs), ShownTitle());
    // It takes the front once up, which would close a menu opened meanwhile.
    WaitActivatedToStay(theirs);

    Choose(app, L'X');
    ASSERT_EQ(app.WaitExit().value_or(1234), 0u);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(own); }, 10s)) << "its own viewer stayed open";
    EXPECT_TRUE(HoldsFor([&] { return ::IsWindowVisible(theirs) != FALSE; }, 3s))
        << "the program closed a viewer another program had opened";
    EXPECT_TRUE(other.Running());
}

// However the viewer shows the help file's title, it is the program's own:
// chosen again it starts no second one, and it closes at exit.
TEST_F(Help, ItsOwnViewerIsKnownWhateverTitleItShows) {
    Tandrel app(dir.path(), /*copyHelp=*/false);
    PlantDecoy(dir.path()); // beside the program, with a title of its own
    ASSERT_TRUE(app.Start());

    Choose(app, L'H');
    HWND viewer = nullptr;
    ASSERT_TRUE(
        WaitUntil([&] { return (viewer = ShownViewerTitled(kDecoyTitle)) != nullptr; }, 20s))
        << "no viewer of the help file beside the program";
    WaitActivatedToStay(viewer);

    Choose(app, L'H');
    EXPECT_TRUE(HoldsFor([] { return ViewerProcessCount() == 1; }, 3s))
        << ViewerProcessCount() << " viewer processes: a second one started";

    Choose(app, L'X');
    EXPECT_EQ(app.WaitExit().value_or(1234), 0u);
    EXPECT_TRUE(WaitUntil([] { return ViewerWindows().empty(); }, 10s))
        << "its own viewer stayed open";
}

// Closing takes the viewer a while after it has gone from the screen; help
// chosen then opens a new one at once.
TEST_F(Help, ChosenRightAfterItsViewerWentItOpensAgain) {
    Tandrel app(dir.path(), /*copyHelp=*/true);
    ASSERT_TRUE(app.Start());
    HWND first = OpenHelpFromMenu(app);
    ASSERT_TRUE(first) << "no viewer from the menu";

    ::PostMessageW(first, WM_CLOSE, 0, 0);
    // What a person sees: the viewer leaves the screen.
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(first); }, 10s));
    Choose(app, L'H');
    HWND second = nullptr;
    EXPECT_TRUE(WaitUntil(
        [&] { return (second = ShownViewerTitled(ShownTitle(), first)) != nullptr; }, 20s))
        << "no viewer after the first had gone";
    if (second)
        WaitActivatedToStay(second);
    // The first one ends by itself; one viewer is left.
    EXPECT_TRUE(WaitUntil([] { return ViewerProcessCount() == 1; }, 10s))
        << ViewerProcessCount() << " viewer processes";

    Choose(app, L'X');
    EXPECT_EQ(app.WaitExit().value_or(1234), 0u);
    EXPECT_TRUE(WaitUntil([] { return ViewerWindows().empty(); }, 10s)) << "the viewer stayed open";
}

} // namespace

// F1 opens the viewer at the page of the window in front; in pick mode it
// also ends pick mode, as Escape does.
// Its own fixture: it knows the viewer by its window class and the page it
// was started with, not by the title.
class F1Help : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(ProgramDir() / L"Tandrel.chm")) << "the help file was not built";
        ASSERT_TRUE(ViewerWindows().empty()) << "a viewer of an earlier test is still open";
    }
    void TearDown() override {
        for (HWND h : ViewerWindows())
            ::PostMessageW(h, WM_CLOSE, 0, 0);
        WaitUntil([] { return ViewerWindows().empty(); });
    }
    TempDir dir;
};

TEST_F(F1Help, OpensTheViewerAtThePageOfTheWindowInFront) {
    Tandrel app(dir.path(), /*copyHelp=*/true);
    HWND main = app.Start();
    ASSERT_TRUE(main);
    struct Row {
        const char* where;
        const wchar_t* menuPath; // opens the window; nullptr: the main window itself
        const wchar_t* windowClass;
        const wchar_t* page;
    };
    const Row rows[] = {
        {"main window", nullptr, nullptr, L"main.html"},
        {"settings", L"O", L"TSettingForm", L"settings.html"},
        {"version", L"V", L"TVersionForm", L"index.html"},
        {"start key", L"PK", L"THotKeyForm", L"hotkey.html"},
        {"pick mode", L"S", L"TDesktopForm", L"pick.html"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.where);
        HWND front = main;
        if (row.menuPath) {
            ASSERT_TRUE(ChooseMenuPath(main, row.menuPath));
            front = app.process().WaitWindow(row.windowClass, nullptr, 5s);
            ASSERT_TRUE(front);
        }
        ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == front; }, 5s, 5ms))
            << "not in front: " << Narrow(ClassName(::GetForegroundWindow()));
        ASSERT_TRUE(WaitOnXScreen(front));
        Tap(VK_F1);
        HWND viewer = nullptr;
        ASSERT_TRUE(WaitUntil(
            [&] {
                const auto found = ViewerWindows();
                viewer = found.size() == 1 ? found.front() : nullptr;
                return viewer != nullptr;
            },
            20s))
            << "no viewer";
        DWORD pid = 0;
        ::GetWindowThreadProcessId(viewer, &pid);
        const std::wstring line = CommandLineOf(pid);
        const std::wstring asked = L"Tandrel.chm::/" + std::wstring(row.page) + L"\"";
        EXPECT_NE(line.find(asked), std::wstring::npos) << Narrow(line);
        WaitActivatedToStay(viewer);
        ::PostMessageW(viewer, WM_CLOSE, 0, 0);
        ASSERT_TRUE(WaitUntil([] { return ViewerWindows().empty(); }));
        if (row.windowClass && std::wstring(row.windowClass) == L"TDesktopForm") {
            EXPECT_TRUE(
                WaitUntil([&] { return ::IsWindowVisible(main) && !::IsWindowVisible(front); }, 5s))
                << "pick mode did not end";
        } else if (front != main) {
            ::SetForegroundWindow(front);
            WaitUntil([&] { return ::GetForegroundWindow() == front; }, 3s);
            Tap(VK_ESCAPE);
            ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(front); }, 5s));
        }
        ::SetForegroundWindow(main);
        ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == main; }, 5s));
    }
}
