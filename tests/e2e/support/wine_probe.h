// Whether the tests run under Wine. Asked only where a fact holds there and
// not on Windows (the X window behind a window, drive Z: as the Unix root,
// a GDI handle table of the process's own): Wine's ntdll exports
// wine_get_version, Windows' does not.
#pragma once

#include <windows.h>

namespace e2e {

inline bool UnderWine() {
    static const bool wine = [] {
        const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
        return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return wine;
}

} // namespace e2e
