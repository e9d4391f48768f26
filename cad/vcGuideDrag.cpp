/*
 * Runs one guide drag at a time: a Begin method, any number of Drag calls, then End or Cancel.
 * drawn_ records that the XOR line is on screen at current_, so the next step can remove it by
 * drawing it again before current_ changes. tipBackground_ holds the pixels beneath the tip, which
 * was painted over the line and so has to come off before it. Guides are added to or deleted from
 * the document only in End.
 */
#include "cad/vcGuideDrag.h"

#include "cad/vcCadTool.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcDrawingReach.h"
#include "cad/vcGuideLine.h"
#include "cad/vcGuideLineManager.h"
#include "cad/vcSnapManager.h"
#include "geometry/geDrawingReach.h"
#include "util/GuidFunctions.h"
#include "util/NumberFormat.h"
#include "util/LocaleNumberFormat.h"

#include <cstdlib>

using namespace dz::util;

namespace {

// The tip sits this far right of and below the cursor, then this much
// further along the moving axis.
constexpr int kTipOffset = 7;
constexpr int kTipAlongAxis = 5;
// Coordinates round to a step chosen by the size of this many pixels.
constexpr double kStepPixels = 3.0;
constexpr utColourRef kTipText = MakeColourRef(0, 0, 0);

} // namespace

bool vcGuideDrag::IsFromRuler() const
{
    return IsNilUuid(savedId_);
}

bool vcGuideDrag::IsVertical() const
{
    return kind_ == vcGuideLine::kVertical;
}

void vcGuideDrag::BeginFromRuler(const gePoint2& world, const vcPixel& pixel, vcDrawingView& view, bool vertical)
{
    start_ = world;
    current_ = world;
    kind_ = vertical ? vcGuideLine::kVertical : vcGuideLine::kHorizontal;
    startPixel_ = pixel;
    // The nil id marks a new guide: End then finds no original to delete and leaves the added
    // guide the id it was given.
    CreateNilUuid(savedId_);
    // Set before the Draw calls below, since Draw returns at once while the drag is inactive.
    active_ = true;
    drawn_ = true;
    copy_ = false;
    // Hidden guides are shown and painted right away, so the new one does not appear among guides
    // the user cannot see.
    if (vcGuideLineManager* guides = document_ != nullptr ? document_->FindGuideManager() : nullptr) {
        if (!guides->IsVisible()) {
            guides->SetVisible(true);
            guides->Draw(view);
        }
    }
    // A plain mark of the start stays until the next repaint; the XOR line
    // follows the mouse.
    xor_ = false;
    Draw(view);
    xor_ = true;
    Draw(view);
}

void vcGuideDrag::BeginOnGuide(const vcGuideLine& guide, const gePoint2&, const vcPixel& pixel,
                               vcDrawingView& view, unsigned flags)
{
    start_ = guide.GetPoint();
    kind_ = guide.GetKind();
    startPixel_ = pixel;
    savedId_ = guide.GetId();
    // The line starts on the guide's own point, not under the mouse, so a click without movement
    // ends where the guide lies.
    current_ = start_;
    active_ = true;
    copy_ = (flags & MK_CONTROL) != 0;
    // A copy shows nothing until the mouse moves. drawn_ must be false here, or the first Drag
    // would "erase" a line that was never drawn and XOR would paint one instead.
    if (copy_) {
        drawn_ = false;
        xor_ = true;
        return;
    }
    // The guide itself stays in the document until the drag ends, so a
    // drag that never ends in the view cannot lose it.
    xor_ = false;
    Draw(view);
    xor_ = true;
    Draw(view);
}

// Dropping the saved pixels after putting them back makes a second call do nothing.
void vcGuideDrag::HideTip(vcDrawingView& view)
{
    if (!tipBackground_)
        return;
    view.RestoreBackground(*tipBackground_);
    tipBackground_.reset();
}

void vcGuideDrag::Drag(const gePoint2& world, const vcPixel& pixel, vcDrawingView& view, unsigned flags)
{
    if (!active_)
        return;
    // The tip goes first, for two reasons: its saved pixels include a piece of the old line, which
    // would reappear if restored after the erase, and Draw discards those pixels.
    HideTip(view);
    // current_ still holds the last position here, so the same XOR line is drawn a second time and
    // vanishes.
    if (drawn_) {
        xor_ = true;
        Draw(view);
        drawn_ = false;
    }
    // Ctrl is looked at again on each event: letting go of it during a copy switches to absolute
    // positions, but the drag remains a copy.
    const bool relative = copy_ && (flags & MK_CONTROL) != 0;
    const bool vertical = IsVertical();
    double moving = vertical ? world.x : world.y;
    const double startMoving = vertical ? start_.x : start_.y;
    const vcSnapManager* snap = dz::cad::TheSnapManager();
    if (snap != nullptr && snap->GetSettings().guideDragging) {
        const double pixelSize = kStepPixels / view.Scale();
        // A copy rounds its offset, not its position. With a step of 1, a guide at 12.3 and the
        // mouse at 20.0, the offset 7.7 becomes 8 and the copy lands at 20.3; absolute rounding
        // would give 20.
        moving = relative ? startMoving + vcSnapManager::RoundToStep(moving - startMoving, pixelSize)
                          : vcSnapManager::RoundToStep(moving, pixelSize);
    }
    current_ = vertical ? gePoint2(moving, world.y) : gePoint2(world.x, moving);
    xor_ = true;
    Draw(view);

    if (showTip_) {
        QString text;
        if (relative) {
            const double offset = moving - startMoving;
            text = (offset > 0.0 ? QStringLiteral("+") : QString()) + dz::util::FormatUserLength(offset);
        } else {
            text = dz::util::FormatUserLength(moving);
        }
        // For a vertical guide the tip lies 12 pixels right of the cursor and 7 below it; for a
        // horizontal one, 7 and 12.
        const int x = pixel.x + kTipOffset + (vertical ? kTipAlongAxis : 0);
        const int y = pixel.y + kTipOffset + (vertical ? 0 : kTipAlongAxis);
        std::unique_ptr<vcSavedPixels> saved;
        if (view.DrawTextBox(text, x, y, &tipRect_, &saved, {.textColour = kTipText}))
            tipBackground_ = std::move(saved);
    }
    view.SetCursor(vertical ? kCursorSizeWE : kCursorSizeNS);
}

// Only movement across the guide counts. For a vertical guide pressed at x = 100, a release at 101
// is a click and one at 102 or 98 a move, however far the mouse slid along the line.
bool vcGuideDrag::IsMove(const vcPixel& pixel) const
{
    const int across = IsVertical() ? pixel.x - startPixel_.x : pixel.y - startPixel_.y;
    return std::abs(across) >= kMovePixels;
}

vcGuideLine* vcGuideDrag::End(const gePoint2& world, const vcPixel& pixel, vcDrawingView& view)
{
    if (!active_)
        return nullptr;
    HideTip(view);
    if (drawn_) {
        xor_ = true;
        Draw(view);
        drawn_ = false;
    }
    // Cleared only after the erase above, because Draw ignores an inactive drag.
    active_ = false;
    vcGuideLineManager* guides = document_ != nullptr ? document_->FindGuideManager() : nullptr;
    // True only for an existing guide being moved; for new guides and copies original stays null,
    // so the deletions below pass them by.
    const bool moving = !copy_ && !IsNilUuid(savedId_);
    const vcGuideLine* original = moving && guides != nullptr ? guides->FindById(savedId_) : nullptr;

    if (!IsMove(pixel)) {
        // A click discards whatever position the Drag calls rounded to and uses the starting
        // point.
        current_ = start_;
        if (copy_) {
            view.InvalidateView(true);
            return nullptr;
        }
    } else {
        // The raw mouse position decides, not current_, so rounding cannot push a drop across the
        // view's edge. Leaving the view along the guide does not count.
        const geBox2& box = view.GetVisibleBox();
        const bool outside = IsVertical() ? (world.x < box.minX || world.x > box.maxX)
                                          : (world.y < box.minY || world.y > box.maxY);
        if (outside) {
            // Dropped outside the view (back on its ruler): a moved guide goes.
            if (original != nullptr)
                document_->DeleteGuide(&view, original, false);
            view.InvalidateView(true);
            return nullptr;
        }
    }
    if (document_ == nullptr || guides == nullptr) {
        view.InvalidateView(true);
        return nullptr;
    }
    // Dropped where the project could not store it: a moved guide stays.
    if (!WithinDrawingReach(current_)) {
        view.InvalidateView(true);
        dz::cad::SayBeyondDrawingReach();
        return nullptr;
    }
    // A move is a delete followed by an add, done after the checks that can refuse the drop. Treat
    // original as gone from here on; the added guide takes over its id below.
    if (original != nullptr)
        document_->DeleteGuide(&view, original, false);
    vcGuideLine* added = IsVertical() ? document_->AddVerticalGuide(&view, current_)
                                      : document_->AddHorizontalGuide(&view, current_);
    if (added != nullptr && moving)
        added->SetId(savedId_);
    return added;
}

void vcGuideDrag::Cancel(vcDrawingView* view)
{
    // Read before the flags are cleared. The saved tip pixels need no restoring, since the whole
    // view is redrawn.
    const bool wasShown = active_ && (drawn_ || tipBackground_);
    active_ = false;
    drawn_ = false;
    tipBackground_.reset();
    if (view != nullptr && wasShown)
        view->InvalidateView(true);
}

void vcGuideDrag::Draw(vcDrawingView& view)
{
    if (!active_)
        return;
    // A repaint has covered the tip: its saved pixels are stale.
    tipBackground_.reset();
    const geBox2& box = view.GetVisibleBox();
    gePoint2 a;
    gePoint2 b;
    if (IsVertical() && box.minX <= current_.x && current_.x <= box.maxX) {
        a = gePoint2(current_.x, box.minY);
        b = gePoint2(current_.x, box.maxY);
    } else if (!IsVertical() && box.minY <= current_.y && current_.y <= box.maxY) {
        a = gePoint2(box.minX, current_.y);
        b = gePoint2(box.maxX, current_.y);
    }
    // a stays unset when the line lies outside the visible box, and nothing is painted. drawn_
    // still becomes true, which does no harm while the view stays put: the erasing call paints
    // nothing either.
    if (!a.IsInvalid()) {
        // The caller's pen is put back afterwards, as Draw can run in the middle of a repaint.
        const utColourRef penColour = view.PenColour();
        const bool penDotted = view.PenDotted();
        view.SetPen(kLineColour, false);
        const vcPixel line[2] = {view.WorldToPixel(a), view.WorldToPixel(b)};
        view.DrawPixelPolyline(line, 2, xor_);
        view.SetPen(penColour, penDotted);
    }
    drawn_ = true;
}
