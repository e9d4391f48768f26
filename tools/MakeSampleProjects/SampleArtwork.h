#pragma once
// The drawings of the shipped sample projects, drawn here from lines, arcs
// and Bezier curves (millimetres, y up). Closed outlines run
// counter-clockwise; a shape with holes lists its outline first.

#include "geometry/gePoint2.h"

#include <memory>
#include <vector>

class vdContour;
class vdContourGroup;

using Contours = std::vector<std::unique_ptr<vdContour>>;

// A rectangle with corners rounded by the radius (square when 0).
std::unique_ptr<vdContour> RoundedRectangle(double x0, double y0, double x1, double y1, double radius);
std::unique_ptr<vdContour> Ellipse(const gePoint2& centre, double rx, double ry);

// A band of the width inside the closed outline: the outline and its
// inward offsets (nothing when the offset fails).
Contours Band(std::unique_ptr<vdContour> outline, double width);

// A bull's head seen from the front, as line art: the silhouette (head,
// horns and ears) as a band of the width, the eyes, the nostrils and the
// line of the muzzle; about the centre, `size` across the horns.
Contours BullsHead(const gePoint2& centre, double size, double band);

// Clip-art motifs, each about `size` across, centred on the point.
Contours Star(const gePoint2& centre, double size);
Contours Heart(const gePoint2& centre, double size, double band);
Contours Moon(const gePoint2& centre, double size);
Contours Leaf(const gePoint2& centre, double size);
Contours Sun(const gePoint2& centre, double size);

// A panel door's raised field: a rectangle whose top is an arch.
std::unique_ptr<vdContour> ArchedPanel(double x0, double y0, double x1, double y1, double rise);
