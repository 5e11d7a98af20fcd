/*
 * Writes formatted lines to the debugger output, each with a prefix and a newline; TraceFailure
 * adds the last error code.
 */
#include "tandrel/win/trace.h"

#include <cstdarg>
#include <cwchar>
#include <iterator>

namespace tandrel::win {

namespace {
constexpr wchar_t kPrefix[] = L"Tandrel: ";
// Without the terminator: 9 characters.
constexpr std::size_t kPrefixLength = sizeof(kPrefix) / sizeof(kPrefix[0]) - 1;
} // namespace

void Trace(const wchar_t* format, ...) noexcept {
    // On the stack: the trace runs inside the hooks and must not allocate.
    wchar_t line[512];
    std::wmemcpy(line, kPrefix, kPrefixLength);
    va_list args;
    va_start(args, format);
    // Leaves 512 - 9 - 1 = 502 places, terminator included, so text ends at 9 + 501 = 510 at most,
    // with room for the newline.
    const int n =
        std::vswprintf(line + kPrefixLength, std::size(line) - kPrefixLength - 1, format, args);
    va_end(args);
    std::size_t end =
        kPrefixLength + (n < 0 ? std::wcslen(line + kPrefixLength) : static_cast<std::size_t>(n));
    if (end > std::size(line) - 2)
        end = std::size(line) - 2;
    line[end] = L'\n';
    line[end + 1] = L'\0';
    ::OutputDebugStringW(line);
}

void TraceFailure(const wchar_t* call) noexcept {
    // Read first, since tracing may change it, and restored afterwards for the caller.
    const DWORD error = ::GetLastError();
    Trace(L"%ls failed (error %lu)", call, static_cast<unsigned long>(error));
    ::SetLastError(error);
}

} // namespace tandrel::win
