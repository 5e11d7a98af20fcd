// What a process holds, read from outside it: its live GDI objects and its
// windows. Used by the leak tests of the window layer and of the program.
#pragma once

#include <windows.h>
#include <winternl.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace counts {

// GetGuiResources(GR_GDIOBJECTS) is a stub under Wine (0, error 120), so the
// objects are counted in the process's GDI handle table instead: the PEB
// field GdiSharedHandleTable (offset 0xF8 on x64) points at 0x10000 entries
// of 24 bytes, and an entry is in use while its type byte (offset 14) is not
// zero. The table is read with ReadProcessMemory, which also works for the
// calling process itself. Nothing when the table cannot be read.
inline std::optional<int> LiveGdiObjects(HANDLE process) {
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
