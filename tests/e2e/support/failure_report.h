// What a failed check prints, so that a failure says what the test saw: the
// top-level windows of the processes the driver started, how those that
// ended ended, where the pointer and the focus are, and a screenshot of the
// display saved in the build tree.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

namespace e2e {

// Remembers a started process (with a handle of its own, so the exit code
// outlives the Process object) until the end of the test that started it.
void NoteStarted(HANDLE process, DWORD pid, const std::filesystem::path& exe);

// Prints the report now; the screenshot is saved as <name>.bmp.
void ReportWhatWasSeen(const std::string& name);

// Reports at the first failed check of each test, and on a crash.
void InstallFailureReport();

} // namespace e2e
