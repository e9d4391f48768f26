/*
 * Reorders the segments of a toolpath's move list to shorten the rapids between them. The
 * constructor cuts the list into segments, each marked by byte offsets, and lets the engine order
 * them; Apply then writes a new list from the old bytes and installs it. Apply must get the same
 * toolpath with its moves unchanged, because the offsets refer to that list. It uses up the
 * prepared order, so a second call returns false.
 */
#include "machining/mcTPO_ToolpathSorter.h"

#include "machining/mcMoveListWriter.h"
#include "machining/mcToolpath.h"

#include <algorithm>

using namespace dz::machining;

namespace {

// Points within this (and a values within 0.001) need no rapid between
// them.
constexpr double kCoincident = 0.0001;

// The record at the offset as a whole: an arc with its feed lines.
std::size_t UnitLength(const mcMoveBytes& moves, std::size_t offset)
{
    const mcMoveRecord r = ReadMoveRecord(moves.data(), offset);
    // The line records that follow an arc belong to it and must be copied with it. With a count of
    // 8 the unit is one arc record and eight line records.
    if (r.type == MoveArc)
        return kArcRecordSize + static_cast<std::size_t>(ReadArcRecord(moves.data(), offset).count) * kLineRecordSize;
    return static_cast<std::size_t>(r.length);
}

// The offsets of the whole records (arcs with their lines) from `from` up
// to `to` (excluded), or up to the end record.
std::vector<std::size_t> Units(const mcMoveBytes& moves, std::size_t from, std::size_t to)
{
    std::vector<std::size_t> units;
    for (std::size_t offset = from; offset < to && offset + kLineRecordSize <= moves.size();) {
        if (IsEndType(RecordType(moves.data(), offset)))
            break;
        units.push_back(offset);
        offset += UnitLength(moves, offset);
    }
    return units;
}

void Copy(const mcMoveBytes& moves, std::size_t offset, std::size_t length, mcMoveListWriter& out)
{
    out.Append(moves.data() + offset, length);
}

} // namespace

mcTPO_SegmentMcCompositeToolpath::mcTPO_SegmentMcCompositeToolpath(mcToolpath* toolpath) : toolpath(toolpath)
{
    // Points and box are copied here, so later changes to the toolpath are not followed. The
    // pointer is used at once and must not be null.
    firstPoint = toolpath->GetFirstCutPoint();
    lastPoint = toolpath->GetLastPoint();
    box = toolpath->GetCutBox2D();
}

mcTPO_ToolpathSorter::mcTPO_ToolpathSorter(mcToolpath& toolpath, int mode)
{
    Clear();
    mcToolpathStatistics statistics;
    toolpath.ComputeStatistics(statistics);
    // The present rapid length is the limit, so the automatic mode gives up when all three walks
    // make a longer tour. At 0 the engine applies no limit.
    limit_ = statistics.rapidLength;
    if (!CutSegments(toolpath.MoveBytes()))
        return;
    const mcToolpathPosData& pos = toolpath.GetPosData();
    const mcMovePoint home{pos.HomeX, pos.HomeY, pos.HomeZ, pos.HomeA};
    ready_ = engine_.Order(&pointers_, mode, home, limit_);
}

mcTPO_ToolpathSorter::~mcTPO_ToolpathSorter()
{
    Clear();
}

void mcTPO_ToolpathSorter::Clear()
{
    // The engine goes first, since its grid points at the segments freed below.
    engine_.Clear();
    pointers_.clear();
    segments_.clear();
    ready_ = false;
}

bool mcTPO_ToolpathSorter::CutSegments(const mcMoveBytes& moves)
{
    bool open = false;
    std::size_t startOffset = 0;
    geBox2 box;
    for (mcMoveWalk walk(moves); !walk.AtEnd(); walk.Next()) {
        const std::int32_t type = walk.Type();
        if (type == MoveSegmentStart) {
            if (open)
                return false;
            open = true;
            startOffset = walk.Offset();
            // The start record still reaches the merge at the end of the loop, so its points count
            // in the box; the end record skips it.
            box = geBox2{};
        } else if (type == MoveSegmentEnd) {
            if (!open)
                return false;
            open = false;
            auto segment = std::make_unique<mcTPO_SegmentMcToolpath>(startOffset, walk.Offset());
            segment->firstPoint = RecordStartPoint(moves.data(), startOffset);
            segment->lastPoint = walk.End();
            segment->box = box;
            pointers_.push_back(segment.get());
            segments_.push_back(std::move(segment));
            continue;
        }
        if (open) {
            const mcMovePoint s = walk.Start();
            const mcMovePoint e = walk.End();
            box.Merge(s.x, s.y);
            box.Merge(e.x, e.y);
        }
    }
    return !open && !segments_.empty();
}

bool mcTPO_ToolpathSorter::Apply(mcToolpath& toolpath)
{
    const bool ready = ready_;
    std::optional<std::vector<mcTPO_Segment*>> ordered = ready ? engine_.GetOrderedSegments() : std::nullopt;
    const mcMoveBytes& moves = toolpath.MoveBytes();
    bool ok = ordered && !ordered->empty() && !moves.empty();
    std::optional<mcMoveBytes> written;
    if (ok) {
        const auto* first = static_cast<const mcTPO_SegmentMcToolpath*>(ordered->front());
        const auto* last = static_cast<const mcTPO_SegmentMcToolpath*>(ordered->back());
        // The first and last segment records of the old list bound its head
        // and tail.
        std::size_t headEnd = moves.size();
        std::size_t tailStart = 0;
        // The new order says nothing about old positions, so the bounds are searched over all
        // segments. Records between two old segments are not carried over; fresh rapids take their
        // place.
        for (const auto& segment : segments_) {
            headEnd = std::min(headEnd, segment->startOffset);
            tailStart = std::max(tailStart, segment->endOffset + kLineRecordSize);
        }
        const mcMovePoint origin = RecordStartPoint(moves.data(), 0);
        written = BuildMoveList([&](mcMoveListWriter& out) {
            // Head.
            const std::vector<std::size_t> head = Units(moves, 0, headEnd);
            for (std::size_t i = 0; i < head.size(); ++i) {
                const std::size_t offset = head[i];
                const std::size_t length = UnitLength(moves, offset);
                if (i + 1 < head.size()) {
                    Copy(moves, offset, length, out);
                    continue;
                }
                // The last head record led to the old first segment. A rapid is rewritten to end
                // at the new first point, a start point is kept and followed by such a rapid, and
                // anything else is copied.
                const std::int32_t type = RecordType(moves.data(), offset);
                const mcMovePoint from = RecordStartPoint(moves.data(), offset);
                if (type == MoveRapid) {
                    if (!from.IsSame(first->firstPoint, kCoincident))
                        AddLineRecord(MoveRapid, from, first->firstPoint, out);
                } else if (type == MoveStartPoint) {
                    Copy(moves, offset, length, out);
                    if (!from.IsSame(first->firstPoint, kCoincident))
                        AddLineRecord(MoveRapid, from, first->firstPoint, out);
                } else {
                    Copy(moves, offset, length, out);
                }
            }
            // The segments in their new order.
            const mcTPO_Segment* previous = nullptr;
            for (const mcTPO_Segment* s : *ordered) {
                const auto* segment = static_cast<const mcTPO_SegmentMcToolpath*>(s);
                if (previous && !previous->lastPoint.IsSame(segment->firstPoint, kCoincident))
                    AddLineRecord(MoveRapid, previous->lastPoint, segment->firstPoint, out);
                Copy(moves, segment->startOffset, segment->endOffset + kLineRecordSize - segment->startOffset, out);
                previous = segment;
            }
            // Tail.
            for (std::size_t offset : Units(moves, tailStart, moves.size())) {
                if (RecordType(moves.data(), offset) == MoveRapid) {
                    // The way out left from the old last segment; its rapid now leaves from the
                    // new one, for the same target but with a set to 0.
                    mcMovePoint to = RecordEndPoint(moves.data(), offset);
                    to.a = 0.0f;
                    if (!last->lastPoint.IsSame(to, kCoincident))
                        AddLineRecord(MoveRapid, last->lastPoint, to, out);
                } else {
                    Copy(moves, offset, UnitLength(moves, offset), out);
                }
            }
            // Units stops before the end record, so the list is closed anew, at the start point of
            // its first record.
            AddPointRecord(MoveEnd, origin, out);
            return true;
        });
        ok = written.has_value();
    }
    // The offsets are void once the list is replaced, so they are dropped whether or not the
    // writing worked. The pointers in ordered dangle from here on.
    engine_.Clear();
    pointers_.clear();
    segments_.clear();
    ready_ = false;
    // ok is tested first, as written may hold nothing; in that case the toolpath keeps its old
    // list.
    if (!ok || !toolpath.SetMoveList(std::move(*written)))
        return false;
    return true;
}
