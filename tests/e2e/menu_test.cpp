// The context menu: its items in order, each reached by the keyboard the way a
// person would, and each doing its job (what shows up, or the exit).
#include "driver.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace {

// Opens the menu with a right click at a free spot of the main window.
void OpenMenu(HWND main) {
    const POINT at = MenuClickPoint(main);
    RightClick(at.x, at.y);
    ASSERT_TRUE(WaitMenuOpen()) << "the context menu did not open";
    // Keys sent to a menu that has closed again would go to the main window.
    ASSERT_TRUE(MenuTakesKeys()) << "the context menu closed before its keys";
}

// Closes the viewer and waits for its process to end: closing takes the viewer
// a while after its window has gone, and until then it may take the activation.
bool CloseViewer(HWND viewer) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(viewer, &pid);
    HANDLE p = pid ? ::OpenProcess(SYNCHRONIZE, FALSE, pid) : nullptr;
    if (!p)
        return !::IsWindow(viewer);
    ::PostMessageW(viewer, WM_CLOSE, 0, 0);
    // Up to 5 s was measured with the load average at 80; room beyond that.
    const bool ended = ::WaitForSingleObject(p, 15000) == WAIT_OBJECT_0;
    ::CloseHandle(p);
    return ended;
}

// The main window is back and takes a right click again: shown, enabled, no
// menu up, and active for good. A dialog that has just closed hands the
// activation back a while later under load; a menu opened before that is
// cancelled by the change and loses its key.
bool MainIsBack(HWND main) {
    return WaitUntil([&] { return ::IsWindowVisible(main) && ::IsWindowEnabled(main); }, 5s, 5ms) &&
           WaitMenuClosed() && WaitActivatedToStay(main);
}

enum class Effect { PickMode, SettingDialog, HelpViewer, VersionDialog, Exit };

struct Item {
    int downs;        // Down presses from the freshly opened menu (separators are skipped)
    wchar_t mnemonic; // the underlined letter of its text
    Effect effect;
};

// スタート(&S), 設定(&O)..., ヘルプ(&H), バージョン情報(&V), オプション(&P) (a
// submenu, tested with its items), 終了(&X)
const Item kItems[] = {
    {1, L'S', Effect::PickMode},   {2, L'O', Effect::SettingDialog},
    {3, L'H', Effect::HelpViewer}, {4, L'V', Effect::VersionDialog},
    {6, L'X', Effect::Exit},
};

// Checks that the item's effect is visible, then undoes it.
void ExpectEffect(Tandrel& app, Effect e) {
    HWND main = app.main();
    switch (e) {
    case Effect::PickMode:
        EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(main); }, 5s))
            << "choosing start should hide the main window";
        // The frozen screen is up and has the keys.
        EXPECT_TRUE(WaitUntil(
            [&] {
                HWND overlay = app.process().FindWindow(L"TDesktopForm");
                return overlay && ::IsWindowVisible(overlay) && ::GetForegroundWindow() == overlay;
            },
            5s, 5ms))
            << "no frozen screen with the keys";
        EXPECT_TRUE(WaitOnXScreen(app.process().FindWindow(L"TDesktopForm")))
            << "the frozen screen is not on the X screen";
        Tap(VK_ESCAPE);
        EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(main) != FALSE; }, 5s));
        break;
    case Effect::SettingDialog: {
        HWND d = app.process().WaitWindow(L"TSettingForm", L"設定", 5s);
        ASSERT_TRUE(d) << "no settings dialog";
        // The key goes to the foreground window.
        ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == d; }, 5s, 5ms));
        Tap(VK_ESCAPE);
        EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(d); }, 5s));
        break;
    }
    case Effect::HelpViewer: {
        HWND v = nullptr;
        EXPECT_TRUE(WaitUntil(
            [&] { return (v = ::FindWindowW(nullptr, L"Tandrel ヘルプ")) != nullptr; }, 15s))
            << "no help viewer";
        if (v) {
            EXPECT_TRUE(CloseViewer(v)) << "the help viewer did not close";
        }
        break;
    }
    case Effect::VersionDialog: {
        HWND d = app.process().WaitWindow(L"TVersionForm", L"バージョン情報", 5s);
        ASSERT_TRUE(d) << "no version dialog";
        // The key goes to the foreground window.
        ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == d; }, 5s, 5ms));
        Tap(VK_ESCAPE);
        EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(d); }, 5s));
        break;
    }
    case Effect::Exit:
        EXPECT_EQ(app.WaitExit(10s).value_or(1234), 0u);
        break;
    }
}

} // namespace

// Walking down the menu meets the items in their order.
TEST(ContextMenu, ArrowKeysMeetTheItemsInOrder) {
    TempDir dir;
    Tandrel app(dir.path(), /*copyHelp=*/true);
    ASSERT_TRUE(app.Start());
    for (const Item& it : kItems) {
        SCOPED_TRACE(it.downs);
        OpenMenu(app.main());
        for (int i = 0; i < it.downs; ++i)
            Tap(VK_DOWN);
        Tap(VK_RETURN);
        ExpectEffect(app, it.effect);
        if (it.effect != Effect::Exit) {
            ASSERT_TRUE(MainIsBack(app.main()));
        }
    }
}

// Each item answers to the letter its text underlines.
TEST(ContextMenu, MnemonicsChooseTheirItems) {
    TempDir dir;
    Tandrel app(dir.path(), /*copyHelp=*/true);
    ASSERT_TRUE(app.Start());
    for (const Item& it : kItems) {
        SCOPED_TRACE(static_cast<char>(it.mnemonic));
        OpenMenu(app.main());
        Tap(static_cast<WORD>(it.mnemonic));
        ExpectEffect(app, it.effect);
        if (it.effect != Effect::Exit) {
            ASSERT_TRUE(MainIsBack(app.main()));
        }
    }
}
