#include "cad/vcSelectionCommands.h"

namespace {

vcSelectionCommands*& Registered()
{
    static vcSelectionCommands* commands = nullptr;
    return commands;
}

} // namespace

vcSelectionCommands* SelectionCommands()
{
    return Registered();
}

vcSelectionCommands* SetSelectionCommands(vcSelectionCommands* commands)
{
    vcSelectionCommands* previous = Registered();
    Registered() = commands;
    return previous;
}
