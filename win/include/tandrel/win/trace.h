// A trace for the next engineer: short lines through OutputDebugStringW, read
// with DebugView on Windows or WINEDEBUG=warn+seh under Wine 8. Nothing is
// written to a file, and the user sees nothing.
#pragma once

#include <windows.h>

namespace tandrel::win {

// One line, printf-style, prefixed "Tandrel: ". Longer lines are cut.
void Trace(const wchar_t* format, ...) noexcept;

// "Tandrel: <call> failed (error N)" with GetLastError() as it was on entry.
void TraceFailure(const wchar_t* call) noexcept;

} // namespace tandrel::win
