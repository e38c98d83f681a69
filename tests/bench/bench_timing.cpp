/*
 * Turns performance-counter readings into seconds, gathers them from two competing callables and
 * reduces them to medians for printing. RunSideBySide adds one figure to each side per completed
 * round, so equal indexes belong to the same round, which the ratio relies on. A failed run clears
 * ok and ends both loops.
 */
#include "bench_timing.h"

#include <windows.h>

#include <stdio.h>

#include <algorithm>

double Now()
{
    // Queried once, on the first call: the frequency is fixed while the system runs.
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Sorts its own copy, so the caller's run order survives for pairing and printing.
double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    // Five values give index 2; four give the mean of indexes 1 and 2.
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double SideBySide::LibraryMedian() const
{
    return Median(library);
}

double SideBySide::DirectMedian() const
{
    return Median(direct);
}

double SideBySide::RatioMedian() const
{
    std::vector<double> ratios;
    // A failure on a round's second turn leaves the first side one run longer, so the shorter side
    // bounds the pairs.
    for (size_t i = 0; i < library.size() && i < direct.size(); ++i)
        ratios.push_back(library[i] / direct[i]);
    return Median(ratios);
}

SideBySide RunSideBySide(int runs, const BenchSide& library, const BenchSide& direct)
{
    SideBySide result;
    for (int round = 0; round < runs && result.ok; ++round) {
        bool libraryFirst = round % 2 == 0;
        for (int turn = 0; turn < 2 && result.ok; ++turn) {
            // In round 1 libraryFirst is false, so turn 0 runs direct and turn 1 library.
            bool libraryTurn = (turn == 0) == libraryFirst;
            double seconds = libraryTurn ? library() : direct();
            if (seconds < 0)
                result.ok = false;
            else
                (libraryTurn ? result.library : result.direct).push_back(seconds);
        }
    }
    return result;
}

void PrintRuns(const char* label, const std::vector<double>& seconds)
{
    printf("    %s runs (s):", label);
    for (double value : seconds)
        printf(" %.4f", value);
    printf("\n");
}

void PrintSideBySide(const SideBySide& figures, const char* libraryLabel, const char* libraryRunsLabel,
                     const char* directLabel, const char* goal)
{
    printf("    %-52s %8.4f s\n", libraryLabel, figures.LibraryMedian());
    printf("    %-52s %8.4f s\n", directLabel, figures.DirectMedian());
    printf("    ratio, median of %d back-to-back pairs               %8.3f   (goal %s)\n",
           static_cast<int>(figures.library.size()), figures.RatioMedian(), goal);
    PrintRuns(libraryRunsLabel, figures.library);
    PrintRuns("direct", figures.direct);
}
