// gtest entry of the Windows test programs: physical pixels, like the program.
#include "driver.h"

#include <gtest/gtest.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
    ::SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    testing::InitGoogleTest(&argc, argv);
    std::printf("input path: %s\n", e2e::InputName());
    return RUN_ALL_TESTS();
}
