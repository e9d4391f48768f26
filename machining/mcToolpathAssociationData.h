#pragma once
// The link between one toolpath and the drawing objects of a list that it
// was made from (plate production uses it).

#include "platform/Export.h"
#include "platform/Guid.h"

#include <list>
#include <memory>

class mcToolpath;
class vcCadObjectList;

class DZ_EXPORT mcToolpathAssociationData {
public:
    // The GUIDs of the list's objects that the toolpath's entity group
    // holds, in list order; none without a (non-empty) group.
    mcToolpathAssociationData(mcToolpath* toolpath, const vcCadObjectList& objects);

    bool HasVectors() const { return !vectorIds.empty(); }

    // Not owned.
    mcToolpath* toolpath;
    std::list<GUID> vectorIds;
};

using mcToolpathAssociationList = std::list<std::unique_ptr<mcToolpathAssociationData>>;

namespace dz::machining {

// Whether the toolpath of any association is in the group.
DZ_EXPORT bool ContainsToolpathGroup(const mcToolpathAssociationList& associations, const GUID& group);
// Deletes every association and empties the list.
DZ_EXPORT void DeleteToolpathAssociations(mcToolpathAssociationList& associations);

} // namespace dz::machining
