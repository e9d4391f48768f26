/*
 * Holds the one registered toolpath list in a function-local static pointer that starts null and
 * is not owned here, so the registrant must unregister before its service dies.
 */
#include "app/ToolpathListService.h"

namespace {

ToolpathListService*& Slot()
{
    static ToolpathListService* service = nullptr;
    return service;
}

} // namespace

ToolpathListService::~ToolpathListService() = default;

ToolpathListService* SetToolpathListService(ToolpathListService* service)
{
    ToolpathListService* previous = Slot();
    Slot() = service;
    return previous;
}

ToolpathListService* GetToolpathListService()
{
    return Slot();
}

int RegisteredToolpathCount()
{
    return Slot() != nullptr ? Slot()->Count() : 0;
}
