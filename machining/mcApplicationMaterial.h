#pragma once
// The material block of the job, as the toolpath model reaches it: the
// application owns the block and installs a source at start-up; without one
// (tests, tools) an empty block answers, whose top is Z 0.

#include "platform/Export.h"

#include <functional>

class mcMaterialBlock;

namespace dz::machining {

DZ_EXPORT const mcMaterialBlock& GetApplicationMaterialBlock();

} // namespace dz::machining

using mcMaterialSource = std::function<const mcMaterialBlock*()>;
namespace dz::machining {

// Installs the source (an empty one restores the empty block); returns the
// previous one so that tests can put it back.
DZ_EXPORT mcMaterialSource SetApplicationMaterialSource(mcMaterialSource source);

} // namespace dz::machining
