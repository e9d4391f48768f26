// What the move, size, mirror and array-copy forms do to the selection
// without their widgets: anchors, move offsets, size factors (the
// zero-dimension cases), the mirror line and its copy, the array orders
// and limits, and the undo step of each (a cancelled array leaves none).

#include "forms/edit/ArrayCopy.h"
#include "forms/edit/SelectionTransforms.h"

#include "cad/tests/support/DrawingFixtures.h"
#include "cad/tests/support/ToolTestDocument.h"
#include "cad/tests/support/UndoChecker.h"
#include "cad/vcCadLayer.h"
#include "cad/vcSelectionList.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestProgress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace dz::forms;

namespace {

constexpr double kTol = 1e-9;

void ExpectBox(const geBox2& actual, const geBox2& expected, const std::string& what = {})
{
    EXPECT_NEAR(actual.minX, expected.minX, kTol) << what;
    EXPECT_NEAR(actual.minY, expected.minY, kTol) << what;
    EXPECT_NEAR(actual.maxX, expected.maxX, kTol) << what;
    EXPECT_NEAR(actual.maxY, expected.maxY, kTol) << what;
}

gePoint2 Offset(const geMatrix3& m)
{
    return m * gePoint2(0, 0);
}

struct TransformFixture : ::testing::Test {
    ToolTestDocument doc;
    vcCadObject* a = nullptr;  // (10, 10) to (30, 30)

    TransformFixture()
    {
        a = Add(SquareObject(10, 10, 20));
        doc.selection.Add(a);
    }
    vcCadObject* Add(std::unique_ptr<vcCadObject> object)
    {
        vcCadObject* raw = object.get();
        doc.Layer().AddObject(std::move(object));
        return raw;
    }
    std::vector<geBox2> SelectedBoxes()
    {
        std::vector<geBox2> boxes;
        for (const vcCadObject* o : doc.selection)
            boxes.push_back(o->GetBoundingBox());
        return boxes;
    }
};

TEST(SelectionTransforms, AnchorsMoveOffsetsAndSizeFactors)
{
    const geBox2 box(10, 20, 30, 60);
    EXPECT_EQ(AnchorPoint(box, 0), gePoint2(10, 60));
    EXPECT_EQ(AnchorPoint(box, 1), gePoint2(30, 60));
    EXPECT_EQ(AnchorPoint(box, 2), gePoint2(10, 20));
    EXPECT_EQ(AnchorPoint(box, 3), gePoint2(30, 20));
    EXPECT_EQ(AnchorPoint(box, 4), gePoint2(20, 40));

    // Absolute moves take the anchor to the point; relative ones move by it;
    // below 0.0001 in both axes nothing moves.
    EXPECT_EQ(*MoveOffset(box, 2, true, 0, 0), geVector2(-10, -20));
    EXPECT_EQ(*MoveOffset(box, 0, false, 5, 0), geVector2(5, 0));
    EXPECT_FALSE(MoveOffset(box, 4, true, 20.00005, 39.99995));
    EXPECT_FALSE(MoveOffset(geBox2(), 4, false, 5, 5));

    struct Case {
        const char* what;
        SizeRequest request;
        std::optional<geVector2> factors;
    };
    const Case cases[] = {
        {"linked, width typed", {40, 60, 20, 40, true, true}, geVector2(2, 2)},
        {"linked, height typed", {20, 20, 20, 40, true, false}, geVector2(0.5, 0.5)},
        {"not linked, height only", {20, 80, 20, 40, false, false}, geVector2(1, 2)},
        {"horizontal line, not linked", {40, 0, 20, 0, false, true}, geVector2(2, 1)},
        {"horizontal line, linked from the width", {40, 0, 20, 0, true, true}, geVector2(2, 2)},
        {"unchanged within 0.001", {20.0005, 40.0005, 20, 40, false, true}, std::nullopt},
        {"nothing positive, linked", {0, -1, 20, 40, true, true}, std::nullopt},
        {"a negative width keeps factor 1", {-5, 80, 20, 40, false, true}, geVector2(1, 2)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SizeFactors(c.request), c.factors) << c.what;

    // The linked edit follows in proportion, and leaves the other value
    // when the typed dimension of the selection is 0 (a division by 0).
    EXPECT_EQ(LinkedValue(40, 20, 10), 20.0);
    EXPECT_FALSE(LinkedValue(40, 0, 10));
}

TEST_F(TransformFixture, MirrorsAcrossTheEdgesWithTheCopysGap)
{
    // Across the left edge of x 10 .. 30: -10 .. 10; as a copy 0.002 further
    // left (0.001 mm on each side of the edge).
    struct Case {
        const char* what;
        int kind;
        bool copy;
        geBox2 box;
    };
    const Case cases[] = {
        {"left", kMirrorLeft, false, {-10, 10, 10, 30}},
        {"left copy", kMirrorLeft, true, {-10.002, 10, 9.998, 30}},
        {"right copy", kMirrorRight, true, {30.002, 10, 50.002, 30}},
        {"up", kMirrorUp, false, {10, 30, 30, 50}},
        {"down copy", kMirrorDown, true, {10, -10.002, 30, 9.998}},
        {"flip refuses the copy", kFlipHorizontal, true, {10, 10, 30, 30}},
    };
    for (const Case& c : cases) {
        doc.selection.Clear();
        doc.Layer().DeleteAllObjects();
        a = Add(SquareObject(10, 10, 20));
        doc.selection.Add(a);
        UndoChecker check(doc);
        ASSERT_EQ(MirrorSelection(doc, c.kind, {.copy = c.copy, .metric = true}), EditOutcome::done) << c.what;
        ASSERT_EQ(SelectedBoxes().size(), 1u);
        ExpectBox(SelectedBoxes()[0], c.box, c.what);
        const bool copied = c.copy && c.kind != kFlipHorizontal;
        EXPECT_EQ(doc.Layer().Count(), copied ? 2 : 1) << c.what;
        if (copied) {
            // The original stays where it was.
            ExpectBox(a->GetBoundingBox(), {10, 10, 30, 30}, c.what);
            EXPECT_NE(doc.selection.GetHead(), a);
        }
        EXPECT_TRUE(check.OneStep()) << c.what;
    }
    // An inch document's gap is 0.001 mm in inches.
    EXPECT_DOUBLE_EQ(MirrorGap({.copy = true, .metric = false}), 0.000039370078740000005);
    EXPECT_EQ(MirrorGap({.copy = false, .metric = true}), 0.0);
}

TEST_F(TransformFixture, TheRectangularArrayRunsBackAndForth)
{
    // 3 x 3 with gaps of 5 over a 10 x 20 box.
    RectangularArray array{3, 3, true, 5, 5};
    const geBox2 box(0, 0, 10, 20);
    std::vector<gePoint2> offsets;
    for (const geMatrix3& m : RectangularArrayMatrices(box, array))
        offsets.push_back(Offset(m));
    EXPECT_EQ(offsets, (std::vector<gePoint2>{{15, 0}, {30, 0}, {30, 25}, {15, 25}, {0, 25}, {0, 50}, {15, 50},
                                              {30, 50}}));

    // Offsets of 0 between rows put copies on top of each other; gaps of 0
    // let them touch.
    EXPECT_FALSE(CanCopyRectangular(box, {2, 1, false, 10, 0}));
    EXPECT_TRUE(CanCopyRectangular(box, {2, 1, true, 10, 0}));
    EXPECT_FALSE(CanCopyRectangular(box, {1, 1, true, 5, 5}));
}

// Rows times columns was counted in an int, and nothing bounded it.
TEST(ArrayLimits, CountsAreSixtyFourBitAndBounded)
{
    const geBox2 box(0, 0, 10, 10);
    EXPECT_EQ(ArrayItemCount(100000, 100000), 10000000000LL);
    EXPECT_FALSE(CanCopyRectangular(box, {100000, 100000, true, 1, 1}));
    EXPECT_FALSE(CanCopyRectangular(box, {std::numeric_limits<int>::max(), 2, true, 1, 1}));
    EXPECT_TRUE(CanCopyRectangular(box, {100, 100, true, 1, 1}));
    EXPECT_FALSE(CanCopyRectangular(box, {101, 100, true, 1, 1}));
    EXPECT_FALSE(CanCopyCircular(box, {static_cast<int>(kMaxArrayItems) + 1, true, 360, {0, 0}, true}));
    EXPECT_TRUE(RectangularArrayMatrices(box, {100000, 100000, true, 1, 1}).empty());
}

TEST_F(TransformFixture, TheCircularArrayTurnsClockwise)
{
    // Four items, total 360, about (0, 0): -90, -180, -270 degrees.
    const geBox2 box = a->GetBoundingBox();
    const std::vector<geMatrix3> turned = CircularArrayMatrices(box, {4, true, 360, {0, 0}, true});
    ASSERT_EQ(turned.size(), 3u);
    const gePoint2 c(20, 20);
    const gePoint2 expected[] = {{20, -20}, {-20, -20}, {-20, 20}};
    for (int i = 0; i < 3; ++i) {
        const gePoint2 p = turned[static_cast<std::size_t>(i)] * c;
        EXPECT_NEAR(p.x, expected[i].x, kTol) << i;
        EXPECT_NEAR(p.y, expected[i].y, kTol) << i;
    }
    // Without turning, the copies only move: their box centres lie on the
    // circle through C.
    const std::vector<geMatrix3> moved = CircularArrayMatrices(box, {4, true, 360, {0, 0}, false});
    EXPECT_EQ(moved[0].At(0, 0), 1.0);
    EXPECT_EQ(moved[0].At(0, 1), 0.0);
    const gePoint2 p = moved[0] * c;
    EXPECT_NEAR(p.x, 20, kTol);
    EXPECT_NEAR(p.y, -20, kTol);
    // A step angle of 30 with 12 items; nothing below 0.001 degrees.
    EXPECT_EQ(CircularArrayMatrices(box, {12, false, 30, {0, 0}, true}).size(), 11u);
    EXPECT_TRUE(CircularArrayMatrices(box, {12, false, 0.0005, {0, 0}, true}).empty());
}

TEST_F(TransformFixture, AnArrayIsOneStepSelectingSourcesAndCopies)
{
    Add(SquareObject(50, 50, 5));
    UndoChecker check(doc);
    const auto matrices = RectangularArrayMatrices(a->GetBoundingBox(), {1, 3, true, 5, 5});
    EXPECT_EQ(MakeArrayCopies(doc, matrices, nullptr), ArrayCopyResult::Done);
    EXPECT_EQ(doc.Layer().Count(), 4);
    const std::vector<geBox2> boxes = SelectedBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    ExpectBox(boxes[0], {10, 10, 30, 30}, "source first");
    ExpectBox(boxes[1], {35, 10, 55, 30}, "first copy");
    ExpectBox(boxes[2], {60, 10, 80, 30}, "second copy");
    EXPECT_TRUE(check.OneStep());
}

TEST_F(TransformFixture, ACancelledArrayLeavesTheDrawingAsItWas)
{
    Add(SquareObject(50, 50, 5));
    UndoChecker check(doc);
    TestProgress progress(2);  // cancels at the second step
    const auto matrices = RectangularArrayMatrices(a->GetBoundingBox(), {3, 3, true, 5, 5});
    EXPECT_EQ(MakeArrayCopies(doc, matrices, &progress), ArrayCopyResult::Cancelled);
    EXPECT_TRUE(check.Unchanged());
    EXPECT_EQ(doc.undo.GetBatchDepth(), 0);
    EXPECT_GE(progress.steps, 2);
    ASSERT_EQ(doc.selection.Count(), 1);
    EXPECT_EQ(doc.selection.GetHead(), a);
}

// A move, a scale, a mirror or an array that would take a copy or the
// selection beyond the drawing's reach, where the project could not store
// it, changes nothing: no object, no undo step, the same selection.
TEST_F(TransformFixture, NothingIsMovedOrCopiedBeyondTheDrawingsReach)
{
    Add(SquareObject(1e6 - 40, 10, 20));
    doc.selection.Add(doc.Layer().GetLastObject());
    const std::vector<vcCadObject*> selected(doc.selection.begin(), doc.selection.end());
    UndoChecker check(doc);
    EXPECT_EQ(TransformSelection(doc, dz::geometry::TranslationMatrix2D({30, 0}), kUndoMoveVectors),
              EditOutcome::beyondReach);
    EXPECT_EQ(TransformSelection(doc, dz::geometry::ScalingMatrix2D({0, 0}, {1.1, 1.1}), kUndoSize),
              EditOutcome::beyondReach);
    for (bool copy : {false, true})
        EXPECT_EQ(MirrorSelection(doc, kMirrorRight, {.copy = copy, .metric = true}), EditOutcome::beyondReach);
    const geBox2 box = doc.selection.GetBoundingBox();
    EXPECT_EQ(MakeArrayCopies(doc, RectangularArrayMatrices(box, {1, 3, true, 5, 5}), nullptr),
              ArrayCopyResult::BeyondReach);
    // About a centre half the reach up, a turned copy rises beyond it.
    EXPECT_EQ(MakeArrayCopies(doc, CircularArrayMatrices(box, {4, true, 360, {0, 5e5}, true}), nullptr),
              ArrayCopyResult::BeyondReach);
    EXPECT_TRUE(check.Unchanged());
    EXPECT_EQ(doc.undo.GetBatchDepth(), 0);
    EXPECT_EQ(std::vector<vcCadObject*>(doc.selection.begin(), doc.selection.end()), selected);
    // Within the reach the same move is made.
    EXPECT_EQ(TransformSelection(doc, dz::geometry::TranslationMatrix2D({10, 0}), kUndoMoveVectors),
              EditOutcome::done);
}

} // namespace
