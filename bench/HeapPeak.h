#pragma once
// The heap bytes a piece of work holds at its peak, counted by the
// program's own malloc family (HeapPeak.cpp replaces the C library's for
// the whole process, shared libraries included): what a benchmark reports
// as a run's memory beside its time. Counting runs only while a scope
// lives, so timed runs outside one pay nothing for it.

class HeapPeakScope {
public:
    // Counts from zero from now on.
    HeapPeakScope();
    ~HeapPeakScope();
    HeapPeakScope(const HeapPeakScope&) = delete;
    HeapPeakScope& operator=(const HeapPeakScope&) = delete;

    // The most bytes (usable sizes of the blocks) the work allocated in the
    // scope held at once, less what it released of older blocks.
    long long PeakBytes() const;
};
