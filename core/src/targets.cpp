/*
 * Finds three input fields stacked vertically around a drop point, and words the reasons a drop
 * can fail. ProbeSteps lists the distances to try; the list form of FindTargetEdits takes them in
 * order and returns the first full set. Fields come back from top to bottom, whichever one was
 * hit.
 */
#include "tandrel/targets.h"

#include <algorithm>
#include <climits>

namespace tandrel {

bool IsEditClassName(std::string_view name) {
    // Cuts the name at its first NUL; without one, find gives npos and the whole name stays.
    name = name.substr(0, name.find('\0'));
    return name == "Edit" || name == "TEditControl";
}

std::vector<int> ProbeSteps(int gap, int defaultGap, unsigned monitorDpi) {
    std::vector<int> steps{gap};
    // A gap other than the default is used exactly as given, without a scaled second try.
    if (gap != defaultGap || monitorDpi == 0)
        return steps;
    // Rounded to the nearest pixel, as the system scales a layout.
    const long long scaled = (static_cast<long long>(defaultGap) * monitorDpi + 48) / 96;
    // A default gap of 25 at 144 DPI gives (3600 + 48) / 96 = 38, so both 25 and 38 are tried.
    const int step = static_cast<int>(std::clamp<long long>(scaled, 1, INT_MAX));
    if (step != gap)
        steps.push_back(step);
    return steps;
}

TargetEdits FindTargetEdits(Point drop, int step,
                            const std::function<WindowHandle(Point)>& windowAt,
                            const std::function<std::string(WindowHandle)>& classOf) {
    // The probe rows, kept within the int range for any step.
    const auto row = [&](int steps) {
        const long long y = static_cast<long long>(drop.y) + static_cast<long long>(steps) * step;
        return Point{drop.x, static_cast<int>(std::clamp<long long>(y, INT_MIN, INT_MAX))};
    };
    // A probe that meets the field it stepped from has not found the next
    // one: a field taller than the step is not two fields.
    const auto editAt = [&](int steps, WindowHandle from, WindowHandle& h) {
        h = windowAt(row(steps));
        return h != 0 && h != from && IsEditClassName(classOf(h));
    };

    WindowHandle h0 = 0, h1 = 0, h2 = 0, h3 = 0, h4 = 0;
    // The drop itself must hit a field; 0 stands for no field to step from.
    if (!editAt(0, 0, h0))
        return {};
    if (editAt(-1, h0, h1)) {
        // editAt compares just with the neighbour, so the field two steps away is checked against
        // h0 here.
        if (editAt(-2, h1, h2) && h2 != h0)
            return {h2, h1, h0};
        // One field above and none beyond it: the drop was on the middle field, so the third must
        // lie below.
        if (editAt(1, h0, h3) && h3 != h1)
            return {h1, h0, h3};
        return {};
    }
    // Nothing above, so h0 can only be the top field and both others must lie below.
    if (editAt(1, h0, h3) && editAt(2, h3, h4) && h4 != h0)
        return {h0, h3, h4};
    return {};
}

TargetEdits FindTargetEdits(Point drop, const std::vector<int>& steps,
                            const std::function<WindowHandle(Point)>& windowAt,
                            const std::function<std::string(WindowHandle)>& classOf) {
    for (const int step : steps)
        if (const TargetEdits t = FindTargetEdits(drop, step, windowAt, classOf); t.Found())
            return t;
    return {};
}

DropProblem ProblemOfFailedSend(unsigned long error) {
    constexpr unsigned long kAccessDenied = 5; // ERROR_ACCESS_DENIED: UIPI
    return error == kAccessDenied ? DropProblem::AccessDenied : DropProblem::NoAnswer;
}

std::wstring_view DropProblemText(DropProblem p) {
    switch (p) {
    case DropProblem::None:
        return {};
    case DropProblem::NoFields:
        return L"縦に並んだ 3 つの入力欄が見つかりません。";
    case DropProblem::AccessDenied:
        return L"入力欄に書き込めません。相手のプログラムは管理者として実行されています。";
    case DropProblem::NoAnswer:
        return L"入力欄のプログラムが応答しません。";
    case DropProblem::Refused:
        return L"入力欄が値を受け付けませんでした。";
    }
    return {};
}

} // namespace tandrel
