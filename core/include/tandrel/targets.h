// The search for three vertically stacked edit fields around a drop point.
#pragma once

#include "tandrel/geometry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tandrel {

using WindowHandle = std::uintptr_t;

struct TargetEdits {
    WindowHandle R = 0, G = 0, B = 0;
    bool Found() const { return R != 0 && G != 0 && B != 0; }
};

// Exactly "Edit" or "TEditControl", case-sensitive. The name ends at its
// first NUL, so the whole zero-filled class-name buffer may be passed.
bool IsEditClassName(std::string_view name);

// The steps a drop probes with, in order. The stored gap comes first and is
// screen pixels. When it is the default, the default scaled to the drop
// monitor's DPI follows: a program laid out for 96 DPI and scaled with the
// monitor has its fields that much further apart.
std::vector<int> ProbeSteps(int gap, int defaultGap, unsigned monitorDpi);

// One search at one step. Probes at x = drop.x only, in this order: the drop
// point; one step above; then two steps above (bottom field) or one step
// below (middle field) when the window one step above is an edit, else one
// and two steps below (top field). A probe that hits no window (handle 0) is
// not an edit, and classOf is not asked about it; nor is a probe that meets
// the field the last one met. Three different fields, or none.
TargetEdits FindTargetEdits(Point drop, int step,
                            const std::function<WindowHandle(Point)>& windowAt,
                            const std::function<std::string(WindowHandle)>& classOf);

// The search at each of ProbeSteps in turn; the first to find three wins.
TargetEdits FindTargetEdits(Point drop, const std::vector<int>& steps,
                            const std::function<WindowHandle(Point)>& windowAt,
                            const std::function<std::string(WindowHandle)>& classOf);

// Why a drop filled nothing, for the note shown where it was.
enum class DropProblem {
    None,
    NoFields,     // no three different fields at the drop point
    AccessDenied, // the system refused the message (the target runs elevated)
    NoAnswer,     // the target did not answer in time
    Refused,      // the target answered but did not take the text
};

// A message to a field failed with this system error code (GetLastError).
DropProblem ProblemOfFailedSend(unsigned long error);

// What the note says, in the user interface's language.
std::wstring_view DropProblemText(DropProblem p);

} // namespace tandrel
