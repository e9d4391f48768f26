#include "cad/vcCanvas.h"

void vcCanvas::SetPen(utColourRef colour, bool dotted)
{
    if (colour == penColour_ && dotted == penDotted_)
        return;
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

void vcCanvas::DrawMarker(const gePoint2& centre, int half, utColourRef colour, bool xorMode, bool fill,
                          utColourRef fillColour)
{
    SetPen(colour, false);
    PaintMarker(WorldToPixel(centre), half, colour, xorMode, fill, fillColour);
}

void vcCanvas::DrawImage(const QImage&, const vcPixel&, const vcPixel&) {}
