/*
 * Forwards drawing, output, simulation, edits and queries to an owned list of children and keeps
 * their start points linked. AddToolpath links a new child to the end of the list, while
 * OrderToolpaths permutes the list and links it afresh with Chain. Box and statistics are gathered
 * from the children, so edits to the children are followed by clearing the cached values. Reading
 * a record recurses through nested composites, and a per-thread count bounds the depth.
 */
#include "machining/mcCompositeToolpath.h"

#include "cad/veEntityGroup.h"
#include "machining/mcTPO_Engine.h"
#include "machining/mcTPO_SegmentMcToolpath.h"
#include "machining/mcTPO_ToolpathSorter.h"
#include "machining/mcTool.h"
#include "machining/mcToolpathServices.h"
#include "machining/mcToolpathOutput.h"
#include "platform/CArchive.h"

#include <algorithm>
#include <cstdint>

IMPLEMENT_SERIAL(mcCompositeToolpath, mcToolpath, 1)

namespace {

constexpr std::int32_t kVersion = 1;

// Composite records being read, outermost first, on this thread.
thread_local int loadNesting = 0;

// Holds one level of nesting for as long as it lives, so the count also drops when reading ends in
// an exception. Copying is deleted because a copy's destructor would lower the count once too
// often.
class NestingGuard {
public:
    NestingGuard()
    {
        // A constructor that throws gets no destructor call, so the level is given back here. With
        // a limit of 64, the 65th nested composite throws.
        if (++loadNesting > mcCompositeToolpath::kMaxNesting) {
            --loadNesting;
            throw StringException("mcCompositeToolpath::Serialize - nested too deep");
        }
    }
    ~NestingGuard() { --loadNesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
};

} // namespace

mcCompositeToolpath::mcCompositeToolpath() = default;

mcCompositeToolpath::mcCompositeToolpath(const QString& name, std::unique_ptr<mcTool> tool,
                                         const mcToolpathPosData* posData, std::unique_ptr<veEntityGroup> entityGroup)
    : mcToolpath(name, std::move(tool), posData, std::move(entityGroup))
{
}

mcCompositeToolpath::~mcCompositeToolpath()
{
    // The vector's own destructor does not promise an order, hence the explicit popping from the
    // back.
    while (!children_.empty())
        children_.pop_back();
}

mcToolpath* mcCompositeToolpath::GetChild(int i) const
{
    if (i < 0 || i >= GetChildCount())
        return nullptr;
    return children_[static_cast<std::size_t>(i)].get();
}

bool mcCompositeToolpath::AddToolpath(std::unique_ptr<mcToolpath> child)
{
    // A null child is ignored and still answers true.
    if (!child)
        return true;
    // The first child keeps the start it came with; only Chain moves it to the home point.
    if (!children_.empty())
        child->SetStartPoint(children_.back()->GetLastPoint());
    children_.push_back(std::move(child));
    CachedStatistics().Clear();
    return true;
}

// Each child's start is set before its last point is read, and that point becomes the next child's
// start.
void mcCompositeToolpath::Chain()
{
    const mcToolpathPosData& pos = GetPosData();
    mcMovePoint current{pos.HomeX, pos.HomeY, pos.HomeZ, pos.HomeA};
    for (auto& child : children_) {
        child->SetStartPoint(current);
        current = child->GetLastPoint();
    }
}

bool mcCompositeToolpath::OrderToolpaths(int mode, const OrderDepth& depth)
{
    if (children_.size() < 2)
        return true;
    CachedStatistics().Clear();
    // The segments own the wrappers and the pointers list them for the engine. Both follow the
    // order of children_, so an index into pointers is also the index of the child.
    std::vector<std::unique_ptr<mcTPO_SegmentMcCompositeToolpath>> segments;
    std::vector<mcTPO_Segment*> pointers;
    for (auto& child : children_) {
        segments.push_back(std::make_unique<mcTPO_SegmentMcCompositeToolpath>(child.get()));
        pointers.push_back(segments.back().get());
    }
    const mcToolpathPosData& pos = GetPosData();
    const mcMovePoint home{pos.HomeX, pos.HomeY, pos.HomeZ, pos.HomeA};
    mcTPO_Engine engine;
    if (engine.Order(&pointers, mode, home, 0.0)) {
        if (std::optional<std::vector<mcTPO_Segment*>> ordered = engine.GetOrderedSegments()) {
            // The engine hands back every segment once; anything else keeps
            // the order.
            std::vector<std::size_t> order;
            // Checks that the answer is a permutation before any child is moved. With three
            // children, 2, 0, 1 is taken; 2, 0, 2 stops at the repeat with two indices, and 2 is
            // not 3, so the old order stays. An unknown pointer stops the loop before seen is
            // indexed with it.
            std::vector<bool> seen(children_.size(), false);
            for (mcTPO_Segment* segment : *ordered) {
                const auto found = std::find(pointers.begin(), pointers.end(), segment);
                const auto index = static_cast<std::size_t>(found - pointers.begin());
                if (found == pointers.end() || seen[index])
                    break;
                seen[index] = true;
                order.push_back(index);
            }
            if (order.size() == children_.size()) {
                std::vector<std::unique_ptr<mcToolpath>> reordered;
                for (std::size_t index : order)
                    reordered.push_back(std::move(children_[index]));
                children_ = std::move(reordered);
                Chain();
            }
        }
    }
    // The engine was given raw pointers to the segments, so it is cleared before they are
    // destroyed.
    engine.Clear();
    segments.clear();
    if (!depth.recurse)
        return true;
    for (auto& child : children_) {
        if (auto* composite = dynamic_cast<mcCompositeToolpath*>(child.get())) {
            if (!composite->OrderToolpaths(mode, {.recurse = true, .orderInside = depth.orderInside}))
                return false;
        } else if (depth.orderInside) {
            // Moves inside a plain child are sorted in the automatic mode, whichever mode orders
            // the children.
            mcTPO_ToolpathSorter sorter(*child, mcTPO_Engine::kAutomatic);
            if (sorter.IsReady())
                sorter.Apply(*child);
        }
    }
    // Sorting inside a child can change where it ends, so the links made after the reordering may
    // be out of date and are set again.
    Chain();
    return true;
}

bool mcCompositeToolpath::Output(mcToolpathOutput* sink, bool firstToolpath)
{
    for (auto& child : children_)
        if (!child->Output(sink, firstToolpath))
            return false;
    return true;
}

// Without a sink, one is made here and shared by all the children; nested composites receive it
// and so make none of their own. Only a sink made here is ended here, as a caller's sink may have
// more toolpaths to come.
bool mcCompositeToolpath::Simulate(rlfRelief* relief, k3dGraphicsView* view, mcToolpathOutput* sink,
                                   const mcMaterialBlock& material)
{
    std::unique_ptr<mcToolpathOutput> made;
    if (!sink) {
        mcSimulationSinkFactory* factory = dz::machining::SimulationSinkFactory();
        made = factory ? factory->Create(*this, relief, view) : nullptr;
        if (!made)
            return false;
        sink = made.get();
    }
    for (auto& child : children_)
        if (!child->Simulate(relief, view, sink, material))
            return false;
    if (made)
        made->End();
    return true;
}

void mcCompositeToolpath::ComputeStatistics(mcToolpathStatistics& statistics)
{
    for (auto& child : children_)
        child->ComputeStatistics(statistics);
}

// The composite's own two flags decide what is shown for the children, whose flags are not asked
// here.
bool mcCompositeToolpath::Draw(k3dGraphicsView& view)
{
    for (auto& child : children_) {
        if (GetDrawMoves() && !child->DrawMoves(view))
            return false;
        if (GetDrawCutOutline() && !child->DrawCutOutline(view))
            return false;
    }
    return true;
}

void mcCompositeToolpath::ComputeBoundingBox()
{
    geBox3& box = CachedBox();
    box.SetInvalid();
    for (auto& child : children_) {
        const geBox3& b = child->GetBoundingBox();
        // An invalid box has no real corners, and merging them would spoil the result. With no
        // valid child the box stays invalid.
        if (b.IsInvalid())
            continue;
        box.Merge(b.minX, b.minY, b.minZ);
        box.Merge(b.maxX, b.maxY, b.maxZ);
    }
}

geBox2 mcCompositeToolpath::GetCutBox2D() const
{
    geBox2 box;
    for (auto& child : children_)
        box.Merge(child->GetCutBox2D());
    return box;
}

// Without children this is a default point, not the home point.
mcMovePoint mcCompositeToolpath::GetLastPoint() const
{
    return children_.empty() ? mcMovePoint{} : children_.back()->GetLastPoint();
}

mcMovePoint mcCompositeToolpath::GetFirstCutPoint() const
{
    return children_.empty() ? mcMovePoint{} : children_.front()->GetFirstCutPoint();
}

void mcCompositeToolpath::Transform(const geMatrix3& m)
{
    for (auto& child : children_)
        child->Transform(m);
    // The children have moved, so the box and statistics gathered from them no longer hold.
    ClearCaches();
}

void mcCompositeToolpath::Scale(double factor)
{
    for (auto& child : children_)
        child->Scale(factor);
    ClearCaches();
}

void mcCompositeToolpath::ClampMinZ(double z)
{
    for (auto& child : children_)
        child->ClampMinZ(z);
    ClearCaches();
}

void mcCompositeToolpath::ApplyPositionData(const mcToolpathPosData* data, double zOffset,
                                            const mcMaterialBlock& material)
{
    for (auto& child : children_)
        child->ApplyPositionData(data, zOffset, material);
    ClearCaches();
}

void mcCompositeToolpath::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        mcToolpath::Serialize(ar);
        ar << kVersion << static_cast<std::int32_t>(children_.size());
        for (auto& child : children_)
            ar.WriteObject(child.get());
        return;
    }
    // Taken before the base record is read and held until the end, so every child read below
    // counts as one level deeper. Storing needs no such limit here.
    NestingGuard guard;
    mcToolpath::Serialize(ar);
    std::int32_t version = 0;
    std::int32_t count = 0;
    ar >> version;
    if (version != kVersion)
        throw StringException("mcCompositeToolpath::Serialize - wrong version");
    ar >> count;
    // A null object record is the smallest: two bytes.
    ar.CheckCount(count, 2);
    // Children are gathered in a local list, so an exception halfway leaves the present ones in
    // place. Null objects are dropped, so a stored count of 3 with one null gives 2 children.
    std::vector<std::unique_ptr<mcToolpath>> children;
    for (std::int32_t i = 0; i < count; ++i) {
        std::unique_ptr<mcToolpath> child;
        ar >> child;
        if (child)
            children.push_back(std::move(child));
    }
    children_ = std::move(children);
    CachedStatistics().Clear();
}
