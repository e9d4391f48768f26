#pragma once
// Watches the sizes of the program's own allocations through operator new,
// so that a test can show that reading a small input never asks for a large
// block. A test program that uses it lists AllocationProbe.cpp among its
// own sources (it replaces the global operator new and delete, so it is
// not part of the shared test library).

#include <cstddef>

class AllocationProbe {
public:
    // Starts watching from now.
    AllocationProbe();
    ~AllocationProbe();
    AllocationProbe(const AllocationProbe&) = delete;
    AllocationProbe& operator=(const AllocationProbe&) = delete;

    // The largest single request made through operator new since the
    // probe was made.
    std::size_t Largest() const;
};
