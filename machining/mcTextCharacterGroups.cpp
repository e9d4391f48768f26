/*
 * Keeps one process-wide pointer to a character source and asks it for contour groups when the
 * selection is only text. The pointer is not owned, so a source has to be unregistered before it
 * is destroyed.
 */
#include "machining/mcTextCharacterGroups.h"

#include "geometry/vdContourGroup.h"
#include "geometry/vdContourGroupList.h"

#include <utility>

namespace {

mcTextCharacterSource*& Source()
{
    static mcTextCharacterSource* source = nullptr;
    return source;
}

} // namespace

mcTextCharacterSource* dz::machining::SetTextCharacterSource(mcTextCharacterSource* source)
{
    return std::exchange(Source(), source);
}

std::unique_ptr<vdContourGroupList> dz::machining::GetTextCharacterGroups()
{
    const mcTextCharacterSource* source = Source();
    if (!source || !source->SelectionHoldsOnlyText())
        return nullptr;
    auto groups = std::make_unique<vdContourGroupList>();
    source->AppendCharacterGroups(*groups);
    if (groups->IsEmpty())
        return nullptr;
    return groups;
}
