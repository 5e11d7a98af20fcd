// What a process holds, read from outside it: its live GDI and USER objects
// and its windows. Used by the leak tests of the window layer and of the program.
#pragma once

#include "wine_probe.h"

#include <windows.h>
#include <winternl.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace counts {

// Under Wine GetGuiResources is a stub (0, error 120), so the objects are
// counted in the process's GDI handle table instead: the PEB field
// GdiSharedHandleTable (offset 0xF8 on x64) points at 0x10000 entries of 24
// bytes, and an entry is in use while its type byte (offset 14) is not zero.
// The table is read with ReadProcessMemory, which also works for the calling
// process itself. Nothing when the table cannot be read.
inline std::optional<int> GdiObjectsInTable(HANDLE process) {
    constexpr std::size_t kEntries = 0x10000, kEntrySize = 24, kTypeOffset = 14;
    constexpr std::size_t kPebTableField = 0xF8;
    PROCESS_BASIC_INFORMATION info{};
    ULONG got = 0;
    if (::NtQueryInformationProcess(process, ProcessBasicInformation, &info, sizeof(info), &got) <
            0 ||
        !info.PebBaseAddress)
        return std::nullopt;
    std::uintptr_t table = 0;
    SIZE_T read = 0;
    if (!::ReadProcessMemory(process,
                             reinterpret_cast<const char*>(info.PebBaseAddress) + kPebTableField,
                             &table, sizeof(table), &read) ||
        read != sizeof(table) || table == 0)
        return std::nullopt;
    std::vector<unsigned char> bytes(kEntries * kEntrySize);
    if (!::ReadProcessMemory(process, reinterpret_cast<const void*>(table), bytes.data(),
                             bytes.size(), &read) ||
        read != bytes.size())
        return std::nullopt;
    int live = 0;
    for (std::size_t i = 0; i < kEntries; ++i)
        live += bytes[i * kEntrySize + kTypeOffset] != 0;
    return live;
}

// GetGuiResources: 0 is an answer only when the call did not fail.
inline std::optional<int> GuiResources(HANDLE process, DWORD which) {
    ::SetLastError(ERROR_SUCCESS);
    const DWORD n = ::GetGuiResources(process, which);
    if (n == 0 && ::GetLastError() != ERROR_SUCCESS)
        return std::nullopt;
    return static_cast<int>(n);
}

// Live GDI objects of the process. On Windows the handle table above is the
// whole session's, shared by every process, so only the system's own count
// is the process's.
inline std::optional<int> LiveGdiObjects(HANDLE process) {
    return e2e::UnderWine() ? GdiObjectsInTable(process) : GuiResources(process, GR_GDIOBJECTS);
}

// Live USER objects (windows, menus, cursors, hooks...) of the process; Wine
// keeps no such count, so nothing there.
inline std::optional<int> LiveUserObjects(HANDLE process) {
    if (e2e::UnderWine())
        return std::nullopt;
    return GuiResources(process, GR_USEROBJECTS);
}

// Windows of the process: its top-level windows and all their descendants.
inline int WindowCount(DWORD pid) {
    struct Data {
        DWORD pid;
        int count;
    } d{pid, 0};
    ::EnumWindows(
        [](HWND h, LPARAM lp) -> BOOL {
            auto* data = reinterpret_cast<Data*>(lp);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(h, &owner);
            if (owner != data->pid)
                return TRUE;
            ++data->count;
            ::EnumChildWindows(
                h,
                [](HWND, LPARAM lp2) -> BOOL {
                    ++*reinterpret_cast<int*>(lp2);
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&data->count));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&d));
    return d.count;
}

} // namespace counts
