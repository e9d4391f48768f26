/*
 * Keeps a toolpath's packed moves and steps through them with an mcMoveWalk to get lengths, boxes,
 * end points and the stream of moves for an output sink. A new move list, set or loaded, is
 * checked before it replaces the old one, and the cached box and statistics are then emptied;
 * GetStatistics fills its record again on the next request. Simulate prepares the data record a
 * sink needs, begins the sink and leaves the sending to Output. The helix functions at the end
 * measure moves that turn the work.
 */
#include "machining/mcToolpath.h"

#include "cad/veEntityGroup.h"
#include "machining/mcTool.h"
#include "machining/mcToolpathServices.h"
#include "machining/mcToolpathMove.h"
#include "machining/mcToolpathOutput.h"
#include "machining/mcToolpathOutputData.h"
#include "platform/CArchive.h"
#include "platform/OutOfReachException.h"
#include "util/GuidFunctions.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <new>

using namespace dz::util;
using namespace dz::machining;

IMPLEMENT_SERIAL(mcToolpath, k3dDrawable, 1)

namespace {

constexpr std::int32_t kVersion = 4;
// The statistics' minimum Z before any record lowered it.
constexpr double kUnsetMinZ = 99999.0;
// The walk's starting minimum.
constexpr double kStartMinZ = 999999.9;
// degrees to radians, as the helix has always been walked.
constexpr double kRadiansPerDegree = 0.017453292519943295;
// A rotary move is walked in steps of half a degree; a stored move may turn
// any angle, so a move of many turns gets longer steps and never more than
// this many (a hundred turns still get 41 steps per turn).
constexpr int kMaxHelixSteps = 4096;

constexpr mcMovePoint kUnsetPoint{};

// The moves a stored toolpath may hold: a valid list with every point
// within the drawing's reach. Saving asks the same as loading, so that an
// edit that carried moves beyond the reach fails the save rather than
// writing a project that no longer opens.
void RequireStorableMoves(const mcMoveBytes& moves)
{
    // A true result from CheckMoveList means the list is refused. It runs first, so the reach test
    // is given only a list that passed.
    if (CheckMoveList(moves))
        throw StringException("mcToolpath::Serialize - invalid move list");
    if (!MoveListWithinReach(moves.data(), moves.size()))
        throw OutOfReachException("mcToolpath");
}

// Ignores a and works in single precision; from (0, 0, 0) to (3, 4, 0) it gives 5.
float Distance3D(const mcMovePoint& a, const mcMovePoint& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace

mcToolpath::mcToolpath()
{
    // Each new object starts with its own id, which loading replaces with the stored one. The nil
    // group id is what HasGroupId and IsInGroup take as belonging to no group.
    CreateUuid(id_);
    CreateNilUuid(groupId_);
}

mcToolpath::mcToolpath(const QString& name, std::unique_ptr<mcTool> tool, const mcToolpathPosData* posData,
                       std::unique_ptr<veEntityGroup> entityGroup)
    : mcToolpath()
{
    name_ = name;
    tool_ = std::move(tool);
    if (posData)
        posData_.Copy(*posData);
    entityGroup_ = std::move(entityGroup);
}

mcToolpath::~mcToolpath() = default;

bool mcToolpath::HasGroupId() const
{
    return !IsNilUuid(groupId_);
}

bool mcToolpath::IsInGroup(const GUID& group) const
{
    // Without the nil test, a nil argument would match every toolpath that has no group.
    return !IsNilUuid(group) && group == groupId_;
}

void mcToolpath::SetName(const QString& name)
{
    if (!name.isEmpty())
        name_ = name;
}

bool mcToolpath::SetToolCopy(const mcTool* tool)
{
    if (!tool)
        return false;
    // The clone is made before tool_ is touched, so a failed clone keeps the old tool, and the
    // toolpath's own tool may be passed in.
    std::unique_ptr<mcTool> copy = tool->Clone(tool->InMM());
    if (!copy)
        return false;
    tool_ = std::move(copy);
    return true;
}

void mcToolpath::SetEntityGroup(std::unique_ptr<veEntityGroup> group)
{
    entityGroup_ = std::move(group);
}

void mcToolpath::ClearCaches()
{
    InvalidateBox();
    statistics_.Clear();
}

bool mcToolpath::SetMoveList(mcMoveBytes moves)
{
    // A refused block leaves the old moves and the caches in use. The drawing's reach is not
    // tested here but when saving or loading.
    if (CheckMoveList(moves))
        return false;
    moves_ = std::move(moves);
    ClearCaches();
    return true;
}

mcToolpathStatistics& mcToolpath::GetStatistics()
{
    if (!statistics_.valid) {
        // ComputeStatistics adds to the record, so it has to start from zero lengths. The minimum
        // starts at 99999 for the first move to lower: z values of 5 and -3 leave -3, and an
        // untouched 99999 is turned into 0 below.
        statistics_.Clear();
        statistics_.minZ = kUnsetMinZ;
        ComputeStatistics(statistics_);
        statistics_.valid = true;
        if (statistics_.minZ == kUnsetMinZ)
            statistics_.minZ = 0.0;
    }
    return statistics_;
}

int mcToolpath::GetMachiningTime(bool recompute)
{
    // The value -1 marks a time not yet computed. ClearCaches does not reset it, so after an edit
    // the earlier time is returned until a caller passes recompute.
    if (machiningTime_ == -1 || recompute)
        machiningTime_ = ToolpathMachiningTime(*this);
    return machiningTime_;
}

void mcToolpath::ComputeStatistics(mcToolpathStatistics& s)
{
    const bool rotary = GetBool(QStringLiteral("IsRotaryToolpath"), false);
    // This start lies above kUnsetMinZ, so a list without moves fails the comparison at the end
    // and leaves s.minZ as it was.
    double m = kStartMinZ;
    for (mcMoveWalk walk(moves_); !walk.AtEnd(); walk.Next()) {
        const mcMovePoint start = walk.Start();
        const mcMovePoint end = walk.End();
        m = std::min({m, double(start.z), double(end.z)});
        // The toolpath's parameter picks the measure, not the record's type; RotaryMoveLength
        // itself falls back to the straight distance when both angles are 0.
        const double length = rotary ? RotaryMoveLength(start, end) : Distance3D(start, end);
        switch (walk.Type()) {
        case MoveRapid:
        case MoveRotaryRapid:
            s.rapidLength += length;
            break;
        case MoveFeed:
        case MoveRotaryFeed:
            s.feedLength += length;
            break;
        case MovePlunge:
        case MoveRotaryPlunge:
            s.plungeLength += length;
            break;
        case MoveRetract:
        case MoveRotaryRetract:
            s.retractLength += length;
            break;
        // Other types add no length, though their z values have already gone into the minimum.
        default:
            break;
        }
    }
    s.valid = true;
    if (m < s.minZ)
        s.minZ = m;
}

mcMovePoint mcToolpath::GetLastPoint() const
{
    if (moves_.empty())
        return kUnsetPoint;
    mcMovePoint last = kUnsetPoint;
    // Each step overwrites the point before it, so the end of the final record is what remains.
    for (mcMoveWalk walk(moves_); !walk.AtEnd(); walk.Next())
        last = walk.End();
    return last;
}

mcMovePoint mcToolpath::GetFirstCutPoint() const
{
    for (mcMoveWalk walk(moves_); !walk.AtEnd(); walk.Next()) {
        const std::int32_t type = walk.Type();
        // The result is where the first such move starts, not where it ends. Rotary feeds and
        // plunges do not match, so a list with only those gives the unset point.
        if (type == MoveFeed || type == MovePlunge) {
            mcMovePoint p = walk.Start();
            p.a = 0.0f;
            return p;
        }
    }
    return kUnsetPoint;
}

geBox2 mcToolpath::GetCutBox2D() const
{
    geBox2 box;
    for (mcMoveWalk walk(moves_); !walk.AtEnd(); walk.Next()) {
        const std::int32_t type = walk.Type();
        if (type != MoveFeed && type != MovePlunge)
            continue;
        const mcMovePoint s = walk.Start();
        const mcMovePoint e = walk.End();
        // The start is merged too, because the move that led to it may be a rapid, which this loop
        // skips.
        box.Merge(s.x, s.y);
        box.Merge(e.x, e.y);
    }
    return box;
}

void mcToolpath::ComputeBoundingBox()
{
    geBox3& box = CachedBox();
    // Starting from an invalid box drops the extent of earlier moves; without moves the box stays
    // invalid.
    box.SetInvalid();
    for (mcMoveWalk walk(moves_); !walk.AtEnd(); walk.Next()) {
        const mcMovePoint s = walk.Start();
        const mcMovePoint e = walk.End();
        box.Merge(s.x, s.y, s.z);
        box.Merge(e.x, e.y, e.z);
    }
}

void mcToolpath::Edit() {}

bool mcToolpath::Output(mcToolpathOutput* sink, bool /*firstToolpath*/)
{
    if (!sink)
        return false;
    const bool arcs = sink->Supports(mcToolpathOutput::kArcs);
    const bool rotarySink = sink->Supports(mcToolpathOutput::kRotary);
    const bool rotary = GetBool(QStringLiteral("IsRotaryToolpath"), false);
    // Refused before any move is sent. This test precedes the one for an empty list, so a rotary
    // toolpath without moves fails here too, while other empty toolpaths succeed with nothing
    // sent.
    if (rotary && !rotarySink)
        return false;
    if (moves_.empty())
        return true;
    bool firstRapid = true;
    // The sink's arc support tells the walk whether to give arcs as whole records, which the
    // MoveArc case then passes on with their geometry.
    for (mcMoveWalk walk(moves_, {.arcsWhole = arcs}); !walk.AtEnd(); walk.Next()) {
        const std::int32_t type = walk.Type();
        const mcMovePoint end = walk.End();
        mcToolpathMove move;
        move.factor = 1.0;
        move.endX = end.x;
        move.endY = end.y;
        move.endZ = end.z;
        // The angle goes out only when both the toolpath and the record are rotary; otherwise it
        // is 0 whatever the record holds.
        move.a = rotary && IsRotaryType(type) ? end.a : 0.0;
        bool isFirstRapid = false;
        switch (type) {
        case MoveRapid:
        case MoveRotaryRapid:
            move.kind = mcToolpathMove::Rapid;
            // True for a single move, the first rapid met, even if other moves came before it.
            isFirstRapid = firstRapid;
            firstRapid = false;
            break;
        case MoveFeed:
        case MoveRotaryFeed:
            move.kind = mcToolpathMove::Feed;
            break;
        case MoveArc: {
            const mcArcMoveRecord arc = ReadArcRecord(walk.Record(), 0);
            // The sign of the bulge gives the direction: negative is clockwise, zero or positive
            // anticlockwise.
            move.kind = arc.bulge < 0.0 ? mcToolpathMove::ClockwiseArc : mcToolpathMove::AnticlockwiseArc;
            move.arcStartX = arc.line.start[0];
            move.arcStartY = arc.line.start[1];
            move.arcMidX = arc.mid[0];
            move.arcMidY = arc.mid[1];
            move.arcCentreX = arc.centre[0];
            move.arcCentreY = arc.centre[1];
            move.arcRadius = arc.radius;
            move.arcAngle = arc.angle;
            break;
        }
        case MovePlunge:
        case MoveRotaryPlunge:
            move.kind = mcToolpathMove::Plunge;
            break;
        case MoveRetract:
        case MoveRotaryRetract:
            move.kind = mcToolpathMove::Retract;
            break;
        default:
            // This continues the loop, not the switch, so a record of another type is passed over
            // without reaching the sink.
            continue;
        }
        if (!sink->OutputMove(move, isFirstRapid))
            return false;
    }
    return true;
}

bool mcToolpath::Simulate(rlfRelief* relief, k3dGraphicsView* view, mcToolpathOutput* sink,
                          const mcMaterialBlock& material)
{
    // Output would report success for an empty list, so a simulation with nothing to cut is
    // refused here.
    if (!tool_ || moves_.empty())
        return false;
    auto data = std::make_unique<mcToolpathOutputData>();
    if (!data->SetToolpath(*this, material))
        return false;
    if (sink) {
        // The sink points at the record until it ends, which may be after
        // this call returns (a composite's shared sink): it keeps the record.
        const bool begun = sink->Begin(data.get(), this);
        sink->KeepOutputData(std::move(data));
        // The result of Begin is looked at only after the record has been handed over, so the sink
        // keeps it even when Begin failed. Ending this sink is left to the caller.
        return begun && Output(sink, true);
    }
    mcSimulationSinkFactory* factory = SimulationSinkFactory();
    std::unique_ptr<mcToolpathOutput> made = factory ? factory->Create(*this, relief, view) : nullptr;
    if (!made)
        return false;
    // This sink lasts only for this call, so the record stays with data, which is declared before
    // made and is therefore destroyed after it.
    if (!made->Begin(data.get(), this))
        return false;
    // The result is held so that End also runs when the sink stopped the moves early.
    const bool result = Output(made.get(), true);
    made->End();
    return result;
}

void mcToolpath::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Checked before the first value is written, so a refused toolpath puts nothing of itself
        // into the archive.
        RequireStorableMoves(moves_);
        ar << kVersion << id_ << name_;
        ar.WriteObject(tool_.get());
        posData_.Serialize(ar);
        ar << (entityGroup_ != nullptr);
        if (entityGroup_)
            ar.WriteObject(entityGroup_.get());
        ar << static_cast<std::int32_t>(moves_.size());
        if (!moves_.empty())
            ar.Write(moves_.data(), static_cast<std::int64_t>(moves_.size()));
        ar << sourceFlag_;
        Parameters().Serialize(ar);
        ar << groupId_ << IsVisible();
        return;
    }
    std::int32_t version = 0;
    ar >> version;
    if (version > kVersion)
        throw StringException("mcToolpath::Serialize - wrong version");
    ar >> id_ >> name_;
    ar >> tool_;
    posData_.Serialize(ar);
    bool hasGroup = false;
    ar >> hasGroup;
    // Dropped first, so that a record without a group does not leave the object's earlier one in
    // place.
    entityGroup_.reset();
    if (hasGroup)
        entityGroup_ = ar.ReadOwned<veEntityGroup>();
    std::int32_t size = 0;
    ar >> size;
    // The size comes from the archive, so it is checked before memory is taken for it.
    ar.CheckCount(size, 1);
    // The bytes go into a local block, so moves_ keeps its old list if the reading or the check
    // throws.
    mcMoveBytes moves;
    try {
        moves.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        throw StringException("mcToolpath::Serialize - out of memory");
    }
    if (size > 0)
        ar.Read(moves.data(), size);
    RequireStorableMoves(moves);
    moves_ = std::move(moves);
    ClearCaches();
    // Fields newer than the stored version are not read and keep what the object holds: version 2
    // supplies the source flag but no parameters, group id or visibility. The order must match the
    // storing branch.
    if (version >= 2)
        ar >> sourceFlag_;
    if (version >= 3) {
        Parameters().Serialize(ar);
        ar >> groupId_;
    }
    if (version >= 4) {
        bool visible = true;
        ar >> visible;
        SetVisible(visible, k3dRedraw::none);
    }
}

CArchive& operator>>(CArchive& ar, std::unique_ptr<mcToolpath>& toolpath)
{
    toolpath = ar.ReadOwned<mcToolpath>();
    return ar;
}

void dz::machining::AppendHelixPoints(const mcMovePoint& start, const mcMovePoint& end, bool includeStart,
                       std::vector<gePoint3>& points)
{
    if (start.a == 0.0f && end.a == 0.0f) {
        if (includeStart)
            points.push_back(gePoint3{start.x, start.y, start.z});
        points.push_back(gePoint3{end.x, end.y, end.z});
        return;
    }
    // A turn from 0 to 90 degrees gives 180.5, cut to 180, plus 1: 181 steps. The cap is applied
    // before the cast, so a huge angle cannot overflow the int. Equal angles still give 1 step, so
    // the division by n below is sound.
    const double halfDegrees = std::fabs(static_cast<double>(end.a) - static_cast<double>(start.a)) * 2.0 + 0.5;
    const int n = static_cast<int>(std::min(halfDegrees, static_cast<double>(kMaxHelixSteps - 1))) + 1;
    // Only the distance from the x axis is taken from y and z; the direction around it comes from
    // a alone.
    const float r0 = std::sqrt(start.y * start.y + start.z * start.z);
    const float r1 = std::sqrt(end.y * end.y + end.z * end.z);
    for (int i = includeStart ? 0 : 1; i <= n; ++i) {
        const double f = static_cast<double>(i) / n;
        const double x = start.x + (end.x - start.x) * f;
        const double a = (start.a + (end.a - start.a) * f) * kRadiansPerDegree;
        const double r = r0 + (r1 - r0) * f;
        // Angle 0 points along +z and 90 degrees along -y, so radius 10 at 90 degrees lands at
        // about y = -10, z = 0.
        points.push_back(gePoint3{x, -std::sin(a) * r, std::cos(a) * r});
    }
}

double dz::machining::RotaryMoveLength(const mcMovePoint& start, const mcMovePoint& end)
{
    if (start.a == 0.0f && end.a == 0.0f)
        return Distance3D(start, end);
    // Sums the straight chords between neighbouring helix points; the start must be included, or
    // the first chord would be lost.
    std::vector<gePoint3> points;
    AppendHelixPoints(start, end, true, points);
    double length = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i)
        length += std::sqrt((points[i] - points[i - 1]).LengthSq());
    return length;
}
