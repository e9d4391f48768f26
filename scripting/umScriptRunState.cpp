/*
 * Moves a before and after project snapshot into umProjectChangeState under its own description.
 */
#include "scripting/umScriptRunState.h"

IMPLEMENT_DYNAMIC(umScriptRunState, umProjectChangeState)

umScriptRunState::umScriptRunState(ProjectSnapshot before, ProjectSnapshot after)
    : umProjectChangeState(kDescriptionId, std::move(before), std::move(after))
{
}
