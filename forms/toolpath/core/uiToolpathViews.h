#pragma once
// What the toolpath forms need of the 3D view and the simulation, which
// live above them: whether the simulation material exists, bringing the 3D
// view forward, and handing over to the simulation form after a
// calculation. The 3D view registers its implementation at start-up;
// without one nothing is shown (and no material exists). Tests register a
// recording double.

#include "platform/Export.h"

class DZ_EXPORT uiToolpathViews {
public:
    virtual ~uiToolpathViews() = default;
    virtual bool HasSimulationMaterial() const { return false; }
    virtual void Show3dView() {}
    // Closes the toolpath form and shows the simulation form in the toolpath
    // tool box, once the calling handler has returned.
    virtual void ShowToolpathPreviewForm() {}
    // The 3D view's switches that draw rapid, plunge and retract moves (by
    // their commands 32906, 32907 and 32908).
    virtual bool IsMoveKindDrawn(int command) const { return true; }
    virtual void SetMoveKindDrawn(int command, bool on) {}
};

namespace dz::forms {

// The registered views, or the do-nothing default.
DZ_EXPORT uiToolpathViews& ToolpathViews();
// Returns the previous registration (null for the default); null restores
// the default.
DZ_EXPORT uiToolpathViews* SetToolpathViews(uiToolpathViews* views);

} // namespace dz::forms
