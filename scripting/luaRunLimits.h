#pragma once
// What one script run may use. The program runs with the defaults; tests
// and the fuzz target make them small.

#include <cstddef>
#include <cstdint>

struct luaRunLimits {
    // Lua's own memory (tables, strings, functions, the script values of
    // program objects) may grow to this; a script that needs more ends with
    // Lua's "not enough memory".
    std::size_t memoryBudget = std::size_t{1} << 30;
    // No single block beyond this is given: only Lua's own libraries ask
    // for such sizes (string.rep, table.concat, a huge table), and they
    // report Lua's memory error.
    std::size_t largestBlock = std::size_t{256} << 20;
    // Instructions before the run is stopped; 0 means no limit (the fuzz
    // target sets one so that every input ends).
    std::uint64_t instructionLimit = 0;
    // How often a running script lets the user interface breathe (and
    // Cancel be seen), at most.
    int pumpMilliseconds = 50;
};
