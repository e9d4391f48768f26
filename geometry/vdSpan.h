#pragma once
// One piece of a contour: the base of every span kind, and itself the point
// span.
//
// CONTRACT
// - The type word's low byte is the vdSpanType; bits 8 to 31 are marks that
//   contour operations own and the span classes never interpret. The kind
//   always belongs to the span's class (a line span never carries the arc or
//   Bezier kind): loading refuses a record whose kind does not match its
//   class, so code may dispatch on the kind.
// - Z is carried along; every 2D operation (evaluation, nearest point,
//   tangents, chord lengths) works on x and y.
// - Spans hold no caches and no pointers. Clone and Split hand back new spans
//   that the caller owns. Operations a kind does not support answer with a
//   neutral value (false, null, 0, invalid point, DBL_MAX) and change nothing.
//
// IMPLEMENTATION DETAILS
// Stored base block: int32 version 2, int32 type word, start x y z, end x y z
// (56 bytes). Version 1 is refused as unsupported, versions above 2 as wrong;
// 0 and negative versions read like 2. Coordinates must be finite.

#include "geometry/geBox2.h"
#include "geometry/geMatrix3.h"
#include "geometry/gePoint3.h"
#include "geometry/vdSnapPoint.h"
#include "platform/CObject.h"
#include "platform/Export.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

enum class vdSpanType : std::int32_t {
    Undefined = -1,
    Arc = 0,
    NormalLine = 1,
    TempLine1 = 2,
    TempLine2 = 3,
    TempLine3 = 4,
    Point = 5,
    Bezier = 6,
    TabLine = 7,
    LeadInLine = 8,
    LeadOutLine = 9,
    OvercutLine = 10,
    LeadInArc = 11,
    LeadOutArc = 12,
    OvercutArc = 13,
};

inline constexpr std::int32_t ToTypeWord(vdSpanType kind) { return static_cast<std::int32_t>(kind); }

namespace dz::geometry {

// Kind-family predicates on the low byte of a type word.
// Inline: every walk over a path asks them of each span.
constexpr bool IsLineKind(int lowByte)
{
    switch (lowByte) {
    case 1: case 2: case 3: case 4: case 7: case 8: case 9: case 10:
        return true;
    default:
        return false;
    }
}

constexpr bool IsArcKind(int lowByte)
{
    return lowByte == 0 || lowByte == 11 || lowByte == 12 || lowByte == 13;
}

constexpr bool IsBezierKind(int lowByte)
{
    return lowByte == 6;
}

} // namespace dz::geometry

// Position of a point handed out by ForEachPoint.
enum vdPointPosition : int {
    kFirstPoint = 0,
    kInnerPoint = 1,
    kLastPoint = 2,
};

class vdSpan;

// Receives each point of a flattening walk with its position and the kind of
// the piece that ends there (NormalLine for straight pieces, the span's own
// kind when an arc stays whole); returns false to stop the walk.
using vdPointCallback = std::function<bool(const gePoint3& point, int position, const vdSpan& span, int kind)>;

class DZ_EXPORT vdSpan : public CObject {
    DECLARE_SERIAL(vdSpan)
public:
    // Ends invalid, type word -1: what the archive creates before reading.
    vdSpan();
    vdSpan(const gePoint3& start, const gePoint3& end, std::int32_t typeWord);
    // A point span: start = end = point, kind Point.
    explicit vdSpan(const gePoint3& point);
    ~vdSpan() override = default;

    // Spans come from the small-block pool (geometry/SmallBlockPool.h):
    // paths are made and dropped span by span, in great numbers.
    static void* operator new(std::size_t bytes);
    static void operator delete(void* span, std::size_t bytes) noexcept;

    void Serialize(CArchive& ar) override;
    // Whether the span's record may hold it: its ends, and the points its
    // kind adds, within the drawing's reach. The writer refuses a span that
    // is not, as the reader refuses one.
    virtual bool IsWithinDrawingReach() const;

    // A new span of the same kind and geometry, or null (a span of no kind).
    virtual std::unique_ptr<vdSpan> Clone() const;
    // Clone() put through Transform(m); null when either fails. Lines and
    // Bezier spans, made by the thousand when text is placed, make the moved
    // copy at once.
    virtual std::unique_ptr<vdSpan> TransformedClone(const geMatrix3& m) const;
    // Splits at parameter t: t <= 0 gives a copy in second, t >= 1 a copy in
    // first, otherwise both pieces. Both outputs are reset first. False when
    // the kind cannot be split or a piece could not be made.
    virtual bool Split(double t, std::unique_ptr<vdSpan>& first, std::unique_ptr<vdSpan>& second) const;
    // Hands the flattened points to the callback from start to end; keepArcs
    // asks arcs for their two ends only. False when the callback stopped the
    // walk or the kind has no points to give.
    virtual bool ForEachPoint(const vdPointCallback& callback, bool keepArcs, double tolerance) const;
    // Grows the box by the points after the first that ForEachPoint hands
    // out with keepArcs off: to the bit the box the walk gives. Curves are
    // flattened only where their bounds reach beyond the box, so a box of
    // many curves costs about one point per curve. False as the walk is
    // (a kind without points, a tolerance not above 0), the box then grown
    // by what the walk handed out before it stopped.
    virtual bool MergeFlatPoints(geBox2& box, double tolerance) const;
    virtual bool Reverse();
    // Moves x and y of the ends through the affine transform; z is kept.
    virtual bool Transform(const geMatrix3& m);
    // The squared 2D distance to the nearest point of the span; t and nearest
    // receive its parameter and position when given. DBL_MAX for a point span.
    virtual double ClosestDistSq(const gePoint2& p, double* t, gePoint2* nearest) const;
    virtual gePoint2 PointAtParameter(double t) const;
    virtual int NumberOfControlPoints() const { return 0; }
    virtual gePoint2 GetControlPointPosition(int i) const { return {}; }
    virtual bool MoveControlPoint(int i, const gePoint2& p) { return false; }
    virtual bool IsFreeFormCurve() const { return false; }
    // Direction of travel at the start and at the end.
    virtual geVector2 StartVector(bool normalise) const { return {}; }
    virtual geVector2 EndVector(bool normalise) const { return {}; }
    virtual int GetSnapPointCount() const { return 1; }
    virtual void GetSnapPoint(int i, double tolerance, vdSnapPoint& out) const;

    // Sum of the flattened chords (tolerance 0 or less means 0.01); 0 for a
    // point span or when the walk fails.
    double GetLength(double tolerance) const;
    // Whether GetLength(tolerance) is below a positive length; spans whose
    // flattening runs from end to end answer from the ends where they settle
    // it, without flattening.
    virtual bool IsShorterThan(double length, double tolerance) const { return GetLength(tolerance) < length; }
    // 3D distance from start to end.
    double ChordLength() const;
    // Appends the flattened points (keepArcs false), the first only when
    // includeStart is set; returns how many were appended.
    int AppendPoints(std::vector<gePoint2>& points, double tolerance, bool includeStart) const;
    int AppendPoints3D(std::vector<gePoint3>& points, double tolerance, bool includeStart) const;

    void SetStartPoint2D(const gePoint2& p) { start_.x = p.x; start_.y = p.y; }
    void SetStartPoint3D(const gePoint3& p) { start_ = p; }
    void SetEndPoint2D(const gePoint2& p) { end_.x = p.x; end_.y = p.y; }
    void SetEndPoint3D(const gePoint3& p) { end_ = p; }
    const gePoint3& Start() const { return start_; }
    const gePoint3& End() const { return end_; }

    std::int32_t TypeWord() const { return type_; }
    // Replaces the whole word; the caller keeps the kind within the class.
    void SetTypeWord(std::int32_t word) { type_ = word; }
    // The low byte of the type word (0 to 255; Undefined reads 255).
    int Type() const { return type_ & 0xFF; }
    bool IsLineType() const { return dz::geometry::IsLineKind(Type()); }
    bool IsArcType() const { return dz::geometry::IsArcKind(Type()); }
    bool IsBezierType() const { return dz::geometry::IsBezierKind(Type()); }
    bool IsLeadInType() const { return Type() == 8 || Type() == 11; }
    bool IsLeadOutType() const { return Type() == 9 || Type() == 12; }
    bool IsOvercutType() const { return Type() == 10 || Type() == 13; }

protected:
    // The part of Split shared by every kind: empties both outputs and, for
    // t at or beyond an end, hands a copy of the whole span to the one side.
    // Returns whether t lay at an end, leaving nothing more to do.
    bool SplitAtEnd(double t, std::unique_ptr<vdSpan>& first, std::unique_ptr<vdSpan>& second) const
    {
        first.reset();
        second.reset();
        if (t <= 0.0)
            second = Clone();
        else if (t >= 1.0)
            first = Clone();
        else
            return false;
        return true;
    }
    // Whether the ends lie at least d apart along the x or the y axis. A
    // flattening from one end to the other is then at least d long, up to
    // the rounding of its sum.
    bool EndsApartAlongAnAxis(double d) const
    {
        return std::fabs(end_.x - start_.x) >= d || std::fabs(end_.y - start_.y) >= d;
    }
    // Whether a stored kind (low byte) belongs to this class.
    virtual bool AcceptsKind(int lowByte) const;

    // This class's record after its version word: the type word and both
    // ends. A derived reader may take the version, these bytes and its own
    // in one block; these check what Serialize checks, in the same order.
    static constexpr std::int64_t kStoredFieldBytes = sizeof(std::int32_t) + 6 * sizeof(double);
    static void CheckStoredVersion(std::int32_t version);
    void TakeStoredFields(const std::uint8_t* fields);

    std::int32_t type_ = -1;
    gePoint3 start_;
    gePoint3 end_;
};
