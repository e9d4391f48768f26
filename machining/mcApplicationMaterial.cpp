/*
 * Holds one process-wide source function and calls it anew on every request, so no block is cached
 * between calls. A missing source and a source that returns null both lead to the static empty
 * block.
 */
#include "machining/mcApplicationMaterial.h"

#include "machining/mcMaterialBlock.h"

namespace {

mcMaterialSource& Source()
{
    static mcMaterialSource source;
    return source;
}

} // namespace

const mcMaterialBlock& dz::machining::GetApplicationMaterialBlock()
{
    static const mcMaterialBlock empty;
    if (const mcMaterialSource& source = Source()) {
        if (const mcMaterialBlock* block = source())
            return *block;
    }
    return empty;
}

mcMaterialSource dz::machining::SetApplicationMaterialSource(mcMaterialSource source)
{
    mcMaterialSource previous = std::move(Source());
    Source() = std::move(source);
    return previous;
}
