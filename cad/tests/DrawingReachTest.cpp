// The drawing's reach as commands ask it (cad/vcDrawingReach.h): the answer
// is the project writer's own, for every kind of record the drawing holds,
// and a far object among others is found.

#include "cad/tests/support/DrawingFixtures.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadObjectGroup.h"
#include "cad/vcCadObjectList.h"
#include "cad/vcDrawingReach.h"
#include "geometry/vdContour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

std::unique_ptr<vcCadObject> Contour(const std::function<void(vdContour&)>& build)
{
    auto contour = std::make_unique<vdContour>(-1, 0.001);
    build(*contour);
    return std::make_unique<vcCadContour>(std::move(contour));
}

bool WriterStores(const vcCadObject& object)
{
    try {
        StoredBytes(object);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

TEST(DrawingReach, AnObjectIsWithinExactlyWhenTheProjectsWriterStoresIt)
{
    struct Case {
        const char* what;
        std::unique_ptr<vcCadObject> object;
        bool within;
    };
    Case cases[] = {
        {"a line ending on the reach", Contour([](vdContour& c) { c.AddLine2D({0, 0}, {1e6, -1e6}, 1); }), true},
        {"a line ending a unit beyond", Contour([](vdContour& c) { c.AddLine2D({0, 0}, {1e6 + 1, 0}, 1); }), false},
        // Ends within, the arc's bulge beyond: a semicircle of radius 9e5
        // reaches 9e5, one of twice the sagitta 1.8e6.
        {"a half circle within", Contour([](vdContour& c) { c.AddArc2D({0, -9e5}, {0, 9e5}, 1.0, 1); }), true},
        {"an arc bulging beyond", Contour([](vdContour& c) { c.AddArc2D({0, -9e5}, {0, 9e5}, 2.0, 1); }), false},
        {"a Bezier span with a control beyond",
         Contour([](vdContour& c) { c.AddBezier2D({0, 0}, {10, 0}, {0, 2e6}, {10, 0}); }), false},
        {"a point that is no number",
         Contour([](vdContour& c) { c.AddLine2D({0, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}, 1); }),
         false},
    };
    for (Case& c : cases) {
        EXPECT_EQ(dz::cad::IsWithinDrawingReach(*c.object), c.within) << c.what;
        EXPECT_EQ(WriterStores(*c.object), c.within) << c.what;
    }

    // A group is as far as its farthest member.
    auto group = std::make_unique<vcCadObjectGroup>();
    group->AddObject(SquareObject(0, 0, 10));
    EXPECT_TRUE(dz::cad::IsWithinDrawingReach(*group));
    group->AddObject(std::move(cases[1].object));
    EXPECT_FALSE(dz::cad::IsWithinDrawingReach(*group));
}

TEST(DrawingReach, TheFirstFarObjectOfAListIsFound)
{
    vcCadObjectList list(vcCadObjectList::Ownership::owning);
    list.AdoptTail(SquareObject(0, 0, 10));
    EXPECT_EQ(dz::cad::FirstBeyondDrawingReach(list), nullptr);
    auto far = SquareObject(999995, 0, 10);
    const vcCadObject* farObject = far.get();
    list.AdoptTail(std::move(far));
    list.AdoptTail(SquareObject(2e6, 0, 10));
    EXPECT_EQ(dz::cad::FirstBeyondDrawingReach(list), farObject);
}
