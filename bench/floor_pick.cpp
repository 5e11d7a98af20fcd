// Floor of pick mode seen from outside, on bare Win32 and none of Tandrel's
// code: the main window's windows made by hand (same_windows.h). Start hides
// the window, copies the virtual screen into one 32-bit DIB section, shows it
// in a window over the virtual screen and installs a low-level mouse hook.
// The hooked release of the left button shows the main window again, then
// hides the picture and frees it: the least pick mode can hold (one copy of
// the screen) and the least it can do at the release (the same windows
// mapped).
#include "floors.h"
#include "same_windows.h"

#include <windows.h>

namespace {

const wchar_t kTitle[] = L"Tandrel floor";
HWND mainWindow = nullptr, overlay = nullptr;
HHOOK hook = nullptr;
HDC pictureDc = nullptr;
HBITMAP picture = nullptr, oldBitmap = nullptr;
int originX = 0, originY = 0, width = 0, height = 0;

void FreePicture() {
    if (pictureDc) {
        ::SelectObject(pictureDc, oldBitmap);
        ::DeleteDC(pictureDc);
        pictureDc = nullptr;
    }
    if (picture) {
        ::DeleteObject(picture);
        picture = nullptr;
    }
}

void End() {
    ::UnhookWindowsHookEx(hook);
    hook = nullptr;
    // Shown first, as the program does, so the activation stays here.
    ::ShowWindow(mainWindow, SW_SHOW);
    ::SetForegroundWindow(mainWindow);
    ::ShowWindow(overlay, SW_HIDE);
    FreePicture();
}

LRESULT CALLBACK MouseProc(int code, WPARAM msg, LPARAM lp) {
    const LRESULT next = ::CallNextHookEx(hook, code, msg, lp);
    if (code >= 0 && msg == WM_LBUTTONUP && hook)
        End();
    return next;
}

void Start() {
    ::ShowWindow(mainWindow, SW_HIDE);
    originX = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
    originY = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    width = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
    height = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    void* bits = nullptr;
    picture = floors::CreateDib(nullptr, width, height, &bits);
    pictureDc = ::CreateCompatibleDC(nullptr);
    oldBitmap = static_cast<HBITMAP>(::SelectObject(pictureDc, picture));
    HDC screen = ::GetWindowDC(::GetDesktopWindow());
    ::BitBlt(pictureDc, 0, 0, width, height, screen, originX, originY, SRCCOPY);
    ::ReleaseDC(::GetDesktopWindow(), screen);
    ::GdiFlush();
    hook = ::SetWindowsHookExW(WH_MOUSE_LL, MouseProc, ::GetModuleHandleW(nullptr), 0);
    ::SetWindowPos(overlay, HWND_TOPMOST, originX, originY, width, height, SWP_SHOWWINDOW);
    ::SetForegroundWindow(overlay);
}

LRESULT CALLBACK MainProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
        if (LOWORD(wp) == floors::kStartId && HIWORD(wp) == BN_CLICKED)
            Start();
        return 0;
    case WM_DESTROY:
        ::PostQuitMessage(0);
        return 0;
    default:
        return ::DefWindowProcW(w, msg, wp, lp);
    }
}

LRESULT CALLBACK OverlayProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(w, &ps);
        if (pictureDc)
            ::BitBlt(dc, 0, 0, width, height, pictureDc, 0, 0, SRCCOPY);
        ::EndPaint(w, &ps);
        return 0;
    }
    default:
        return ::DefWindowProcW(w, msg, wp, lp);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = OverlayProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_CROSS);
    wc.lpszClassName = L"FloorPickOverlay";
    ::RegisterClassW(&wc);

    // Beside the place the program opens at, so both can be clicked.
    mainWindow = floors::MakeMainWindows(instance, MainProc, L"FloorPickMain", kTitle, 320, 0);
    overlay = ::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"FloorPickOverlay", L"overlay",
                                WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr);
    ::ShowWindow(mainWindow, SW_SHOW);
    ::UpdateWindow(mainWindow);
    MSG m;
    while (::GetMessageW(&m, nullptr, 0, 0) > 0) {
        if (!::IsDialogMessageW(mainWindow, &m)) {
            ::TranslateMessage(&m);
            ::DispatchMessageW(&m);
        }
    }
    FreePicture();
    return 0;
}
