#pragma once
// A host for project documents in tests: the program's units follow the
// material of its newest living document (else its starting material), it
// answers the save dialog from a queue and records what the document asks
// of the program around it.

#include "project/DocumentSelectionCommands.h"
#include "project/KorvaneCadDoc.h"
#include "project/KorvaneDocumentHost.h"
#include "machining/mcMachineProperties.h"
#include "machining/mcMaterialBlock.h"
#include "util/MetricUnits.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <string>
#include <vector>

class TestDocumentHost : public KorvaneDocumentHost {
public:
    // The callback captures this and is asked again on each use, so the units follow documents as
    // they come and go.
    TestDocumentHost() : previousUnits_(dz::util::SetMetricUnitsSource([this] { return UnitsMaterial().InMM(); }))
    {
        startingMaterial.SetUnits(true, false);
    }
    // The body runs before any member is destroyed, so the callback is replaced while the list and
    // material it reads still exist.
    ~TestDocumentHost() override { dz::util::SetMetricUnitsSource(std::move(previousUnits_)); }

    const mcMaterialBlock& StartingMaterial() override { return startingMaterial; }
    // The pointer is not owned: the document must be reported closed before it dies, or
    // UnitsMaterial would read a dead object.
    void OnDocumentMade(KorvaneCadDoc& document) override { documents_.push_back(&document); }
    mcMachineProperties* MachineProperties() override { return machine; }
    void SetStartupMode(bool on) override { Log(on ? "startup on" : "startup off"); }
    void ShowDrawingTab() override { Log("drawing tab"); }
    void RefreshToolpathToolbox(KorvaneCadDoc&) override { Log("toolpath toolbox"); }
    void RefreshDrawingToolbox() override { Log("drawing toolbox"); }
    void UpdateSelectionStatus() override { ++selectionUpdates; }
    void ShowCursorPosition(const gePoint2& world) override { positions.push_back(world); }
    void PostCommand(int id) override { posted.push_back(id); }
    void ShowNewProjectMaterialForm(KorvaneCadDoc&) override { Log("new project form"); }
    void ShowOpenedFileMaterialForm(KorvaneCadDoc&) override { Log("opened file form"); }
    bool CloseProjectPrompt(bool close) override
    {
        Log(close ? "prompt close" : "prompt");
        return promptAnswer;
    }
    QString AskProjectSavePath(const QString& proposed) override
    {
        // Recorded before the queue is looked at, so a proposal counts even when no answer is
        // waiting.
        proposals.push_back(proposed);
        // Calling front on an empty deque is undefined; an unscripted call gets a null string
        // instead.
        if (saveAnswers.empty())
            return QString();
        QString answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }
    void AddRecentFile(const QString& path) override { recentFiles.push_back(path); }
    void OnDocumentClosed(const KorvaneCadDoc& document) override
    {
        Log("closed");
        // Matches by address. With A then B made, closing B hands the units back to A, and closing
        // A as well hands them to startingMaterial.
        std::erase(documents_, &document);
    }
    bool IsDrawingEditable() override { return drawingEditable; }
    void ShowToolpathTab() override { Log("toolpath tab"); }
    Qt::KeyboardModifiers KeyboardModifiers() override { return modifiers; }
    QString InstallFolder() override { return installFolder; }

    bool Logged(const std::string& entry) const
    {
        // Entries must match whole: "prompt" does not find "prompt close".
        for (const std::string& e : log)
            if (e == entry)
                return true;
        return false;
    }

    const mcMaterialBlock& UnitsMaterial() const
    {
        return documents_.empty() ? startingMaterial : documents_.back()->MaterialBlock();
    }

    // What each new document's material starts from (millimetres).
    mcMaterialBlock startingMaterial;
    mcMachineProperties* machine = nullptr;
    std::vector<std::string> log;
    std::vector<int> posted;
    std::vector<gePoint2> positions;
    int selectionUpdates = 0;
    bool promptAnswer = true;
    // False while a material form would be open.
    bool drawingEditable = true;
    Qt::KeyboardModifiers modifiers;
    QString installFolder;
    std::deque<QString> saveAnswers;
    QStringList proposals;
    QStringList recentFiles;

private:
    void Log(const std::string& entry) { log.push_back(entry); }
    std::vector<const KorvaneCadDoc*> documents_;
    std::function<bool()> previousUnits_;
};

// The document's selection commands registered for one test and the
// previous ones put back.
class InstalledSelectionCommands {
public:
    // commands is declared before previous_, so it is fully built when its address is registered.
    InstalledSelectionCommands() : previous_(dz::cad::SetSelectionCommands(&commands)) {}
    ~InstalledSelectionCommands() { dz::cad::SetSelectionCommands(previous_); }
    InstalledSelectionCommands(const InstalledSelectionCommands&) = delete;
    InstalledSelectionCommands& operator=(const InstalledSelectionCommands&) = delete;
    DocumentSelectionCommands commands;

private:
    // Not owned; whoever registered it must keep it alive until it is put back.
    vcSelectionCommands* previous_;
};
