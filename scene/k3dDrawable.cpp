/*
 * Keeps a drawable's cached box and visible flag, and passes its redraw requests to the owning
 * list.
 */
#include "scene/k3dDrawable.h"

#include "scene/k3dDrawableList.h"

IMPLEMENT_DYNAMIC(k3dDrawable, CObject)

k3dDrawable::~k3dDrawable()
{
    // RemoveDrawable erases the entry before redrawing, so that redraw no longer finds this
    // half-destroyed object.
    if (k3dDrawableList* owner = owner_) {
        owner_ = nullptr;
        owner->RemoveDrawable(this, k3dRedraw::now);
    }
}

void k3dDrawable::SetVisible(bool visible, k3dRedraw redraw)
{
    visible_ = visible;
    if (redraw == k3dRedraw::now && owner_)
        owner_->Redraw();
}

void k3dDrawable::Redraw()
{
    if (IsVisible())
        owner_->Redraw();
}

const geBox3& k3dDrawable::GetBoundingBox()
{
    if (box_.IsInvalid())
        ComputeBoundingBox();
    return box_;
}
