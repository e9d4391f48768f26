#pragma once
// What the simulation form and the toolpath forms need of the program's
// shell around the 3D view: showing the 3D view (made when missing),
// whether it is the active view, handing the toolpath tool box to the
// simulation form after a calculation, making the open project's
// simulation material, running one of the view's commands, and the beep
// of a view that cannot be shown. The shell registers its implementation
// at start-up; tests register doubles. Without one nothing is shown.

#include "platform/Export.h"

class k3dGraphicsView;

class DZ_EXPORT k3dViewHost {
public:
    virtual ~k3dViewHost();

    // Brings the 3D view forward, or makes it; the view, or null when none
    // can be shown.
    virtual k3dGraphicsView* Show3dView() = 0;
    virtual bool Is3dViewActive() const = 0;
    // Closes the form of the toolpath tool box and hosts the simulation
    // form in its place.
    virtual void ShowToolpathPreviewForm() = 0;
    // The open project makes its simulation material; false without one.
    virtual bool SimulateToolpath() = 0;
    // A command of the 3D view (its save command), when the view exists.
    virtual void RunViewCommand(int commandId) = 0;
    // 3000 Hz for the milliseconds, where a speaker allows.
    virtual void Beep(int milliseconds) = 0;
};

namespace dz::output {

DZ_EXPORT k3dViewHost* Get3dViewHost();
// Returns the previous one; null unregisters.
DZ_EXPORT k3dViewHost* Set3dViewHost(k3dViewHost* host);

// The forms' calls: each does nothing (null, false) without a host.
DZ_EXPORT k3dGraphicsView* Show3dView();
DZ_EXPORT void ShowToolpathPreviewForm();

} // namespace dz::output
