/*
 * Cuts a path after its last slash or backslash; without either, returns empty.
 */
#include "tandrel/win/paths.h"

namespace tandrel::win {

std::wstring FolderOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

} // namespace tandrel::win
