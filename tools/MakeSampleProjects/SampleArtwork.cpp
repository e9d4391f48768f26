#include "tools/MakeSampleProjects/SampleArtwork.h"

#include "geometry/geMatrix3.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"

#include <cmath>

namespace {

constexpr double kTolerance = 0.001;

// A closed path of cubic Bezier curves through the points, each segment
// given by its end and two control points.
struct Bezier {
    gePoint2 c1;
    gePoint2 c2;
    gePoint2 end;
};

std::unique_ptr<vdContour> Curves(const gePoint2& start, const std::vector<Bezier>& segments)
{
    auto contour = std::make_unique<vdContour>(kTolerance);
    contour->AppendPoint(start);
    for (const Bezier& s : segments)
        contour->BezierTo(s.end, s.c1, s.c2);
    return contour;
}

gePoint2 Mirror(const gePoint2& p)
{
    return {-p.x, p.y};
}

// The left half of a path mirrored from its right half: the segments in
// reverse order, each with its control points swapped, about x = 0.
std::vector<Bezier> MirroredBack(const gePoint2& start, const std::vector<Bezier>& right)
{
    std::vector<Bezier> left;
    for (std::size_t i = right.size(); i-- > 0;) {
        const gePoint2 from = i == 0 ? start : right[i - 1].end;
        left.push_back({Mirror(right[i].c2), Mirror(right[i].c1), Mirror(from)});
    }
    return left;
}

std::unique_ptr<vdContour> Moved(std::unique_ptr<vdContour> contour, const gePoint2& centre, double scale)
{
    contour->Transform(dz::geometry::ScalingMatrix2D(geVector2{scale, scale}));
    contour->Transform(dz::geometry::TranslationMatrix2D(geVector2{centre.x, centre.y}));
    return contour;
}

// An almond shape (an eye, a leaf) of the length and width along the angle.
std::unique_ptr<vdContour> Almond(const gePoint2& centre, double length, double width, double degrees)
{
    const double a = degrees * M_PI / 180.0;
    const auto at = [&](double u, double v) {
        return gePoint2{centre.x + u * std::cos(a) - v * std::sin(a), centre.y + u * std::sin(a) + v * std::cos(a)};
    };
    const double h = length / 2.0;
    const double w = width / 2.0 * 4.0 / 3.0;
    return Curves(at(h, 0), {{at(h * 0.45, w), at(-h * 0.45, w), at(-h, 0)},
                             {at(-h * 0.45, -w), at(h * 0.45, -w), at(h, 0)}});
}

} // namespace

std::unique_ptr<vdContour> RoundedRectangle(double x0, double y0, double x1, double y1, double r)
{
    auto contour = std::make_unique<vdContour>(kTolerance);
    contour->AppendPoint(gePoint2{x0 + r, y0});
    contour->LineTo(gePoint2{x1 - r, y0});
    if (r > 0)
        contour->ArcTo(gePoint2{x1, y0 + r}, gePoint2{x1 - r, y0 + r}, true);
    contour->LineTo(gePoint2{x1, y1 - r});
    if (r > 0)
        contour->ArcTo(gePoint2{x1 - r, y1}, gePoint2{x1 - r, y1 - r}, true);
    contour->LineTo(gePoint2{x0 + r, y1});
    if (r > 0)
        contour->ArcTo(gePoint2{x0, y1 - r}, gePoint2{x0 + r, y1 - r}, true);
    contour->LineTo(gePoint2{x0, y0 + r});
    if (r > 0)
        contour->ArcTo(gePoint2{x0 + r, y0}, gePoint2{x0 + r, y0 + r}, true);
    return contour;
}

std::unique_ptr<vdContour> Ellipse(const gePoint2& centre, double rx, double ry)
{
    // Four quarter curves; 0.5523 places the controls of a circle's quarter.
    constexpr double k = 0.5523;
    const double x = centre.x;
    const double y = centre.y;
    return Curves({x + rx, y}, {{{x + rx, y + k * ry}, {x + k * rx, y + ry}, {x, y + ry}},
                                {{x - k * rx, y + ry}, {x - rx, y + k * ry}, {x - rx, y}},
                                {{x - rx, y - k * ry}, {x - k * rx, y - ry}, {x, y - ry}},
                                {{x + k * rx, y - ry}, {x + rx, y - k * ry}, {x + rx, y}}});
}

Contours Band(std::unique_ptr<vdContour> outline, double width)
{
    Contours band;
    vdContourGroup group;
    group.AddTail(outline->Clone());
    std::unique_ptr<vdContourGroup> inside = group.Offset(-width, 0.0, 1, true);
    band.push_back(std::move(outline));
    if (inside) {
        while (!inside->IsEmpty())
            band.push_back(inside->RemoveHead());
    }
    return band;
}

Contours BullsHead(const gePoint2& centre, double size, double band)
{
    // The right half in units of 1/220 of the size, from the top of the
    // forehead round the horn and the ear down to the chin.
    const gePoint2 top{0, 58};
    const std::vector<Bezier> right = {
        {{12, 62}, {22, 64}, {30, 62}},    // forehead to the horn
        {{60, 62}, {95, 72}, {108, 100}},  // the horn's upper edge to its tip
        {{92, 78}, {62, 52}, {40, 45}},    // back along its lower edge
        {{55, 46}, {80, 42}, {90, 28}},    // the ear's upper edge
        {{78, 14}, {56, 14}, {42, 16}},    // the ear's lower edge
        {{40, -4}, {30, -24}, {30, -44}},  // the cheek
        {{30, -58}, {42, -66}, {37, -80}},  // the muzzle's side
        {{32, -92}, {14, -94}, {0, -94}},  // the chin
    };
    std::vector<Bezier> whole = right;
    for (const Bezier& b : MirroredBack(top, right))
        whole.push_back(b);
    const double scale = size / 220.0;
    // Drawn clockwise from the top; outlines run the other way.
    std::unique_ptr<vdContour> outline = Curves(top, whole);
    outline->Reverse();
    Contours head = Band(Moved(std::move(outline), centre, scale), band);
    const auto add = [&head, &centre, scale](std::unique_ptr<vdContour> part) {
        head.push_back(Moved(std::move(part), centre, scale));
    };
    for (double side : {-1.0, 1.0}) {
        add(Almond({side * 21, 4}, 22, 10, side * 12));   // the eyes
        add(Almond({side * 13, -74}, 14, 8, side * 70));  // the nostrils
    }
    // The top of the muzzle, a narrow crescent across the face.
    add(Curves({-26, -52}, {{{-12, -44}, {12, -44}, {26, -52}}, {{12, -48}, {-12, -48}, {-26, -52}}}));
    // A tuft of hair on the forehead.
    add(Almond({2, 36}, 20, 6, 75));
    return head;
}

Contours Star(const gePoint2& centre, double size)
{
    auto star = std::make_unique<vdContour>(kTolerance);
    const double outer = size / 2.0;
    const double inner = outer * 0.42;
    for (int i = 0; i <= 10; ++i) {
        const double a = M_PI / 2.0 + i * M_PI / 5.0;
        const double r = i % 2 == 0 ? outer : inner;
        const gePoint2 p{centre.x + r * std::cos(a), centre.y + r * std::sin(a)};
        if (i == 0)
            star->AppendPoint(p);
        else
            star->LineTo(p);
    }
    Contours out;
    out.push_back(std::move(star));
    return out;
}

Contours Heart(const gePoint2& centre, double size, double band)
{
    const gePoint2 bottom{0, -50};
    const std::vector<Bezier> right = {
        {{20, -28}, {50, -10}, {50, 14}},  // up the right side
        {{50, 40}, {18, 48}, {0, 24}},     // over the right lobe to the cleft
    };
    std::vector<Bezier> whole = right;
    for (const Bezier& b : MirroredBack(bottom, right))
        whole.push_back(b);
    return Band(Moved(Curves(bottom, whole), centre, size / 100.0), band);
}

Contours Moon(const gePoint2& centre, double size)
{
    // Two arcs: the outer half circle and a flatter inner one.
    const double r = size / 2.0;
    auto moon = std::make_unique<vdContour>(kTolerance);
    moon->AppendPoint(gePoint2{centre.x, centre.y + r});
    moon->ArcTo(gePoint2{centre.x, centre.y - r}, gePoint2{centre.x, centre.y}, true);
    moon->ArcTo(gePoint2{centre.x, centre.y + r}, -0.45);
    Contours out;
    out.push_back(std::move(moon));
    return out;
}

Contours Leaf(const gePoint2& centre, double size)
{
    Contours leaf;
    leaf.push_back(Almond(centre, size, size * 0.42, 35));
    // The vein, a hole along the middle.
    leaf.push_back(Almond(centre, size * 0.75, size * 0.05, 35));
    leaf.back()->Reverse();
    return leaf;
}

Contours Sun(const gePoint2& centre, double size)
{
    const double r = size * 0.2;
    Contours sun = Band(Ellipse(centre, r, r), size * 0.05);
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4.0;
        const auto at = [&](double radius, double turn) {
            return gePoint2{centre.x + radius * std::cos(a + turn), centre.y + radius * std::sin(a + turn)};
        };
        auto ray = std::make_unique<vdContour>(kTolerance);
        ray->AppendPoint(at(r * 1.3, -0.16));
        ray->LineTo(at(size / 2.0, 0.0));
        ray->LineTo(at(r * 1.3, 0.16));
        // Back along the sun's circle, bulging away from its centre.
        ray->ArcTo(at(r * 1.3, -0.16), -0.08);
        sun.push_back(std::move(ray));
    }
    return sun;
}

std::unique_ptr<vdContour> ArchedPanel(double x0, double y0, double x1, double y1, double rise)
{
    auto panel = std::make_unique<vdContour>(kTolerance);
    panel->AppendPoint(gePoint2{x0, y0});
    panel->LineTo(gePoint2{x1, y0});
    panel->LineTo(gePoint2{x1, y1 - rise});
    // The arch: a bulge of the rise over half the width.
    panel->ArcTo(gePoint2{x0, y1 - rise}, 2.0 * rise / (x1 - x0));
    panel->LineTo(gePoint2{x0, y0});
    return panel;
}
