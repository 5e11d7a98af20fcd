// File names.
#pragma once

#include <string>

namespace tandrel::win {

// The folder part of a path with its trailing separator ("C:\a\b.exe" ->
// "C:\a\"), or empty when the path names no folder.
[[nodiscard]] std::wstring FolderOf(const std::wstring& path);

} // namespace tandrel::win
