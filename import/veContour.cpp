/*
 * Treats an entity's stored bytes as a contour record and does its geometric edits on a parsed
 * copy. Every edit goes through Change, which parses the bytes, alters the copy and stores it
 * back, and does nothing when there is no well-formed record. Move shifts the record directly,
 * while rotation, scaling and mirroring hand a point function to MapPoints. The read-only queries
 * parse a fresh record on each call.
 */
#include "import/veContour.h"

#include "import/veCommandProcedures.h"
#include "import/vuPointFunctions.h"

#include <algorithm>
#include <cfloat>

using namespace dz::import;

namespace {
// The box of a record without points.
constexpr double kEmptyExtent = 999999.99;
} // namespace

veContour::veContour(int typeId, const QString& name, const QString& shortName, int cursorId)
    : veCustomEntity(typeId, name, shortName, cursorId)
{
    if (auto empty = veContourData::InitEmpty())
        SetPrototypeData(empty->StoredBytes());
}

CadCommandProc veContour::GetCommandProc() const
{
    return &IgnoreCommand;
}

CadDragProc veContour::GetDragProc() const
{
    return &IgnoreDrag;
}

std::unique_ptr<veContourData> veContour::Record() const
{
    return HasData() ? veContourData::FromBytes(Data()) : nullptr;
}

bool veContour::GetExtents(gePoint3& minimum, gePoint3& maximum) const
{
    const std::unique_ptr<veContourData> record = Record();
    if (!record) {
        minimum = maximum = {0.0, 0.0, 0.0};
        return true;
    }
    // The bounds start inverted so that the first valid point replaces both: with x = 5 the
    // minimum becomes min(999999.99, 5) = 5 and the maximum max(-999999.99, 5) = 5.
    minimum = {kEmptyExtent, kEmptyExtent, 0.0};
    maximum = {-kEmptyExtent, -kEmptyExtent, 0.0};
    const int count = record->PointCount();
    for (int i = 0; i < count; ++i) {
        const gePoint2 p = record->GetPoint(i);
        if (p.IsInvalid())
            continue;
        minimum.x = std::min(minimum.x, p.x);
        minimum.y = std::min(minimum.y, p.y);
        maximum.x = std::max(maximum.x, p.x);
        maximum.y = std::max(maximum.y, p.y);
    }
    return true;
}

int veContour::NumGrips() const
{
    const std::unique_ptr<veContourData> record = Record();
    return record ? record->PointCount() : 0;
}

void veContour::Change(const std::function<void(veContourData&)>& change)
{
    std::unique_ptr<veContourData> record = Record();
    if (!record)
        return;
    // The entity's bytes stay as they were until the assignment below, because the change works on
    // a copy.
    change(*record);
    // The record keeps the size of the block it came from.
    const QByteArray bytes = record->StoredBytes();
    MutableData() = bytes;
}

void veContour::MapPoints(const std::function<gePoint3(const gePoint3&)>& map, bool negateBulges)
{
    Change([&](veContourData& record) {
        const double z = record.Z();
        const int n = record.SegmentCount();
        // The loop includes vertex n, the end point. It starts no segment, so only its coordinates
        // are written and its open or closed kind survives.
        for (int i = 0; i <= n; ++i) {
            const gePoint2 p = record.VertexPoint(i);
            if (p.IsInvalid())
                continue;
            // Only x and y of the mapped point are written back; the record has a single z, which
            // stays.
            const gePoint3 moved = map({p.x, p.y, z});
            if (i < n && record.VertexKind(i) == veContourData::kBezier) {
                const gePoint2 c1 = record.Control1(i), c2 = record.Control2(i);
                const gePoint3 m1 = map({c1.x, c1.y, z}), m2 = map({c2.x, c2.y, z});
                record.SetBezier(i, moved.x, moved.y, m1.XY(), m2.XY());
            } else if (i < n && record.VertexKind(i) == veContourData::kArc) {
                // A reflection reverses the turning direction, so an arc of bulge 0.5 must become
                // one of -0.5 to stay on the mirrored side of its chord.
                record.SetArc(i, moved.x, moved.y, negateBulges ? -record.Bulge(i) : record.Bulge(i));
            } else {
                record.SetVertexPoint(i, moved.x, moved.y);
            }
        }
        record.ResetCaches();
    });
}

void veContour::Move(double dx, double dy, double)
{
    // The record is flat: a move in z does not concern it.
    Change([&](veContourData& record) { record.Translate(dx, dy); });
}

void veContour::Rotate(const gePoint3& base, double angle)
{
    MapPoints([&](const gePoint3& p) { return vuRotatePoint(p, base, angle); }, false);
}

void veContour::Scale(const gePoint3& base, double factorX, double, double factorZ)
{
    MapPoints([&](const gePoint3& p) { return vuScalePoint(p, base, factorX, factorX, factorZ); }, false);
}

void veContour::Mirror(const gePoint3& a, const gePoint3& b)
{
    MapPoints([&](const gePoint3& p) { return vuMirrorPoint(p, a, b); }, true);
}
