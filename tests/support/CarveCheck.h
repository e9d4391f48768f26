#pragma once
// The fixture text of V-bit carving tests and benchmarks (the committed
// letter outlines set side by side in millimetres) and the checker of a
// carving against the exact depths: a V-bit's depth at a point is its
// distance to the outline times the cone's slope, capped by a flat depth.

#include "geometry/geBox2.h"
#include "geometry/gePoint2.h"
#include "geometry/gePoint3.h"

#include <QByteArray>

#include <memory>
#include <string>
#include <vector>

class mcToolpath;
class vdContourGroup;

// The letter outlines of `text` (letters from CommittedLetters; any other
// character is skipped), 0.01 mm to the font unit, each letter 18 mm on from
// the one before, as closed line contours.
std::unique_ptr<vdContourGroup> FixtureText(const std::string& text);
// The committed letters repeated up to `count` characters.
std::string FixtureLetters(int count);

struct CarveReport {
    int points = 0;
    // Points whose depth lies within the tolerance of the exact depth.
    int exact = 0;
    // Points deeper than the exact depth by more than the tolerance.
    int deeper = 0;
    // Points outside the outline by more than float rounding.
    int outside = 0;
    double worstError = 0.0;
    // The largest distance of a point outside the outline (0 for none).
    double farthestOutside = 0.0;
    double deepest = 0.0;
    double ExactShare() const { return points ? double(exact) / points : 0.0; }
};

class CarveChecker {
public:
    // The outline the carving must follow (closed contours, flattened at
    // the tolerance). slope: depth per unit of distance (1 / tan of half
    // the V-bit's angle). flatDepth: the cap, 0 for none.
    CarveChecker(const vdContourGroup& outline, double slope, double flatDepth, double tolerance = 0.01);

    // The end points of every cutting move (feeds, plunges and the lines of
    // arcs) of the toolpath and its children, depths measured from Z 0.
    CarveReport Check(const mcToolpath& toolpath) const;
    void CheckPoint(double x, double y, double z, CarveReport& report) const;
    // Distance to the nearest outline edge and whether the point is inside.
    double Distance(const gePoint2& p, bool& inside) const;

private:
    struct Piece {
        geBox2 box;
        std::vector<std::vector<gePoint2>> loops;
    };
    std::vector<Piece> pieces_;
    double slope_;
    double flatDepth_;
    double tolerance_;
};

// The end points of the cutting moves (G1) of a G-code file in millimetres;
// the millimetre post-processors write arcs as chains of them.
std::vector<gePoint3> GcodeCuttingPoints(const QByteArray& file);
// The group's contours as chains of lines, flattened at `tolerance` the way
// the Voronoi build flattens curves.
std::unique_ptr<vdContourGroup> FlattenedOutline(const vdContourGroup& group, double tolerance);
