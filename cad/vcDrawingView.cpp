/*
 * Default behaviour shared by views: undo states go to the view's document when that is a
 * vcDrawingDocument, while panning and popup menus decline until a view overrides them.
 */
#include "cad/vcDrawingView.h"

#include "cad/umUndoRedoState.h"
#include "cad/vcDrawingDocument.h"

bool vcDrawingView::PushUndoState(std::unique_ptr<umUndoRedoState> state)
{
    auto* document = dynamic_cast<vcDrawingDocument*>(GetDocument());
    if (document == nullptr || !state)
        return false;
    return document->AddUndoState(std::move(state));
}

bool vcDrawingView::PanBy(const gePoint2&, const gePoint2&)
{
    return false;
}

vcMenuChoice vcDrawingView::TrackPopupMenu(const vcPopupMenu&, const vcPixel&)
{
    return {};
}
