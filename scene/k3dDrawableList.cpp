/*
 * Keeps drawables in drawing order, forwards redraw requests to the attached view, and walks that
 * order to draw, to merge boxes and to find what lies under a pixel. Adding a drawable sets its
 * owner, which IsVisible needs, so the walks pass over one whose owner is null. A hit test reports
 * either to the caller's point or to the registered cursor pane, a pointer shared by the whole
 * program.
 */
#include "scene/k3dDrawableList.h"

#include "scene/k3dCursorPane.h"
#include "scene/k3dDrawable.h"
#include "scene/k3dGraphicsView.h"

#include <algorithm>
#include <cfloat>

namespace {

// Returning a reference lets SetCursorPane write the same static that GetCursorPane reads.
k3dCursorPane*& Pane()
{
    static k3dCursorPane* pane = nullptr;
    return pane;
}

} // namespace

k3dCursorPane* dz::scene::GetCursorPane()
{
    return Pane();
}

k3dCursorPane* dz::scene::SetCursorPane(k3dCursorPane* pane)
{
    k3dCursorPane* previous = Pane();
    Pane() = pane;
    return previous;
}

k3dDrawableList::~k3dDrawableList()
{
    for (k3dDrawable* drawable : drawables_)
        drawable->owner_ = nullptr;
}

bool k3dDrawableList::SetView(k3dGraphicsView* view)
{
    view_ = view;
    return true;
}

void k3dDrawableList::Redraw()
{
    if (view_)
        view_->Redraw();
}

bool k3dDrawableList::AddDrawable(k3dDrawable* drawable, k3dRedraw redraw, Place place)
{
    if (!drawable || Contains(drawable))
        return false;
    if (place == Place::head)
        drawables_.push_front(drawable);
    else
        drawables_.push_back(drawable);
    drawable->owner_ = this;
    if (redraw == k3dRedraw::now)
        Redraw();
    return true;
}

bool k3dDrawableList::RemoveDrawable(k3dDrawable* drawable, k3dRedraw redraw)
{
    // Only addresses are compared, so this works when called from the drawable's destructor.
    const auto it = std::find(drawables_.begin(), drawables_.end(), drawable);
    if (it == drawables_.end())
        return false;
    drawables_.erase(it);
    if (redraw == k3dRedraw::now)
        Redraw();
    return true;
}

bool k3dDrawableList::Contains(const k3dDrawable* drawable) const
{
    return std::find(drawables_.begin(), drawables_.end(), drawable) != drawables_.end();
}

void k3dDrawableList::GetBoundingBox(geBox3& box) const
{
    box.SetInvalid();
    for (k3dDrawable* drawable : drawables_) {
        if (!drawable->IsVisible())
            continue;
        const geBox3& b = drawable->GetBoundingBox();
        if (b.IsInvalid())
            continue;
        // Two opposite corners suffice for axis-aligned boxes: x ranges 0 to 2 and 5 to 6 merge to
        // 0 to 6.
        box.Merge(b.minX, b.minY, b.minZ);
        box.Merge(b.maxX, b.maxY, b.maxZ);
    }
}

void k3dDrawableList::DrawAll(k3dGraphicsView& view, bool shadedPass)
{
    // A drawable may change the list while drawing; walk a copy.
    const std::list<k3dDrawable*> drawables = drawables_;
    if (shadedPass) {
        // Contains must come first: an earlier Draw may have deleted this entry of the copy, and
        // the short circuit keeps the stale pointer from being dereferenced.
        for (k3dDrawable* drawable : drawables)
            if (Contains(drawable) && drawable->IsVisible() && drawable->IsShaded() && !drawable->Draw(view))
                return;
    }
    for (k3dDrawable* drawable : drawables)
        if (Contains(drawable) && drawable->IsVisible() && !drawable->IsShaded() && !drawable->Draw(view))
            return;
}

bool k3dDrawableList::HitTest(k3dGraphicsView& view, int x, int y, gePoint3* point)
{
    if (point)
        *point = gePoint3{DBL_MAX, DBL_MAX, DBL_MAX};
    // A caller that passes point leaves the status bar untouched.
    k3dCursorPane* pane = point ? nullptr : dz::scene::GetCursorPane();
    bool asked = false;
    bool cleared = false;
    bool hitAny = false;
    for (k3dDrawable* drawable : drawables_) {
        if (!drawable->IsVisible() || !drawable->IsShaded())
            continue;
        // Stays false when no visible drawable is shaded; no miss has then cleared the pane, so
        // the end of the function does it.
        asked = true;
        gePoint3 hit;
        int cellX = 0;
        int cellY = 0;
        if (!drawable->HitTest(view, x, y, hit, cellX, cellY)) {
            if (pane && !cleared) {
                pane->Clear();
                cleared = true;
            }
            continue;
        }
        hitAny = true;
        if (point) {
            *point = hit;
            return true;
        }
        // Without point the walk continues, so a later drawable's hit replaces an earlier one in
        // the pane.
        if (!pane)
            continue;
        if (pane->ShiftAndCtrlDown() && drawable->HasSurfaceNormals()) {
            geVector3 normal;
            if (drawable->SurfaceNormal(cellX, cellY, normal))
                pane->ShowNormal(normal);
            else
                pane->Clear();
        } else {
            pane->ShowPoint(hit);
        }
    }
    if (!asked && pane)
        pane->Clear();
    return hitAny;
}

k3dDrawableList& dz::scene::TheDrawableList()
{
    // Built on the first call, so code running during static initialisation can already use it.
    static k3dDrawableList list;
    return list;
}
