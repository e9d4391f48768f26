#pragma once
// The mouse drag that makes, moves, copies and deletes guide lines: a new
// guide pulled out of a ruler, or an existing guide moved (copied with Ctrl
// held at the start). The select tool owns one and feeds it its mouse
// events; the line follows the mouse in XOR mode with a tip that shows the
// position (or, for a copy with Ctrl held, the offset from the original).
//
// CONTRACT
// - A moved guide stays in the document until the drag ends: a release
//   inside the view moves it (keeping its id), a release outside the view
//   across the guide deletes it, and a cancelled drag leaves it where it
//   was. A copy leaves the original in place and gets a new id.
// - A release less than 2 pixels across the guide from the press is a
//   click: a ruler click makes a guide at the press, a click on a guide
//   changes nothing.
// - With the snap manager's guide-drag switch on, the moving coordinate (or
//   a copy's offset) rounds to a step chosen by the size of 3 pixels.
// - Ctrl comes from the event's flags.

#include "cad/vcDrawingView.h"
#include "geometry/gePoint2.h"
#include "platform/Export.h"
#include "platform/Guid.h"

#include <memory>

class vcDrawingDocument;
class vcGuideLine;

class DZ_EXPORT vcGuideDrag {
public:
    // The line's light grey.
    static constexpr utColourRef kLineColour = MakeColourRef(0xDC, 0xDC, 0xDC);
    // A release this many pixels or more across the guide is a move.
    static constexpr int kMovePixels = 2;

    explicit vcGuideDrag(vcDrawingDocument* document) : document_(document) {}
    vcGuideDrag(const vcGuideDrag&) = delete;
    vcGuideDrag& operator=(const vcGuideDrag&) = delete;

    bool IsActive() const { return active_; }
    bool IsCopy() const { return copy_; }
    // A new guide pulled out of a ruler (not one of the document's).
    bool IsFromRuler() const;
    const gePoint2& CurrentPoint() const { return current_; }

    // A new guide at the world point (vertical from the left ruler); shows
    // hidden guides.
    void BeginFromRuler(const gePoint2& world, const vcPixel& pixel, vcDrawingView& view, bool vertical);
    // Moves the guide, or with Ctrl in flags copies it.
    void BeginOnGuide(const vcGuideLine& guide, const gePoint2& world, const vcPixel& pixel, vcDrawingView& view,
                      unsigned flags);
    void Drag(const gePoint2& world, const vcPixel& pixel, vcDrawingView& view, unsigned flags);
    bool IsMove(const vcPixel& pixel) const;
    // Finishes the drag: the guide made or moved, or null.
    vcGuideLine* End(const gePoint2& world, const vcPixel& pixel, vcDrawingView& view);
    // Drops the drag; the guides stay as they were and the view is redrawn
    // (when given) to remove the line.
    void Cancel(vcDrawingView* view);
    // The line at the current point (after a repaint, or to start).
    void Draw(vcDrawingView& view);

private:
    bool IsVertical() const;
    void HideTip(vcDrawingView& view);

    vcDrawingDocument* document_;
    bool active_ = false;
    bool xor_ = false;
    bool copy_ = false;
    bool drawn_ = false;
    bool showTip_ = true;
    gePoint2 start_;
    int kind_ = 0;
    vcPixel startPixel_;
    // The guide being moved or copied (nil for a new guide).
    GUID savedId_;
    gePoint2 current_;
    std::unique_ptr<vcSavedPixels> tipBackground_;
    vcPixelRect tipRect_;
};
