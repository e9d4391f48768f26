/*
 * Supplies the defaults shared by drawing tools: event handlers that do nothing, except that mouse
 * movement reports the cursor position, plus mouse capture, a cursor tip, snapping and arrow-key
 * steps. Capture and tip each keep state between calls, the flag hasCapture_ and the saved pixels
 * in tipBackground_, so each start must be paired with its end on the same view. SnapPoint merges
 * an alignment offered by the tool's own overrides with the answer of the snap manager and then
 * rounds lengths.
 */
#include "cad/vcCadTool.h"

#include "cad/vcDrawingDocument.h"
#include "cad/vcDrawingView.h"
#include "cad/vcSnapManager.h"
#include "util/NumberFormat.h"
#include "util/LocaleNumberFormat.h"

#include <cmath>

using namespace dz::util;

namespace {

// Lengths snap to a step chosen by the size of this many pixels.
constexpr double kLengthStepPixels = 3.0;
// Arrow keys move by the pick distance, times or divided by this.
constexpr double kNudgeFactor = 5.0;
constexpr utColourRef kTipText = MakeColourRef(0, 0, 0);

} // namespace

IMPLEMENT_DYNAMIC(vcCadTool, CObject)

vcCadTool::vcCadTool(const QString& name, vcDrawingDocument* document) : name_(name), document_(document) {}

vcCadTool::~vcCadTool() = default;

bool vcCadTool::Activate(vcDrawingView*)
{
    return true;
}

void vcCadTool::Deactivate(vcDrawingView* view)
{
    HideCursorTip(view);
}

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
    // With the flag set, a repeated call does nothing, so the view is asked once for a capture
    // that ReleaseMouse later gives back once.
    if (hasCapture_ || view == nullptr)
        return;
    view->CaptureMouse();
    hasCapture_ = true;
}

void vcCadTool::ReleaseMouse(vcDrawingView* view)
{
    if (!hasCapture_)
        return;
    // Without a view there is nothing to release, but the flag is still cleared so that the next
    // CaptureMouse takes effect.
    if (view != nullptr)
        view->ReleaseMouse();
    hasCapture_ = false;
}

void vcCadTool::ShowStatusPosition(const gePoint2& world) const
{
    if (document_ != nullptr)
        document_->ShowCursorPosition(world);
}

void vcCadTool::ShowCursorTip(vcDrawingView* view, const vcPixel& pixel, const gePoint2& world)
{
    const vcSnapManager* snap = dz::cad::TheSnapManager();
    if (view == nullptr || snap == nullptr || !snap->GetSettings().cursorText || world.IsInvalid())
        return;
    const QString text = QStringLiteral("X:%1\nY:%2").arg(dz::util::FormatUserLength(world.x), dz::util::FormatUserLength(world.y));
    ShowTipText(view, text, pixel.x + kTipOffsetX, pixel.y + kTipOffsetY, true);
}

void vcCadTool::ShowTipText(vcDrawingView* view, const QString& text, int x, int y, bool anchorLeft)
{
    if (view == nullptr)
        return;
    // A tip still shown would lose its pixels: put them back first.
    HideCursorTip(view);
    std::unique_ptr<vcSavedPixels> saved;
    // The saved pixels are kept only when the box was drawn; otherwise tipBackground_ stays empty
    // and HideCursorTip has nothing to put back.
    if (view->DrawTextBox(text, x, y, &tipRect_, &saved,
                          {.transparent = true, .anchorLeft = anchorLeft, .textColour = kTipText}))
        tipBackground_ = std::move(saved);
}

void vcCadTool::HideCursorTip(vcDrawingView* view)
{
    if (!tipBackground_)
        return;
    if (view != nullptr)
        view->RestoreBackground(*tipBackground_);
    tipBackground_.reset();
}

bool vcCadTool::SnapOwnHorizontal(vcDrawingView*, const gePoint2&, gePoint2&)
{
    return false;
}

bool vcCadTool::SnapOwnVertical(vcDrawingView*, const gePoint2&, gePoint2&)
{
    return false;
}

bool vcCadTool::SnapPoint(vcDrawingView* view, unsigned flags, const gePoint2& in, gePoint2& out, int* cursor,
                          const gePoint2& previous)
{
    const vcSnapManager* snap = dz::cad::TheSnapManager();
    if (!snapping_ || (flags & MK_SHIFT) != 0 || view == nullptr || snap == nullptr)
        return false;
    const double tolerance = view->PickDistance();

    // The tool's own alignment, fixing y (horizontal) or x (vertical).
    enum class Own { none, fixesY, fixesX };
    Own own = Own::none;
    gePoint2 ownPoint;
    int ownCursor = 0;
    // At most one own alignment is in play: the vertical one is asked only when the horizontal one
    // declines.
    if (SnapOwnHorizontal(view, in, ownPoint)) {
        own = Own::fixesY;
        ownCursor = vcSnapManager::CursorOfSlot(vcSnapManager::kHorizontalAlignment);
    } else if (SnapOwnVertical(view, in, ownPoint)) {
        own = Own::fixesX;
        ownCursor = vcSnapManager::CursorOfSlot(vcSnapManager::kVerticalAlignment);
    }

    gePoint2 snapped;
    int snappedCursor = 0;
    const int code = snap->Snap(document_, in, snapped, tolerance, &snappedCursor, previous);
    const auto answer = [&](const gePoint2& point, int pointCursor) {
        out = point;
        if (cursor != nullptr)
            *cursor = pointCursor;
        return true;
    };
    // With no snap from the manager, the tool's own alignment stands alone; without that either,
    // out and cursor stay untouched and the caller gets false.
    if (code == vcSnapManager::kNone)
        return own != Own::none && answer(ownPoint, ownCursor);

    const bool fixesY = code == vcSnapManager::kHorizontalGuide || code == vcSnapManager::kHorizontalAlignment;
    const bool fixesX = code == vcSnapManager::kVerticalGuide || code == vcSnapManager::kVerticalAlignment;
    const int crossing = vcSnapManager::CursorOfSlot(vcSnapManager::kGuideCrossing);
    // One side fixes x and the other y, so both hold at their crossing: an own x of 10 and a guide
    // at y 5 give (10, 5). When both fix the same axis, or the manager found another kind of snap,
    // its point replaces the tool's own.
    if (own == Own::fixesX && fixesY)
        return answer(gePoint2(ownPoint.x, snapped.y), crossing);
    if (own == Own::fixesY && fixesX)
        return answer(gePoint2(snapped.x, ownPoint.y), crossing);

    if (snap->GetSettings().lengths && !previous.IsInvalid()) {
        // At a scale of 2, three pixels are 1.5 drawing units. On a guide or alignment only the
        // free coordinate is stepped, measured from the previous point; moving the fixed one would
        // take the point off its line.
        const double pixelSize = kLengthStepPixels / view->Scale();
        if (fixesY) {
            snapped.x = previous.x + vcSnapManager::RoundToStep(snapped.x - previous.x, pixelSize);
        } else if (fixesX) {
            snapped.y = previous.y + vcSnapManager::RoundToStep(snapped.y - previous.y, pixelSize);
        } else if (code == vcSnapManager::kAngle) {
            geVector2 direction = snapped - previous;
            const double length = direction.Length();
            // A point that coincides with the previous one has no direction, and normalising it
            // would divide by zero; it is left where it is.
            if (length > 0.0) {
                direction /= length;
                snapped = previous + direction * vcSnapManager::RoundToStep(length, pixelSize);
            }
        }
    }
    return answer(snapped, snappedCursor);
}

geVector2 vcCadTool::GetNudgeVector(unsigned key, const vcDrawingView& view, const NudgeSize& size)
{
    double step = view.PickDistance();
    // Larger wins when both are set. With a pick distance of 2 the step is 10 for larger, 0.4 for
    // smaller and 2 otherwise; a key other than the four arrows gives a zero vector.
    if (size.larger)
        step *= kNudgeFactor;
    else if (size.smaller)
        step /= kNudgeFactor;
    switch (key) {
    case VK_LEFT: return {-step, 0.0};
    case VK_UP: return {0.0, step};
    case VK_RIGHT: return {step, 0.0};
    case VK_DOWN: return {0.0, -step};
    default: return {0.0, 0.0};
    }
}
