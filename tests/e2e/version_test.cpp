// The version dialog as a person sees it: opened from the context menu over
// the main window, showing the picture, name and version, closed by OK,
// Enter or Escape, with the main window back on top afterwards.
#include "driver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace e2e;

namespace {

// The project's version as a person reads it: 1.0.0 is "1.0", 1.2.3 is "1.2.3".
std::wstring VersionText() {
    std::wstring t =
        std::to_wstring(EXPECT_VERSION_MAJOR) + L"." + std::to_wstring(EXPECT_VERSION_MINOR);
    if (EXPECT_VERSION_PATCH != 0)
        t += L"." + std::to_wstring(EXPECT_VERSION_PATCH);
    return t;
}

std::wstring VersionQuad() {
    return std::to_wstring(EXPECT_VERSION_MAJOR) + L"." + std::to_wstring(EXPECT_VERSION_MINOR) +
           L"." + std::to_wstring(EXPECT_VERSION_PATCH) + L".0";
}

RECT Designed(int x, int y, int w, int h) {
    return {S(x), S(y), S(x) + S(w), S(y) + S(h)};
}

// The picture is drawn: its corners show the dialog's face, most of it does
// not.
bool PictureDrawn(HWND dlg) {
    HWND image = nullptr;
    for (const ChildInfo& c : Children(dlg))
        if (c.className == L"TImage")
            image = c.hwnd;
    if (!image)
        return false;
    const std::uint32_t face = CaptureScreen(ClientRectOnScreen(dlg)).at(S(4), S(100));
    const Capture pic = CaptureScreen(ClientRectOnScreen(image));
    if (pic.pixels.empty() || pic.at(0, 0) != face || pic.at(pic.width - 1, pic.height - 1) != face)
        return false;
    size_t drawn = 0;
    for (std::uint32_t px : pic.pixels)
        drawn += px != face;
    return drawn * 4 > pic.pixels.size();
}

HWND OpenVersionDialog(Tandrel& app) {
    ChooseMenuItem(app.main(), L'V');
    return app.process().WaitWindow(L"TVersionForm", L"バージョン情報", 10s);
}

// Where a look at the dialog is kept, one file per locale and DPI.
fs::path ShotPath() {
    const fs::path dir = BinDir().parent_path() / L"screenshots";
    fs::create_directories(dir);
    return dir / (L"version_dialog_cp" + std::to_wstring(::GetACP()) + L"_dpi" +
                  std::to_wstring(ExpectedDpi()) + L".bmp");
}

class VersionDialog : public testing::Test {
protected:
    TempDir dir;
    Tandrel app{dir.path()};
};

TEST_F(VersionDialog, ShowsPictureNameAndNoticeOverTheMainWindowUntilOk) {
    HWND main = app.Start();
    ASSERT_TRUE(main);
    ASSERT_TRUE(IsTopmost(main));
    // Away from the screen's edges, so centring is not limited by them.
    const RECT before = WindowRect(main);
    ::SetWindowPos(main, nullptr, 400, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(WaitUntil([&] { return WindowRect(main).left != before.left; }, 3s));

    HWND dlg = OpenVersionDialog(app);
    ASSERT_TRUE(dlg) << "no version dialog";
    ASSERT_TRUE(WaitUntil([&] { return PictureDrawn(dlg); }, 5s, 20ms)) << "never painted";
    EXPECT_EQ(::GetWindow(dlg, GW_OWNER), main);
    EXPECT_FALSE(IsTopmost(main)) << "the main window stays on top over its dialog";
    EXPECT_FALSE(::IsWindowEnabled(main)) << "the dialog is not modal";

    // Frame and size.
    const LONG style = ::GetWindowLongW(dlg, GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_TRUE(::GetWindowLongW(dlg, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
    RECT c{};
    ::GetClientRect(dlg, &c);
    EXPECT_EQ(c.right, S(308));
    EXPECT_EQ(c.bottom, S(103));

    // Centred on the main window.
    const RECT m = WindowRect(main), d = WindowRect(dlg);
    EXPECT_NEAR((d.left + d.right) / 2, (m.left + m.right) / 2, 1);
    EXPECT_NEAR((d.top + d.bottom) / 2, (m.top + m.bottom) / 2, 1);

    // The controls at their places. Labels may be wider than designed when
    // this system's font is wider; never narrower, never past the edge.
    struct Row {
        const char* name;
        RECT rect;
        const wchar_t* className;
        const wchar_t* text; // nullptr: any non-empty text
        bool mayWiden;
    };
    const Row rows[] = {
        {"Iapp", Designed(8, 8, 48, 48), L"TImage", L"", false},
        {"Lapp", Designed(64, 12, 87, 13), L"Static", nullptr, true},
        {"notice", Designed(64, 36, 238, 13), L"Static", nullptr, true},
        {"BTNok", Designed(116, 72, 75, 23), L"Button", L"OK(&O)", false},
    };
    const auto children = Children(dlg);
    EXPECT_EQ(children.size(), std::size(rows));
    HWND image = nullptr, ok = nullptr;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const ChildInfo* child = nullptr;
        for (const ChildInfo& ci : children)
            if (ci.rect.left == r.rect.left && ci.rect.top == r.rect.top)
                child = &ci;
        ASSERT_TRUE(child) << "nothing at " << r.rect.left << "," << r.rect.top;
        EXPECT_EQ(child->className, r.className);
        EXPECT_TRUE(child->visible);
        EXPECT_EQ(child->rect.bottom, r.rect.bottom);
        if (r.mayWiden) {
            EXPECT_GE(child->rect.right, r.rect.right);
            EXPECT_LE(child->rect.right, c.right);
        } else {
            EXPECT_EQ(child->rect.right, r.rect.right);
        }
        if (r.name == std::string("Lapp"))
            EXPECT_EQ(child->text, L"Tandrel Version " + VersionText()) << Narrow(child->text);
        else if (r.text)
            EXPECT_EQ(child->text, r.text) << Narrow(child->text);
        else
            EXPECT_FALSE(child->text.empty());
        if (r.className == std::wstring(L"TImage"))
            image = child->hwnd;
        if (r.className == std::wstring(L"Button"))
            ok = child->hwnd;
    }
    ASSERT_TRUE(image && ok);
    EXPECT_EQ(::GetDlgCtrlID(ok), IDOK) << "Enter would not press OK";

    // The picture: drawn with its alpha, so the see-through corners show the
    // dialog's face and the middle shows the picture.
    const RECT client = ClientRectOnScreen(dlg);
    const Capture whole = CaptureScreen(WindowRect(dlg));
    EXPECT_TRUE(SaveBmp(whole, ShotPath())) << Narrow(ShotPath().wstring());
    const std::uint32_t face = CaptureScreen(client).at(S(4), S(100));
    const Capture pic = CaptureScreen(ClientRectOnScreen(image));
    ASSERT_EQ(pic.width, S(48));
    ASSERT_EQ(pic.height, S(48));
    for (const POINT p : {POINT{0, 0}, POINT{pic.width - 1, 0}, POINT{0, pic.height - 1},
                          POINT{pic.width - 1, pic.height - 1}})
        EXPECT_EQ(pic.at(p.x, p.y), face) << "corner " << p.x << "," << p.y;
    size_t drawn = 0;
    for (std::uint32_t px : pic.pixels)
        drawn += px != face;
    EXPECT_GT(drawn * 4, pic.pixels.size()) << drawn << " of " << pic.pixels.size();

    // OK closes it and the main window is on top again.
    const RECT okRect = ClientRectOnScreen(ok);
    Click((okRect.left + okRect.right) / 2, (okRect.top + okRect.bottom) / 2);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(dlg); }, 5s)) << "OK did not close it";
    EXPECT_TRUE(WaitUntil([&] { return IsTopmost(main); }, 5s)) << "not on top again";
    EXPECT_TRUE(::IsWindowEnabled(main));

    app.ExitFromMenu();
    EXPECT_EQ(app.WaitExit().value_or(1234), 0u);
}

TEST_F(VersionDialog, EnterAndEscapeCloseItAndItOpensAgain) {
    HWND main = app.Start();
    ASSERT_TRUE(main);
    for (const WORD key : {VK_RETURN, VK_ESCAPE, VK_RETURN}) {
        SCOPED_TRACE(key == VK_RETURN ? "Enter" : "Escape");
        HWND dlg = OpenVersionDialog(app);
        ASSERT_TRUE(dlg);
        EXPECT_FALSE(IsTopmost(main));
        // Wherever the main window is, the dialog is on its monitor's work area.
        MONITORINFO mi{};
        mi.cbSize = sizeof(mi);
        ::GetMonitorInfoW(::MonitorFromWindow(main, MONITOR_DEFAULTTONEAREST), &mi);
        RECT inside{};
        const RECT d = WindowRect(dlg);
        ::IntersectRect(&inside, &d, &mi.rcWork);
        EXPECT_TRUE(::EqualRect(&inside, &d));
        ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == dlg; }, 5s));
        Tap(key);
        EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(dlg); }, 5s));
        EXPECT_TRUE(WaitUntil([&] { return IsTopmost(main) && ::IsWindowEnabled(main); }, 5s));
    }
    // Still a working main window.
    app.ExitFromMenu();
    EXPECT_EQ(app.WaitExit().value_or(1234), 0u);
}

// What Explorer's properties page and the side-by-side loader read: the
// version resource and the manifest's identity carry the project's version.
TEST(VersionResource, CarriesTheProjectVersion) {
    const fs::path exe = ProgramDir() / L"Tandrel.exe";
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(exe.c_str(), &ignored);
    ASSERT_GT(size, 0u) << "no version resource in " << Narrow(exe.wstring());
    std::vector<char> info(size);
    ASSERT_TRUE(::GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &len));
    ASSERT_GE(len, sizeof(VS_FIXEDFILEINFO));
    const DWORD ms = MAKELONG(EXPECT_VERSION_MINOR, EXPECT_VERSION_MAJOR);
    const DWORD ls = MAKELONG(0, EXPECT_VERSION_PATCH);
    EXPECT_EQ(fixed->dwFileVersionMS, ms);
    EXPECT_EQ(fixed->dwFileVersionLS, ls);
    EXPECT_EQ(fixed->dwProductVersionMS, ms);
    EXPECT_EQ(fixed->dwProductVersionLS, ls);

    const auto text = [&](const wchar_t* name) {
        wchar_t* value = nullptr;
        UINT n = 0;
        const std::wstring key = std::wstring(L"\\StringFileInfo\\041103A4\\") + name;
        if (!::VerQueryValueW(info.data(), key.c_str(), reinterpret_cast<void**>(&value), &n) ||
            !value)
            return std::wstring(L"(none)");
        return std::wstring(value);
    };
    EXPECT_EQ(text(L"FileVersion"), VersionQuad());
    EXPECT_EQ(text(L"ProductVersion"), VersionText());
    EXPECT_EQ(text(L"ProductName"), L"Tandrel");

    HMODULE mod = ::LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(mod);
    HRSRC res = ::FindResourceW(mod, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)); // RT_MANIFEST
    ASSERT_TRUE(res) << "no manifest";
    const char* bytes = static_cast<const char*>(::LockResource(::LoadResource(mod, res)));
    const std::string manifest(bytes, ::SizeofResource(mod, res));
    ::FreeLibrary(mod);
    EXPECT_NE(manifest.find("name=\"Tandrel\" version=\"" + Narrow(VersionQuad()) + "\""),
              std::string::npos)
        << manifest.substr(0, 300);
}

} // namespace
