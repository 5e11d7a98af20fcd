// The clipboard's Unicode text.
#pragma once

#include <windows.h>

#include <string>

namespace tandrel::win {

// Replaces the clipboard's contents with Unicode text; false when the
// clipboard could not be had (another program holding it). The trace says
// which call failed.
[[nodiscard]] bool SetClipboardText(HWND owner, const std::wstring& text);

} // namespace tandrel::win
