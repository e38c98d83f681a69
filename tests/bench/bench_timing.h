// Timing for the benchmark: a monotonic clock and side-by-side runs of two ways of doing the
// same job, alternated so that drift of the machine hits both.
#pragma once

#include <functional>
#include <vector>

// Seconds on the high-resolution counter.
double Now();

// One measured run of a side: prepares untimed, returns the seconds of the timed part, or a
// negative value when the run did not do its job (the benchmark then stops).
typedef std::function<double()> BenchSide;

struct SideBySide {
    std::vector<double> library;  // seconds of each run
    std::vector<double> direct;
    bool ok = true;

    double LibraryMedian() const;
    double DirectMedian() const;
    // Median of the ratios library / direct of runs made back to back.
    double RatioMedian() const;
};

// Runs both sides `runs` times each, library first in even rounds and direct first in odd ones.
SideBySide RunSideBySide(int runs, const BenchSide& library, const BenchSide& direct);

double Median(std::vector<double> values);

// Prints "    <label> runs: 1.234 1.240 ..." in seconds.
void PrintRuns(const char* label, const std::vector<double>& seconds);

// Prints both medians, the ratio against the goal and every run of each side.
void PrintSideBySide(const SideBySide& figures, const char* libraryLabel, const char* libraryRunsLabel,
                     const char* directLabel, const char* goal);
