/*
 * Collects the debug strings of other processes through a named memory section and two events. The
 * constructor claims these and starts a thread, the thread copies each message into a list under a
 * lock, and LinesOf picks one process's lines from that list. The thread reads the mapped view, so
 * the view is released only after the thread has been joined.
 */
#include "debug_output.h"

#include <cstring>

namespace e2e {

namespace {
// The buffer's layout: the writer's process id, then its text.
constexpr DWORD kBufferSize = 4096;
} // namespace

DebugOutputListener::DebugOutputListener() {
    mapping_ = ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kBufferSize,
                                    L"DBWIN_BUFFER");
    // A valid handle can still come with ERROR_ALREADY_EXISTS: someone else serves the buffer,
    // view_ stays null and no thread starts.
    if (!mapping_ || ::GetLastError() == ERROR_ALREADY_EXISTS)
        return;
    bufferReady_ = ::CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_BUFFER_READY");
    dataReady_ = ::CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_DATA_READY");
    if (!bufferReady_ || !dataReady_)
        return;
    view_ = static_cast<const char*>(::MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, kBufferSize));
    if (view_)
        thread_ = std::thread([this] { Run(); });
}

DebugOutputListener::~DebugOutputListener() {
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    if (view_)
        ::UnmapViewOfFile(view_);
    for (HANDLE h : {dataReady_, bufferReady_, mapping_})
        if (h)
            ::CloseHandle(h);
}

void DebugOutputListener::Run() {
    ::SetEvent(bufferReady_);
    while (!stop_) {
        // The 50 ms limit lets the loop see stop_ even when nobody writes.
        if (::WaitForSingleObject(dataReady_, 50) != WAIT_OBJECT_0)
            continue;
        DWORD pid = 0;
        std::memcpy(&pid, view_, sizeof pid);
        const char* text = view_ + sizeof pid;
        // Bounded to the 4092 bytes after the id, so a text without a terminator cannot run past
        // the view.
        std::string s(text, strnlen(text, kBufferSize - sizeof pid));
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
            s.pop_back();
        {
            std::lock_guard<std::mutex> l(lock_);
            lines_.emplace_back(pid, std::move(s));
        }
        ::SetEvent(bufferReady_);
    }
}

std::vector<std::string> DebugOutputListener::LinesOf(DWORD pid) const {
    std::lock_guard<std::mutex> l(lock_);
    std::vector<std::string> out;
    for (const auto& [who, line] : lines_)
        if (who == pid)
            out.push_back(line);
    return out;
}

} // namespace e2e
