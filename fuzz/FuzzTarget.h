#pragma once
// What every fuzz target under fuzz/ defines. A target is one source file
// holding both functions below; it is built twice from that one file:
// - with clang and libFuzzer (scripts/fuzz.sh), where libFuzzer calls
//   LLVMFuzzerTestOneInput with generated inputs;
// - in the ordinary test build, with FuzzReplayMain.cpp as its main, which
//   runs it on every committed corpus file and crash reproducer, and writes
//   or checks the seed corpus that FuzzSeeds makes.
//
// CONTRACT
// - LLVMFuzzerTestOneInput takes any bytes and returns 0. A refusal of the
//   input (a false result, an exception the reader documents) is normal; a
//   finding is a sanitizer report, a crash, or FuzzFailure for a rule that
//   no sanitizer sees (an object that does not save and re-load to the same
//   bytes).
// - FuzzSeeds writes each seed with the program's own writers and fixed
//   GUIDs, so that the same code always makes the same bytes.

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

struct FuzzSeed {
    std::string name;  // the file name in the target's corpus folder
    QByteArray bytes;
};

std::vector<FuzzSeed> FuzzSeeds();
