#pragma once
// The fixture text of V-bit carving tests and benchmarks (the committed
// letter outlines set side by side in millimetres) and the checker of a
// carving against the exact depths: a V-bit's depth at a point is its
// distance to the outline times the cone's slope, capped by a flat depth.

#include "geometry/gePoint2.h"
#include "geometry/gePoint3.h"
#include "tests/support/LetterOutlines.h"

#include <QByteArray>

#include <memory>
#include <string>
#include <vector>

class OutlineIndex;
class mcToolpath;
class vdContourGroup;

// The letter outlines of `text` (letters from CommittedLetters of the font;
// any other character is skipped), 0.01 mm to the font unit, each letter
// 18 mm on from the one before, as closed line contours.
std::unique_ptr<vdContourGroup> FixtureText(const std::string& text, LetterFont font = LetterFont::Sans);
// The committed letters of the font repeated up to `count` characters.
std::string FixtureLetters(int count, LetterFont font = LetterFont::Sans);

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

// What a walk along every cutting move found (CarveChecker::CheckAlongMoves):
// each move is sampled at fine steps, not only at its end points.
struct MoveReport {
    // Lines walked (feeds, plunges, the lines that approximate arcs) and
    // arcs walked whole, as a post-processor with arcs writes them.
    int moves = 0;
    int arcs = 0;
    int samples = 0;
    // Moves that somewhere cut deeper than the exact depth by more than the
    // tolerance.
    int deeper = 0;
    // Moves that travel sideways below the top and somewhere leave the
    // exact depth, above or below, by more than the tolerance (what a
    // single-pass carving must not do).
    int offSurface = 0;
    // Moves whose cutter somewhere reaches past the outline by more than
    // the reach limit.
    int past = 0;
    double worstDeeper = 0.0;
    double worstOffSurface = 0.0;
    double worstPast = 0.0;
    gePoint3 worstDeeperAt;
    gePoint3 worstPastAt;
    int Walked() const { return moves + arcs; }
};

class CarveChecker {
public:
    // The outline the carving must follow (closed contours, flattened at
    // 0.001). slope: depth per unit of distance (1 / tan of half the
    // V-bit's angle). flatDepth: the cap, 0 for none. tipRadius: the
    // cutter's radius at its tip (a flat-bottomed cutter's radius), by
    // which the exact depth starts farther from the outline.
    CarveChecker(const vdContourGroup& outline, double slope, double flatDepth, double tolerance = 0.01,
                 double tipRadius = 0.0);
    ~CarveChecker();

    // The end points of every cutting move (feeds, plunges and the lines of
    // arcs) of the toolpath and its children, depths measured from Z 0.
    CarveReport Check(const mcToolpath& toolpath) const;
    void CheckPoint(double x, double y, double z, CarveReport& report) const;
    // Distance to the nearest outline edge and whether the point is inside.
    double Distance(const gePoint2& p, bool& inside) const;

    // Every cutting move of the toolpath and its children walked at fine
    // steps: the lines of the move list (as a post-processor without arcs
    // and the simulation cut them) and every arc whole (as one with arcs
    // cuts it). reachLimit: how far the cutter may reach past the outline.
    MoveReport CheckAlongMoves(const mcToolpath& toolpath, double reachLimit = kReachLimit) const;
    // The same for the G1, G2 and G3 moves of a G-code file (G20 switches
    // to inches; I and J from the arc's start).
    MoveReport CheckGcodeAlongMoves(const QByteArray& file, double reachLimit = kReachLimit) const;

    // The most a cut may pass the outline.
    static constexpr double kReachLimit = 0.005;

private:
    // The exact depth at a distance from the outline: the distance past the
    // tip's radius times the slope, capped by the flat depth; 0 outside.
    double ExactDepth(double distance, bool inside) const;
    void WalkLine(const gePoint3& a, const gePoint3& b, double reachLimit, MoveReport& report) const;
    void WalkArc(const gePoint3& a, const gePoint3& b, const gePoint2& centre, bool clockwise, double reachLimit,
                 MoveReport& report) const;
    // One sample of a move; the flags collect what the move did wrong.
    struct MoveFlags {
        bool deeper = false;
        bool offSurface = false;
        bool past = false;
    };
    void Sample(const gePoint3& p, bool sideways, double reachLimit, MoveFlags& flags, MoveReport& report) const;
    void Count(const MoveFlags& flags, MoveReport& report) const;

    std::unique_ptr<OutlineIndex> index_;
    double slope_;
    double flatDepth_;
    double tolerance_;
    double tipRadius_;
};

// The end points of the cutting moves (G1) of a G-code file in millimetres;
// the millimetre post-processors write arcs as chains of them.
std::vector<gePoint3> GcodeCuttingPoints(const QByteArray& file);
// The group's contours as chains of lines, flattened at `tolerance` the way
// the Voronoi build flattens curves.
std::unique_ptr<vdContourGroup> FlattenedOutline(const vdContourGroup& group, double tolerance);
