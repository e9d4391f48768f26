#pragma once

#include "platform/Export.h"
// The toolpath model's part of the program: at start-up the machine
// catalogue of the installation with the engravers' printer drivers, the
// "&Máquinas" menu and its commands, and the services through which the
// headless model reaches the shell (the main frame's toolpath tool box,
// events pumped under the busy rule, the undo states' toolpath store); at
// the end of a project the toolpath list is emptied. The project document
// registers its own mcToolpathHost over this one for the document's part
// and forwards the frame's part to it.

#include "util/widgets/CommandRouter.h"
#include "app/StartupHooks.h"

#include <memory>

class KorvaneApp;
class mcToolpathHost;
class mcToolpathUndoStore;
class umToolpathStore;

class DZ_EXPORT MachiningHooks : public StartupHooks {
public:
    // First command id of the machines menu.
    static constexpr int kFirstMachineCommand = 32100;

    explicit MachiningHooks(KorvaneApp& app);
    ~MachiningHooks() override;

    void InitMachineCatalogue(const QString& installFolder) override;
    void RegisterCommands(CommandRouter& router) override;
    int MachineCount() const override;
    void BuildMachinesMenu(QMenu& menu, int firstId) override;
    void Shutdown() override;

    // The machines menu command: selects the machine of the id.
    void SelectMachine(int commandId);

private:
    class ShellHost;

    void Unregister();

    KorvaneApp& app_;
    CommandRouter* router_ = nullptr;
    std::unique_ptr<ShellHost> host_;
    std::unique_ptr<mcToolpathUndoStore> store_;
    umToolpathStore* previousStore_ = nullptr;
    mcToolpathHost* previousHost_ = nullptr;
    bool registered_ = false;
    CommandRouter::Registration machineCommands_;
};
