/*
 * Hooks a text form into the select tool: the form is fetched through an optional service each
 * time it is needed, so no pointer to it outlives an event. Mouse and drawing events go to the
 * select tool first, and the form is served from the state that leaves behind. With no form hosted
 * the extra steps drop out.
 */
#include "forms/edit/vcTxtEntryTool.h"

#include "cad/vcCadObject.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcDrawingView.h"
#include "cad/vcEditToolServices.h"
#include "cad/vcSelectionList.h"

IMPLEMENT_DYNAMIC(vcTxtEntryTool, vcSelectTool)

namespace {

constexpr int kTextCursor = 346;

vcTextFormLink* HostedTextForm()
{
    const vcEditToolServices& services = dz::cad::EditToolServices();
    return services.textForm ? services.textForm() : nullptr;
}

} // namespace

vcTxtEntryTool::vcTxtEntryTool(vcDrawingDocument* document)
    : vcSelectTool(QString::fromLatin1(kName), document, {.rubberBand = false, .modeSwitching = true})
{
}

bool vcTxtEntryTool::Activate(vcDrawingView* view)
{
    if (view)
        view->SetCursor(kTextCursor);
    return vcCadTool::Activate(view);
}

// The rotate bit goes only after the select tool has agreed, and the answer itself is passed on
// unchanged.
bool vcTxtEntryTool::TransformAllowed(int kinds)
{
    const bool allowed = vcSelectTool::TransformAllowed(kinds);
    if (allowed)
        allowedKinds_ &= ~vcTransformRotate;
    return allowed;
}

void vcTxtEntryTool::Deactivate(vcDrawingView* view)
{
    vcDrawingDocument* document = GetDocument();
    if (!document)
        return;
    // The layout box is drawn only while something is selected, so an empty selection leaves
    // nothing to repaint.
    if (view && !document->GetSelection().IsEmpty())
        view->InvalidateView(true);
    if (vcTextFormLink* form = HostedTextForm())
        form->CloseAndRestoreToolbox();
}

void vcTxtEntryTool::Draw(vcDrawingView* view, bool beforeObjects)
{
    vcSelectTool::Draw(view, beforeObjects);
    vcDrawingDocument* document = GetDocument();
    if (!beforeObjects || !view || !document || document->GetSelection().IsEmpty())
        return;
    vcTextFormLink* form = HostedTextForm();
    if (!form)
        return;
    const geBox2 box = form->LayoutBox();
    if (box.IsEmpty())
        return;
    // The first corner comes again at the end to close the outline.
    const gePoint2 corners[5] = {box.BLC(), box.BRC(), box.TRC(), box.TLC(), box.BLC()};
    view->SetPen(kLayoutBoxColour, false);
    view->DrawPolyline(corners, 5, false);
}

void vcTxtEntryTool::OnLButtonUp(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world)
{
    // Read before the select tool handles the release, which may end the capture.
    const bool wasClick = HasCapture();
    vcSelectTool::OnLButtonUp(view, flags, pixel, world);
    vcDrawingDocument* document = GetDocument();
    if (!wasClick || world.IsInvalid() || !document || !document->GetSelection().IsEmpty())
        return;
    vcTextFormLink* form = HostedTextForm();
    if (form && form->IsPlainEntry())
        form->SetAnchorPoint(world);
}
