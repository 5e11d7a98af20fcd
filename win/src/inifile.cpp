#include "tandrel/win/inifile.h"

#include "tandrel/color.h"
#include "tandrel/win/handles.h"
#include "tandrel/win/strings.h"
#include "tandrel/win/trace.h"

#include <algorithm>
#include <utility>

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

// "target.<process>-<n><suffix>", a name beside target that is not taken.
std::wstring UnusedNameBeside(const std::wstring& target, const wchar_t* suffix) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::wstring name = target + L"." + DecimalText(static_cast<int>(::GetCurrentProcessId())) +
                            L"-" + DecimalText(static_cast<int>(counter++ & 0x7FFFFFFF)) + suffix;
        if (::GetFileAttributesW(name.c_str()) == INVALID_FILE_ATTRIBUTES &&
            ::GetLastError() == ERROR_FILE_NOT_FOUND)
            return name;
    }
    return {};
}

// A fresh file beside the target, closed and removed at the end of the scope
// unless it has taken the target's place.
class TempFile {
public:
    explicit TempFile(const std::wstring& target) {
        for (int attempt = 0; attempt < 16; ++attempt) {
            name_ = UnusedNameBeside(target, L".tmp");
            if (name_.empty())
                return;
            // CREATE_NEW: a file made by someone else meanwhile is not ours.
            handle_.reset(::CreateFileW(name_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
            created_ = static_cast<bool>(handle_);
            if (created_ || ::GetLastError() != ERROR_FILE_EXISTS)
                return;
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        Close();
        if (created_ && !placed_)
            ::DeleteFileW(name_.c_str());
    }

    bool Opened() const { return static_cast<bool>(handle_); }
    HANDLE Handle() const { return handle_.get(); }
    const std::wstring& Name() const { return name_; }
    // A failed close can mean lost data, so it is reported, unlike the
    // guard's own close.
    bool Close() {
        if (!handle_)
            return true;
        return ::CloseHandle(handle_.release()) != FALSE;
    }
    // It is the target now: nothing to remove.
    void Placed() { placed_ = true; }

private:
    std::wstring name_;
    UniqueFile handle_;
    bool created_ = false;
    bool placed_ = false;
};

bool WriteAll(HANDLE h, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
        DWORD put = 0;
        if (!::WriteFile(h, bytes.data(), chunk, &put, nullptr) || put == 0) {
            TraceFailure(L"WriteFile");
            return false;
        }
        bytes.remove_prefix(put);
    }
    return true;
}

// ReplaceFileW carries the replaced file's attributes and security over on
// Windows; Wine merges nothing and ignores the flags, so the attributes are
// given to the new file here as well. The old file goes to a backup name
// first: without one, a replace that fails halfway may leave no file at all
// (Windows: ERROR_UNABLE_TO_MOVE_REPLACEMENT; Wine deletes it before moving
// the new one in), and Wine leaves a stray file of its own behind.
bool ReplaceKeepingAttributes(const std::wstring& path, TempFile& temp, DWORD attributes) {
    constexpr DWORD kCarried = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                               FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if (attributes & kCarried)
        ::SetFileAttributesW(temp.Name().c_str(), attributes & kCarried);

    const std::wstring backup = UnusedNameBeside(path, L".bak");
    if (backup.empty()) {
        Trace(L"no free backup name beside %ls", path.c_str());
        return false;
    }
    if (::ReplaceFileW(path.c_str(), temp.Name().c_str(), backup.c_str(),
                       REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr,
                       nullptr)) {
        temp.Placed();
        ::DeleteFileW(backup.c_str());
        return true;
    }
    TraceFailure(L"ReplaceFileW");
    // The old file already went to the backup name: put it back.
    if (::GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
        ::MoveFileExW(backup.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH);
    return false;
}

} // namespace

bool WriteFileAtomically(const std::wstring& path, std::string_view bytes) {
    // A replace goes through a read-only file too (and Wine run as root would
    // write into it), so the attribute is honoured here.
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
        Trace(L"%ls is read-only or a folder: not written", path.c_str());
        return false;
    }

    TempFile temp(path);
    if (!temp.Opened()) {
        TraceFailure(L"CreateFileW of a temporary file");
        return false;
    }
    bool written = WriteAll(temp.Handle(), bytes);
    if (written && !::FlushFileBuffers(temp.Handle())) {
        TraceFailure(L"FlushFileBuffers");
        written = false;
    }
    if (!temp.Close()) {
        TraceFailure(L"CloseHandle of the temporary file");
        return false;
    }
    if (!written)
        return false;

    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // A new file; a rename that replaces nothing, so a file that appeared
        // meanwhile is not overwritten.
        if (!::MoveFileExW(temp.Name().c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH)) {
            TraceFailure(L"MoveFileExW");
            return false;
        }
        temp.Placed();
        return true;
    }
    return ReplaceKeepingAttributes(path, temp, attributes);
}

std::optional<IniDocument> LoadIniFile(const std::wstring& path) {
    const FileBytes file = ReadWholeFile(path);
    if (file.status == FileRead::Unreadable)
        return std::nullopt;
    return IniDocument::Parse(file.bytes, SystemAnsiCodec());
}

} // namespace tandrel::win
