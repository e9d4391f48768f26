#pragma once
// A libgsf output that keeps its bytes in memory, for a compound file that
// reaches the disk only when complete. libgsf's own memory output keeps one
// block that grows in fixed steps, and so copies a large file over and over
// while it is written; this one adds blocks of its own and never moves
// what it holds.
//
// CONTRACT
// - Bytes land where the output stands; a seek past the end leaves zeros
//   in the gap once bytes are written after it.
// - ForEachGrowingMemoryBlock hands the first gsf_output_size bytes over in
//   order, block by block.

#include "platform/Export.h"

#include <cstdint>
#include <functional>

struct _GsfOutput;

namespace dz::platform {

// A new output with one reference for the caller; null when libgsf cannot
// make it.
DZ_EXPORT _GsfOutput* NewGrowingMemoryOutput();
DZ_EXPORT void ForEachGrowingMemoryBlock(_GsfOutput* output,
                                         const std::function<void(const std::uint8_t*, std::int64_t)>& take);

} // namespace dz::platform
