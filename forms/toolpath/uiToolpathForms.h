#pragma once
// Every toolpath kind's form and calculation under its "EditingDialog" key
// (resources/ToolpathKinds.h), registered once here: the registry through
// which the toolpath manager edits and recalculates toolpaths gets the
// V-bit carving, pocket, profile, drilling, texture and quick engrave forms
// (edit and recalculate) and the imported-toolpath form (edit only); the
// shell makes the same forms for the kinds' commands.

#include "platform/Export.h"

#include <QString>

#include <functional>
#include <memory>

class KorvaneCadDoc;
class uiToolpathFormRegistry;
class utTaskPanelDlg;

namespace dz::forms {

// installFolder: the quick engrave form's (with a trailing "/"). openDocument:
// answers the project the forms and recalculations work on (null: none open);
// the forms keep it, a recalculation asks it each time.
DZ_EXPORT void RegisterToolpathForms(uiToolpathFormRegistry& registry, const QString& installFolder,
                                     const std::function<KorvaneCadDoc*()>& openDocument);

// A new form of the kind the key names, to host for the kind's command;
// null for a key no form is registered under.
DZ_EXPORT std::unique_ptr<utTaskPanelDlg> CreateToolpathKindForm(const QString& editingKey,
                                                                 const QString& installFolder,
                                                                 const std::function<KorvaneCadDoc*()>& openDocument);

} // namespace dz::forms
