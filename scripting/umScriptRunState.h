#pragma once
// One script run as one undo step: the project as it was before the run and
// as the run left it (umProjectChangeState), so that whatever the script
// changed (objects, layers, toolpaths, material) goes or comes back whole.
//
// CONTRACT
// - Pushed only for a run that ended kept and changed the project's bytes.

#include "platform/Export.h"
#include "project/umProjectChangeState.h"

class DZ_EXPORT umScriptRunState : public umProjectChangeState {
    DECLARE_DYNAMIC(umScriptRunState)
public:
    // "Ejecutar script".
    static constexpr int kDescriptionId = 3303;

    umScriptRunState(ProjectSnapshot before, ProjectSnapshot after);
};
