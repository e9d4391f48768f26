#pragma once
// Everything the 3D view shows: toolpaths, contour groups at a height and
// height maps. A drawable caches its 3D box, has a visible flag and belongs
// to at most one drawable list, which draws it.
//
// CONTRACT
// - The owner is set only by k3dDrawableList::AddDrawable and cleared by
//   the drawable's destructor (which removes it from the list and redraws)
//   or by the list's destructor, so neither outliving the other leaves a
//   dangling owner.
// - A kind empties the cached box (InvalidateBox) whenever its geometry
//   changes; GetBoundingBox recomputes it on demand.

#include "geometry/geBox3.h"
#include "geometry/gePoint3.h"
#include "platform/CObject.h"
#include "platform/Export.h"
#include "scene/k3dRedraw.h"

class k3dDrawableList;
class k3dGraphicsView;

class DZ_EXPORT k3dDrawable : public CObject {
    DECLARE_DYNAMIC(k3dDrawable)
public:
    ~k3dDrawable() override;
    k3dDrawable(const k3dDrawable&) = delete;
    k3dDrawable& operator=(const k3dDrawable&) = delete;

    // A shaded drawable renders into the view's image buffer, is drawn
    // first and is the only kind asked by the hit test.
    virtual bool IsShaded() const { return false; }
    // The 3D point under window pixel (x, y) (and, for height maps, its
    // cell); false when nothing is hit.
    virtual bool HitTest(k3dGraphicsView& view, int x, int y, gePoint3& point, int& cellX, int& cellY)
    {
        return false;
    }
    // False stops the drawing pass it is called from.
    virtual bool Draw(k3dGraphicsView& view) = 0;
    // Fills the cached box.
    virtual void ComputeBoundingBox() = 0;

    // Whether hits carry a surface normal per cell (height maps), and that
    // normal; false when the cell has none.
    virtual bool HasSurfaceNormals() const { return false; }
    virtual bool SurfaceNormal(int cellX, int cellY, geVector3& normal) const { return false; }

    // True only while in a list and flagged visible.
    bool IsVisible() const { return owner_ != nullptr && visible_; }
    bool GetVisibleFlag() const { return visible_; }
    // Stores the flag; with a redraw and an owner, the owner redraws.
    void SetVisible(bool visible, k3dRedraw redraw);
    // Redraws the owner when visible.
    void Redraw();
    // The cached box, computed first when empty.
    const geBox3& GetBoundingBox();
    k3dDrawableList* GetOwner() const { return owner_; }

protected:
    k3dDrawable() = default;
    // Empties the cached box.
    void InvalidateBox() { box_.SetInvalid(); }
    geBox3& CachedBox() { return box_; }

private:
    friend class k3dDrawableList;

    geBox3 box_;
    bool visible_ = true;
    k3dDrawableList* owner_ = nullptr;
};
