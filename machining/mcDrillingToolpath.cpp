/*
 * Turns a list of hole points into the move records of a drilling toolpath, and saves and loads
 * the heights behind it. The constructor settles the retract height first, then runs BuildMoves,
 * which hands holes with a positive peck step to AddPeckMoves. Both pass the current point along,
 * so each record starts where the previous one ended. A false result from either stops the
 * building.
 */
#include "machining/mcDrillingToolpath.h"

#include "geometry/geDrawingReach.h"
#include "cad/veEntityGroup.h"
#include "machining/mcMoveListWriter.h"
#include "machining/mcTool.h"
#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"

#include <cmath>

using namespace dz::machining;

IMPLEMENT_SERIAL(mcDrillingToolpath, mcToolpath, 1)

namespace {

constexpr std::int32_t kVersion = 2;

// The heights a stored drilling toolpath may hold, asked alike by saving
// and loading: numbers within the drawing's reach.
void RequireStorableHeights(double startZ, double peckStep, double retractZ)
{
    dz::geometry::RequireWithinReach({startZ, peckStep, retractZ}, "mcDrillingToolpath");
}

} // namespace

mcDrillingToolpath::mcDrillingToolpath() = default;

mcDrillingToolpath::mcDrillingToolpath(const QString& name, std::unique_ptr<mcTool> tool,
                                       const std::vector<gePoint3>& holes, const mcToolpathPosData* posData,
                                       const mcMaterialBlock& material, double startZ, double peckStep, double retractZ,
                                       std::unique_ptr<veEntityGroup> entityGroup)
    : mcToolpath(name, std::move(tool), posData, std::move(entityGroup)), startZ_(startZ), peckStep_(peckStep),
      retractZ_(retractZ)
{
    const double safeZ = GetPosData().GetSafeZ(material);
    if (safeZ < retractZ_)
        retractZ_ = safeZ;
    // BuildMoves reads the position data and the lowered retract height, so this has to follow
    // both. Without a result no move list is set.
    std::optional<mcMoveBytes> moves =
        BuildMoveList([&](mcMoveListWriter& out) { return BuildMoves(holes, material, out); });
    if (moves)
        SetMoveList(std::move(*moves));
}

bool mcDrillingToolpath::BuildMoves(const std::vector<gePoint3>& holes, const mcMaterialBlock& material,
                                    mcMoveListWriter& out) const
{
    const mcToolpathPosData& pos = GetPosData();
    const mcMovePoint home{pos.HomeX, pos.HomeY, pos.HomeZ, pos.HomeA};
    // Narrowed to float like the points, so that the comparison with a hole's Z below is made in
    // one precision.
    const float safeZ = static_cast<float>(pos.GetSafeZ(material));
    mcMovePoint current = home;
    AddPointRecord(MoveStartPoint, current, out);
    for (const gePoint3& hole : holes) {
        const mcMovePoint above{float(hole.x), float(hole.y), safeZ, 0.0f};
        AddLinkMove(pos, material, current, above, out);
        current = above;
        // A hole at the safe Z is not drilled: it opens no segment, so that
        // every segment the list holds is closed.
        if (static_cast<float>(hole.z) == safeZ)
            continue;
        AddPointRecord(MoveSegmentStart, current, out);
        const mcMovePoint bottom{float(hole.x), float(hole.y), float(hole.z), 0.0f};
        // A step of zero or less means a single plunge, and it also keeps AddPeckMoves from
        // dividing by zero.
        if (peckStep_ > 0.0) {
            if (!AddPeckMoves(current, bottom, material, out))
                return false;
        } else {
            AddLinkMove(pos, material, current, bottom, out);
            AddRetractRecord(pos, material, current, out);
        }
        AddPointRecord(MoveSegmentEnd, current, out);
    }
    AddPointRecord(MoveEnd, home, out);
    return true;
}

bool mcDrillingToolpath::AddPeckMoves(mcMovePoint& current, const mcMovePoint& hole, const mcMaterialBlock& material,
                                      mcMoveListWriter& out) const
{
    const double depth = startZ_ - hole.z;
    // Rounds to the nearest whole number of pecks, then spreads the depth evenly over them. From 0
    // down to -10 with a step of 4, 10 / 4 + 0.5 gives 3 pecks of 3.33; with a step of 3 it also
    // gives 3, so the real step can be larger than the one asked for.
    const double pecks = std::floor(depth / peckStep_ + 0.5);
    // Written as a negated comparison so that NaN fails too. It must come before the cast to int,
    // which is undefined for a value out of range.
    if (!std::isfinite(depth) || !(pecks <= kMaxPecks))
        return false;
    // A depth under half a step rounds to 0 pecks; one is still made, and the division below stays
    // valid.
    const int n = std::max(1, static_cast<int>(pecks));
    const double step = depth / n;
    for (int i = 1; i <= n; ++i) {
        // Each depth is measured from the start height, not added to the last one, so rounding
        // does not build up and the last peck ends at the hole's bottom.
        const mcMovePoint down{hole.x, hole.y, static_cast<float>(startZ_ - i * step), hole.a};
        AddLineRecord(MovePlunge, current, down, out);
        current = down;
        // The last peck goes straight to the safe Z below, without a stop at the retract height.
        if (i == n)
            break;
        const mcMovePoint up{hole.x, hole.y, static_cast<float>(retractZ_), hole.a};
        AddLineRecord(MoveRetract, current, up, out);
        current = up;
    }
    AddRetractRecord(GetPosData(), material, current, out);
    return true;
}

void mcDrillingToolpath::Serialize(CArchive& ar)
{
    // Checked before the base class writes, so a refused toolpath puts nothing into the archive.
    if (ar.IsStoring())
        RequireStorableHeights(startZ_, peckStep_, retractZ_);
    mcToolpath::Serialize(ar);
    if (ar.IsStoring()) {
        ar << kVersion << startZ_ << peckStep_ << retractZ_;
        return;
    }
    const std::int32_t version = dz::platform::ReadVersion(ar, kAnyOlderVersion, kVersion, "mcDrillingToolpath::Serialize");
    double startZ = 0.0;
    double peckStep = 0.0;
    double retractZ = 0.0;
    ar >> startZ >> peckStep;
    // An older record ends after the peck step. The local then stays 0, which passes the check,
    // and the member keeps its value.
    if (version == 2)
        ar >> retractZ;
    RequireStorableHeights(startZ, peckStep, retractZ);
    // The members change only after all the values read have passed the check.
    startZ_ = startZ;
    peckStep_ = peckStep;
    if (version == 2)
        retractZ_ = retractZ;
}
