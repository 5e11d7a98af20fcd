// What programs write with OutputDebugString, read the way a debug-output
// viewer reads it with no debugger attached: the shared DBWIN buffer and its
// two events. While a listener lives, every writer in the session waits for
// it, so it lives for one test only.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

class DebugOutputListener {
public:
    DebugOutputListener();
    ~DebugOutputListener();
    DebugOutputListener(const DebugOutputListener&) = delete;
    DebugOutputListener& operator=(const DebugOutputListener&) = delete;

    // False when another listener holds the buffer, or it could not be made.
    bool Ok() const { return view_ != nullptr; }
    // The lines process `pid` wrote so far, in order, each without its line end.
    std::vector<std::string> LinesOf(DWORD pid) const;

private:
    void Run();

    HANDLE mapping_ = nullptr;
    HANDLE bufferReady_ = nullptr;
    HANDLE dataReady_ = nullptr;
    const char* view_ = nullptr;
    std::atomic<bool> stop_{false};
    mutable std::mutex lock_;
    std::vector<std::pair<DWORD, std::string>> lines_;
    std::thread thread_;
};

} // namespace e2e
