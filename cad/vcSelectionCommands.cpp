/*
 * Holds the single program-wide pointer to the selection commands. Registering swaps the pointer
 * and returns the former one; nothing here deletes either.
 */
#include "cad/vcSelectionCommands.h"

namespace {

vcSelectionCommands*& Registered()
{
    static vcSelectionCommands* commands = nullptr;
    return commands;
}

} // namespace

vcSelectionCommands* dz::cad::SelectionCommands()
{
    return Registered();
}

vcSelectionCommands* dz::cad::SetSelectionCommands(vcSelectionCommands* commands)
{
    vcSelectionCommands* previous = Registered();
    Registered() = commands;
    return previous;
}
