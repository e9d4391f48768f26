#include "cad/vcCadTool.h"

#include "cad/vcDrawingDocument.h"
#include "cad/vcDrawingView.h"

IMPLEMENT_DYNAMIC(vcCadTool, CObject)

vcCadTool::vcCadTool(const QString& name, vcDrawingDocument* document) : name_(name), document_(document) {}

vcCadTool::~vcCadTool() = default;

bool vcCadTool::Activate(vcDrawingView*)
{
    return true;
}

void vcCadTool::Deactivate(vcDrawingView*) {}

void vcCadTool::Draw(vcDrawingView*, bool) {}

void vcCadTool::Refresh(bool) {}

void vcCadTool::OnLButtonDown(vcDrawingView*, unsigned, const vcPixel&, const gePoint2&) {}

void vcCadTool::OnLButtonUp(vcDrawingView*, unsigned, const vcPixel&, const gePoint2&) {}

void vcCadTool::OnRButtonDown(vcDrawingView*, unsigned, const vcPixel&, const gePoint2&) {}

void vcCadTool::OnRButtonUp(vcDrawingView*, unsigned, const vcPixel&, const gePoint2&) {}

void vcCadTool::OnMouseMove(vcDrawingView*, unsigned, const vcPixel&, const gePoint2& world)
{
    ShowStatusPosition(world);
}

void vcCadTool::OnKeyDown(vcDrawingView*, unsigned, unsigned, unsigned, const vcPixel&, const gePoint2&) {}

void vcCadTool::OnLButtonDblClk(vcDrawingView*, unsigned, const vcPixel&, const gePoint2&) {}

int vcCadTool::GetMode() const
{
    return 0;
}

void vcCadTool::SetMode(int, int) {}

bool vcCadTool::IsNamed(const QString& name) const
{
    return !name.isEmpty() && name.compare(name_, Qt::CaseInsensitive) == 0;
}

vcCadLayerManager* vcCadTool::GetLayerManager() const
{
    return document_ != nullptr ? &document_->GetLayerManager() : nullptr;
}

void vcCadTool::CaptureMouse(vcDrawingView* view)
{
    if (hasCapture_ || view == nullptr)
        return;
    view->CaptureMouse();
    hasCapture_ = true;
}

void vcCadTool::ReleaseMouse(vcDrawingView* view)
{
    if (!hasCapture_)
        return;
    if (view != nullptr)
        view->ReleaseMouse();
    hasCapture_ = false;
}

void vcCadTool::ShowStatusPosition(const gePoint2& world) const
{
    if (document_ != nullptr)
        document_->ShowCursorPosition(world);
}
