#pragma once
// What the toolpath model needs of the subsystems above it, each a narrow
// interface that the program registers at start-up and tests replace with
// recording doubles:
// - mcToolpathHost: the open project document and the main frame (marking
//   the project modified, selecting source vectors, 2D previews, the
//   toolpath tool box, the keyboard state, pumping events while busy);
// - mcToolpathForms: the toolpath forms named by a toolpath's
//   "EditingDialog" key (editing and recalculating) and the machining-time
//   estimate;
// - mcSimulationSinkFactory: the material-removal simulation sink.
// Every operation of the defaults does nothing and answers "none", so the
// model works headless without any of them.

#include "platform/Export.h"
#include "platform/Guid.h"

#include <QString>

#include <memory>
#include <optional>

class k3dGraphicsView;
class mcToolpath;
class mcToolpathOutput;
class mcToolpathPosData;
class rlfRelief;
class vdProgress;
class veEntityGroup;

// A toolpath form opened to edit a toolpath; the toolpath tool box owns it
// once hosted.
class DZ_EXPORT mcToolpathEditForm {
public:
    virtual ~mcToolpathEditForm() = default;
    virtual void LoadFromToolpath(mcToolpath& toolpath) = 0;
};

class DZ_EXPORT mcToolpathHost {
public:
    virtual ~mcToolpathHost() = default;

    // ---- The open project document ---------------------------------------
    virtual bool HasDocument() const { return false; }
    virtual void SetDocumentModified() {}
    // Clears the selection, selects the group's objects and redraws.
    virtual void SelectEntityGroup(const veEntityGroup& group) {}
    // Makes the select tool current in the mode (0 selection).
    virtual void SetSelectToolMode(int mode) {}
    virtual void RefreshDrawingToolbox() {}
    // Whether the document shows a 2D preview of the toolpath.
    virtual bool HasToolpathPreview(const GUID& toolpathId) const { return false; }
    // Redraws the 2D view.
    virtual void RedrawView() {}
    // The toolpath-outline duplication of an imported toolpath: selects the
    // member alone; when exactly one object is then selected and it is a
    // toolpath outline, duplicates it onto the active layer with an undo
    // state (string 378), selects the duplicate alone, redraws and returns
    // its GUID; nothing otherwise.
    virtual std::optional<GUID> DuplicateToolpathOutline(const GUID& member) { return std::nullopt; }
    // Adds a toolpath id to an outline object.
    virtual void AddToolpathIdToOutline(const GUID& outline, const GUID& toolpathId) {}

    // ---- The main frame --------------------------------------------------
    virtual bool HasMainFrame() const { return false; }
    // Closes the hosted form and removes all groups of the toolpath tool box.
    virtual void ClearToolpathForms() {}
    // Refills the toolpath tool box with its command groups.
    virtual void ShowToolpathToolbox() {}
    // Hosts the form in the toolpath tool box (group, title string, image).
    virtual void ShowToolpathForm(std::unique_ptr<mcToolpathEditForm> form, int group, int titleId, int imageId)
    {
    }
    // Closes the form hosted in the toolpath tool box.
    virtual void CloseToolpathForm() {}
    virtual void RedrawToolpathToolbox() {}
    virtual bool ShiftAndCtrlDown() const { return false; }
    // Dispatches the pending events under the busy rule (user input other
    // than a Cancel button is discarded); false when a quit request was met
    // (it is posted again).
    virtual bool PumpPendingMessages() { return true; }
};

class DZ_EXPORT mcToolpathForms {
public:
    virtual ~mcToolpathForms() = default;
    // The form an "EditingDialog" key names; null when it cannot be made.
    virtual std::unique_ptr<mcToolpathEditForm> CreateEditForm(const QString& key) { return nullptr; }
    // Reads the form's records, tool and depths back from the toolpath and
    // runs the form's calculation without a form (recalculation on), which
    // replaces the toolpath in the manager by id; false when the read or the
    // calculation failed.
    virtual bool Recalculate(const QString& key, mcToolpath& toolpath, const mcToolpathPosData& posData,
                             vdProgress* progress)
    {
        return false;
    }
    // Seconds of machining for the toolpath, from its statistics.
    virtual int MachiningTime(mcToolpath& toolpath) { return 0; }
};

class DZ_EXPORT mcSimulationSinkFactory {
public:
    virtual ~mcSimulationSinkFactory() = default;
    // The simulation sink for the toolpath, relief and view; null when it
    // cannot be made.
    virtual std::unique_ptr<mcToolpathOutput> Create(mcToolpath& toolpath, rlfRelief* relief,
                                                     k3dGraphicsView* view) = 0;
};

namespace dz::machining {

// The registered services, or the do-nothing defaults (no factory: null).
DZ_EXPORT mcToolpathHost& ToolpathHost();
DZ_EXPORT mcToolpathForms& ToolpathForms();
DZ_EXPORT mcSimulationSinkFactory* SimulationSinkFactory();
// Each returns the previous registration (null for the default) so that
// tests can put it back; null restores the default.
DZ_EXPORT mcToolpathHost* SetToolpathHost(mcToolpathHost* host);
DZ_EXPORT mcToolpathForms* SetToolpathForms(mcToolpathForms* forms);
DZ_EXPORT mcSimulationSinkFactory* SetSimulationSinkFactory(mcSimulationSinkFactory* factory);

// The machining time of a toolpath in seconds (the forms' estimate).
DZ_EXPORT int ToolpathMachiningTime(mcToolpath& toolpath);

} // namespace dz::machining
