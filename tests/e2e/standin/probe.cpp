// Loads a DLL by its bare name, as the system's own DLLs do, and says by
// its exit code whether that worked: the check that planting takes effect.
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc < 2)
        return 2;
    return ::LoadLibraryW(argv[1]) ? 0 : 1;
}
