#pragma once
// The dotted rectangle that tools drag out to select, zoom or size a shape.
// It is drawn in XOR mode, so drawing it a second time removes it; a band
// dragged from right to left is a crossing band.
//
// CONTRACT
// - Begin (and Reset) leave no current point: nothing is drawn and GetBox
//   fails until the first Update.
// - Every Draw that shows the band is paired with one that removes it
//   before anything else repaints the area (Update and Erase do this).
// - The box: spanned by the start and the current point; from the centre,
//   the start is its centre; square, its larger side wins and it grows from
//   the start towards the current point (a zero component counts as
//   positive).

#include "cad/vcCanvas.h"
#include "geometry/geBox2.h"
#include "geometry/gePoint2.h"
#include "platform/Export.h"
#include "util/ScaleColour.h"

class vcDrawingView;

class DZ_EXPORT vcRubberBand {
public:
    vcRubberBand(bool dotted, utColourRef colour) : dotted_(dotted), colour_(colour) {}

    void Begin(const vcPixel& pixel, const gePoint2& world);
    // Forgets the current point without drawing (a band that is not shown).
    void Reset() { currentWorld_.SetInvalid(); }
    // The band's shape from here on (grown from its centre, kept square) and
    // whether the screen follows: with redraw the band shown is removed and
    // the new one shown.
    struct UpdateOptions {
        bool fromCentre = false;
        bool square = false;
        bool redraw = true;
    };
    void Update(vcDrawingView& view, const vcPixel& pixel, const gePoint2& world, const UpdateOptions& options);
    // With erase, removes the band shown.
    void Erase(vcDrawingView& view, bool erase);
    void Draw(vcDrawingView& view) const;

    // False (and box emptied) while the start or the current point is unset.
    bool GetBox(geBox2& box) const;
    // Dragged from right to left.
    bool IsCrossing() const;
    bool HasCurrentPoint() const { return !currentWorld_.IsInvalid(); }

    const vcPixel& StartPixel() const { return startPixel_; }
    const gePoint2& StartWorld() const { return startWorld_; }
    const vcPixel& CurrentPixel() const { return currentPixel_; }
    const gePoint2& CurrentWorld() const { return currentWorld_; }

private:
    vcPixel startPixel_;
    gePoint2 startWorld_;
    vcPixel currentPixel_;
    gePoint2 currentWorld_;
    bool fromCentre_ = false;
    bool square_ = false;
    bool dotted_;
    utColourRef colour_;
};
