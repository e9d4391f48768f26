#pragma once
// The body of the fuzz target ScriptRunFuzz: the bytes run as pasted
// clipboard text against the whole script API, with a small memory budget,
// an instruction limit and a deadline on the geometry computations, so that
// every input ends quickly. fuzz_script_run.cpp wraps it for libFuzzer; the
// test program replays the committed seeds through it.

#include <cstddef>
#include <cstdint>

namespace scripting::fuzz {

int ScriptRunInput(const std::uint8_t* data, std::size_t size);

} // namespace scripting::fuzz
