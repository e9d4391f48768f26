// A group made its own toleranced copy in place must hold exactly what
// CreateTolerancedCopy would have made: the stored bytes of both (ids,
// tolerances, area caches, open flags, span kinds and coordinates, GUIDs,
// the group's flag), the classes, the links and the snap caches; and where
// the copy fails the group stays as it was.

#include "geometry/vdArcSpan.h"
#include "geometry/vdBezierSpan.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdLineSpan.h"
#include "geometry/vdTabLineSpan.h"
#include "tests/support/ArchiveRoundTrip.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>
#include <vector>

namespace {

constexpr double kTolerance = 0.01;
constexpr std::int32_t kMark = 0x100;
// Within the contour's tolerance, so that spans join without meeting
// exactly and the copy moves each joint to its midpoint.
constexpr double kGap = 0.0003;

void Append(vdContour& c, std::unique_ptr<vdSpan> span)
{
    ASSERT_TRUE(c.AppendSpan(span)) << "span does not join";
}

std::unique_ptr<vdSpan> Line(const gePoint3& a, const gePoint3& b, int kind = 1)
{
    return std::make_unique<vdLineSpan>(a, b, kind | kMark);
}

std::unique_ptr<vdSpan> Arc(const gePoint3& a, const gePoint3& b, double bulge)
{
    return std::make_unique<vdArcSpan>(a, b, bulge, ToTypeWord(vdSpanType::Arc) | kMark);
}

// Fields the multi-span copy drops and a clone keeps, and caches filled,
// so that a field left behind shows.
std::unique_ptr<vdContour> Dressed(std::unique_ptr<vdContour> c, bool open = false)
{
    c->SetId(7);
    c->SetLinked(true);
    c->SetOpenFlag(open);
    c->SetGuid(GUID{0x12345678, 0x9abc, 0xdef0, {1, 2, 3, 4, 5, 6, 7, 8}});
    c->GetSignedArea();
    c->BoundingBox2D();
    c->GetSnapPointCache().Build();
    return c;
}

// Arcs and lines with gaps at the joints, cut open: a nearly straight run
// of three lines that merges, a lead-in line and an arc kept alone, a
// corner.
std::unique_ptr<vdContour> Mixed()
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    Append(*c, Line({0, 0, 0}, {2, 0.002, 0}));
    Append(*c, Line({2 + kGap, 0.002, 0}, {4, -0.001, 0}));
    Append(*c, Line({4, -0.001 + kGap, 0}, {6, 0, 0}));
    Append(*c, Arc({6 + kGap, 0, 0}, {8, 2, 0.5}, 0.4));
    Append(*c, Line({8, 2 + kGap, 0.5}, {8, 6, 0.5}, ToTypeWord(vdSpanType::LeadInLine)));
    Append(*c, Line({8 - kGap, 6, 0.5}, {0, 6, 0}));
    Append(*c, Line({0, 6, 0}, {0, 0, 0}));
    return Dressed(std::move(c), true);
}

// A closed square whose last side comes in three straight pieces.
std::unique_ptr<vdContour> LastRunMerges()
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    Append(*c, Line({0, 0, 0}, {5, 0, 0}));
    Append(*c, Arc({5, 0, 0}, {5, 5, 0}, -1.0));
    Append(*c, Line({5 + kGap, 5, 0}, {0, 5, 0}));
    Append(*c, Line({0, 5, 0}, {0, 3, 0}));
    Append(*c, Line({0, 3, 0}, {0.001, 1.5, 0}));
    Append(*c, Line({0.001, 1.5, 0}, {0, 0, 0}));
    return Dressed(std::move(c));
}

std::unique_ptr<vdContour> SingleArc()
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    Append(*c, Arc({0, 0, 0}, {3, 0, 0}, 0.7));
    return Dressed(std::move(c), true);
}

std::unique_ptr<vdContour> WithBezier()
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    Append(*c, Line({0, 0, 0}, {2, 0, 0}));
    Append(*c, std::make_unique<vdBezierSpan>(gePoint3{2, 0, 0}, gePoint3{4, 0, 0}, gePoint2{2.5, 3}, gePoint2{3.5, -3}));
    Append(*c, Line({4, 0, 0}, {6, 0.001, 0}));
    Append(*c, Line({6, 0.001, 0}, {8, 0, 0}));
    return Dressed(std::move(c));
}

// A tab line alone in its run: the copy makes it a plain line.
std::unique_ptr<vdContour> WithTab()
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    Append(*c, Line({0, 0, 0}, {4, 0, 0}));
    Append(*c, std::make_unique<vdTabLineSpan>(gePoint3{4, 0, 0}, gePoint3{4, 4, 0}, 1.0));
    Append(*c, Arc({4, 4, 0}, {0, 0, 0}, 0.3));
    return Dressed(std::move(c));
}

// Only Bezier spans of no length: the copy draws none and is dropped.
std::unique_ptr<vdContour> NothingToDraw()
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    const gePoint3 p{1, 1, 0};
    Append(*c, std::make_unique<vdBezierSpan>(p, p, gePoint2{1, 1}, gePoint2{1, 1}));
    Append(*c, std::make_unique<vdBezierSpan>(p, p, gePoint2{1, 1}, gePoint2{1, 1}));
    return c;
}

// Its copy fails: a line of no length becomes a lone point, and an arc
// cannot follow a point.
std::unique_ptr<vdContour> Failing()
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    Append(*c, Line({1, 1, 0}, {1, 1, 0}));
    Append(*c, Arc({1, 1, 0}, {3, 1, 0}, 0.5));
    return c;
}

std::unique_ptr<vdContour> Emptied()
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    Append(*c, Line({0, 0, 0}, {1, 0, 0}));
    return c;
}

using Builder = std::function<std::unique_ptr<vdContour>()>;

std::unique_ptr<vdContourGroup> GroupOf(const std::vector<Builder>& builders)
{
    auto g = std::make_unique<vdContourGroup>();
    for (const Builder& build : builders)
        g->AddTail(build());
    return g;
}

void ExpectSameAsCopy(vdContourGroup& inPlace, vdContourGroup& copy)
{
    EXPECT_EQ(StoreObject(inPlace), StoreObject(copy));
    EXPECT_TRUE(inPlace.OwnsContours());
    ASSERT_EQ(inPlace.Count(), copy.Count());
    for (auto a = inPlace.GetHeadPosition(), b = copy.GetHeadPosition(); a != inPlace.End(); ++a, ++b) {
        vdContour& x = **a;
        vdContour& y = **b;
        EXPECT_EQ(typeid(x), typeid(y));
        EXPECT_EQ(x.IsLinked(), y.IsLinked());
        EXPECT_EQ(x.GetSnapPointCache().IsValid(), y.GetSnapPointCache().IsValid());
        ASSERT_EQ(x.GetSpanCount(), y.GetSpanCount());
        for (auto s = x.Spans().begin(), t = y.Spans().begin(); s != x.Spans().end(); ++s, ++t)
            EXPECT_EQ(typeid(**s), typeid(**t)) << "span " << x.IndexOf(s->get());
    }
}

TEST(TolerancedInPlace, HoldsWhatTheCopyHolds)
{
    struct Case {
        const char* name;
        std::vector<Builder> contours;
        bool emptyHead = false;  // emptied after it was added
    };
    const Case cases[] = {
        {"arcs and lines with merged runs", {Mixed}},
        {"single span", {SingleArc}},
        {"closed, last run merges", {LastRunMerges}},
        {"Bezier among lines", {WithBezier, Mixed}},
        {"tab line alone in its run", {Mixed, WithTab}},
        {"empty and undrawable contours go", {Emptied, SingleArc, NothingToDraw, LastRunMerges}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto group = GroupOf(c.contours);
        if (c.emptyHead)
            group->GetHead()->RemoveAll();
        auto copy = group->CreateTolerancedCopy(kTolerance);
        ASSERT_TRUE(copy);
        ASSERT_TRUE(group->BecomeTolerancedCopy(kTolerance));
        ExpectSameAsCopy(*group, *copy);
    }
}

TEST(TolerancedInPlace, KeepsSingleSpansWhereTheyAre)
{
    auto group = GroupOf({Mixed});
    vdContour& c = *group->GetHead();
    const vdSpan* arc = c.GetSpanAt(3);
    const vdSpan* runStart = c.GetSpanAt(0);
    ASSERT_TRUE(group->BecomeTolerancedCopy(kTolerance));
    ASSERT_EQ(c.GetSpanCount(), 5);
    EXPECT_EQ(c.GetSpanAt(0), runStart);
    EXPECT_EQ(c.GetSpanAt(1), arc);
}

TEST(TolerancedInPlace, LeavesTheGroupWhereTheCopyFails)
{
    const auto unchanged = [](vdContourGroup& g, double tolerance) {
        const QByteArray before = StoreObject(g);
        const std::vector<const vdContour*> contours(g.begin(), g.end());
        EXPECT_FALSE(g.CreateTolerancedCopy(tolerance));
        EXPECT_FALSE(g.BecomeTolerancedCopy(tolerance));
        EXPECT_EQ(StoreObject(g), before);
        EXPECT_EQ(std::vector<const vdContour*>(g.begin(), g.end()), contours);
    };
    {
        SCOPED_TRACE("one contour fails after others were settled");
        auto g = GroupOf({Mixed, WithBezier, Failing, SingleArc});
        unchanged(*g, kTolerance);
    }
    {
        SCOPED_TRACE("empty group");
        vdContourGroup g;
        unchanged(g, kTolerance);
    }
    {
        SCOPED_TRACE("nothing left to draw");
        auto g = GroupOf({Emptied, NothingToDraw});
        g->GetHead()->RemoveAll();
        unchanged(*g, kTolerance);
    }
    {
        SCOPED_TRACE("no tolerance");
        auto g = GroupOf({Mixed});
        unchanged(*g, 0.0);
    }

    // A borrowing group cannot become the owning copy.
    auto owner = Mixed();
    auto borrowing = vdContourGroup::CreateBorrowing();
    borrowing->BorrowTail(owner.get());
    const QByteArray before = StoreObject(*borrowing);
    EXPECT_FALSE(borrowing->BecomeTolerancedCopy(kTolerance));
    EXPECT_EQ(StoreObject(*borrowing), before);
}

} // namespace
