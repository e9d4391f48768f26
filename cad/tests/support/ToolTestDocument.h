#pragma once
// A drawing document for tests of the interactive tools: layers (one active
// layer "Capa 1"), the selection, an undo history, guide lines and a snap
// grid, a switch for whether the drawing may be edited, and counts of what
// the tools ask of the program. A snap manager of its own is installed
// while it lives.

#include "cad/tests/support/TestDrawingDocument.h"
#include "cad/umUndoManager.h"
#include "cad/umUndoRedoState.h"
#include "cad/vcCadLayer.h"
#include "cad/vcGuideLineManager.h"
#include "cad/vcSnapGrid.h"
#include "cad/vcSnapManager.h"
#include "cad/tests/support/SnapGridSettingsGuard.h"

#include <memory>
#include <vector>

class ToolTestDocument : public TestDrawingDocument {
public:
    ToolTestDocument() : previousSnap_(dz::cad::SetSnapManager(&snap))
    {
        layers.AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Capa 1")), -1);
        // The grid is off unless a test turns it on.
        vcSnapGrid::SetShared({false, false, 5.0});
        guides.SetVisible(true);
    }
    ~ToolTestDocument() override
    {
        selection.Clear();
        undo.Clear();
        dz::cad::SetSnapManager(previousSnap_);
    }

    bool AddUndoState(std::unique_ptr<umUndoRedoState> state) override
    {
        if (!state)
            return false;
        ++pushed;
        return undo.Push(std::move(state));
    }
    void UpdateSelectionStatus() override { ++selectionUpdates; }
    bool IsDrawingEditable() const override { return editable; }
    void ShowToolpathTab() override { ++toolpathTabs; }
    vcGuideLineManager* FindGuideManager() override { return &guides; }
    vcSnapGrid* FindSnapGrid() override { return &grid; }
    umUndoManager* FindUndoManager() override { return &undo; }
    vcDrawingView* FirstDrawingView() const override { return view; }
    void PostCommand(int id) override { posted.push_back(id); }

    vcCadLayer& Layer() { return *layers.GetActiveLayer(); }

    SnapGridSettingsGuard gridSettings;
    vcSnapManager snap;
    umUndoManager undo;
    vcGuideLineManager guides;
    vcSnapGrid grid;
    bool editable = true;
    int pushed = 0;
    int selectionUpdates = 0;
    int toolpathTabs = 0;
    // The view FirstDrawingView answers (tests set it) and the commands
    // posted to the main window.
    vcDrawingView* view = nullptr;
    std::vector<int> posted;

private:
    vcSnapManager* previousSnap_;
};
