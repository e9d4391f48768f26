/*
 * Holds the pen and selection state of a drawing surface and composes markers, circles and
 * polygons from the primitives an implementation supplies. A pen request goes through SetPen,
 * which calls ApplyPen only for a real change. A circle becomes an outline of points, the outline
 * a closed pixel polyline, and the pen current before it is put back.
 */
#include "cad/vcCanvas.h"

#include <cmath>

void vcCanvas::SetPen(utColourRef colour, bool dotted)
{
    if (colour == penColour_ && dotted == penDotted_)
        return;
    // ApplyPen runs before the fields change, so PenColour() still answers the old pen inside it.
    ApplyPen(colour, dotted);
    penColour_ = colour;
    penDotted_ = dotted;
}

void vcCanvas::SetSelectionStyle(utColourRef colour, bool dotted)
{
    selectionColour_ = colour;
    selectionDotted_ = dotted;
}

void vcCanvas::DrawPointArray(const std::vector<gePoint2>& points, int count, bool xorMode)
{
    if (count > static_cast<int>(points.size()))
        count = static_cast<int>(points.size());
    DrawPolyline(points.data(), count, xorMode);
}

void vcCanvas::DrawMarker(const gePoint2& centre, int half, utColourRef colour, const MarkerOptions& options)
{
    SetPen(colour, false);
    PaintMarker(WorldToPixel(centre), half, colour, options);
}

namespace {

// Pieces of the outline the base draws for a circle.
constexpr int kCircleOutlinePieces = 32;
constexpr double kTwoPi = 6.283185307179586;

} // namespace

void vcCanvas::FillPixelPolygon(const vcPixel* points, int count, utColourRef colour)
{
    if (points == nullptr || count < 3)
        return;
    const utColourRef colourBefore = penColour_;
    const bool dottedBefore = penDotted_;
    SetPen(colour, false);
    std::vector<vcPixel> closed(points, points + count);
    // DrawPixelPolyline does not close a figure, so a triangle is passed as four points.
    closed.push_back(points[0]);
    DrawPixelPolyline(closed.data(), static_cast<int>(closed.size()), false);
    SetPen(colourBefore, dottedBefore);
}

void vcCanvas::FillPixelCircle(const vcPixel& centre, int radius, utColourRef colour)
{
    if (radius < 0)
        return;
    std::vector<vcPixel> outline;
    for (int i = 0; i < kCircleOutlinePieces; ++i) {
        // Steps of 11.25 degrees: with radius 10, piece 8 lies at (0, +10), below the centre
        // because pixel y grows downwards.
        const double angle = kTwoPi * i / kCircleOutlinePieces;
        outline.push_back({centre.x + static_cast<int>(std::lround(radius * std::cos(angle))),
                           centre.y + static_cast<int>(std::lround(radius * std::sin(angle)))});
    }
    FillPixelPolygon(outline.data(), static_cast<int>(outline.size()), colour);
}

void vcCanvas::DrawImage(const QImage&, const vcPixel&, const vcPixel&) {}
