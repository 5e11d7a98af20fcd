#include "tandrel/win/clipboard.h"

#include "tandrel/win/handles.h"

#include <cstring>

namespace tandrel::win {

bool SetClipboardText(HWND owner, const std::wstring& text) {
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    UniqueGlobal mem(::GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!mem)
        return false;
    void* p = ::GlobalLock(mem.get());
    if (!p)
        return false;
    std::memcpy(p, text.c_str(), bytes);
    ::GlobalUnlock(mem.get());

    // Another program may hold the clipboard for a moment.
    bool opened = false;
    for (int i = 0; i < 10 && !opened; ++i) {
        opened = ::OpenClipboard(owner) != FALSE;
        if (!opened)
            ::Sleep(20);
    }
    if (!opened)
        return false;
    bool ok = ::EmptyClipboard() && ::SetClipboardData(CF_UNICODETEXT, mem.get());
    if (ok)
        mem.release(); // the system owns it now
    ::CloseClipboard();
    return ok;
}

} // namespace tandrel::win
