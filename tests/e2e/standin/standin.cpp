// A stand-in for a system DLL, planted beside the program: when anything
// loads it, it leaves "<its own path>.loaded" and stays loaded. Its exports
// (from standin_def.py) all lead to one function that does nothing.
#include <windows.h>

extern "C" BOOL WINAPI StandinEntry(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        wchar_t path[MAX_PATH + 16];
        const DWORD n = ::GetModuleFileNameW(self, path, MAX_PATH);
        if (n > 0 && n < MAX_PATH) {
            const wchar_t suffix[] = L".loaded";
            for (DWORD i = 0; i < sizeof(suffix) / sizeof(suffix[0]); ++i)
                path[n + i] = suffix[i];
            HANDLE f = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
            if (f != INVALID_HANDLE_VALUE)
                ::CloseHandle(f);
        }
    }
    return TRUE;
}

extern "C" __declspec(noinline) LONG_PTR StandinExport() {
    return 0;
}
