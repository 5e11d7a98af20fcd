// gtest entry of the Windows test programs: physical pixels, like the program.
#include "driver.h"
#include "failure_report.h"

#include <gtest/gtest.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
    ::SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    // Unbuffered, so a test program that dies still leaves what it printed.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    testing::InitGoogleTest(&argc, argv);
    e2e::InstallFailureReport();
    std::printf("input path: %s\n", e2e::InputName());
    return RUN_ALL_TESTS();
}
