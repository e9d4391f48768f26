#pragma once
// Merging the tool list a form edited with the list another program saved
// to the same database meanwhile: the form's list was loaded (the base),
// the user changed it (ours), and the file now holds another program's
// save (theirs). Tools are told apart by their GUIDs and compared by their
// stored records.
//
// CONTRACT
// - A tool changed (added, edited, deleted) on one side only takes that
//   side's state; a tool changed alike on both sides takes it too.
// - A tool changed on both sides differently (edited here and there, or
//   edited on one side and deleted on the other) is a conflict: nothing is
//   merged, and the conflict names the tool (our name, else theirs). The
//   form keeps a tool's GUID when it is edited or renamed, so two programs
//   renaming one tool differently meet here.
// - Two different tools that the merge would leave with one name (compared
//   without case, as the form compares them), a name neither side's list
//   repeats on its own, are a conflict naming that name.
// - The merged list keeps our order; tools added on the other side follow,
//   in their order.
// - A list in which two tools share a GUID cannot be merged by tool: any
//   difference between base and theirs is then a conflict without a name.

#include "machining/mcToolDatabaseFile.h"
#include "platform/Export.h"

#include <QString>

#include <variant>

struct mcToolMergeConflict {
    QString toolName;  // empty when no one tool is to blame
};

namespace dz::machining {

DZ_EXPORT std::variant<mcToolList, mcToolMergeConflict> MergeToolLists(const mcToolList& base, const mcToolList& ours,
                                                                       const mcToolList& theirs);

} // namespace dz::machining
