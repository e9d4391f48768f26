#pragma once
// The "Selec..." and "Editar..." commands of the toolpath forms: the tool
// database form run modally, in select mode with the kinds the toolpath
// accepts and the form's tool preselected, or in edit mode on the form's
// tool. The result is a new tool the caller keeps, or null.

#include "platform/Export.h"

#include <memory>
#include <vector>

class KorvaneCadDoc;
class mcTool;

namespace dz::forms {

// document: the project whose selection may hold a form tool's drawn
// profile (null: none open).
DZ_EXPORT std::unique_ptr<mcTool> SelectToolFromDatabase(KorvaneCadDoc* document, const std::vector<int>& kinds,
                                                         const mcTool* current);
DZ_EXPORT std::unique_ptr<mcTool> EditToolInDatabaseForm(KorvaneCadDoc* document, const mcTool& tool,
                                                         const std::vector<int>& kinds);

} // namespace dz::forms
