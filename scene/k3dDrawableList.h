#pragma once
// The drawables of the program's one 3D view, in drawing order, with the
// view they draw into. The list outlives the view: the view attaches when
// it is first shown and detaches when it goes, so drawables can be added
// while no view exists. The list does not own its drawables.
//
// CONTRACT
// - A drawable is in at most one list; its owner pointer names the list.
// - Destroying the list clears the owner of every drawable still in it, so
//   a drawable deleted later does not reach back into a list that is gone.

#include "geometry/geBox3.h"
#include "platform/Export.h"
#include "scene/k3dRedraw.h"

#include <list>

class k3dDrawable;
class k3dGraphicsView;

class DZ_EXPORT k3dDrawableList {
public:
    k3dDrawableList() = default;
    ~k3dDrawableList();
    k3dDrawableList(const k3dDrawableList&) = delete;
    k3dDrawableList& operator=(const k3dDrawableList&) = delete;

    // Always true.
    bool SetView(k3dGraphicsView* view);
    k3dGraphicsView* GetView() const { return view_; }
    // Redraws the view when one is set.
    void Redraw();

    // Where a new drawable goes: drawn last (the tail) or first.
    enum class Place { tail, head };
    // False for null or a drawable already in the list (left where it is);
    // otherwise adds it at the head or the tail and makes this list its
    // owner.
    bool AddDrawable(k3dDrawable* drawable, k3dRedraw redraw, Place place = Place::tail);
    // False when not in the list. The owner is not cleared: only the
    // drawable's destructor calls this.
    bool RemoveDrawable(k3dDrawable* drawable, k3dRedraw redraw);
    bool Contains(const k3dDrawable* drawable) const;
    int Count() const { return static_cast<int>(drawables_.size()); }
    const std::list<k3dDrawable*>& Drawables() const { return drawables_; }

    // The union of the visible drawables' non-empty boxes; empty when none.
    void GetBoundingBox(geBox3& box) const;
    // The shaded drawables (when shadedPass) and then the line drawables;
    // a false Draw ends its pass (a shaded one also skips the line pass).
    void DrawAll(k3dGraphicsView& view, bool shadedPass);
    // Asks the visible shaded drawables. With point, the first hit is
    // copied there (all DBL_MAX when none); without, the hits go to the
    // cursor pane. True when something was hit.
    bool HitTest(k3dGraphicsView& view, int x, int y, gePoint3* point);

private:
    k3dGraphicsView* view_ = nullptr;
    std::list<k3dDrawable*> drawables_;
};

namespace dz::scene {

// The program's one list.
DZ_EXPORT k3dDrawableList& TheDrawableList();

} // namespace dz::scene
