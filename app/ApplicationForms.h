#pragma once

#include "platform/Export.h"
// The forms the application's commands host in the toolpath tool box (the
// toolpath forms, the save form, the machining-time summary, the tabs form,
// the simulation form and the material position form). Each form's
// subsystem registers the function that makes it under its command id; a
// command whose form is not registered is disabled.
//
// CONTRACT
// - A factory may answer null: the form cannot be used now (the save form
//   after a failed device check) and nothing is shown.
// - The material position form is made with the command to send again once
//   the material is set (0 for none).

#include <functional>
#include <memory>

class utTaskPanelDlg;

using ApplicationFormFactory = std::function<std::unique_ptr<utTaskPanelDlg>()>;
using MaterialPositionFormFactory = std::function<std::unique_ptr<utTaskPanelDlg>(int commandToResend)>;

// The material position form's command.
inline constexpr int kMaterialPositionCommand = 32904;

namespace dz::app {

// Both return the previous factory; an empty one unregisters.
DZ_EXPORT ApplicationFormFactory SetApplicationForm(int commandId, ApplicationFormFactory factory);
DZ_EXPORT MaterialPositionFormFactory SetMaterialPositionForm(MaterialPositionFormFactory factory);

// Empty when none is registered.
DZ_EXPORT ApplicationFormFactory ApplicationForm(int commandId);
DZ_EXPORT MaterialPositionFormFactory MaterialPositionForm();

} // namespace dz::app
