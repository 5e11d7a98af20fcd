// Keeps the Wine desktop up between the start-up rounds: without a process
// on it, the desktop process quits after each round and every start pays for
// a new one, the floor's and Tandrel's alike.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    ::GetDesktopWindow(); // joins the desktop
    ::Sleep(INFINITE);
    return 0;
}
