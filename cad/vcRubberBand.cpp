/*
 * Keeps a drag rectangle as two world points and two shape flags, and derives the box from them
 * whenever it is needed. Showing and removing are the same drawing call, so the state must not
 * change between the two.
 */
#include "cad/vcRubberBand.h"

#include "cad/vcDrawingView.h"

#include <algorithm>
#include <cmath>

void vcRubberBand::Begin(const vcPixel& pixel, const gePoint2& world)
{
    startPixel_ = pixel;
    currentPixel_ = pixel;
    startWorld_ = world;
    currentWorld_.SetInvalid();
}

void vcRubberBand::Update(vcDrawingView& view, const vcPixel& pixel, const gePoint2& world,
                          const UpdateOptions& options)
{
    // Removes the old band while the points and flags still describe it; after the assignments
    // below it would be drawn elsewhere and the old one would remain.
    if (options.redraw && HasCurrentPoint())
        Draw(view);
    currentPixel_ = pixel;
    currentWorld_ = world;
    fromCentre_ = options.fromCentre;
    square_ = options.square;
    if (options.redraw)
        Draw(view);
}

void vcRubberBand::Erase(vcDrawingView& view, bool erase)
{
    // The current point is kept, so a second erasing call would show the band again.
    if (erase && HasCurrentPoint())
        Draw(view);
}

void vcRubberBand::Draw(vcDrawingView& view) const
{
    geBox2 box;
    if (!HasCurrentPoint() || !GetBox(box))
        return;
    const vcPixel a = view.WorldToPixel(gePoint2(box.minX, box.minY));
    const vcPixel b = view.WorldToPixel(gePoint2(box.maxX, box.maxY));
    view.DrawPixelRect(a, b, dotted_, colour_);
}

bool vcRubberBand::GetBox(geBox2& box) const
{
    box.SetInvalid();
    if (startWorld_.IsInvalid() || currentWorld_.IsInvalid())
        return false;
    const gePoint2& s = startWorld_;
    const gePoint2& c = currentWorld_;
    const geVector2 v = c - s;
    // With start (10, 10) and current (13, 5), v is (3, -5) and m is 5. Square gives x 10 to 15, y
    // 5 to 10; from the centre x 7 to 13, y 5 to 15; both together 5 to 15 on each axis.
    const double m = std::max(std::fabs(v.x), std::fabs(v.y));
    const auto span = [&box](const gePoint2& a, const gePoint2& b) {
        box = geBox2(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    };
    if (fromCentre_ && square_)
        span(s - geVector2(m, m), s + geVector2(m, m));
    else if (fromCentre_)
        span(s - v, c);
    else if (square_)
        span(s, s + geVector2(v.x < 0.0 ? -m : m, v.y < 0.0 ? -m : m));
    else
        span(s, c);
    return true;
}

bool vcRubberBand::IsCrossing() const
{
    // A purely vertical drag is not a crossing one.
    return HasCurrentPoint() && currentWorld_.x < startWorld_.x;
}
