#pragma once
// The engine contour record: a path of line, bulge-arc and cubic Bezier
// segments in one contiguous block of bytes. Older project files and the
// CAD engine's contour entities carry it byte for byte, and every tool keeps
// its outline shape in it.
//
// CONTRACT
// - The block always holds at least `size` bytes, and `size` covers the
//   header and the N + 1 vertex records (N segments and the end record).
//   FromBytes and the archive helper check that, and that every value used
//   is a finite number, before anything reads the record: a record from a
//   tool database or project file that breaks it is refused.
// - Record N is the end record: kind 4 (closed) or 3 (open) with the end
//   point. A segment of another kind inside the path ends every walk.
// - Every transform resets the cached values and box to unset.
// - Arc flattening places its points at equal angles, so every chord stays
//   within the tolerance whatever the bulge (stored bulges may exceed 1).
//
// IMPLEMENTATION DETAILS
// Header, 104 bytes: 0 int32 size; 4 int32 flags; 8 GUID; 24 int32 N;
// 28 reserved; 32 double z; 40 and 48 cached doubles; 56 cached geBox2;
// 88 cached double; 96 int32 entity handle; 100 reserved. Then 56-byte
// vertex records: 0 x, 8 y, 16..47 kind data (bulge and arc mid point, or
// the two control points), 48 int32 kind word, 52 reserved. Records made
// here have one spare vertex record: 216 + 56·N bytes; the empty record is
// 160 bytes.

#include "geometry/gePoint2.h"
#include "platform/Export.h"
#include "platform/Guid.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CArchive;
class vdContour;

class DZ_EXPORT veContourData {
public:
    enum Kind : int { kLine = 0, kArc = 1, kBezier = 2, kOpenEnd = 3, kClosedEnd = 4 };

    static constexpr int kHeaderSize = 104;
    static constexpr int kVertexSize = 56;
    static constexpr int kEmptySize = kHeaderSize + kVertexSize;            // 160
    static constexpr int kMadeSize = kHeaderSize + 2 * kVertexSize;         // 216 + 56·N

    // Receives each point of a walk: code 0 for a segment's first point, 1
    // inside it, 2 for its last; the segment index; whether an arc was kept
    // whole. Returns false to stop.
    using PointCallback = std::function<bool(const gePoint2& point, int code, int segment, bool arcKept)>;
    // Asked every kSegmentsPerCheck segments while a record is made from a
    // contour or a contour from a record: a path of millions of spans takes
    // seconds either way. False stops the work, which then gives null.
    using WorkCheck = std::function<bool()>;
    static constexpr int kSegmentsPerCheck = 1 << 14;
    // The smallest circle CreateCircle makes a record of: a smaller one is
    // a dot far below any drawing's tolerance (0.001 mm, 0.00004 inch),
    // no shape to draw or cut.
    static constexpr double kMinCircleRadius = 1e-7;

    // A zero-filled record of N segments (216 + 56·N bytes) with the start
    // point, N and z set; the caller fills the segments and the end record.
    // Null when N is negative, the block cannot be had or `goOn` said no
    // while it was zeroed.
    static std::unique_ptr<veContourData> Create(int n, double startX, double startY, double z,
                                                 const WorkCheck& goOn = {});
    // The empty record: 160 bytes, N = 0, end record open and unset.
    static std::unique_ptr<veContourData> InitEmpty();
    // Lines through the points; closed when the first and last coincide
    // within 1e-8. Null for fewer than 2 points.
    static std::unique_ptr<veContourData> CreateFromPoints(const std::vector<gePoint2>& points);
    // Four clockwise quarter arcs from (x + r, y); null below radius 1e-7.
    static std::unique_ptr<veContourData> CreateCircle(double x, double y, double z, double radius);
    // One record per span (arcs with their bulge, Bezier spans with their
    // control points, every other kind a line), the end closed when the
    // contour is; null for a null, empty or single point contour.
    static std::unique_ptr<veContourData> CreateFromContour(const vdContour* contour, const WorkCheck& goOn = {});
    // Takes a stored record after checking it against its bytes: null (with
    // the reason in error, when given) for a malformed record.
    static std::unique_ptr<veContourData> FromBytes(const QByteArray& bytes, QString* error = nullptr);

    // A block of max(216 + 56·N, size) bytes holding a copy of the record.
    std::unique_ptr<veContourData> Clone() const;

    // The record's bytes: the first Size() bytes are what is stored.
    QByteArray Block() const { return QByteArray(block_.data(), static_cast<qsizetype>(block_.size())); }
    QByteArray StoredBytes() const { return QByteArray(block_.data(), Size()); }

    int Size() const { return ReadInt(0); }
    std::int32_t Flags() const { return ReadInt(4); }
    void SetFlags(std::int32_t flags) { WriteInt(4, flags); }
    GUID Guid() const;
    void SetGuid(const GUID& guid);
    int SegmentCount() const { return ReadInt(24); }
    double Z() const { return ReadDouble(32); }
    std::int32_t EntityHandle() const { return ReadInt(96); }
    void SetEntityHandle(std::int32_t handle) { WriteInt(96, handle); }

    // Vertex records 0 to N.
    gePoint2 VertexPoint(int i) const;
    int VertexKind(int i) const { return ReadInt(VertexOffset(i) + 48) & 0xF; }
    double Bulge(int i) const { return ReadDouble(VertexOffset(i) + 16); }
    gePoint2 Control1(int i) const;
    gePoint2 Control2(int i) const;
    void SetVertexPoint(int i, double x, double y);
    // Bits 4 to 15 of the kind word are kept, 16 to 31 cleared.
    void SetVertexKind(int i, int kind);
    void SetLine(int i, double x, double y);
    void SetArc(int i, double x, double y, double bulge);
    void SetBezier(int i, double x, double y, const gePoint2& control1, const gePoint2& control2);
    void SetEnd(double x, double y, bool closed);
    bool IsClosed() const { return VertexKind(SegmentCount()) == kClosedEnd; }

    // Whether every point, bulge and control point the segments use is a
    // finite number: a contour made of the record would otherwise have
    // them replaced or carry them on.
    bool HasFiniteVertices() const;

    bool IsEmpty() const { return SegmentCount() == 0; }
    bool HasBeziers() const;
    // Only for an empty record whose end point is unset.
    bool SetStartPoint(double x, double y);
    int PointCount() const;
    // The i-th point in record order (an arc gives its start and mid point,
    // a Bezier its start and both control points, an open end its point);
    // the unset point when i is out of range.
    gePoint2 GetPoint(int i) const;
    bool IsEqual(const veContourData* other, double tolerance) const;

    // Hands out the flattened path. A Bezier segment gets no more chords
    // than its size over the tolerance needs, and a walk that would hand
    // out more than 2^18 points inside arcs and Bezier segments stops there
    // with false.
    bool ForEachPoint(const PointCallback& callback, double tolerance, bool keepArcs) const;
    // Clears points and fills them with the flattened path: the start once
    // (left out when closed), then every further point. False (and no
    // points) for a tolerance of 0 or less or a path that needs more points
    // than a walk may hand out.
    bool GetPoints(std::vector<gePoint2>& points, double tolerance) const;

    // Sets the cached values and box to unset; every transform does, and
    // code that moves points one by one calls it when done.
    void ResetCaches() { ClearCaches(); }

    void Translate(double dx, double dy);
    // About the origin; bulges stay.
    void Scale(double factor);
    // A contour (id -1, the given tolerance) of one span per segment; null
    // for a tolerance of 0 or less or a segment of another kind.
    std::unique_ptr<vdContour> ToContour(double tolerance, const WorkCheck& goOn = {}) const;
    // A record of lines (and arcs kept whole unless flattenArcs is set);
    // null for a tolerance of 0 or less, an empty record, a segment of
    // another kind, no points or more points than a walk may hand out.
    std::unique_ptr<veContourData> Flatten(bool flattenArcs, double tolerance) const;

private:
    // The header's doubles (z and the rest) are finite numbers.
    bool HasFiniteHeader() const;
    // How a walk ended: through every segment, stopped (by the callback, an
    // end record inside the path or an unusable tolerance), or at the point
    // budget.
    enum class WalkEnd { complete, stopped, overBudget };
    WalkEnd Walk(const PointCallback& callback, double tolerance, bool keepArcs) const;
    // Counts the points a walk hands out against its budget.
    class PointSink;
    bool WalkSegments(PointSink& sink, double tolerance, bool keepArcs) const;
    // Halves a Bezier piece until it tests flat or maxDepth halvings were
    // made.
    static bool FlattenBezier(const std::array<gePoint2, 4>& q, double limit, int depth, int maxDepth,
                              const gePoint2& segmentEnd, int segment, PointSink& sink);

    explicit veContourData(std::vector<char> block) : block_(std::move(block)) {}

    static int VertexOffset(int i) { return kHeaderSize + kVertexSize * i; }
    std::int32_t ReadInt(int offset) const;
    double ReadDouble(int offset) const;
    void WriteInt(int offset, std::int32_t value);
    void WriteDouble(int offset, double value);
    // Writes the empty record's header and record 0 (size 160).
    void Reset();
    void ClearCaches();
    bool WalkArc(int segment, const gePoint2& s, const gePoint2& e, double bulge, double tolerance,
                 PointSink& sink) const;

    std::vector<char> block_;
};

namespace dz::import {

// Stored form of an optional record (tool databases, project files): int32
// byte count (0 without a record), then that many bytes of the record. A
// malformed record throws ArchiveException.
DZ_EXPORT void SerializeContourData(CArchive& ar, std::unique_ptr<veContourData>& data);

} // namespace dz::import
