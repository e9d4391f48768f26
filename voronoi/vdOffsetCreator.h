#pragma once
// The visitor that turns a computed Voronoi diagram into toolpath geometry.
//
// Offset mode: the offset at distance d is where the Voronoi edges have
// clearance d; the walk finds each crossing and joins consecutive crossings
// around the site between them (a line parallel to a segment, an arc around
// a point, an arc concentric with an input arc). Optionally the parts of
// the edges below d are emitted as centre lines at minus their clearance
// (V-bit carving), or, between two offsets, the parts inside the band as
// links (pocket clearing).
// Band mode: along the edges whose clearance lies in a band, the curve at a
// fixed distance from the site on the walker's right, joined to the edges by
// approach and retreat lines.
//
// CONTRACT
// - The diagram must be built and not failed; every entry operation returns
//   a new group the caller owns, or null (failed is set when a walk
//   failed, a cancel included, or when an offset without centre lines left
//   a ring open; both show the data error unless the user cancelled).
// - Distances are in document units; the fields hold engine units.

#include "geometry/gePoint2.h"
#include "geometry/gePoint3.h"
#include "platform/Export.h"
#include "voronoi/VoronoiDiagram.h"
#include "voronoi/vdVisitor.h"

#include <memory>

class vdContour;
class vdContourGroup;
class vdContourRejoiner;
class vdToolProfile;

class DZ_EXPORT vdOffsetCreator : public vdVisitor {
public:
    // What the join between two crossings turns around: a line along a
    // segment, an arc around a point, or an arc concentric with the input
    // arc a site was made from, the crossing inside or outside its circle.
    enum class JoinAround { Nothing, Segment, Point, InsideArc, OutsideArc };

    vdOffsetCreator(bool metric, double tolerance);
    ~vdOffsetCreator() override;
    vdOffsetCreator(const vdOffsetCreator&) = delete;
    vdOffsetCreator& operator=(const vdOffsetCreator&) = delete;

    // One offset at distance >= 0; with keepPoints also the centre lines
    // below it, at minus their clearance. tool (may be null) turns every
    // piece into its depth contour.
    std::unique_ptr<vdContourGroup> CreateOffset(double distance, bool keepPoints, VoronoiDiagram& diagram,
                                                 const vdToolProfile* tool);
    // Repeated offsets (CreateOffsets).
    struct Passes {
        // The distance of the first pass and the step to each next one. A
        // stepover that is not above 0 is refused unless exactly one pass
        // is asked for.
        double first = 0.0;
        double stepover = 0.0;
        // Every pass at height -z.
        double z = 0.0;
        // How many passes; 0 or less: until nothing is left.
        int passes = 0;
        // A last pass below the stepover links the passes within a band of
        // stepover - lastPass below each offset (pocket clearing).
        double lastPass = 0.0;
        // The first pass has its band too.
        bool bandOnFirst = false;
    };
    std::unique_ptr<vdContourGroup> CreateOffsets(const Passes& passes, VoronoiDiagram& diagram);
    // Band paths at `distance` from the sites along the edges whose
    // clearance lies in [minimum, maximum]; possibly empty.
    std::unique_ptr<vdContourGroup> CreateMedialAxis(double distance, double minimum, double maximum, double z,
                                                     VoronoiDiagram& diagram);

    bool Begin(bool cornersMarked, VoronoiDiagram& diagram) override;
    bool BeginChain(VoronoiDiagram& diagram) override;
    // Offsets without centre lines need only the edges that reach into the
    // band up to the distance: below it an edge links nothing, and above
    // the distance it crosses nothing.
    bool StepWindow(double& low, double& high) const override;
    bool VisitEdge(int edge, bool reversed, bool alreadyVisited, VoronoiDiagram& diagram) override;
    bool EndChain(VoronoiDiagram& diagram) override;
    bool End(VoronoiDiagram& diagram) override;

    // What a V-bit carving asks of the offsets beyond the tolerance
    // (document units; 0 asks nothing). reach: a ring's arc becomes its
    // chord only where the chord keeps within this of the ring: a chord runs
    // nearer the input than the ring, and a V-bit cutting the ring at its
    // depth would reach past the outline by as much. clearance: along the
    // chords of the carving paths' curved pieces, the clearance they carry
    // exceeds the exact clearance by at most this.
    struct CarveLimits {
        double reach = 0.0;
        double clearance = 0.0;
    };
    CarveLimits carveLimits;

    bool failed = false;
    bool metric;
    double distance = 0.0;
    double bandLow = 0.0;
    bool keepPoints = false;
    double tolerance;
    double chainMaxClearance = 0.0;
    // In engine units: converted only when a chain leaves its point.
    gePoint3 chainMaxPoint;
    int mode = 0;
    std::unique_ptr<vdContour> current;
    std::unique_ptr<vdContourRejoiner> rejoiner;
    int nextId = 0;
    double zDepth = 0.0;
    const vdToolProfile* depthTool = nullptr;
    bool pendingJoin = false;
    int joinSite = -1;
    JoinAround joinKind = JoinAround::Nothing;
    gePoint2 joinPoint;
    double minClearance = 0.0;
    double maxClearance = 0.0;
    gePoint2 lastEnd;
    gePoint2 lastAxisPoint;

private:
    // One walk in the given mode and the rejoining of what it made; a failed
    // walk sets failed and drops the rejoiner.
    bool WalkAndRejoin(int walkMode, VoronoiDiagram& diagram);
    // The offset cannot be made (a walk failed, a ring stayed open): failed
    // is set and, unless the user cancelled, the data error is shown.
    void Refuse(VoronoiDiagram& diagram);
    // Ends of pieces this close (document units) are one crossing.
    double ExactEnds(VoronoiDiagram& diagram) const;
    // How far a ring's chord may run inside the ring when the tidy pass
    // would allow `limit`.
    double RingChordLimit(double limit) const;
    // c1 and c2: the clearances of the edge's start and end node.
    bool VisitOffsetEdge(int edge, bool reversed, double c1, double c2, VoronoiDiagram& diagram);
    // A piece walked against the edge's direction (reversed), and whether
    // its lines go into the contour being built (links) or only its pending
    // join is settled.
    struct PieceWalk {
        bool reversed = false;
        bool links = false;
    };
    bool EmitEdgePiece(int edge, const PieceWalk& walk, double from, double to, VoronoiDiagram& diagram);
    bool RecordCrossing(int edge, bool reversed, double clearance, VoronoiDiagram& diagram);
    // The point of the edge at clearance x (on the end node's side when
    // atEnd); false when it cannot be computed.
    bool CrossingPoint(int edge, double x, bool atEnd, gePoint2& point, VoronoiDiagram& diagram);
    bool ConnectAroundSite(int site, JoinAround kind, const gePoint2& p, const gePoint2& q, VoronoiDiagram& diagram);
    // Hands a finished piece to the rejoiner; false after a cancel.
    bool FinishContour(std::unique_ptr<vdContour> contour, VoronoiDiagram& diagram);
    bool StartNewContour();
    void ResetChainDepth();

    bool VisitBandEdge(int edge, bool reversed, VoronoiDiagram& diagram);
    bool EmitBandPiece(int edge, double a, double b, double d, bool reversed, VoronoiDiagram& diagram);
    bool StartBandPiece(const gePoint2& onCurve, const gePoint2& onEdge, VoronoiDiagram& diagram);
    gePoint3 BandPoint(const gePoint2& p, VoronoiDiagram& diagram) const;

    // The diagram's normalisation and the distance of exact ends (document
    // units), read once per walk.
    struct WalkFrame {
        double scale = 1.0;
        double shiftX = 0.0;
        double shiftY = 0.0;
        double exactEnds = 0.0;
    };
    WalkFrame frame_;
    // A point in engine units in document units, as the diagram converts it.
    gePoint3 ToDocument(const gePoint3& p) const;

    // The last crossing computed in this walk.
    struct Crossing {
        int edge = -1;
        double clearance = 0.0;
        bool atEnd = false;
        gePoint2 point;
    };
    Crossing lastCrossing_;
    // The walk's step of the edge being visited, when the walk has one.
    const VoronoiDiagram::WalkStep* step_ = nullptr;
};
