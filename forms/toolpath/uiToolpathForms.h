#pragma once
// Every toolpath form under its "EditingDialog" key in the registry through
// which the toolpath manager edits and recalculates toolpaths: the V-bit
// carving, pocket, profile, drilling, texture and quick engrave forms (edit
// and recalculate) and the imported-toolpath form (edit only).

#include "platform/Export.h"

#include <QString>

#include <functional>

class KorvaneCadDoc;
class uiToolpathFormRegistry;

// installFolder: the quick engrave form's (with a trailing "/"). openDocument:
// answers the project the forms and recalculations work on (null: none open);
// the forms keep it, a recalculation asks it each time.
DZ_EXPORT void RegisterToolpathForms(uiToolpathFormRegistry& registry, const QString& installFolder,
                                     const std::function<KorvaneCadDoc*()>& openDocument);
