#pragma once
// The machines of the installation: the folders under "Machines", the
// selected machine (and, in mode 2, material) kept across runs in the
// profile ("Machines" / "SelectedMachine"), which tool database file is in
// use, and the items of the "&Máquinas" menu. One catalogue serves the
// program (TheMachineCatalogue), filled once at start-up.
//
// Tool database modes:
//   0: no machines; the shared file
//   1: machine folders holding their own database; that database
//   2: machine folders; materials of the selected machine holding their
//      own database; that material's database
//   3 (and any other): all machine folders; the shared file
// Folders are given and kept with "/" separators and a trailing "/".

#include "machining/mcMachineData.h"
#include "platform/Export.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class DZ_EXPORT mcMachineCatalogue {
public:
    enum Mode { kShared = 0, kPerMachine = 1, kPerMaterial = 2, kAllMachines = 3 };

    mcMachineCatalogue() = default;
    mcMachineCatalogue(const mcMachineCatalogue&) = delete;
    mcMachineCatalogue& operator=(const mcMachineCatalogue&) = delete;

    // Lists the machines (see the modes). False for an empty installation
    // folder, or, after "No valid machine tool databases found!", when a
    // machine mode finds no machine (the catalogue then falls back to mode
    // 0). A null file name means "tools.tool_db"; an override of one
    // character or less is ignored in favour of the profile.
    bool Initialise(const QString& fileName, int mode, const QString& installFolder,
                    const QString& machineOverride = QString(), const QString& materialOverride = QString());

    QString GetToolDatabasePath() const;
    bool HasMachines() const { return !machineNames_.isEmpty(); }
    int GetMachineCount() const { return machineCount_; }
    int GetMode() const { return mode_; }
    const QString& GetMachinesFolder() const { return machinesFolder_; }
    const QStringList& GetMachineNames() const { return machineNames_; }
    const QStringList& GetMaterialNames() const { return materialNames_; }
    mcMachineData* GetSelectedMachine() const;
    int GetSelectedMachineIndex() const { return selectedMachine_; }
    // Null (empty) in mode 0 or without a valid selection.
    QString GetSelectedMachineName() const;
    // Only in mode 2 with a valid selection.
    QString GetSelectedMaterialName() const;
    // Selects one of the catalogue's machines and stores its name in the
    // profile; anything else changes nothing.
    void SelectMachine(const mcMachineData* machine);
    mcMachineData* GetMachineByCommandId(int firstId, int commandId) const;
    // The first machine named exactly so (code unit by code unit).
    mcMachineData* FindMachineByName(const QString& name) const;
    // Trimmed at both ends and compared without regard to case; -1 when
    // the text is empty or nothing matches.
    int FindMachineIndex(const QString& name) const;
    int FindMaterialIndex(const QString& name) const;
    // True without machines; else the selected machine's bool
    // "CanEditToolDatabase" when it has one; true otherwise.
    bool CanEditToolDatabase() const;
    // The items of the machines menu: (firstId + index, name) in list
    // order; none without machines. The shell makes the menu from them.
    std::vector<std::pair<int, QString>> AddMachinesToMenu(int firstId) const;

private:
    void CreateMachineData(const QString& name);
    bool FindMaterials();
    static QStringList ListSubfolders(const QString& folder);
    static int FindIndex(const QStringList& names, const QString& name);

    int mode_ = kShared;
    int selectedMachine_ = -1;
    int selectedMaterial_ = -1;
    QStringList machineNames_;
    QStringList materialNames_;
    std::vector<std::unique_ptr<mcMachineData>> machines_;
    QString sharedPath_;
    QString machinesFolder_;
    int machineCount_ = 0;
};

namespace dz::machining {

// The program's catalogue.
DZ_EXPORT mcMachineCatalogue& TheMachineCatalogue();

} // namespace dz::machining
