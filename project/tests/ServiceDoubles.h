#pragma once
// Doubles of the services later subsystems register, each registered while
// it lives and recording what it is asked; and a document's toolpath list
// and machine catalogue filled for a test and emptied after it.

#include "project/ProjectSimulation.h"
#include "project/ScriptRunService.h"
#include "machining/mcMachineCatalogue.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

class SimulationDouble : public ProjectSimulation {
public:
    SimulationDouble() : previous_(dz::project::SetProjectSimulation(this)) {}
    ~SimulationDouble() override { dz::project::SetProjectSimulation(previous_); }

    int Quality() const override { return quality; }
    void SetQuality(int q) override { quality = q; }
    bool GetSwitch(Switch which) const override { return which == Switch::ShowTime ? showTime : updateEachRetract; }
    void SetSwitch(Switch which, bool on) override { (which == Switch::ShowTime ? showTime : updateEachRetract) = on; }
    bool CreateSimulation(const SimulationGrid& grid, const mcMaterialBlock&) override
    {
        grids.push_back(grid);
        exists = grid.cellsX > 0 && grid.cellsY > 0;
        return exists;
    }
    bool DeleteSimulation() override
    {
        ++deletions;
        const bool had = exists;
        exists = false;
        return had;
    }

    int quality = 0;
    bool showTime = false;
    bool updateEachRetract = true;
    bool exists = false;
    int deletions = 0;
    std::vector<SimulationGrid> grids;

private:
    ProjectSimulation* previous_;
};

// Toolpaths "T1" .. "Tn" (without moves) in a document's toolpath list
// while it lives.
class ToolpathsInManager {
public:
    ToolpathsInManager(int count, mcToolpathManager& manager) : manager_(manager)
    {
        for (int i = 1; i <= count; ++i) {
            auto toolpath = std::make_unique<mcToolpath>();
            toolpath->SetName(QStringLiteral("T%1").arg(i));
            manager_.AddToolpath(toolpath);
        }
    }
    ~ToolpathsInManager() { manager_.RemoveAllToolpaths(); }
    ToolpathsInManager(const ToolpathsInManager&) = delete;
    ToolpathsInManager& operator=(const ToolpathsInManager&) = delete;

private:
    mcToolpathManager& manager_;
};

class ScriptServiceDouble : public ScriptRunService {
public:
    ScriptServiceDouble() : previous_(dz::project::SetScriptRunService(this)) {}
    ~ScriptServiceDouble() override { dz::project::SetScriptRunService(previous_); }

    int ScriptCount() const override { return static_cast<int>(scripts.size()); }
    std::optional<Script> ScriptAt(int index) const override
    {
        if (index < 0 || index >= ScriptCount())
            return std::nullopt;
        return scripts[static_cast<std::size_t>(index)];
    }
    QString RunFile(const QString& path) override
    {
        files.append(path);
        return QString();
    }
    QString RunText(const QString& text) override
    {
        texts.append(text);
        return QString();
    }

    std::vector<Script> scripts;
    QStringList files;
    QStringList texts;

private:
    ScriptRunService* previous_;
};

// The program's machine catalogue listing the named machines (folders of
// an installation of its own, in name order) while it lives, with their
// "SupportsRotary" and "WrapYAxis" switches; the first is selected. Needs a
// test profile (the catalogue keeps the selection there).
class MachinesInCatalogue {
public:
    struct Machine {
        QString name;
        bool supportsRotary = false;
        bool wrapYAxis = true;
        // "PrinterDriverName", set when not empty.
        QString printerDriver;
    };

    explicit MachinesInCatalogue(const std::vector<Machine>& machines)
    {
        for (const Machine& machine : machines)
            QDir(install_.path()).mkpath(QStringLiteral("Machines/") + machine.name);
        mcMachineCatalogue& catalogue = dz::machining::TheMachineCatalogue();
        catalogue.Initialise(QString(), mcMachineCatalogue::kAllMachines, install_.path() + QStringLiteral("/"),
                             machines.empty() ? QString() : machines.front().name);
        for (const Machine& machine : machines) {
            if (mcMachineData* data = catalogue.FindMachineByName(machine.name)) {
                data->SetBool(QStringLiteral("SupportsRotary"), machine.supportsRotary);
                data->SetBool(QStringLiteral("WrapYAxis"), machine.wrapYAxis);
                if (!machine.printerDriver.isEmpty())
                    data->SetString(QStringLiteral("PrinterDriverName"), machine.printerDriver);
            }
        }
    }
    ~MachinesInCatalogue() { dz::machining::TheMachineCatalogue().Initialise(QString(), mcMachineCatalogue::kShared, QString()); }
    MachinesInCatalogue(const MachinesInCatalogue&) = delete;
    MachinesInCatalogue& operator=(const MachinesInCatalogue&) = delete;

    static QString Selected() { return dz::machining::TheMachineCatalogue().GetSelectedMachineName(); }

private:
    TempFolder install_;
};
