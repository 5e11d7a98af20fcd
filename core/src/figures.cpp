/*
 * Reduces sample sets to median and quartiles, judges a figure against its goal and formats the
 * result as a table row. The goal is compared with the measured median itself when there is no
 * floor, with its distance from the floor's median when excess is set, and otherwise with the
 * ratio of the two medians. Met and FormatRow each make this choice, so a change to one belongs in
 * the other too.
 */
#include "tandrel/figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tandrel {

namespace {

// Interpolates between neighbours. Of four samples, q 0.25 gives position 0.75, three quarters of
// the way from the first to the second. The vector must be sorted and not empty, since size() - 1
// would wrap around.
double Quantile(const std::vector<double>& sorted, double q) {
    const double pos = q * static_cast<double>(sorted.size() - 1);
    const size_t i = static_cast<size_t>(std::floor(pos));
    // Keeps j in range when i is already the last sample, as with a single one.
    const size_t j = std::min(i + 1, sorted.size() - 1);
    return sorted[i] + (sorted[j] - sorted[i]) * (pos - static_cast<double>(i));
}

std::string Cell(const std::vector<double>& samples, double scale, const std::string& unit) {
    if (samples.empty())
        return "-";
    const Summary s = Summarize(samples);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.3g %s [%.3g-%.3g]", s.median * scale, unit.c_str(),
                  s.low * scale, s.high * scale);
    return buf;
}

} // namespace

Summary Summarize(std::vector<double> samples) {
    Summary s;
    if (samples.empty())
        return s;
    // Sorts its own copy, as the parameter is taken by value.
    std::sort(samples.begin(), samples.end());
    s.count = static_cast<int>(samples.size());
    s.median = Quantile(samples, 0.5);
    s.low = Quantile(samples, 0.25);
    s.high = Quantile(samples, 0.75);
    return s;
}

std::optional<double> Ratio(const Figure& f) {
    if (f.measured.empty() || f.floor.empty())
        return std::nullopt;
    const double floor = Summarize(f.floor).median;
    // Written as a negation so that a NaN median is refused along with zero and negative ones.
    if (!(floor > 0))
        return std::nullopt;
    return Summarize(f.measured).median / floor;
}

bool Met(const Figure& f) {
    if (f.measured.empty())
        return false;
    if (f.floor.empty())
        return Summarize(f.measured).median <= f.goal;
    if (f.excess)
        return Summarize(f.measured).median - Summarize(f.floor).median <= f.goal;
    const auto r = Ratio(f);
    // A floor that allows no ratio counts as not met.
    return r && *r <= f.goal;
}

std::string FormatHeader() {
    char buf[160];
    // The column widths are repeated in FormatRow and have to change together.
    std::snprintf(buf, sizeof buf, "%-36s %-28s %-28s %8s %9s  %s", "figure",
                  "measured [quartiles]", "floor [quartiles]", "ratio", "goal", "verdict");
    return buf;
}

std::string FormatRow(const Figure& f) {
    const auto r = Ratio(f);
    char ratio[32] = "-";
    // An excess goal is judged by the difference, so that is what is shown: a
    // ratio to a floor near zero says nothing.
    if (f.excess && !f.measured.empty() && !f.floor.empty())
        std::snprintf(ratio, sizeof ratio, "%+.3g",
                      (Summarize(f.measured).median - Summarize(f.floor).median) * f.scale);
    else if (r)
        std::snprintf(ratio, sizeof ratio, "%.2fx", *r);
    // The scale is for display only. A ratio has no unit, so its goal is printed unscaled.
    char goal[48];
    if (f.floor.empty())
        std::snprintf(goal, sizeof goal, "<= %g %s", f.goal * f.scale, f.unit.c_str());
    else if (f.excess)
        std::snprintf(goal, sizeof goal, "<= floor+%g", f.goal * f.scale);
    else
        std::snprintf(goal, sizeof goal, "<= %.2fx", f.goal);
    char buf[256];
    std::snprintf(buf, sizeof buf, "%-36s %-28s %-28s %8s %9s  %s", f.name.c_str(),
                  Cell(f.measured, f.scale, f.unit).c_str(), Cell(f.floor, f.scale, f.unit).c_str(),
                  ratio, goal, Met(f) ? "met" : "NOT MET");
    return buf;
}

} // namespace tandrel
