// The document's boolean operations and hatch: results checked on their
// geometry (areas, boxes, kinds of spans), never on vertex order, each
// change one undo step that gives back the stored bytes, and every refusal
// or cancel leaving drawing, selection and history alone.

#include "project/tests/DocumentTestSupport.h"
#include "cad/tests/support/DrawingFixtures.h"
#include "cad/tests/support/RecordingView.h"
#include "cad/tests/support/UndoChecker.h"
#include "cad/umUndoBatch.h"
#include "cad/umUndoRedoState.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadObjectGroup.h"
#include "cad/vcTextObjects.h"
#include "forms/edit/ShapeBuilders.h"
#include "geometry/vdContour.h"
#include "platform/MessageBoxFlags.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProgress.h"
#include "text/tests/support/TextFixtures.h"
#include "text/txtBlock.h"
#include "text/txtTextObjects.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace dz::resources;
using namespace dz::cad;

namespace {

// A document with a material block and one active layer, with a view attached. The host is
// declared before the document because the document is built on it, and the view after the
// document so that it goes first. Message boxes end up in the sink, where tests read them and
// queue the answers.
struct BooleanFixture : ::testing::Test {
    ScopedTestProfile profile;
    utRecordingMessageSink sink;
    TestDocumentHost host;
    KorvaneCadDoc document{host};
    RecordingView view;

    BooleanFixture()
    {
        document.MaterialBlock().SetBlock(true, 300, 200, 10, 0, gePoint2(0, 0), 0);
        document.GetLayerManager().AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Capa 1")), -1);
        view.AttachDocument(&document);
    }
    // Runs while the document and the view both still exist: the selection is emptied and the view
    // detached before either member is destroyed.
    ~BooleanFixture() override
    {
        document.GetSelection().Clear();
        view.AttachDocument(nullptr);
    }

    vcCadLayer& Layer() { return *document.GetLayerManager().GetActiveLayer(); }
    // The layer takes ownership, so the returned pointer lasts no longer than the object stays in
    // the layer. The object is also added to the selection, which makes the order of the calls the
    // order of the operands.
    vcCadObject* Add(std::unique_ptr<vcCadObject> object)
    {
        vcCadObject* raw = object.get();
        Layer().AddObject(std::move(object));
        document.GetSelection().Add(raw);
        return raw;
    }
    vcCadObject* Square(double x, double y, double size) { return Add(SquareObject(x, y, size)); }
    UndoChecker Check() { return UndoChecker(document, document.GetUndoManager()); }
    // The newest step is at the front of the undo states; 0 stands for an empty history.
    int NewestUndoText()
    {
        const auto& states = document.GetUndoManager().GetUndoStates();
        return states.empty() ? 0 : states.front()->GetDescriptionId();
    }
    // The contours still belong to their objects, so the list must be taken again after an
    // operation that replaces them. Objects without a contour are passed over.
    std::vector<const vdContour*> Contours()
    {
        std::vector<const vdContour*> contours;
        for (const vcCadObject* object : Layer().Objects())
            if (const vdContour* contour = object->GetContour())
                contours.push_back(contour);
        return contours;
    }
    // Sums over the separate pieces, so an exclusive or that leaves two strips of 50 gives 100.
    double TotalArea()
    {
        double area = 0.0;
        for (const vdContour* contour : Contours())
            area += contour->Area();
        return area;
    }
    bool MessageShown(int id) const
    {
        for (const auto& message : sink.Messages())
            if (message.text == ResourceString(id))
                return true;
        return false;
    }
};

// Compared with the span count, this shows whether an outline is made of straight spans alone.
int LineCount(const vdContour& contour)
{
    int lines = 0;
    for (const auto& span : contour.Spans())
        lines += span->IsLineType() ? 1 : 0;
    return lines;
}

} // namespace

// The squares cover 0 to 2 and 1 to 3 both ways and share a unit square, so the area is 4 + 4 - 1
// = 7. Each square loses the corner inside the other, and the outlines cross twice: 3 + 3 + 2 = 8
// corners, hence 8 spans.
TEST_F(BooleanFixture, WeldOfTwoOverlappingSquaresIsOneOctagonalOutlineSelected)
{
    Square(0, 0, 2);
    Square(1, 1, 2);
    // Made after the squares are in place, so that the one step it looks for is the weld and not
    // the set-up.
    UndoChecker check = Check();
    ASSERT_TRUE(document.BooleanSelection(KorvaneCadDoc::kWeld));
    const auto contours = Contours();
    ASSERT_EQ(contours.size(), 1u);
    const vdContour& welded = *contours.front();
    EXPECT_TRUE(welded.IsClosed());
    EXPECT_EQ(welded.GetSpanCount(), 8);
    EXPECT_EQ(LineCount(welded), 8);
    EXPECT_NEAR(welded.Area(), 7.0, 1e-9);
    EXPECT_EQ(welded.BoundingBox2D(), geBox2(0, 0, 3, 3));
    EXPECT_EQ(document.GetSelection().Count(), 1);
    EXPECT_TRUE(Layer().GetLastObject()->IsSelected());
    EXPECT_EQ(NewestUndoText(), KorvaneCadDoc::kWeldText);
    EXPECT_TRUE(document.IsModified());
    EXPECT_TRUE(check.OneStep());
}

// The squares cover x from 0 to 10 and from 5 to 15, so the overlap is 5 by 10. Subtract keeps the
// first selected square less the second, x from 0 to 5; swapped operands would give the same area
// but another box. Exclusive or leaves a strip of 50 on either side, together 0 to 15.
TEST_F(BooleanFixture, SubtractIntersectAndExclusiveOrOfSquaresOverlappingByHalf)
{
    struct Case {
        int kind;
        int text;
        size_t pieces;
        double area;
        geBox2 box;
    };
    const Case cases[] = {
        {KorvaneCadDoc::kSubtract, KorvaneCadDoc::kSubtractText, 1, 50.0, geBox2(0, 0, 5, 10)},
        {KorvaneCadDoc::kIntersect, KorvaneCadDoc::kIntersectText, 1, 50.0, geBox2(5, 0, 10, 10)},
        {KorvaneCadDoc::kExclusiveOr, KorvaneCadDoc::kExclusiveOrText, 2, 100.0, geBox2(0, 0, 15, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The selection is emptied before the layer deletes its objects, so that it refers to none
        // of them when they go.
        document.GetSelection().Clear();
        Layer().DeleteAllObjects();
        Square(0, 0, 10);
        Square(5, 0, 10);
        UndoChecker check = Check();
        ASSERT_TRUE(document.BooleanSelection(c.kind));
        EXPECT_EQ(Contours().size(), c.pieces);
        EXPECT_NEAR(TotalArea(), c.area, 1e-9);
        geBox2 box;
        for (const vdContour* contour : Contours())
            box.Merge(contour->BoundingBox2D());
        EXPECT_EQ(box, c.box);
        EXPECT_EQ(document.GetSelection().Count(), static_cast<int>(c.pieces));
        EXPECT_EQ(NewestUndoText(), c.text);
        EXPECT_TRUE(check.OneStep());
    }
}

// The circle is centred on the square's right edge and has a radius of 3, so it runs from y = 2 to
// 8, clear of the corners, and half of it lies outside. The weld adds that half: 100 + 9π/2, about
// 114.14.
TEST_F(BooleanFixture, ACircleWeldedToASquareKeepsItsArcs)
{
    Square(0, 0, 10);
    Add(dz::forms::CreateCircleObject(6.0, {10, 5}, dz::forms::DefaultShapeTolerance()));
    ASSERT_TRUE(document.BooleanSelection(KorvaneCadDoc::kWeld));
    const auto contours = Contours();
    ASSERT_EQ(contours.size(), 1u);
    int arcs = 0;
    for (const auto& span : contours.front()->Spans())
        arcs += span->IsArcType() ? 1 : 0;
    EXPECT_GE(arcs, 2);
    // A bulge broken up into many short lines could still meet the area tolerance; the low span
    // count rules that out.
    EXPECT_LT(contours.front()->GetSpanCount(), 12);
    EXPECT_NEAR(contours.front()->Area(), 100.0 + M_PI * 9.0 / 2.0, 0.05);
}

// Both rows must leave the two squares as they were and still selected. The intersect is refused
// because nothing overlaps and says so; the weld has operands that do overlap, so the cancel is
// what stops it.
TEST_F(BooleanFixture, RefusalsAndCancelsChangeNothing)
{
    struct Case {
        const char* name;
        int kind;
        int message;  // 0: none
        int cancelAt;
    };
    const Case cases[] = {
        {"disjoint intersect", KorvaneCadDoc::kIntersect, KorvaneCadDoc::kBooleanEmpty, 0},
        {"cancelled weld", KorvaneCadDoc::kWeld, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink.Clear();
        document.GetSelection().Clear();
        Layer().DeleteAllObjects();
        Square(0, 0, 10);
        // At x = 20 the second square lies 10 clear of the first; at 5 the two overlap by half.
        Square(c.kind == KorvaneCadDoc::kIntersect ? 20 : 5, 0, 10);
        // Has to exist before the operation starts, since the operation gets its progress from it.
        TestProgressFactory progress(c.cancelAt);
        UndoChecker check = Check();
        EXPECT_FALSE(document.BooleanSelection(c.kind));
        EXPECT_TRUE(check.Unchanged());
        EXPECT_EQ(document.GetSelection().Count(), 2);
        EXPECT_EQ(c.message != 0 && MessageShown(c.message), c.message != 0);
        if (c.cancelAt > 0) {
            // Shows that the operation did reach its progress, so the false result comes from the
            // cancel and not from an earlier refusal.
            EXPECT_EQ(progress.made, 1);
        }
    }
}

// The first half is stopped by the number of objects, with a message. Adding the bitmap brings the
// selection to two, so that check no longer applies and the refusal comes from the kind of object,
// without a message.
TEST_F(BooleanFixture, OneObjectAsksForTwoAndABitmapEndsSilently)
{
    Square(0, 0, 10);
    UndoChecker check = Check();
    EXPECT_FALSE(document.BooleanSelection(KorvaneCadDoc::kWeld));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, ResourceString(KorvaneCadDoc::kBooleanNeedsTwo));

    EXPECT_TRUE(check.Unchanged());

    // Without this the message of the first half would still be in the sink and the check for
    // silence would fail.
    sink.Clear();
    Add(std::make_unique<tsBitmapObject>());
    UndoChecker withBitmap = Check();
    for (int kind : {KorvaneCadDoc::kWeld, KorvaneCadDoc::kSubtract})
        EXPECT_FALSE(document.BooleanSelection(kind));
    EXPECT_TRUE(sink.Messages().empty());
    EXPECT_TRUE(withBitmap.Unchanged());
}

TEST_F(BooleanFixture, TextIsOfferedForConversionInsteadOfWelding)
{
    txtTextObjects texts;
    // The text services are set for the whole process, so the previous ones are put back at the
    // end; texts is a local and would otherwise be left referred to after the test.
    vcTextObjects* const previous = SetTextObjects(&texts);
    Square(0, 0, 10);
    BoxFont font;
    vcCadObject* text =
        Add(std::make_unique<txtBlock>(QStringLiteral("AB"), font, gePoint2{0, 0}, geVector2{1, 0}, false));
    UndoChecker refused = Check();

    sink.QueueAnswer(IDNO);
    EXPECT_FALSE(document.BooleanSelection(KorvaneCadDoc::kWeld));
    EXPECT_EQ(document.GetSelection().Count(), 2);
    EXPECT_TRUE(refused.Unchanged());

    // Yes: the text becomes curves as the editing command makes them, one
    // step of its own; nothing is welded and nothing stays selected.
    UndoChecker converted = Check();
    sink.QueueAnswer(IDYES);
    EXPECT_FALSE(document.BooleanSelection(KorvaneCadDoc::kWeld));
    EXPECT_TRUE(document.GetSelection().IsEmpty());
    // The sink is not cleared between the two attempts: one question was answered with No, the
    // other with Yes.
    ASSERT_EQ(sink.Messages().size(), 2u);
    EXPECT_EQ(sink.Messages()[1].text, ResourceString(KorvaneCadDoc::kBooleanOnText));
    EXPECT_EQ(sink.Messages()[1].type & MB_YESNO, static_cast<unsigned>(MB_YESNO));
    int squares = 0, others = 0;
    for (const vcCadObject* object : Layer().Objects()) {
        // The old text is compared by address only and not read, as the conversion may have moved
        // or deleted it.
        EXPECT_NE(object, text);
        EXPECT_FALSE(vcIsTextObject(object));
        const vdContour* contour = object->GetContour();
        // The area is taken without its sign, so the direction of the outline does not matter. The
        // square is known by its area of 100; whatever else lies on the layer counts as a curve
        // from the text, at least one for each of the two letters.
        ++(contour != nullptr && std::fabs(std::fabs(contour->Area()) - 100.0) < 1e-9 ? squares : others);
    }
    EXPECT_EQ(squares, 1);
    EXPECT_GE(others, 2);
    EXPECT_EQ(NewestUndoText(), KorvaneCadDoc::kTextToCurvesText);
    EXPECT_TRUE(converted.OneStep());
    SetTextObjects(previous);
}

// An open path encloses nothing to fill, so the first attempt must leave the document unchanged.
// The second selects just the closed square, whose lines must arrive as a single group and a
// single undo step.
TEST_F(BooleanFixture, AHatchedSquareIsOneGroupOfLinesAndOpenVectorsGiveNothing)
{
    Add(std::make_unique<vcCadContour>(OpenContour({{0, 0}, {10, 0}, {10, 10}})));
    UndoChecker untouched = Check();
    EXPECT_FALSE(document.CreateHatch(1.0, 30.0, 0.1));
    EXPECT_TRUE(untouched.Unchanged());

    document.GetSelection().Clear();
    Square(20, 0, 10);
    // The set-up may have marked the document modified; with the flag cleared, finding it set
    // again is the work of the hatch.
    document.SetModifiedFlag(false);
    UndoChecker check = Check();
    ASSERT_TRUE(document.CreateHatch(1.0, 30.0, 0.1));
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(NewestUndoText(), 293);
    const auto* group = dynamic_cast<const vcCadObjectGroup*>(Layer().GetLastObject());
    ASSERT_NE(group, nullptr);
    EXPECT_GT(group->Count(), 10);
    // Every hatch line lies inside the square and runs at 30 degrees.
    for (const auto& member : group->GetMembers()) {
        const vdContour* line = member->GetContour();
        ASSERT_NE(line, nullptr);
        const geBox2 box = line->BoundingBox2D();
        EXPECT_GE(box.minX, 20 - 1e-6);
        EXPECT_LE(box.maxX, 30 + 1e-6);
        const gePoint2 a = line->StartPoint2D();
        const gePoint2 b = line->EndPoint2D();
        // A line may be stored from either end. One drawn backwards has the angle -150; less 30
        // that is -180, and the remainder by 180 is 0, the same as for a line at 30.
        EXPECT_NEAR(std::fabs(std::remainder(std::atan2(b.y - a.y, b.x - a.x) * 180.0 / M_PI - 30.0, 180.0)), 0.0,
                    1e-6);
    }
    EXPECT_TRUE(check.OneStep());
}

// The batch the operations open goes through the document (which marks it
// modified) and aborts through its undo manager: a failure after the
// operands went leaves neither the change nor a step.
TEST_F(BooleanFixture, AnAbortedBatchLeavesNeitherTheChangeNorAStep)
{
    Square(0, 0, 10);
    Square(20, 0, 10);
    // Leaves the first two squares unselected, so that DeleteSelection takes just the third and
    // the layer goes from three objects to two.
    document.GetSelection().Clear();
    Square(40, 0, 10);
    UndoChecker check = Check();
    // The states go in through the document, but Abort works on the undo manager, so the batch is
    // given both. The lambda captures the fixture, which outlives the batch.
    umUndoBatch batch(
        document.GetUndoManager(),
        [this](std::unique_ptr<umUndoRedoState> state) { return document.AddUndoState(std::move(state)); },
        KorvaneCadDoc::kWeldText);
    EXPECT_FALSE(document.DeleteSelection().IsEmpty());
    EXPECT_EQ(Layer().Count(), 2);
    // Abort has to bring the deleted square back itself, as no step is left in the history to
    // undo.
    EXPECT_TRUE(batch.Abort(&document));
    EXPECT_TRUE(check.Unchanged());
    EXPECT_EQ(Layer().Count(), 3);
}
