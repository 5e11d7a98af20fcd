#include "tandrel/win/inifile.h"

#include "tandrel/win/handles.h"
#include "tandrel/win/strings.h"

#include <algorithm>

namespace tandrel::win {

AnsiCodec SystemAnsiCodec() {
    return {[](std::string_view s) { return AnsiToWide(s); },
            [](std::wstring_view s) { return WideToAnsi(s); }};
}

FileBytes ReadWholeFile(const std::wstring& path, std::size_t maxBytes) {
    FileBytes out;
    UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD err = ::GetLastError();
        out.status = (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND)
                         ? FileRead::Missing
                         : FileRead::Unreadable;
        return out;
    }
    out.status = FileRead::Unreadable;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 ||
        static_cast<unsigned long long>(size.QuadPart) > maxBytes)
        return out;
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        if (!::ReadFile(file.get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done),
                        &got, nullptr))
            return out;
        if (got == 0)
            break; // shrank while we read: take what is there
        done += got;
    }
    bytes.resize(done);
    out.status = FileRead::Ok;
    out.bytes = std::move(bytes);
    return out;
}

namespace {

std::wstring FolderOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

// A fresh file beside target that no one else uses; invalid handle when the
// folder takes no new files.
HANDLE CreateTempBeside(const std::wstring& target, std::wstring* name) {
    static unsigned counter = 0;
    const std::wstring folder = FolderOf(target);
    const std::wstring base = target.substr(folder.size());
    for (int attempt = 0; attempt < 16; ++attempt) {
        *name = folder + base + L"." + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                std::to_wstring(counter++) + L".tmp";
        HANDLE h = ::CreateFileW(name->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS)
            return h;
    }
    return INVALID_HANDLE_VALUE;
}

bool WriteAll(HANDLE h, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
        DWORD put = 0;
        if (!::WriteFile(h, bytes.data(), chunk, &put, nullptr) || put == 0)
            return false;
        bytes.remove_prefix(put);
    }
    return true;
}

} // namespace

bool WriteFileAtomically(const std::wstring& path, std::string_view bytes) {
    // A rename replaces a read-only file too (and Wine run as root would write
    // into it), so the attribute is honoured here.
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return false;

    std::wstring temp;
    HANDLE h = CreateTempBeside(path, &temp);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bool ok = WriteAll(h, bytes) && ::FlushFileBuffers(h);
    ok = ::CloseHandle(h) && ok;
    ok = ok && ::MoveFileExW(temp.c_str(), path.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok)
        ::DeleteFileW(temp.c_str());
    return ok;
}

std::optional<IniDocument> LoadIniFile(const std::wstring& path) {
    const FileBytes file = ReadWholeFile(path);
    if (file.status == FileRead::Unreadable)
        return std::nullopt;
    return IniDocument::Parse(file.bytes, SystemAnsiCodec());
}

} // namespace tandrel::win
