#pragma once
// The machine catalogue as the application's "&Máquinas" menu and the
// material form use it: the machines in menu order, the two switches these
// Parts read of each, and choosing one. The machining subsystem registers
// its implementation; until then the machine commands are disabled and the
// material form offers the plate only.

#include "platform/Export.h"

#include <QString>

#include <optional>

class DZ_EXPORT MachineSelectionService {
public:
    struct Machine {
        QString name;
        // "SupportsRotary" (false when absent) and "WrapYAxis" (true).
        bool supportsRotary = false;
        bool wrapYAxis = true;
    };

    virtual ~MachineSelectionService();

    virtual int MachineCount() const = 0;
    virtual std::optional<Machine> MachineAt(int index) const = 0;
    // -1 when no machine is selected.
    virtual int SelectedIndex() const = 0;
    // Makes the machine current and stores the choice; false for an index
    // outside the list.
    virtual bool Select(int index) = 0;
};

// Returns the previous one; nullptr unregisters.
DZ_EXPORT MachineSelectionService* SetMachineSelectionService(MachineSelectionService* service);
DZ_EXPORT MachineSelectionService* GetMachineSelectionService();
// The selected machine, when there is a service and a selection.
DZ_EXPORT std::optional<MachineSelectionService::Machine> SelectedMachine();
