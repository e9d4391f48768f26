/*
 * Finds the machine folders of an installation, keeps one machine selected and works out which
 * tool database path applies. Initialise comes first: it drops the old state, lists and filters
 * the folders, picks a machine, builds the data objects and, in mode 2, lists the materials. The
 * name list and the object list are filled in the same order, so one index serves both, for the
 * selection as for menu ids. The selection getters check their index at each call and answer with
 * null, an empty name or the shared path when nothing fits.
 */
#include "machining/mcMachineCatalogue.h"

#include "util/MessageBoxes.h"
#include "util/ProfileSettings.h"
#include "util/StringFormat.h"
#include "util/utDirRead.h"

#include <QFileInfo>

#include <algorithm>

using namespace dz::util;

namespace {

const QString kSection = QStringLiteral("Machines");
const QString kSelectedKey = QStringLiteral("SelectedMachine");
const QString kDefaultFile = QStringLiteral("tools.tool_db");
const QString kExtension = QStringLiteral(".tool_db");

QString Fill(const char* format, std::vector<QString> values)
{
    return FillStringFormat(QString::fromLatin1(format), values);
}

} // namespace

mcMachineCatalogue& dz::machining::TheMachineCatalogue()
{
    // Built on the first call and shared by all callers; it holds no machines until Initialise has
    // run.
    static mcMachineCatalogue catalogue;
    return catalogue;
}

QStringList mcMachineCatalogue::ListSubfolders(const QString& folder)
{
    utDirRead reader;
    reader.AddFolder(folder, false);
    reader.FindFiles(QStringLiteral("*"), {.folders = true});
    QStringList names;
    for (const utDirEntry& entry : reader.Entries())
        if (entry.isFolder)
            names.push_back(QFileInfo(entry.path).fileName());
    // Code unit order: an upper-case initial comes before every lower-case
    // one.
    std::sort(names.begin(), names.end());
    return names;
}

bool mcMachineCatalogue::Initialise(const QString& fileName, int mode, const QString& installFolder,
                                    const QString& machineOverride, const QString& materialOverride)
{
    // A repeated call starts from nothing. Clearing the list destroys the machine objects, so
    // pointers handed out earlier by the getters must not be used after this.
    mode_ = mode;
    selectedMachine_ = -1;
    selectedMaterial_ = -1;
    machineNames_.clear();
    materialNames_.clear();
    machines_.clear();
    machineCount_ = 0;
    if (installFolder.isEmpty())
        return false;
    machinesFolder_ = installFolder;
    sharedPath_ = installFolder + QStringLiteral("ToolDatabase/") + (fileName.isNull() ? kDefaultFile : fileName);
    // Mode 0 stops here with both name lists empty, and the machines folder is then the
    // installation folder itself.
    if (mode == kShared)
        return true;
    machinesFolder_ = installFolder + QStringLiteral("Machines/");
    machineNames_ = ListSubfolders(machinesFolder_);
    // Mode 1 alone drops folders here: "Router" stays only if Machines/Router/Router.tool_db is a
    // file, and each dropped folder is reported. Mode 2 looks for databases per material later,
    // and mode 3 keeps every folder.
    if (mode == kPerMachine) {
        QStringList kept;
        for (const QString& name : machineNames_) {
            const QString path = machinesFolder_ + name + QStringLiteral("/") + name + kExtension;
            if (QFileInfo(path).isFile())
                kept.push_back(name);
            else
                MessageBoxText(Fill("Machine:%s does not contain a tool database file\n%s", {name, path}));
        }
        machineNames_ = kept;
    }
    // Tested after the filter, so folders that all lack a database count as no machines too.
    // Resetting the mode makes GetToolDatabasePath answer with the shared file.
    if (machineNames_.isEmpty()) {
        MessageBoxText(QStringLiteral("No valid machine tool databases found!"));
        mode_ = kShared;
        return false;
    }
    const QString wanted = machineOverride.size() > 1
                               ? machineOverride
                               : GetProfileStringValue(kSection, kSelectedKey, QString());
    // The first machine is the fallback: a wanted name that matches nothing leaves index 0, and
    // that machine's name is what the profile receives below.
    selectedMachine_ = 0;
    if (!wanted.isEmpty()) {
        const int index = FindMachineIndex(wanted);
        if (index >= 0)
            selectedMachine_ = index;
    }
    // One object per name, in list order; the shared index depends on it.
    for (const QString& name : machineNames_)
        CreateMachineData(name);
    WriteProfileStringValue(kSection, kSelectedKey, machineNames_[selectedMachine_]);
    machineCount_ = static_cast<int>(machines_.size());
    // Must follow the machine selection, because FindMaterials builds its folder from the selected
    // machine's name. An unknown material override ends as -1 and then gives way to the first
    // material.
    if (mode_ == kPerMaterial) {
        FindMaterials();
        if (!materialOverride.isEmpty())
            selectedMaterial_ = FindMaterialIndex(materialOverride);
        if (selectedMaterial_ < 0 && !materialNames_.isEmpty())
            selectedMaterial_ = 0;
    }
    return true;
}

void mcMachineCatalogue::CreateMachineData(const QString& name)
{
    // Each object has its own allocation, so its address stays the same while the vector grows.
    // The constructor also reads the machine's directive file.
    machines_.push_back(std::make_unique<mcMachineData>(name, machinesFolder_));
}

bool mcMachineCatalogue::FindMaterials()
{
    // Both early returns leave the material list as it was; past them the list is replaced, even
    // by an empty one.
    if (mode_ != kPerMaterial)
        return false;
    const QString machine = GetSelectedMachineName();
    if (machine.isEmpty())
        return false;
    const QString materials = machinesFolder_ + machine + QStringLiteral("/Materials/");
    QStringList kept;
    for (const QString& material : ListSubfolders(materials)) {
        // Folder and file share the material's name, as in
        // Machines/Router/Materials/Oak/Oak.tool_db. A folder without that file is reported and
        // left out.
        const QString path = materials + material + QStringLiteral("/") + material + kExtension;
        if (QFileInfo(path).isFile())
            kept.push_back(material);
        else
            MessageBoxText(Fill("Machine:%s does not contain a tool database file for material %s\n%s",
                                {machine, material, path}));
    }
    materialNames_ = kept;
    return !materialNames_.isEmpty();
}

// Builds the path from the current selection at each call and does not test that the file still
// exists. Modes 0 and 3, and modes 1 and 2 without a full selection, end at the shared path.
QString mcMachineCatalogue::GetToolDatabasePath() const
{
    const QString machine = GetSelectedMachineName();
    if (mode_ == kPerMachine && !machine.isEmpty())
        return machinesFolder_ + machine + QStringLiteral("/") + machine + kExtension;
    if (mode_ == kPerMaterial) {
        const QString material = GetSelectedMaterialName();
        if (!machine.isEmpty() && !material.isEmpty())
            return machinesFolder_ + machine + QStringLiteral("/Materials/") + material + QStringLiteral("/")
                   + material + kExtension;
    }
    return sharedPath_;
}

// The catalogue keeps ownership; the caller gets a borrowed pointer.
mcMachineData* mcMachineCatalogue::GetSelectedMachine() const
{
    if (machines_.empty() || selectedMachine_ < 0 || selectedMachine_ >= static_cast<int>(machines_.size()))
        return nullptr;
    return machines_[static_cast<std::size_t>(selectedMachine_)].get();
}

QString mcMachineCatalogue::GetSelectedMachineName() const
{
    if (mode_ == kShared || selectedMachine_ < 0 || selectedMachine_ >= machineNames_.size())
        return QString();
    return machineNames_[selectedMachine_];
}

QString mcMachineCatalogue::GetSelectedMaterialName() const
{
    if (mode_ != kPerMaterial || selectedMaterial_ < 0 || selectedMaterial_ >= materialNames_.size())
        return QString();
    return materialNames_[selectedMaterial_];
}

void mcMachineCatalogue::SelectMachine(const mcMachineData* machine)
{
    // Compares addresses, not names, so a separate object with the same name selects nothing. Null
    // matches no entry, which is why the name can be read inside the branch.
    for (std::size_t i = 0; i < machines_.size(); ++i) {
        if (machines_[i].get() == machine) {
            selectedMachine_ = static_cast<int>(i);
            WriteProfileStringValue(kSection, kSelectedKey, machine->GetName());
            return;
        }
    }
}

// Reverses the numbering of AddMachinesToMenu: with firstId 500, command 502 gives index 2, the
// third machine. The subtraction is done in long long so that extreme ids cannot overflow an int.
mcMachineData* mcMachineCatalogue::GetMachineByCommandId(int firstId, int commandId) const
{
    const long long index = static_cast<long long>(commandId) - firstId;
    if (index < 0 || index >= static_cast<long long>(machines_.size()))
        return nullptr;
    return machines_[static_cast<std::size_t>(index)].get();
}

mcMachineData* mcMachineCatalogue::FindMachineByName(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    for (const auto& machine : machines_)
        if (machine->GetName() == name)
            return machine.get();
    return nullptr;
}

int mcMachineCatalogue::FindIndex(const QStringList& names, const QString& name)
{
    const QString wanted = name.trimmed();
    if (name.isEmpty())
        return -1;
    // The first match wins: with folders "ROUTER" and "Router", the text "router" finds "ROUTER",
    // which sorts first.
    for (int i = 0; i < names.size(); ++i)
        if (names[i].trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int mcMachineCatalogue::FindMachineIndex(const QString& name) const
{
    return FindIndex(machineNames_, name);
}

int mcMachineCatalogue::FindMaterialIndex(const QString& name) const
{
    return FindIndex(materialNames_, name);
}

bool mcMachineCatalogue::CanEditToolDatabase() const
{
    // The default is to allow editing; only a selected machine whose own bool says no can forbid
    // it.
    const mcMachineData* machine = GetSelectedMachine();
    if (!machine)
        return true;
    const QString key = QStringLiteral("CanEditToolDatabase");
    if (!machine->Has(key, utp_Bool))
        return true;
    return machine->Parameters().GetBool(key, true);
}

std::vector<std::pair<int, QString>> mcMachineCatalogue::AddMachinesToMenu(int firstId) const
{
    std::vector<std::pair<int, QString>> items;
    // The ids run without gaps from firstId, so the caller needs as many free command ids as there
    // are machines.
    for (int i = 0; i < machineNames_.size(); ++i)
        items.emplace_back(firstId + i, machineNames_[i]);
    return items;
}
