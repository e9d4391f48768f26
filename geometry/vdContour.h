#pragma once
// The system's path: an ordered chain of spans from a start point to an end
// point that may close on itself. Drawing objects, text characters and
// toolpaths are made of contours; the Voronoi walkers fill new ones through
// the vdVoronoiPathBuilder side.
//
// CONTRACT
// - The contour owns its spans (std::list of std::unique_ptr, its nodes
//   from the small-block pool; list iterators are the positions and stay
//   valid while other spans are added or removed). Operations that hand a
//   span out return its unique_ptr.
// - Consecutive spans meet within `tolerance`; the building operations make
//   the joint exact by moving both ends to their midpoint. A Point span only
//   ever stands alone.
// - Closed: a single point span, or two or more spans, `open` not set, whose
//   first start and last end coincide within tolerance x 1e-4 (3D).
// - Area, box, centre and snap points are caches over the flattened
//   geometry; every operation that changes spans empties them
//   (InvalidateBoundingBox), except where an operation says otherwise. Code
//   that changes a span's geometry from outside must call it too.
// - Building operations answer false and leave the contour as it was
//   (AddArc may already have moved the last end to the joint). Nothing here
//   throws.
//
// IMPLEMENTATION DETAILS
// Stored form: int32 version 2, int32 id, double tolerance, bool areaValid,
// double signedArea, bool open, int32 span count, the span objects, the GUID
// (16 bytes, version 2 only). A tolerance that is not finite is refused on
// load; a stored area that is not finite is dropped (the cache is computed
// again), and one is never written. Stored spans that do not meet within
// the tolerance are joined as the building operations join them: both ends
// move to their midpoint.

#include "geometry/geBox2.h"
#include "geometry/geBox3.h"
#include "geometry/SmallBlockPool.h"
#include "geometry/vdSnapPointCache.h"
#include "geometry/vdSpan.h"
#include "geometry/vdVoronoiPathBuilder.h"
#include "platform/CObject.h"
#include "platform/Export.h"
#include "platform/Guid.h"

#include <list>
#include <memory>
#include <span>
#include <vector>

class vdArcSpan;
class vdBezierSpan;
class vdToolProfile;

class DZ_EXPORT vdContour : public CObject, public vdVoronoiPathBuilder {
    DECLARE_SERIAL(vdContour)
public:
    using SpanList = std::list<std::unique_ptr<vdSpan>, dz::geometry::SmallBlockAllocator<std::unique_ptr<vdSpan>>>;
    using Position = SpanList::iterator;
    using ConstPosition = SpanList::const_iterator;

    // id -1, tolerance 1.0: what the archive creates.
    vdContour();
    vdContour(int id, double tolerance);
    // id -1; a tolerance of 0 or less becomes 0.001 (millimetres) or 0.00004
    // (inches) by the document's units.
    explicit vdContour(double tolerance);
    ~vdContour() override;
    // Contours come from the small-block pool, as their spans do: a drawing
    // read or dropped makes or frees one per object.
    static void* operator new(std::size_t bytes);
    static void operator delete(void* contour, std::size_t bytes) noexcept;
    vdContour(const vdContour&) = delete;
    vdContour& operator=(const vdContour&) = delete;

    // Four quarter arcs from the top: counter-clockwise for a positive
    // radius, clockwise for a negative one. Null for |radius| below 1e-11 or
    // above 99999999.
    static std::unique_ptr<vdContour> CreateCircle(double x, double y, double radius, double tolerance, double z);

    void Serialize(CArchive& ar) override;
    // A deep copy: spans, caches, `linked`, `open` and the GUID.
    virtual std::unique_ptr<vdContour> Clone() const;
    // The polyline with each joint once, from index 0; the number of points,
    // 0 when the walk fails.
    virtual int Flatten(std::vector<gePoint2>& points, double tolerance) const;
    virtual void InvalidateBoundingBox();

    // Fields.
    int Id() const { return id_; }
    void SetId(int id) { id_ = id; }
    double Tolerance() const { return tolerance_; }
    void SetTolerance(double tolerance) { tolerance_ = tolerance; }
    bool IsLinked() const { return linked_; }
    // A single point contour is never linked.
    void SetLinked(bool linked);
    bool IsOpenFlag() const { return open_; }
    void SetOpenFlag(bool open) { open_ = open; }
    const GUID& Guid() const { return guid_; }
    void SetGuid(const GUID& guid) { guid_ = guid; }

    // Queries.
    bool IsEmpty() const { return spans_.empty(); }
    int GetSpanCount() const { return static_cast<int>(spans_.size()); }
    bool IsSinglePoint() const;
    bool IsClosed() const;
    bool IsOpen() const { return !IsClosed(); }
    bool ContainsBeziers() const;
    bool ContainsArcs() const;
    vdSpan* GetFirstSpan() const { return spans_.empty() ? nullptr : spans_.front().get(); }
    vdSpan* GetLastSpan() const { return spans_.empty() ? nullptr : spans_.back().get(); }
    // Invalid (all DBL_MAX) for an empty contour.
    gePoint3 StartPoint3D() const;
    gePoint3 EndPoint3D() const;
    gePoint2 StartPoint2D() const { return StartPoint3D().XY(); }
    gePoint2 EndPoint2D() const { return EndPoint3D().XY(); }
    vdSpan* GetSpanAt(int index) const;
    // -1 when the span is not in the contour.
    int IndexOf(const vdSpan* span) const;
    // end() when the span is not in the contour.
    Position Find(const vdSpan* span);
    Position Begin() { return spans_.begin(); }
    Position End() { return spans_.end(); }
    const SpanList& Spans() const { return spans_; }
    // The span at the position; the position moves on, from the tail to the
    // head (backwards for GetPrevCyclic).
    vdSpan* GetNextCyclic(Position& position);
    vdSpan* GetPrevCyclic(Position& position);
    // The spans around a position (wrapping when closed); true only when both
    // exist and differ.
    bool GetNeighbours(Position position, vdSpan*& previous, vdSpan*& next);
    vdSnapPointCache& GetSnapPointCache() { return snapPoints_; }

    // Measures.
    bool ForEachPoint(const vdPointCallback& callback, bool keepArcs, double tolerance) const;
    double Length() const;
    double GetSignedArea() const;
    // As GetSignedArea; when the area is not cached yet, the walk that
    // computes it also appends the points FlatPolygon takes at the
    // contour's tolerance (each joint once), or none when they do not fit
    // in memory, and sets pointsBox to the box of the points appended,
    // merged in their order. With the area cached the points and the box
    // are left as they were. cacheBox: the same walk also caches the box as
    // BoundingBox2D would, but only where moving the start span cannot
    // change it (every joint, the closing one included, exact; no zero or
    // unusable coordinate).
    double GetSignedArea(std::vector<gePoint2>& points, geBox2& pointsBox, bool cacheBox) const;
    double Area() const { return std::fabs(GetSignedArea()); }
    bool IsCW() const { return GetSignedArea() < 0.0; }
    bool IsCCW() const { return !IsCW(); }
    geBox2 BoundingBox2D() const;
    geBox3 BoundingBox3D() const;
    bool GetZRange(double& minZ, double& maxZ) const;
    gePoint2 CentreOfGravity() const;
    // Even-odd rule over the flattened contour (no closing edge).
    bool IsPointInside(const gePoint2& p) const;
    // Every span starts exactly where the one before it ends, the first
    // where the last ends (in XY): then the flattened contour has the same
    // points and chords whichever span comes first.
    bool HasExactJoints() const;
    gePoint2 GetLowestPoint() const;
    double GetLeadInLength(double tolerance) const;

    // Building.
    bool AppendPoint(const gePoint3& point);
    bool AppendPoint(const gePoint2& point) { return AppendPoint(gePoint3{point.x, point.y, 0.0}); }
    bool CanAppendSpan(const vdSpan* span) const;
    // Takes the span when it can be appended; otherwise the caller keeps it.
    bool AppendSpan(std::unique_ptr<vdSpan>& span);
    bool AppendSpan(std::unique_ptr<vdSpan>&& span);
    bool CanAppendContour(const vdContour* other) const;
    // Consumes the other contour (the joint moves to the midpoint, the lower
    // id stays). Refused, the other kept, when it is empty.
    bool AppendContour(std::unique_ptr<vdContour> other);
    bool AddLine(const gePoint3& start, const gePoint3& end, int kind);
    bool AddLine2D(const gePoint2& start, const gePoint2& end, int kind);
    bool LineTo(const gePoint3& point, int kind = 1);
    bool LineTo(const gePoint2& point) { return LineTo(gePoint3{point.x, point.y, 0.0}); }
    // Keeps the current z.
    bool LineTo(double x, double y);
    bool AddArc(const gePoint3& start, const gePoint3& end, double bulge, int kind);
    bool AddArc2D(const gePoint2& start, const gePoint2& end, double bulge, int kind);
    bool ArcTo(const gePoint3& end, double bulge);
    bool ArcTo(const gePoint2& end, double bulge) { return ArcTo(gePoint3{end.x, end.y, 0.0}, bulge); }
    bool ArcTo(const gePoint2& end, const gePoint2& centre, bool counterClockwise);
    bool AddBezier(const gePoint3& start, const gePoint3& end, const gePoint2& control1, const gePoint2& control2);
    bool AddBezier2D(const gePoint2& start, const gePoint2& end, const gePoint2& control1, const gePoint2& control2);
    bool BezierTo(const gePoint3& end, const gePoint2& control1, const gePoint2& control2);
    bool BezierTo(const gePoint2& end, const gePoint2& control1, const gePoint2& control2)
    {
        return BezierTo(gePoint3{end.x, end.y, 0.0}, control1, control2);
    }
    // A copy of a straight span, or lines at z 0 through any other span's
    // flattened points; a tolerance of 0 or less means the contour's.
    bool AppendSpanAsLines(const vdSpan* span, double tolerance);

    // vdVoronoiPathBuilder.
    bool AddLine(const gePoint3& p1, const gePoint3& p2) override { return AddLine(p1, p2, 1); }
    bool AddArc(const gePoint3& p1, const gePoint3& p2, double bulge, double) override
    {
        return AddArc(p1, p2, bulge, 0);
    }
    bool IsConnectedTo(const gePoint3& point) const override;

    // List access; all but InsertBefore empty the caches.
    std::unique_ptr<vdSpan> RemoveHead();
    std::unique_ptr<vdSpan> RemoveTail();
    std::unique_ptr<vdSpan> RemoveAt(Position position);
    bool DeleteFirstSpan();
    bool DeleteLastSpan();
    void RemoveAll();
    // Puts the span at the position and hands back the one that was there.
    std::unique_ptr<vdSpan> SetSpanAt(Position position, std::unique_ptr<vdSpan> span);
    // Puts the new span where the old one is and hands the old one back;
    // null (the new span dropped) when the old one is not in the list.
    std::unique_ptr<vdSpan> ReplaceSpan(const vdSpan* oldSpan, std::unique_ptr<vdSpan> newSpan);
    bool InsertBefore(Position position, std::unique_ptr<vdSpan> span);
    bool InsertAfter(Position position, std::unique_ptr<vdSpan> span);

    // Matrix and span kinds.
    // A similarity keeps arcs (a mirror negates their bulges); any other
    // transform turns them into Bezier spans first.
    bool Transform(const geMatrix3& m);
    // Clone() put through Transform(m), in one walk where the contour has
    // no arcs (placed text makes thousands of these); null when either step
    // would fail.
    std::unique_ptr<vdContour> TransformedClone(const geMatrix3& m) const;
    bool ConvertArcsToBeziers();
    void NegateBulges();
    static std::unique_ptr<vdBezierSpan> ArcToBezier(const vdArcSpan& arc);
    vdSpan* ConvertSpanToBezier(const vdSpan* span);
    bool ConvertSpanToLine(const vdSpan* span);
    bool ConvertSpanToArc(const vdSpan* span);

    // Direction and start.
    bool Reverse();
    bool SetStartSpan(const vdSpan* span);
    bool ReorderStartPoint(const gePoint2& p);
    bool ReorderStartPoint(int spanIndex, double parameter);
    bool MakeLowestStart();
    bool ReorderStartNear(const vdContour& other);
    bool SplitSpanAt(const vdSpan* span, double t, bool makeStart, vdSpan** first, vdSpan** second);

    // Splitting, joining and removing.
    bool CloseByMidpoint(double tolerance);
    std::unique_ptr<vdContour> SplitOff(const vdSpan* span, bool dropSpan);
    bool ReplaceRun(const vdSpan* first, const vdSpan* last, std::unique_ptr<vdContour> other);
    bool MergeSpans(const vdSpan* span, const vdSpan* next);
    bool RemoveSpanPair(Position first, Position second);
    void DeleteSpanRange(const vdSpan* first, const vdSpan* last);
    bool LinkIsland(std::unique_ptr<vdContour> island, double reach, bool searchAllSpans);

    // Straightening and heights.
    bool Smash(double tolerance, bool keepArcs);
    bool SmashSpan(Position position, double tolerance);
    void SetZHeight(double z);
    void OffsetInZ(double dz);
    void SmoothBezierJoints();
    bool SmoothJoint(vdBezierSpan& first, vdBezierSpan& second);

    // Copies and nearest point.
    // Invalid point (outputs untouched) for an unset point or empty contour.
    gePoint2 FindClosestPoint(const gePoint2& p, int* spanIndex, double* parameter) const;
    // Runs of straight spans within tolerance of one chord become one line;
    // arcs and Bezier spans are copied as they are.
    std::unique_ptr<vdContour> CreateTolerancedCopy(double tolerance) const;
    // CreateTolerancedCopy made in place, in two steps so that a group can
    // settle all its contours before it changes any. The plan: where the copy
    // is sure to succeed with every run of one span a plain line or arc and
    // no run dropped, appends the last span of each run and answers true;
    // otherwise appends nothing and answers false.
    bool PlanTolerancedCopy(double tolerance, std::vector<ConstPosition>& runLasts) const;
    // Leaves the contour as the copy would be, through the runs its plan gave
    // (the contour unchanged since): each single span stays where it is, each
    // merged run becomes one line.
    void BecomeTolerancedCopy(std::span<const ConstPosition> runLasts);
    std::unique_ptr<vdContour> CopyLeadingLength(double length, double tolerance, bool wrap) const;

    // Clean-up of offset and carving paths. Span kinds TempLine3 and
    // TempLine2 mark the entry and exit legs of a spike into a corner; the
    // corner mark (kCornerMark in the type word) lives only inside one
    // TidyCarvePath call.
    static constexpr std::int32_t kCornerMark = 0x100;
    // How Tidy straightens a flat arc between two lines: by moving the lines
    // to meet where they cross (a sharp corner up to the tolerance beyond
    // the arc), or always by the arc's chord. The chord stays on the arc's
    // own side, nearer its centre; the corner reaches out, and across a gap
    // narrower than the tolerance it can meet another part of the path.
    enum class TidyCorners { MeetingLines, Chord };
    // Removes spans shorter than 1e-10 and straightens arcs whose sagitta is
    // below the tolerance.
    void Tidy(TidyCorners corners = TidyCorners::MeetingLines);
    // Replaces the rounded corners (arcs of the given radius) of an offset by
    // sharp ones where the corner lies less than maxReach beyond the arc.
    bool MakeOffsetsSquare(double radius, bool sameTurn, double maxReach);
    bool RemoveZeroLoops();
    bool LiftZeroRuns(double height);
    static bool IsSpanAtZero(const vdSpan& span, double eps);
    // The cutting path of a centre line whose z values are minus the
    // clearance radius: heights become the tool's depth at that radius.
    std::unique_ptr<vdContour> CreateDepthContour(const vdToolProfile* tool, bool metric) const;
    bool AddDepthLine(const gePoint3& a, const gePoint3& b, double rA, double rB, int kind, const vdToolProfile& tool,
                      bool metric, double tolSq, int maxLevel, int& level);
    // False when the contour should be dropped.
    bool TidyCarvePath(double x);
    bool RemoveReturningSpikes(double x);
    int TrimAfterShortExitLegs(double x);
    int TrimBeforeShortEntryLegs(double x);
    // For a span whose start (end) lies within the sphere: false when the
    // span does not leave it; true with replacement null when it lies inside;
    // otherwise the replacement is the part outside the sphere.
    bool ClipSpanStartToSphere(const vdSpan& span, const gePoint3& centre, double radius,
                               std::unique_ptr<vdSpan>& replacement) const;
    bool ClipSpanEndToSphere(const vdSpan& span, const gePoint3& centre, double radius,
                             std::unique_ptr<vdSpan>& replacement) const;
    // Both return the position at which a walk goes on (End() for none).
    Position RemoveSpike(Position legIn, Position legOut);
    Position RoundSpike(Position legIn, Position legOut, bool closed);
    std::unique_ptr<vdArcSpan> MakeCornerArc(const vdSpan& legIn, const vdSpan& legOut) const;
    void ResolveCornerArcOverlaps();
    void ResolveCornerArcCrossings();
    // Inserts the pieces of the arc outside the chord X1-X2 after it; true
    // when the caller is to remove the arc.
    bool CutArcByChord(Position arc, const gePoint3& centre, gePoint3 x1, gePoint3 x2);
    void SplitCornerArcs();
    int RemoveShortSpans(double length);
    bool IsAllSpikeLegs() const;
    bool IsDegenerateCarvePiece() const;

    // Holding tabs: runs of vdTabLineSpan, and of vdTabArcSpan where a
    // tab over an arc keeps it (TabArcs::Keep; toolpaths' own contours, for
    // level tabs). Flatten cuts the arc into tab lines through its points.
    enum class TabArcs { Flatten, Keep };
    bool ConvertSpanToTab(const vdSpan* span, double thickness, TabArcs arcs = TabArcs::Flatten);
    bool MakeTabOnSpan(const vdSpan* span, double from, double to, double thickness,
                       TabArcs arcs = TabArcs::Flatten);
    bool CreateTab(const gePoint2& point, double width, double thickness, double unused, double maxDistance,
                   TabArcs arcs = TabArcs::Flatten);
    // Every tab arc becomes tab lines through its flattened points, with its
    // thickness and ratios: the form of tabs a stored contour may hold.
    void FlattenTabArcs();
    bool AddZMovesToTabs(bool ramped);
    bool ShapeTabRun(Position first, Position last, double runLength, bool ramped);
    bool ShapeTabRunSquare(Position first, Position last, double height);
    bool SplitTabAtMiddle(Position span, double u0, double u1);

private:
    // Moves the last end and the new start to their midpoint; the start the
    // new span must take.
    gePoint3 JoinStart(const gePoint3& start);
    // Removes a lone point span before a span is drawn from it.
    void DropLonePoint();
    // Loading: consecutive spans farther apart than the tolerance meet at
    // their midpoint.
    void JoinStoredSpans();
    void HeightWalk(double value, bool offset);
    bool MakeWrappingTab(const vdSpan* span, double from, double to, double thickness, TabArcs arcs);
    // The tab arc at the position as tab lines; the position of the first.
    Position FlattenTabArc(Position arc);
    bool CanMergeRun(ConstPosition first, ConstPosition candidate, double tolSq) const;
    bool AppendRun(vdContour& copy, const vdSpan& first, const vdSpan& last, bool isLast) const;
    // The runs the toleranced copy draws as one piece each, in order: visit
    // (first, last, isLast) for each, until it answers false (then false).
    // The contour has at least one span.
    template <class Visit>
    bool ForEachTolerancedRun(double tolerance, Visit&& visit) const;
    bool AppendCopyAsPieces(vdContour& copy, const vdSpan& span, double tolerance) const;

    int id_ = -1;
    double tolerance_ = 1.0;
    SpanList spans_;
    mutable bool areaValid_ = false;
    mutable double signedArea_ = 0.0;
    mutable geBox2 box_;
    mutable gePoint2 centre_;
    bool linked_ = false;
    bool open_ = false;
    GUID guid_;
    vdSnapPointCache snapPoints_{*this};
};
