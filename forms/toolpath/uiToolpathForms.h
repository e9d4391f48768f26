#pragma once
// Every toolpath form under its "EditingDialog" key in the registry through
// which the toolpath manager edits and recalculates toolpaths: the V-bit
// carving, pocket, profile, drilling, texture and quick engrave forms (edit
// and recalculate) and the imported-toolpath form (edit only).

#include "platform/Export.h"

#include <QString>

class uiToolpathFormRegistry;

// installFolder: the quick engrave form's (with a trailing "/").
DZ_EXPORT void RegisterToolpathForms(uiToolpathFormRegistry& registry, const QString& installFolder);
