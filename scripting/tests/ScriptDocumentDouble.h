#pragma once
// The document host of script tests: a real project document (opened with
// a new project's layers, made again by NewDocument as the program's File
// New does with the pending title and material) in a headless host whose
// material block is the program's units and material. It records what the
// script asks of the application, answers the tool database form with a
// tool a test gives, and registers the toolpath side's stream owners, so
// that the document's snapshots hold the toolpaths as a project file does.
// Everything is registered while the double lives, and the profile (which
// undoing a run writes the job's position data to) lies in a folder of its
// own meanwhile, never in the user's settings.

#include "project/HeadlessDocumentHost.h"
#include "project/KorvaneCadDoc.h"
#include "project/PendingNewDocument.h"
#include "project/ProjectStreamOwner.h"
#include "project/ToolpathStreamOwners.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcTool.h"
#include "machining/mcToolpathManager.h"
#include "platform/CArchive.h"
#include "scripting/luaDocumentHost.h"
#include "util/MetricUnits.h"

#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

// The "Simulation" stream's owner: one number, so the project file writes
// its "Toolpaths" storage.
class SimulationStreamDouble : public ProjectStreamOwner {
public:
    void Store(const KorvaneCadDoc&, CArchive& ar) override { ar << std::int32_t(quality); }
    void Load(CArchive& ar) override
    {
        std::int32_t read = 0;
        ar >> read;
        staged = read;
    }
    void CommitLoad(KorvaneCadDoc&) override { quality = staged; }
    void DiscardLoad() override {}
    int quality = 0;
    int staged = 0;
};

class ScriptDocumentDouble : public luaDocumentHost {
public:
    // A 300 x 200 x 20 mm job with its lower left corner at the origin and
    // an open document, unless `open` is false.
    explicit ScriptDocumentDouble(bool open = true)
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, profile_.path());
        previousHost_ = dz::scripting::SetDocumentHost(this);
        previousUnits_ = dz::util::SetMetricUnitsSource([this] { return Material().InMM(); });
        previousSource_ = dz::project::SetCadDocumentSource([this] { return document.get(); });
        previousSimulation_ = dz::project::SetProjectStreamOwner(ToolpathStream::Simulation, &simulation);
        owners_.Register();
        if (open) {
            mcMaterialBlock material;
            material.SetBlock(true, 300.0, 200.0, 20.0, mcMaterialBlock::kBottomLeft, gePoint2(0.0, 0.0),
                              mcMaterialBlock::kTopSurface);
            Open(QString(), material);
        }
    }
    ~ScriptDocumentDouble() override
    {
        document.reset();
        owners_.Unregister();
        dz::project::SetProjectStreamOwner(ToolpathStream::Simulation, previousSimulation_);
        dz::project::SetCadDocumentSource(std::move(previousSource_));
        dz::util::SetMetricUnitsSource(std::move(previousUnits_));
        dz::scripting::SetDocumentHost(previousHost_);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }
    ScriptDocumentDouble(const ScriptDocumentDouble&) = delete;
    ScriptDocumentDouble& operator=(const ScriptDocumentDouble&) = delete;

    KorvaneCadDoc* Document() override { return document.get(); }
    void NewDocument(const QString& title, const mcMaterialBlock& material) override
    {
        calls.push_back("NewDocument " + title.toStdString());
        Open(title, material);
    }
    void CloseDocument() override
    {
        calls.push_back("CloseDocument");
        // As the program does, the closed project's units are remembered.
        remembered.Copy(document->MaterialBlock());
        remembered.Clear();
        document.reset();
    }
    void RunIdleUpdates() override { calls.push_back("RunIdleUpdates"); }
    bool HasSimulation() override { return simulationExists; }
    void Show3dView() override { calls.push_back("Show3dView"); }
    void ShowToolpathTab() override { calls.push_back("ShowToolpathTab"); }
    void ShowToolpathPreviewForm() override { calls.push_back("ShowToolpathPreviewForm"); }
    std::unique_ptr<mcTool> ChooseTool(const std::vector<int>& kinds) override
    {
        offeredKinds = kinds;
        return std::move(chosenTool);
    }

    KorvaneCadDoc& Doc() const { return *document; }
    // The open document's material; with none, the remembered one.
    mcMaterialBlock& Material() { return document ? document->MaterialBlock() : remembered; }

    HeadlessDocumentHost host;
    std::unique_ptr<KorvaneCadDoc> document;
    mcMaterialBlock remembered;
    SimulationStreamDouble simulation;
    bool simulationExists = false;
    std::vector<std::string> calls;
    std::vector<int> offeredKinds;
    std::unique_ptr<mcTool> chosenTool;

private:
    void Open(const QString& title, const mcMaterialBlock& material)
    {
        PendingNewDocument pending;
        pending.title = title;
        pending.material = std::make_unique<mcMaterialBlock>();
        pending.material->Copy(material);
        document = std::make_unique<KorvaneCadDoc>(host);
        document->OnNewDocument();
    }

    QTemporaryDir profile_;
    ToolpathStreamOwners owners_;
    luaDocumentHost* previousHost_ = nullptr;
    std::function<bool()> previousUnits_;
    std::function<KorvaneCadDoc*()> previousSource_;
    ProjectStreamOwner* previousSimulation_ = nullptr;
};
