/*
 * Select tool for working on a single bitmap: on activation it keeps a selection of exactly one
 * object, clears any other, and repaints the view when the object kept is a bitmap.
 */
#include "cad/vcBitmapSelectTool.h"

#include "cad/vcCadObject.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcSelectionList.h"

IMPLEMENT_DYNAMIC(vcBitmapSelectTool, vcSelectTool)

vcBitmapSelectTool::vcBitmapSelectTool(const QString& name, vcDrawingDocument* document)
    : vcSelectTool(name, document, true, false)
{
}

bool vcBitmapSelectTool::Activate(vcDrawingView* view)
{
    vcDrawingDocument* document = GetDocument();
    if (document == nullptr)
        return true;
    vcSelectionList& selection = document->GetSelection();
    if (selection.Count() != 1) {
        selection.Clear();
        document->UpdateSelectionStatus();
    }
    // The bitmap's editing tint comes with the bitmap kind; the view shows
    // the tool's state afresh.
    const vcCadObject* only = selection.GetHead();
    if (only != nullptr && only->IsBitmap() && view != nullptr)
        view->InvalidateView(true);
    return true;
}

void vcBitmapSelectTool::Deactivate(vcDrawingView* view)
{
    // Bitmaps choose their palette while they draw, so the repaint lets them follow the change of
    // tool.
    if (view != nullptr)
        view->InvalidateView(true);
}

// Left empty so that a double click does not run the base tool's handling.
void vcBitmapSelectTool::OnLButtonDblClk(vcDrawingView*, unsigned, const vcPixel&, const gePoint2&)
{
}
