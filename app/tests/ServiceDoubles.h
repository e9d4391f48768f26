/*
 * Lets a test play the simulation, toolpath list, script and machine services: it fills the public
 * fields to choose the answers and reads them back to see which calls arrived. Each constructor
 * passes the object to its service's Set function and keeps the pointer returned, which the
 * destructor passes back. Two doubles of one service must therefore be destroyed in the reverse
 * order of their creation, or a pointer to a dead double stays registered.
 */
#pragma once
// Doubles of the services later subsystems register, each registered while
// it lives and recording what it is asked.

#include "app/MachineSelectionService.h"
#include "app/ProjectSimulation.h"
#include "app/ScriptRunService.h"
#include "app/ToolpathListService.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

class SimulationDouble : public ProjectSimulation {
public:
    SimulationDouble() : previous_(SetProjectSimulation(this)) {}
    ~SimulationDouble() override { SetProjectSimulation(previous_); }

    int Quality() const override { return quality; }
    void SetQuality(int q) override { quality = q; }
    // Every switch but ShowTime lands on updateEachRetract, here and in SetSwitch.
    bool GetSwitch(Switch which) const override { return which == Switch::ShowTime ? showTime : updateEachRetract; }
    void SetSwitch(Switch which, bool on) override { (which == Switch::ShowTime ? showTime : updateEachRetract) = on; }
    bool CreateSimulation(const SimulationGrid& grid) override
    {
        grids.push_back(grid);
        // Cells are needed both ways: a grid of 10 by 0 is still recorded but gives false, and an
        // earlier simulation then no longer exists either.
        exists = grid.cellsX > 0 && grid.cellsY > 0;
        return exists;
    }
    bool DeleteSimulation() override
    {
        ++deletions;
        // Taken before the flag is cleared: after one creation, two deletions answer true and then
        // false, and deletions counts both.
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
    // Declared last and so initialised last: the fields above hold their starting values by the
    // time the object is registered.
    ProjectSimulation* previous_;
};

class ToolpathListDouble : public ToolpathListService {
public:
    ToolpathListDouble() : previous_(SetToolpathListService(this)) {}
    ~ToolpathListDouble() override { SetToolpathListService(previous_); }

    int Count() const override { return count; }
    void DeleteCurrent() override { calls.push_back("delete"); }
    void CopyCurrent() override { calls.push_back("copy"); }
    void EditCurrent() override { calls.push_back("edit"); }
    bool RecalculateAll(QString& failedNames) override
    {
        calls.push_back("recalculate");
        failedNames = failed;
        // Names put in failed by the test make the call fail; left empty, the call succeeds.
        return failed.isEmpty();
    }
    void CheckMaterialDepth(bool recalculationNeeded) override
    {
        calls.push_back(recalculationNeeded ? "check all" : "check depth");
    }

    int count = 0;
    QString failed;
    std::vector<std::string> calls;

private:
    ToolpathListService* previous_;
};

class ScriptServiceDouble : public ScriptRunService {
public:
    ScriptServiceDouble() : previous_(SetScriptRunService(this)) {}
    ~ScriptServiceDouble() override { SetScriptRunService(previous_); }

    int ScriptCount() const override { return static_cast<int>(scripts.size()); }
    std::optional<Script> ScriptAt(int index) const override
    {
        // Checked before the cast, which would turn -1 into a huge index.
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

class MachineServiceDouble : public MachineSelectionService {
public:
    MachineServiceDouble() : previous_(SetMachineSelectionService(this)) {}
    ~MachineServiceDouble() override { SetMachineSelectionService(previous_); }

    int MachineCount() const override { return static_cast<int>(machines.size()); }
    std::optional<Machine> MachineAt(int index) const override
    {
        if (index < 0 || index >= MachineCount())
            return std::nullopt;
        return machines[static_cast<std::size_t>(index)];
    }
    int SelectedIndex() const override { return selected; }
    bool Select(int index) override
    {
        if (index < 0 || index >= MachineCount())
            return false;
        // Reached only for a listed machine: with two machines, Select(2) answers false and the
        // earlier selection stays.
        selected = index;
        return true;
    }

    std::vector<Machine> machines;
    int selected = -1;

private:
    MachineSelectionService* previous_;
};
