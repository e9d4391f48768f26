// Groups: membership queries, tabs, drawing with the outermost pen, hit
// tests, ungrouping, cloning and the nesting bound.

#include "cad/tests/support/DrawingFixtures.h"
#include "cad/tests/support/RecordingCanvas.h"
#include "cad/vCursorHitRequest.h"
#include "cad/vcCadObjectGroup.h"
#include "cad/vcCadObjectList.h"
#include "cad/vcCadPolyline.h"

#include <gtest/gtest.h>

namespace {

using Kind = RecordingCanvas::Kind;

// Builds groups, often nested, from small squares and checks how a group answers for its members.
// GroupOf moves its members into a new group, and its result can itself be put into a vector and
// wrapped again, which is how the tests get several levels. Squares supplies contours at known
// positions, so boxes, hits and snaps can be worked out by hand. Since the members are moved, the
// tests reach them afterwards through GetMembers and not through the vectors they came from.
std::unique_ptr<vcCadObjectGroup> GroupOf(std::vector<std::unique_ptr<vcCadObject>> members)
{
    auto group = std::make_unique<vcCadObjectGroup>();
    for (auto& member : members)
        EXPECT_TRUE(group->AddObject(std::move(member)));
    return group;
}

// The squares are 10 wide and start 20 apart, leaving a gap of 10: Squares(2, 100) covers x from
// 100 to 110 and from 120 to 130.
std::vector<std::unique_ptr<vcCadObject>> Squares(int n, double x0 = 0)
{
    std::vector<std::unique_ptr<vcCadObject>> squares;
    for (int i = 0; i < n; ++i)
        squares.push_back(SquareObject(x0 + 20 * i, 0, 10));
    return squares;
}

TEST(ObjectGroup, EmptyGroup)
{
    vcCadObjectGroup group;
    // Having no members is not enough to count as contours only.
    EXPECT_FALSE(group.ContainsOnlyContours());
    EXPECT_TRUE(group.Get0x20());
    EXPECT_TRUE(group.GetBoundingBox().IsInvalid());
    EXPECT_FALSE(
        group.GetSnapPoint({0, 0}, 1, {.nodes = true, .midPoints = true, .arcCentres = true, .objectCentre = true}));
    EXPECT_FALSE(group.AddObject(nullptr));
}

TEST(ObjectGroup, KindsOfMembers)
{
    std::vector<std::unique_ptr<vcCadObject>> inner = Squares(1);
    inner.push_back(std::make_unique<vcCadPolyline>(OpenContour({{0, 0}, {1, 1}})));
    std::vector<std::unique_ptr<vcCadObject>> outer;
    outer.push_back(GroupOf(std::move(inner)));
    auto contoursOnly = GroupOf(std::move(outer));
    // The outer group holds nothing but another group, so the answer has to come from the square
    // and the polyline one level down.
    EXPECT_TRUE(contoursOnly->ContainsOnlyContours());

    // Two contours, a bitmap and a nested group with a plain object.
    std::vector<std::unique_ptr<vcCadObject>> nested;
    nested.push_back(std::make_unique<vcCadObject>());
    std::vector<std::unique_ptr<vcCadObject>> members = Squares(2);
    members.push_back(std::make_unique<tsBitmapObject>());
    members.push_back(GroupOf(std::move(nested)));
    auto mixed = GroupOf(std::move(members));
    EXPECT_FALSE(mixed->ContainsOnlyContours());
    EXPECT_EQ(mixed->CreateTabs(0, 2, 0, true), 2);
    // Both squares carry two tabs, which makes 4. The call itself returned 2, so its result is not
    // the total.
    EXPECT_EQ(mixed->GetTabCount(), 4);
    EXPECT_EQ(mixed->Clone(), nullptr);  // the bitmap stand-in cannot be cloned

    // Setting the value on the group passes it on to its members, as the check on the first one
    // shows.
    mixed->Set0x20(false);
    EXPECT_FALSE(mixed->Get0x20());
    EXPECT_FALSE(mixed->GetMembers().front()->Get0x20());
}

TEST(ObjectGroup, CollectMemberIds)
{
    std::vector<std::unique_ptr<vcCadObject>> members = Squares(1);
    members.push_back(GroupOf(Squares(3, 100)));
    auto group = GroupOf(std::move(members));
    // The order expected is that of a walk through the members, with the inner group replaced by
    // its three squares. The deep list leaves out the inner group's own id; the flat list has that
    // id and not those of its squares.
    std::vector<GUID> expected{group->GetMembers().front()->GetId()};
    const auto& inner = static_cast<const vcCadObjectGroup&>(*group->GetMembers().back());
    for (const auto& member : inner.GetMembers())
        expected.push_back(member->GetId());

    std::vector<GUID> deep;
    EXPECT_TRUE(group->CollectMemberIds(deep, true));
    EXPECT_EQ(deep, expected);
    std::vector<GUID> flat;
    group->CollectMemberIds(flat, false);
    EXPECT_EQ(flat, (std::vector<GUID>{expected[0], inner.GetId()}));
    // Index 2 is the second square of the inner group, so this lookup descends into nested groups,
    // unlike FindObjectById of the layer manager.
    EXPECT_EQ(group->FindObjectById(expected[2]), std::next(inner.GetMembers().begin())->get());
    EXPECT_EQ(group->FindObjectById(FixedGuid(9)), nullptr);
}

TEST(ObjectGroup, HitReportsTheOutermostGroup)
{
    std::vector<std::unique_ptr<vcCadObject>> members;
    members.push_back(GroupOf(Squares(2)));
    auto outer = GroupOf(std::move(members));
    // The point is about 0.14 from the corner (20, 0) of the second square, two levels down. The
    // hit must name the outer group, not the square or the inner group.
    vCursorHitRequest request(nullptr, {20.1, 0.1}, 0.5, kHitPoints);
    ASSERT_TRUE(outer->HitTest(request));
    EXPECT_EQ(request.result->Object(), outer.get());
}

TEST(ObjectGroup, MembersDrawWithTheOutermostPen)
{
    const utColourRef layerColour = MakeColourRef(0, 0, 200);
    vcCadLayer layer("L");
    layer.SetColour(layerColour);
    std::vector<std::unique_ptr<vcCadObject>> members;
    members.push_back(GroupOf(Squares(2)));
    auto outer = GroupOf(std::move(members));
    // A member's own selected state does not choose its pen.
    auto& inner = static_cast<vcCadObjectGroup&>(*outer->GetMembers().front());
    inner.GetMembers().front()->SetFlag(vcFlagSelected, true);

    struct Case {
        bool selected;
        utColourRef colour;
    };
    // The inner square stays selected in both cases, so only the outer group's flag can account
    // for the change of colour.
    for (const Case c : {Case{false, layerColour}, Case{true, kMagenta}}) {
        outer->SetFlag(vcFlagSelected, c.selected);
        RecordingCanvas canvas;
        outer->Draw(&canvas, &layer, nullptr);
        const auto lines = canvas.CallsOf(Kind::polyline);
        ASSERT_EQ(lines.size(), 2u);
        for (const auto& line : lines) {
            EXPECT_EQ(line.colour, c.colour);
            EXPECT_FALSE(line.dotted);  // a selected group draws solid
        }
    }
}

TEST(ObjectGroup, TransformBoxAndSnap)
{
    auto group = GroupOf(Squares(2));
    EXPECT_EQ(group->GetBoundingBox(), geBox2(0, 0, 30, 10));
    group->Transform(dz::geometry::TranslationMatrix2D({0, 5}));
    // One transform counts once, however many members it moves.
    EXPECT_EQ(group->GetModificationCount(), 1);
    EXPECT_EQ(group->GetBoundingBox(), geBox2(0, 5, 30, 15));
    // The corner at (20, 0) has moved to (20, 5), about 0.22 from the cursor and within the radius
    // of 1.
    const auto snap = group->GetSnapPoint({20.2, 5.1}, 1, {.nodes = true});
    ASSERT_TRUE(snap);
    EXPECT_EQ(snap->position, gePoint2(20, 5));
    RecordingCanvas canvas;
    // With false the box has to enclose the group, and it does: the group spans (0, 5) to (30,
    // 15). The next box begins at x = 25 and covers only part of it, which is enough with true.
    EXPECT_TRUE(group->IsInBox({-1, 0, 31, 20}, false, &canvas));
    EXPECT_TRUE(group->IsInBox({25, 4, 40, 20}, true, &canvas));
}

TEST(ObjectGroup, UngroupOntoAHiddenLayer)
{
    vcCadLayerManager layers;
    vcCadLayer* layer = layers.GetLayerWithName("L");
    layer->SetVisible(false);
    std::vector<std::unique_ptr<vcCadObject>> members = Squares(1);
    members.push_back(GroupOf(Squares(2, 100)));
    auto group = GroupOf(std::move(members));
    // Borrowing, because the layer owns the freed objects; the list only names them.
    vcCadObjectList freed(vcCadObjectList::Ownership::borrowing);
    ASSERT_TRUE(group->Ungroup(layer, true, &freed));
    EXPECT_TRUE(group->IsEmpty());
    EXPECT_TRUE(layer->IsVisible());
    // One square plus the two from the nested group: true dissolves every level, so no group
    // reaches the layer. Ungrouping has also made the hidden layer visible.
    EXPECT_EQ(layer->Count(), 3);
    EXPECT_EQ(freed.Count(), 3);
    for (const vcCadObject* object : freed)
        EXPECT_EQ(object->GetLayerId(), layer->GetId());

    auto oneLevel = GroupOf(Squares(1));
    std::vector<std::unique_ptr<vcCadObject>> wrapper;
    wrapper.push_back(std::move(oneLevel));
    auto outer = GroupOf(std::move(wrapper));
    ASSERT_TRUE(outer->Ungroup(layer, false, nullptr));
    // With false only the outer level is dissolved and the inner group arrives on the layer whole.
    // The list of freed objects is optional, hence the null.
    EXPECT_TRUE(layer->GetLastObject()->IsKindOf(RUNTIME_CLASS(vcCadObjectGroup)));
}

TEST(ObjectGroup, CloneCopiesMembersWithNewIds)
{
    auto group = GroupOf(Squares(2));
    group->SetLayerId(FixedGuid(4));
    auto clone = group->Clone();
    ASSERT_TRUE(clone);
    const auto& copy = static_cast<const vcCadObjectGroup&>(*clone);
    EXPECT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.GetLayerId(), FixedGuid(4));
    // The clone keeps the layer id, but its members get ids of their own, so original and copy can
    // share a drawing without clashing.
    EXPECT_FALSE(copy.GetMembers().front()->GetId() == group->GetMembers().front()->GetId());

    const GUID before = group->GetMembers().back()->GetId();
    // A new id for the group renews its members' ids as well, which is why the old one is saved
    // first.
    group->AssignNewId();
    EXPECT_FALSE(group->GetMembers().back()->GetId() == before);
}

TEST(ObjectGroup, NestingIsBounded)
{
    auto group = std::make_unique<vcCadObjectGroup>();
    // Starts with a single group of depth 1 and wraps it once per pass, ending exactly at the
    // limit, which is still allowed.
    for (int depth = 1; depth < vcCadObjectGroup::kMaxGroupNesting; ++depth) {
        auto outer = std::make_unique<vcCadObjectGroup>();
        ASSERT_TRUE(outer->AddObject(std::move(group)));
        group = std::move(outer);
    }
    EXPECT_EQ(group->NestingDepth(), vcCadObjectGroup::kMaxGroupNesting);
    vcCadObjectGroup tooDeep;
    // Moved to a pointer of the base type first, because AddObject takes that type by reference.
    // Passing the group's own pointer would convert it to a temporary, which would take the object
    // and destroy it on refusal, and the last check could not hold.
    std::unique_ptr<vcCadObject> member = std::move(group);
    EXPECT_FALSE(tooDeep.AddObject(std::move(member)));
    ASSERT_TRUE(member);  // refused: still the caller's
}

} // namespace
