/*
 * Holds the one registered script service as a non-owning pointer, null until one is set; whoever
 * replaces it gets the previous one back.
 */
#include "project/ScriptRunService.h"

namespace {

ScriptRunService*& Slot()
{
    static ScriptRunService* service = nullptr;
    return service;
}

} // namespace

ScriptRunService::~ScriptRunService() = default;

ScriptRunService* dz::project::SetScriptRunService(ScriptRunService* service)
{
    ScriptRunService* previous = Slot();
    Slot() = service;
    return previous;
}

ScriptRunService* dz::project::GetScriptRunService()
{
    return Slot();
}
