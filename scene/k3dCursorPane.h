#pragma once
// The 3D cursor pane of the main window's status bar, as the drawable
// list's hit test writes it ("X:%8.4f Y:%8.4f Z:%8.4f"), and the keyboard
// state that switches it to surface normals. The main frame registers its
// implementation; without one nothing is shown.

#include "geometry/gePoint3.h"
#include "platform/Export.h"

class DZ_EXPORT k3dCursorPane {
public:
    virtual ~k3dCursorPane() = default;
    virtual void ShowPoint(const gePoint3& point) = 0;
    virtual void ShowNormal(const geVector3& normal) = 0;
    virtual void Clear() = 0;
    // Shift and Ctrl both held down.
    virtual bool ShiftAndCtrlDown() const = 0;
};

namespace dz::scene {

// The registered pane or null.
DZ_EXPORT k3dCursorPane* GetCursorPane();
// Returns the previous one so that tests can put it back.
DZ_EXPORT k3dCursorPane* SetCursorPane(k3dCursorPane* pane);

} // namespace dz::scene
