// Floor of start-up and idle memory that makes the same windows as the main
// window, on bare Win32 and none of Tandrel's code: the instance mutex, a look
// for the settings file, the main window's windows (same_windows.h), and the
// overlay and the magnifier made hidden. It tells what the window layer adds
// over the same work done by hand.
#include "same_windows.h"

#include <windows.h>

namespace {

LRESULT CALLBACK MainProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DESTROY) {
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(w, msg, wp, lp);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    HANDLE mutex = ::CreateMutexW(nullptr, TRUE, L"FloorSameWindows");
    if (::GetLastError() == ERROR_ALREADY_EXISTS)
        return 1;
    // The settings file is looked for (the bench folder has none).
    HANDLE ini = ::CreateFileW(L"FloorSameWindows.ini", GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    if (ini != INVALID_HANDLE_VALUE)
        ::CloseHandle(ini);

    const HWND w = floors::MakeMainWindows(instance, MainProc, L"FloorWindow", L"Tandrel", 0, 0);

    // The overlay and the magnifier, made hidden; the magnifier's picture
    // and pens are ready for its first move.
    HWND overlay = floors::TopLevel(floors::kPanelClass, L"DesktopForm", WS_POPUP | WS_CLIPCHILDREN,
                                    WS_EX_CONTROLPARENT, 100, 100, w);
    HWND magnifier = floors::TopLevel(
        floors::kPanelClass, L"モニター",
        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_CLIPCHILDREN,
        WS_EX_TOPMOST | WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, 340, 220, overlay);
    ::SendMessageW(magnifier, WM_SETFONT, reinterpret_cast<WPARAM>(floors::MainFont()), FALSE);
    HPEN lime = ::CreatePen(PS_SOLID, 0, RGB(0, 255, 0));
    HPEN yellowPen = ::CreatePen(PS_SOLID, 0, RGB(255, 255, 0));
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = floors::Scaled(340);
    bi.bmiHeader.biHeight = -floors::Scaled(220);
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC memory = ::CreateCompatibleDC(nullptr);
    HBITMAP picture = ::CreateDIBSection(memory, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ::SelectObject(memory, picture);

    ::ShowWindow(w, show);
    ::UpdateWindow(w);
    MSG m;
    while (::GetMessageW(&m, nullptr, 0, 0) > 0) {
        if (!::IsDialogMessageW(w, &m)) {
            ::TranslateMessage(&m);
            ::DispatchMessageW(&m);
        }
    }
    ::DestroyWindow(magnifier);
    ::DestroyWindow(overlay);
    ::DeleteDC(memory);
    ::DeleteObject(picture);
    ::DeleteObject(lime);
    ::DeleteObject(yellowPen);
    ::CloseHandle(mutex);
    return 0;
}
