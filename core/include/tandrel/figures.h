// Benchmark figures: a measured quantity beside its floor, both sampled in
// the same run, summarised as medians with their spread and judged against a
// goal ratio. Shared by the in-process and the out-of-process benchmarks so
// every table line is computed and printed the same way.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tandrel {

struct Summary {
    double median = 0;
    // Interquartile range: robust against the odd slow round on a busy machine.
    double low = 0, high = 0;
    int count = 0;
};

// Median and quartiles (linear interpolation between ranks); an empty set of
// samples gives count 0 and zeros.
Summary Summarize(std::vector<double> samples);

struct Figure {
    std::string name;
    std::string unit; // as printed after the numbers
    double scale = 1; // samples are multiplied by this for printing
    std::vector<double> measured;
    std::vector<double> floor; // empty: the figure has no floor (an absolute goal)
    double goal = 0;           // largest acceptable ratio, or absolute value
    // The goal is instead the largest acceptable excess over the floor's
    // median: for counts where the floor may well be zero.
    bool excess = false;
};

// measured / floor of the medians; none when there is no floor or it is not
// positive (a ratio to zero says nothing).
std::optional<double> Ratio(const Figure& f);

// Met when the ratio (or, without a floor, the measured median; or, for an
// excess goal, measured minus floor) is at most the goal; a figure with no
// samples, or a ratio to a floor of zero, is never met.
bool Met(const Figure& f);

// One table line: name, measured median [spread], floor median [spread],
// ratio (for an excess goal, the excess: "+1.2"), goal, and "met" or
// "NOT MET".
std::string FormatRow(const Figure& f);
std::string FormatHeader();

} // namespace tandrel
