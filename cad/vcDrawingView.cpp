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

vcMenuChoice vcDrawingView::TrackPopupMenu(const vcPopupMenu&, const vcPixel&)
{
    return {};
}
