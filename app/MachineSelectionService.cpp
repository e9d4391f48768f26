/*
 * Keeps one non-owning pointer to the registered machine service, through which SelectedMachine
 * looks up the current choice.
 */
#include "app/MachineSelectionService.h"

namespace {

MachineSelectionService*& Slot()
{
    static MachineSelectionService* service = nullptr;
    return service;
}

} // namespace

MachineSelectionService::~MachineSelectionService() = default;

MachineSelectionService* SetMachineSelectionService(MachineSelectionService* service)
{
    MachineSelectionService* previous = Slot();
    Slot() = service;
    return previous;
}

MachineSelectionService* GetMachineSelectionService()
{
    return Slot();
}

std::optional<MachineSelectionService::Machine> SelectedMachine()
{
    MachineSelectionService* service = Slot();
    if (service == nullptr)
        return std::nullopt;
    // Without a selection the index is -1 and goes to MachineAt unchecked, so an implementation
    // has to answer it with an empty optional.
    return service->MachineAt(service->SelectedIndex());
}
