/*
 * Narrows the base select tool to single picks by switching off its rubber band. Activation sorts
 * out the selection first and refreshes a bitmap's palette after that, so the cast sees what is
 * left.
 */
#include "forms/edit/vcBitmapSelectTool.h"

#include "cad/vcCadBitmap.h"
#include "cad/vcCadObject.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcSelectionList.h"

IMPLEMENT_DYNAMIC(vcBitmapSelectTool, vcSelectTool)

vcBitmapSelectTool::vcBitmapSelectTool(const QString& name, vcDrawingDocument* document)
    : vcSelectTool(name, document, {.rubberBand = false})
{
}

// Neither Activate nor Deactivate calls the base class's version, so anything added there does not
// reach this tool.
bool vcBitmapSelectTool::Activate(vcDrawingView* view)
{
    vcDrawingDocument* document = GetDocument();
    if (document == nullptr)
        return true;
    vcSelectionList& selection = document->GetSelection();
    // An empty selection also lands here, which still refreshes the status.
    if (selection.Count() != 1) {
        selection.Clear();
        document->UpdateSelectionStatus();
    }
    // A selected bitmap shows the tint of its editing state at once.
    auto* bitmap = dynamic_cast<vcCadBitmap*>(selection.GetHead());
    if (bitmap != nullptr && bitmap->IsSelected() && view != nullptr) {
        bitmap->UpdateDrawPalette(view);
        view->InvalidateView(true);
    }
    return true;
}

void vcBitmapSelectTool::Deactivate(vcDrawingView* view)
{
    if (view != nullptr)
        view->InvalidateView(true);
}

void vcBitmapSelectTool::OnLButtonDblClk(vcDrawingView*, unsigned, const vcPixel&, const gePoint2&)
{
}
