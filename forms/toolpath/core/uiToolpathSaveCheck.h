#pragma once
// What the save form decides before it writes: which post-processor the
// selected machine names for the toolpaths, whether the toolpaths that
// would be written fit that post-processor, and the list of them it shows.
//
// CONTRACT
// - The post choice changes nothing: it lists what is wrong, in the order
//   the user is told, and whether the project's cylinder wrapping was
//   ignored (a machine without a rotary axis); the save form's Save shows
//   the list and turns the wrapping off, its refreshes stay silent.
// - Texts for the form's list are rich text; toolpath and tool names are
//   escaped.

#include "forms/toolpath/core/uiCalculationFeedback.h"
#include "platform/Export.h"

#include <QString>

#include <vector>

class KorvaneCadDoc;
class mcPostProcessorList;
class mcToolpath;
class mcToolpathManager;
struct mcPostPInfo;

// The post the machine names under the plate key, or the rotary key when
// the document wraps the material (and the machine supports it); null when
// there is no machine, no document, no name or no such post.
struct uiMachinePostChoice {
    const mcPostPInfo* post = nullptr;
    std::vector<uiCalculationNotice> notices;
    // The wrapped project's post for the plate was chosen; when set, the
    // first notice says so.
    bool rotaryIgnored = false;
};

namespace dz::forms {

DZ_EXPORT uiMachinePostChoice SelectMachinePost(KorvaneCadDoc* document, const QString& plateKey, const QString& rotaryKey,
                                                const mcPostProcessorList& list);
// The save form's choice: the quick engrave keys when the first toolpath to
// be written comes from the quick engrave form, else the default keys.
DZ_EXPORT uiMachinePostChoice SelectSavePost(KorvaneCadDoc* document, const mcToolpathManager& manager, bool visibleOnly,
                                             const mcPostProcessorList& list);

// Whether the selected machine names the post the save form would use; a
// machine that names none leaves the choice among all posts to the user.
DZ_EXPORT bool MachineNamesSavePost(const mcToolpathManager& manager, bool visibleOnly);

// Whether the toolpaths fit the post at the list's selected index; the
// reason (rich text) otherwise.
DZ_EXPORT bool ValidateToolpaths(const mcToolpathManager& manager, const mcPostProcessorList& list, bool visibleOnly,
                                 QString* reason);
// The names and tools of the toolpaths, one entry each.
DZ_EXPORT QString OutputListHtml(const std::vector<mcToolpath*>& toolpaths);

} // namespace dz::forms
