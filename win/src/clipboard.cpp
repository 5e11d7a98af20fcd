/*
 * Puts text on the clipboard: the copy is prepared in global memory first, so the clipboard is
 * held open only for the exchange itself.
 */
#include "tandrel/win/clipboard.h"

#include "tandrel/win/handles.h"
#include "tandrel/win/trace.h"

#include <cstring>

namespace tandrel::win {

bool SetClipboardText(HWND owner, const std::wstring& text) {
    // The size counts the ending null that CF_UNICODETEXT needs: "abc" takes 4 * 2 = 8 bytes.
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    UniqueGlobal mem(::GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!mem) {
        TraceFailure(L"GlobalAlloc");
        return false;
    }
    void* p = ::GlobalLock(mem.get());
    if (!p) {
        TraceFailure(L"GlobalLock");
        return false;
    }
    std::memcpy(p, text.c_str(), bytes);
    ::GlobalUnlock(mem.get());

    // Another program may hold the clipboard for a moment.
    bool opened = false;
    // Ten failed tries sleep 20 ms each, so the calling thread can block for about 200 ms.
    for (int i = 0; i < 10 && !opened; ++i) {
        opened = ::OpenClipboard(owner) != FALSE;
        if (!opened)
            ::Sleep(20);
    }
    if (!opened) {
        TraceFailure(L"OpenClipboard");
        return false;
    }
    bool ok = ::EmptyClipboard() != FALSE;
    if (!ok)
        TraceFailure(L"EmptyClipboard");
    else if (!(ok = ::SetClipboardData(CF_UNICODETEXT, mem.get()) != nullptr))
        TraceFailure(L"SetClipboardData");
    // On failure mem keeps the block and frees it.
    if (ok)
        mem.release(); // the system owns it now
    if (!::CloseClipboard())
        TraceFailure(L"CloseClipboard");
    return ok;
}

} // namespace tandrel::win
