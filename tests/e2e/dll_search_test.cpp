// The DLL search as an unpacked download meets it: stand-ins of system DLLs
// that are not KnownDLLs lie beside Tandrel.exe, and Wine is told to prefer
// such files to its own (as Windows searches the program's folder first).
// (The runner gets the native-first order from the test's environment.)
// Through start, the version dialog, pick mode, help and exit, none of them
// may be loaded: neither among the process's modules nor by its marker.
#include "driver.h"

#include <gtest/gtest.h>

#include <psapi.h>

#include <algorithm>
#include <cwctype>
#include <iostream>
#include <set>
#include <sstream>

using namespace e2e;

namespace {

std::vector<std::wstring> PlantedNames() {
    std::vector<std::wstring> names;
    std::wstringstream in(PLANTED_DLLS);
    for (std::wstring n; std::getline(in, n, L',');)
        names.push_back(n);
    return names;
}

std::wstring Lower(std::wstring s) {
    for (wchar_t& c : s)
        c = static_cast<wchar_t>(std::towlower(c));
    return s;
}

struct Module {
    HMODULE base;
    std::wstring path;
};

// The modules mapped in the process.
std::vector<Module> Modules(HANDLE process) {
    std::vector<HMODULE> mods(1024);
    DWORD needed = 0;
    if (!::EnumProcessModulesEx(process, mods.data(),
                                static_cast<DWORD>(mods.size() * sizeof(HMODULE)), &needed,
                                LIST_MODULES_ALL))
        return {};
    mods.resize(std::min<size_t>(mods.size(), needed / sizeof(HMODULE)));
    std::vector<Module> found;
    for (HMODULE m : mods) {
        wchar_t path[MAX_PATH * 2] = {};
        const DWORD len = ::GetModuleFileNameExW(process, m, path, MAX_PATH * 2);
        if (len)
            found.push_back({m, std::wstring(path, len)});
    }
    return found;
}

// The headers of a stand-in as its file holds them; a mapped image keeps
// them as they are.
const size_t kHeaderBytes = 0x400;
std::string StandinHeader(const std::wstring& name) {
    return ReadFileBytes(BinDir() / L"standins" / name).substr(0, kHeaderBytes);
}

// True when the module mapped at base is one of the stand-ins. Wine names a
// builtin it loads in place of a file by that file's path, so the path
// alone does not tell.
bool IsStandin(HANDLE process, HMODULE base, const std::vector<std::string>& headers) {
    std::string mapped(kHeaderBytes, '\0');
    SIZE_T got = 0;
    if (!::ReadProcessMemory(process, base, mapped.data(), mapped.size(), &got) ||
        got != mapped.size())
        return false;
    return std::find(headers.begin(), headers.end(), mapped) != headers.end();
}

class DllSearch : public testing::Test {
protected:
    void SetUp() override {
        for (const auto& name : PlantedNames()) {
            fs::copy_file(BinDir() / L"standins" / (name + L".dll"), dir.path() / (name + L".dll"));
            headers.push_back(StandinHeader(name + L".dll"));
        }
    }

    // No stand-in among the running program's modules.
    void Look(const char* when) {
        const auto mods = Modules(app.process().Handle());
        ASSERT_FALSE(mods.empty()) << "no module list " << when;
        for (const auto& m : mods) {
            seen.insert(Lower(fs::path(m.path).filename().wstring()));
            EXPECT_FALSE(IsStandin(app.process().Handle(), m.base, headers))
                << "the stand-in " << Narrow(m.path) << " is loaded " << when;
        }
    }

    std::vector<std::wstring> Markers() const {
        std::vector<std::wstring> found;
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path().extension() == L".loaded")
                found.push_back(e.path().filename().wstring());
        return found;
    }

    TempDir dir;
    Tandrel app{dir.path(), /*copyHelp=*/true};
    std::vector<std::string> headers;
    std::set<std::wstring> seen;
};

HWND Viewer() {
    return ::FindWindowW(L"HH Parent", nullptr);
}

// The planting itself works: a program in the same folder that loads a
// planted name gets the stand-in, and the stand-in leaves its marker.
TEST_F(DllSearch, APlantedDllIsPreferredByAProgramThatSearchesItsFolder) {
    const fs::path probe = dir.path() / L"dll_probe.exe";
    fs::copy_file(BinDir() / L"dll_probe.exe", probe);
    Process p = Process::Start(probe, L"version.dll");
    ASSERT_EQ(p.WaitExit(20s).value_or(99), 0u);
    EXPECT_TRUE(fs::exists(dir.path() / L"version.dll.loaded"));
}

TEST_F(DllSearch, NoPlantedDllIsLoadedFromStartToExit) {
    HWND main = app.Start();
    ASSERT_TRUE(main) << "Tandrel did not start with the stand-ins beside it";
    Look("at start");

    ChooseMenuItem(main, L'V');
    HWND version = app.process().WaitWindow(L"TVersionForm", nullptr, 10s);
    ASSERT_TRUE(version) << "no version dialog";
    Look("with the version dialog open");
    ::PostMessageW(version, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(version); }, 10s));

    ChooseMenuItem(main, L'S');
    ASSERT_TRUE(WaitUntil(
        [&] {
            HWND o = app.process().FindWindow(L"TDesktopForm");
            return o && ::IsWindowVisible(o);
        },
        10s))
        << "pick mode did not start";
    ASSERT_TRUE(WaitOnXScreen(app.process().FindWindow(L"TDesktopForm")));
    Look("in pick mode");
    Tap(VK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(main) != FALSE; }, 10s))
        << "pick mode did not end";

    ChooseMenuItem(main, L'H');
    EXPECT_TRUE(WaitUntil([] { return Viewer() != nullptr; }, 20s)) << "no help viewer";
    EXPECT_TRUE(WaitActivatedToStay(Viewer())) << "the help viewer did not take the foreground";
    Look("with help open");

    ChooseMenuItem(main, L'X');
    EXPECT_EQ(app.WaitExit().value_or(1234), 0u);
    WaitUntil([] { return Viewer() == nullptr; }, 10s);

    std::wcout << L"modules seen:";
    for (const auto& m : seen)
        std::wcout << L" " << m;
    std::wcout << L"\n";
    const auto markers = Markers();
    std::wstring list;
    for (const auto& m : markers)
        list += m + L" ";
    EXPECT_TRUE(markers.empty()) << "stand-ins that ran: " << Narrow(list);
}

} // namespace
