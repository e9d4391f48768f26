/*
 * Ties a toolpath to the drawing objects it came from by looking up their GUIDs in its entity
 * group, and searches lists of such ties by toolpath group.
 */
#include "machining/mcToolpathAssociationData.h"

#include "cad/vcCadObject.h"
#include "cad/vcCadObjectList.h"
#include "cad/veEntityGroup.h"
#include "machining/mcToolpath.h"

mcToolpathAssociationData::mcToolpathAssociationData(mcToolpath* toolpath, const vcCadObjectList& objects)
    : toolpath(toolpath)
{
    const veEntityGroup* group = toolpath ? toolpath->GetEntityGroup() : nullptr;
    if (!group || group->GetCount() < 1)
        return;
    for (const vcCadObject* object : objects)
        if (group->ContainsGuid(object->GetId()))
            vectorIds.push_back(object->GetId());
}

bool dz::machining::ContainsToolpathGroup(const mcToolpathAssociationList& associations, const GUID& group)
{
    // Null entries and entries without a toolpath are skipped; a nil group matches nothing, since
    // IsInGroup refuses it.
    for (const auto& association : associations)
        if (association && association->toolpath && association->toolpath->IsInGroup(group))
            return true;
    return false;
}

void dz::machining::DeleteToolpathAssociations(mcToolpathAssociationList& associations)
{
    associations.clear();
}
