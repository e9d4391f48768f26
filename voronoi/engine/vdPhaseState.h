#pragma once
// Engine state: the computation phases, their statistics and the clock.

#include <cstdint>

namespace vd::engine {

// CPU milliseconds per phase, as the statistics report prints them.
struct vdCpuTimes {
    double preprocessing = 0.0;
    double pointVD = 0.0;
    double segmentVD = 0.0;
    double arcVD = 0.0;
    double offsetting = 0.0;
    double wmat = 0.0;
    double mic = 0.0;
};

struct vdPhaseState {
    bool pointsStarted = false;
    bool pointsInserted = false;
    bool segmentsStarted = false;
    bool segmentsInserted = false;
    bool arcsStarted = false;
    bool arcsInserted = false;
    int pointPosition = 0;
    int pointEnd = 0;
    int segmentPosition = 0;
    int segmentEnd = 0;

    // Removals of the cleaning passes: this run (first and second pass)
    // and the totals of the computation.
    int newDuplicatePoints = 0;
    int newDuplicatePoints2 = 0;
    int newSegmentsRemoved = 0;
    int newSegmentsRemoved2 = 0;
    int newArcsRemoved = 0;
    int newArcsRemoved2 = 0;
    int totalDuplicatePoints = 0;
    int totalSegmentsRemoved = 0;
    int totalArcsRemoved = 0;
    // Exact duplicates met by the point insertion of this run.
    int insertionDuplicates = 0;

    bool outputWritten = false;
    // The input of this computation came near the engine's resolution: the
    // cleaning edited it or found features finer than kFineFeature.
    bool fineInput = false;

    // Engine clock: the previous reading.
    bool clockStarted = false;
    std::int64_t clockPrevious = 0;
};

} // namespace vd::engine
