/*
 * Supplies the behaviour of a document that has no history, view, tools or guides, and builds the
 * guide and paste operations on top of the overridable methods. The defaults do nothing or return
 * null or false, except that the drawing counts as editable. Guide calls go through
 * FindGuideManager, so they have no effect until a document overrides it. Pasting runs from bytes
 * to an object list, then into the layers, the undo history and the selection, in that order.
 */
#include "cad/vcDrawingDocument.h"

#include "cad/umUndoRedoState.h"
#include "cad/umVectorCreateState.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcCadObjectList.h"
#include "cad/vcObjectListBytes.h"
#include "cad/vcSelectionList.h"
#include "cad/vcDrawingView.h"
#include "cad/vcGuideLine.h"
#include "cad/vcGuideLineManager.h"

namespace {

// "Pegar vectores".
constexpr int kPasteDescription = 322;

void Redraw(vcDrawingView* view, bool redraw)
{
    if (redraw && view != nullptr)
        view->InvalidateView(true);
}

} // namespace

vcDrawingDocument::~vcDrawingDocument() = default;

// The state is taken by value, so this default destroys it on return and the caller has nothing to
// free.
bool vcDrawingDocument::AddUndoState(std::unique_ptr<umUndoRedoState>)
{
    return false;
}

void vcDrawingDocument::ShowCursorPosition(const gePoint2&)
{
}

void vcDrawingDocument::UpdateSelectionStatus()
{
}

bool vcDrawingDocument::IsDrawingEditable() const
{
    return true;
}

void vcDrawingDocument::ShowToolpathTab()
{
}

void vcDrawingDocument::PostCommand(int)
{
}

umUndoManager* vcDrawingDocument::FindUndoManager()
{
    return nullptr;
}

vcDrawingView* vcDrawingDocument::FirstDrawingView() const
{
    return nullptr;
}

bool vcDrawingDocument::IsSelectToolActive(int*) const
{
    return false;
}

void vcDrawingDocument::SetSelectToolMode(int, int)
{
}

vcDrawingFormLink* vcDrawingDocument::HostedDrawingForm()
{
    return nullptr;
}

bool vcDrawingDocument::CloseDrawingToolboxForm()
{
    return false;
}

vcGuideLineManager* vcDrawingDocument::FindGuideManager()
{
    return nullptr;
}

vcSnapGrid* vcDrawingDocument::FindSnapGrid()
{
    return nullptr;
}

vcGuideLine* vcDrawingDocument::AddGuide(std::unique_ptr<vcGuideLine> guide, vcDrawingView* view, bool redraw)
{
    vcGuideLineManager* guides = FindGuideManager();
    // A guide passed in without a manager to take it is destroyed on return, and the view is not
    // redrawn.
    if (guides == nullptr || !guide)
        return nullptr;
    vcGuideLine* added = guides->Add(std::move(guide));
    Redraw(view, redraw);
    return added;
}

bool vcDrawingDocument::DeleteGuide(vcDrawingView* view, const vcGuideLine* guide, bool redraw)
{
    vcGuideLineManager* guides = FindGuideManager();
    const bool removed = guides != nullptr && guides->Remove(guide);
    Redraw(view, redraw);
    return removed;
}

vcGuideLine* vcDrawingDocument::FindGuideAt(const vcDrawingView& view, const gePoint2& point)
{
    const vcGuideLineManager* guides = FindGuideManager();
    // Hidden guides are never found, so DeleteGuideAt cannot remove one the user does not see.
    if (guides == nullptr || !guides->IsVisible() || point.IsInvalid())
        return nullptr;
    return guides->FindNearest(point, view.PickDistance());
}

vcGuideLine* vcDrawingDocument::AddHorizontalGuide(vcDrawingView* view, const gePoint2& point)
{
    return AddGuide(std::make_unique<vcGuideLine>(point.x, point.y, 0.0), view, true);
}

vcGuideLine* vcDrawingDocument::AddVerticalGuide(vcDrawingView* view, const gePoint2& point)
{
    return AddGuide(std::make_unique<vcGuideLine>(point.x, point.y, 90.0), view, true);
}

void vcDrawingDocument::DeleteGuideAt(vcDrawingView* view, const gePoint2& point)
{
    if (view == nullptr)
        return;
    // The guide pointer must not be used after DeleteGuide, which removes the object it points to.
    if (const vcGuideLine* guide = FindGuideAt(*view, point))
        DeleteGuide(view, guide, true);
}

void vcDrawingDocument::MarkModified() {}

std::optional<QByteArray> vcDrawingDocument::CopyObjectsToBytes(const vcCadObjectList& objects) const
{
    return dz::cad::WriteObjectListBytes(&objects);
}

bool vcDrawingDocument::PasteObjectsFromBytes(const QByteArray& bytes, bool useRecordedLayers)
{
    std::unique_ptr<vcCadObjectList> objects = dz::cad::ReadObjectListBytes(bytes);
    // Bytes that do not read give a null list, and the test stops before PasteObjects, which would
    // report a null list as success.
    return objects && PasteObjects(std::move(objects), useRecordedLayers);
}

bool vcDrawingDocument::PasteObjects(std::unique_ptr<vcCadObjectList> objects, bool useRecordedLayers)
{
    // Tested before the layer, so an empty paste succeeds even without an active layer and leaves
    // the selection alone.
    if (!objects || objects->IsEmpty())
        return true;
    // This has to come before the ids and the selection are touched, so that a refusal here
    // changes nothing.
    if (GetLayerManager().GetActiveLayer() == nullptr)
        return false;
    objects->AssignNewIds();
    vcSelectionList& selection = GetSelection();
    selection.Clear();
    // The list empties into the layers: keep who came, in order.
    vcCadObjectList pasted(objects.get());
    if (!GetLayerManager().AddObjects(objects.get(), useRecordedLayers))
        return false;
    // Built from the kept copy, because the original list is empty by now. The result is ignored:
    // a document without a history returns false here, yet the pasted objects still become the
    // selection.
    AddUndoState(std::make_unique<umVectorCreateState>(kPasteDescription, pasted));
    selection.AppendList(&pasted, false);
    UpdateSelectionStatus();
    return true;
}
