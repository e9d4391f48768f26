/*
 * Lets several drawing objects act as one by owning them and passing most operations down to them,
 * through nested groups as well. The group's box is merged from the members' boxes, so changes to
 * the member list or a transform invalidate it and the next query rebuilds it. Drawing and
 * hit-testing treat the outermost group as the object: it picks the pen, and it replaces the
 * member in a hit result. Nesting depth is checked both when a group is read and when one is
 * added, because nearly everything here recurses.
 */
#include "cad/vcCadObjectGroup.h"

#include "cad/vCursorHitRequest.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadObjectList.h"
#include "cad/vcCanvas.h"
#include "platform/CArchive.h"

#include <algorithm>

IMPLEMENT_SERIAL(vcCadObjectGroup, vcCadObject, 1)

namespace {

constexpr std::int32_t kGroupVersion = 1;
constexpr std::int64_t kMinObjectBytes = 2;

// Groups being read on this thread, outermost first: reading recurses
// through nested groups, and a stored drawing must not be able to nest them
// deeper than drawing and searching can follow.
thread_local int groupsBeingRead = 0;

// Counts one level for as long as a group's Serialize runs. If the limit were 3, three groups
// inside one another could be read and the fourth would throw.
class ReadDepthGuard {
public:
    ReadDepthGuard()
    {
        // Tested before the increment: when a constructor throws, its destructor does not run, so
        // a level counted earlier would never be taken off again.
        if (groupsBeingRead >= vcCadObjectGroup::kMaxGroupNesting)
            throw ArchiveException(ArchiveException::Cause::badValue,
                                   "vcCadObjectGroup::Serialize - groups nested too deeply");
        ++groupsBeingRead;
    }
    // Also runs when a member's read throws, which returns the count to its old value for the next
    // read on this thread.
    ~ReadDepthGuard() { --groupsBeingRead; }
    ReadDepthGuard(const ReadDepthGuard&) = delete;
    ReadDepthGuard& operator=(const ReadDepthGuard&) = delete;
};

// IsKindOf also accepts derived classes, so after a true answer the static_cast to the tested
// class used below is valid.
bool IsContourObject(const vcCadObject& object)
{
    return object.IsKindOf(RUNTIME_CLASS(vcCadContour));
}

bool IsGroupObject(const vcCadObject& object)
{
    return object.IsKindOf(RUNTIME_CLASS(vcCadObjectGroup));
}

} // namespace

vcCadObjectGroup::vcCadObjectGroup() = default;

vcCadObjectGroup::~vcCadObjectGroup() = default;

void vcCadObjectGroup::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        vcCadObject::Serialize(ar);
        ar << kGroupVersion << static_cast<std::int32_t>(members_.size());
        for (const auto& member : members_)
            ar.WriteObject(member.get());
        return;
    }
    // Taken before anything is read, so a group that is too deep is refused before its fields
    // change. Storing takes no guard.
    const ReadDepthGuard guard;
    vcCadObject::Serialize(ar);
    std::int32_t version = 0;
    ar >> version;
    if (version != kGroupVersion)
        throw StringException("vcCadObjectGroup::Serialize - wrong version");
    std::int32_t count = 0;
    ar >> count;
    // Checked before the loop, since the count comes straight from the archive.
    ar.CheckCount(count, kMinObjectBytes);
    // Collected aside, so a read that throws halfway leaves the previous members in place.
    Members read;
    for (std::int32_t i = 0; i < count; ++i) {
        // Null entries are dropped, which keeps the rule that members_ holds no null; the other
        // methods dereference members without a test.
        if (auto member = ar.ReadOwned<vcCadObject>())
            read.push_back(std::move(member));
    }
    members_ = std::move(read);
    InvalidateBounds();
}

// Inner groups do the same for their own members, so the whole tree gets new ids.
void vcCadObjectGroup::AssignNewId()
{
    vcCadObject::AssignNewId();
    for (auto& member : members_)
        member->AssignNewId();
}

// All or nothing: one member whose Clone gives null, at any depth, makes the result null. The
// partial copy is then destroyed with its members.
std::unique_ptr<vcCadObject> vcCadObjectGroup::Clone() const
{
    auto copy = std::make_unique<vcCadObjectGroup>();
    if (!copy->CopyMembersFrom(this))
        return nullptr;
    return copy;
}

void vcCadObjectGroup::Transform(const geMatrix3& m)
{
    for (auto& member : members_)
        member->Transform(m);
    // Counts one modification for the group however many members it has; an inner group counts its
    // own in its Transform.
    IncrementModificationCount();
    InvalidateBounds();
}

void vcCadObjectGroup::DrawTransformed(vcCanvas* canvas, const geMatrix3& m, utColourRef colour)
{
    if (!canvas)
        return;
    canvas->SetPen(colour, false);
    for (auto& member : members_)
        member->DrawTransformed(canvas, m, colour);
}

// Owner is null only for the group that the layer draws. That group sets the pen, and members at
// every depth receive it as their owner, so inner groups leave the pen alone.
void vcCadObjectGroup::Draw(vcCanvas* canvas, vcCadLayer* layer, vcCadObject* owner)
{
    if (!canvas)
        return;
    if (!owner) {
        // A selected group draws solid in the selection colour.
        SelectDrawPen(canvas, layer);
        canvas->SetPen(canvas->PenColour(), false);
    }
    vcCadObject* outermost = owner ? owner : this;
    for (auto& member : members_)
        member->Draw(canvas, layer, outermost);
}

// The first member hit in list order wins. Inner groups store themselves first and the outer group
// overwrites them on the way back, so the request ends up naming the outermost group.
bool vcCadObjectGroup::HitTest(vCursorHitRequest& request)
{
    for (auto& member : members_) {
        if (member->HitTest(request)) {
            if (request.result)
                request.result->SetObject(this);
            return true;
        }
    }
    return false;
}

// Without crossing, the merged box of the group must lie inside. With crossing, one member that
// answers yes is enough, and an empty group answers no.
bool vcCadObjectGroup::IsInBox(const geBox2& box, bool crossing, vcCanvas* canvas)
{
    if (!crossing)
        return vcCadObject::IsInBox(box, false, canvas);
    return std::any_of(members_.begin(), members_.end(),
                       [&](const auto& member) { return member->IsInBox(box, true, canvas); });
}

// Asks every member instead of stopping at the first success, because each one may add a contour.
// The copies carry the ids of the members, not that of the group.
bool vcCadObjectGroup::AddContourCopy(vdContourGroup& group, double tolerance, bool* flag20)
{
    bool added = false;
    for (auto& member : members_) {
        if (member->AddContourCopy(group, tolerance, flag20))
            added = true;
    }
    return added;
}

// Searches depth first and tests a group's own id before its contents. The id of the group it is
// called on is not tested.
vcCadObject* vcCadObjectGroup::FindObjectById(const GUID& id)
{
    for (auto& member : members_) {
        if (member->GetId() == id)
            return member.get();
        if (vcCadObject* inner = member->FindObjectById(id))
            return inner;
    }
    return nullptr;
}

// The group's own bit is not consulted. One member without the switch makes the answer false, and
// an empty group answers true.
bool vcCadObjectGroup::Get0x20() const
{
    return std::all_of(members_.begin(), members_.end(), [](const auto& member) { return member->Get0x20(); });
}

void vcCadObjectGroup::Set0x20(bool on)
{
    vcCadObject::Set0x20(on);
    for (auto& member : members_)
        member->Set0x20(on);
}

bool vcCadObjectGroup::Get0x40() const
{
    return std::all_of(members_.begin(), members_.end(), [](const auto& member) { return member->Get0x40(); });
}

std::optional<vdSnapPoint> vcCadObjectGroup::GetSnapPoint(const gePoint2& point, double tolerance,
                                                          const vdSnapSearch& search)
{
    if (!ContainsOnlyContours())
        return std::nullopt;
    std::optional<vdSnapPoint> best;
    // Has no meaning until best is set, which is why the comparison below tests best first.
    double bestDistSq = 0.0;
    for (auto& member : members_) {
        const std::optional<vdSnapPoint> found = member->GetSnapPoint(point, tolerance, search);
        if (!found)
            continue;
        const double d = DistBetweenPointsSq(found->position, point);
        // Squared distances order the same way as distances and need no root: 3 and 2 units
        // compare as 9 and 4, so the second wins. On a tie the earlier member stays.
        if (!best || d < bestDistSq) {
            best = found;
            bestDistSq = d;
        }
    }
    return best;
}

void vcCadObjectGroup::RecomputeBounds()
{
    geBox2 box;
    // GetBoundingBox recomputes a member's box if that is invalid, so inner groups are brought up
    // to date on the way.
    for (const auto& member : members_)
        box.Merge(member->GetBoundingBox());
    SetBounds(box);
}

// Moves the members to the layer in their order and leaves this group empty; removing the group
// itself is left to the caller. Without recursive, inner groups move over whole. The receiver gets
// plain pointers to objects that have been handed to the layer.
bool vcCadObjectGroup::Ungroup(vcCadLayer* layer, bool recursive, vcCadObjectList* receiver)
{
    if (!layer)
        return false;
    if (!layer->IsVisible())
        layer->SetVisible(true);
    while (!members_.empty()) {
        std::unique_ptr<vcCadObject> member = std::move(members_.front());
        // The moved-from slot is null, so it is removed before any other call can meet it.
        members_.pop_front();
        if (recursive && IsGroupObject(*member)) {
            // The emptied inner group goes with `member`.
            if (!static_cast<vcCadObjectGroup&>(*member).Ungroup(layer, true, receiver))
                return false;
            continue;
        }
        // Taken before the move, which leaves member null.
        vcCadObject* freed = member.get();
        layer->AddObject(std::move(member));
        if (receiver)
            receiver->AddTail(freed);
    }
    InvalidateBounds();
    return true;
}

// On refusal the argument has not been moved from, so the caller still owns the object.
bool vcCadObjectGroup::AddObject(std::unique_ptr<vcCadObject>&& member)
{
    if (!member)
        return false;
    if (IsGroupObject(*member) &&
        static_cast<const vcCadObjectGroup&>(*member).NestingDepth() + 1 > kMaxGroupNesting)
        return false;
    members_.push_back(std::move(member));
    InvalidateBounds();
    return true;
}

// Appends to the members already present. When it fails, the copies made so far stay in the group,
// and Clone discards them with it.
bool vcCadObjectGroup::CopyMembersFrom(const vcCadObjectGroup* source)
{
    if (!source)
        return false;
    CopyAttributes(source);
    for (const auto& member : source->members_) {
        std::unique_ptr<vcCadObject> copy = member->Clone();
        if (!copy || !AddObject(std::move(copy)))
            return false;
    }
    return true;
}

// Appends without clearing ids. For a contour beside an inner group of two contours, it adds two
// ids, the inner group's among them; with recursive it adds three, and the inner group's own id is
// left out.
bool vcCadObjectGroup::CollectMemberIds(std::vector<GUID>& ids, bool recursive) const
{
    for (const auto& member : members_) {
        if (recursive && IsGroupObject(*member))
            static_cast<const vcCadObjectGroup&>(*member).CollectMemberIds(ids, true);
        else
            ids.push_back(member->GetId());
    }
    return true;
}

int vcCadObjectGroup::GetTabCount() const
{
    int count = 0;
    for (const auto& member : members_) {
        if (IsContourObject(*member))
            count += static_cast<const vcCadContour&>(*member).GetTabCount();
        else if (IsGroupObject(*member))
            count += static_cast<const vcCadObjectGroup&>(*member).GetTabCount();
    }
    return count;
}

// The spacing and both limits apply to each contour separately, not to the group's total. The
// result counts the members, at any depth, that are neither contour nor group: two contours, a
// text and an inner group holding one bitmap give 2.
int vcCadObjectGroup::CreateTabs(double spacing, int minimumCount, int maximumCount, bool firstAtStart)
{
    int others = 0;
    for (auto& member : members_) {
        if (IsContourObject(*member))
            static_cast<vcCadContour&>(*member).CreateTabs(spacing, minimumCount, maximumCount, firstAtStart);
        else if (IsGroupObject(*member))
            others += static_cast<vcCadObjectGroup&>(*member).CreateTabs(spacing, minimumCount, maximumCount,
                                                                         firstAtStart);
        else
            ++others;
    }
    return others;
}

bool vcCadObjectGroup::ContainsOnlyContours() const
{
    // Needed because all_of is true for an empty range. An empty inner group likewise makes the
    // outer answer false, and GetSnapPoint then finds nothing.
    if (members_.empty())
        return false;
    return std::all_of(members_.begin(), members_.end(), [](const auto& member) {
        if (IsContourObject(*member))
            return true;
        return IsGroupObject(*member) && static_cast<const vcCadObjectGroup&>(*member).ContainsOnlyContours();
    });
}

// A group without inner groups has depth 1, and one holding such a group has depth 2. The value is
// worked out by walking the tree on each call.
int vcCadObjectGroup::NestingDepth() const
{
    int deepest = 0;
    for (const auto& member : members_) {
        if (IsGroupObject(*member))
            deepest = std::max(deepest, static_cast<const vcCadObjectGroup&>(*member).NestingDepth());
    }
    return deepest + 1;
}
