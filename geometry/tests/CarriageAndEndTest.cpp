// Positions along a contour and the matching and joining of loose ends.

#include "geometry/tests/ContourTestHelpers.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourCarriage.h"
#include "geometry/vdContourEnd.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Builds an open contour of two lines, 20 long in all, for the tests of positions along a contour.
// Such a position is a span index with a parameter from 0 to 1, and it holds no contour, so one is
// passed in with the calls that need it. The later tests cover the records for the two ends of a
// loose contour: CanJoin decides whether two ends may meet, and Join merges the contours and
// updates the records. Between them, those records own the contour, so a test must take or delete
// it once.
std::unique_ptr<vdContour> TwoLines(double tolerance = 0.001)
{
    auto c = std::make_unique<vdContour>(-1, tolerance);
    c->AddLine({0, 0, 0}, {10, 0, 0}, 1);
    c->LineTo(gePoint3{10, 10, 0});
    return c;
}

TEST(Carriage, MoveTableOnAnOpenContour)
{
    auto c = TwoLines();
    struct Case {
        double distance;
        int index;
        double parameter;
        bool result;
    };
    // Moves begin 5 along the first line. Adding 7 gives 12, which is 2 into the second line, so
    // parameter 0.2. Moves past either end stop at that end and return false, unless what is left
    // over is negligible: -5.1 leaves 0.1, above the limit of 0.01.
    const Case cases[] = {
        {7, 1, 0.2, true},
        {20, 1, 1.0, false},
        {-5, 0, 0.0, true},
        {-5.0001, 0, 0.0, true},  // 0.0001 left over is below 10 x 0.001
        {-5.1, 0, 0.0, false},
        {0, 0, 0.5, true},
        {3, 0, 0.8, true},
    };
    for (const Case& k : cases) {
        vdContourCarriage carriage(0, 0.5);
        EXPECT_EQ(carriage.Move(c.get(), k.distance), k.result) << k.distance;
        EXPECT_EQ(carriage.SpanIndex(), k.index) << k.distance;
        EXPECT_NEAR(carriage.SpanParameter(), k.parameter, 1e-12) << k.distance;
    }
}

TEST(Carriage, MoveWrapsOnAClosedContour)
{
    vdContour square(-1, 0.001);
    square.AddLine({0, 0, 0}, {10, 0, 0}, 1);
    square.LineTo(gePoint3{10, 10, 0});
    square.LineTo(gePoint3{0, 10, 0});
    square.LineTo(gePoint3{0, 0, 0});
    // The start is 35 along a perimeter of 40. Moving 10 gives 45, which wraps to 5, the middle of
    // span 0; moving back wraps the other way.
    vdContourCarriage carriage(3, 0.5);
    ASSERT_TRUE(carriage.Move(&square, 10));
    EXPECT_EQ(carriage.SpanIndex(), 0);
    EXPECT_NEAR(carriage.SpanParameter(), 0.5, 1e-12);
    ASSERT_TRUE(carriage.Move(&square, -10));
    EXPECT_EQ(carriage.SpanIndex(), 3);
    EXPECT_FALSE(carriage.Move(&square, 1000));  // more than twice round
}

TEST(Carriage, ValidityAndPosition)
{
    // Validity alone looks at the parameter, and 1 is still allowed. Whether the index fits is
    // found only against a contour, where index 5 of two spans gives an invalid point.
    EXPECT_TRUE(vdContourCarriage(2, 1.5).IsInvalid());
    EXPECT_FALSE(vdContourCarriage(0, 1).IsInvalid());
    auto c = TwoLines();
    EXPECT_TRUE(vdContourCarriage(5, 0.5).Position(c.get()).IsInvalid());
    EXPECT_EQ(vdContourCarriage(1, 0.25).Position(c.get()), gePoint2(10, 2.5));
    // Building from a point picks the nearest place on the contour: (12, 7) falls on the second
    // line at (10, 7).
    const vdContourCarriage found(c.get(), gePoint2{12, 7});
    EXPECT_EQ(found.SpanIndex(), 1);
    EXPECT_EQ(found.Position(c.get()), gePoint2(10, 7));
    vdContourCarriage moved;
    // UpdatePosition both returns the nearest point and stores its span in the carriage.
    EXPECT_EQ(moved.UpdatePosition(c.get(), {3, -1}), gePoint2(3, 0));
    EXPECT_EQ(moved.SpanIndex(), 0);
}

TEST(Carriage, StoredForm)
{
    const vdContourCarriage carriage(3, 0.125);
    CMemFile file;
    {
        // The inner scope ends the archive before the file's bytes are read.
        CArchive ar(file, CArchive::store);
        ar.WriteObject(&carriage);
    }
    ByteBuilder b;
    // After the class header come the version, the span index and the parameter. 0.125 has an
    // exact binary form, so it can be compared for equality after loading.
    b.newClass("vdContourCarriage").i32(1).i32(3).f64(0.125);
    ASSERT_EQ(file.Data(), b.bytes()) << HexDump(file.Data());
    CMemFile in(file.Data());
    CArchive ar(in, CArchive::load);
    auto loaded = ar.ReadOwned<vdContourCarriage>();
    EXPECT_EQ(loaded->SpanIndex(), 3);
    EXPECT_EQ(loaded->SpanParameter(), 0.125);

    ByteBuilder newer;
    // Only the version number differs from the accepted form, so the refusal can come from nothing
    // else.
    newer.newClass("vdContourCarriage").i32(2).i32(3).f64(0.125);
    CMemFile newerFile(newer);
    CArchive newerAr(newerFile, CArchive::load);
    try {
        newerAr.ReadOwned<vdContourCarriage>();
        ADD_FAILURE() << "a newer version loaded";
    } catch (const StringException& e) {
        EXPECT_EQ(e.text(), "vdContourCarriage::Serialize - wrong version");
    }
}

// The records for the two ends of one contour.
struct Piece {
    vdContourEnd start, end;
};

void MakePiece(Piece& piece, std::unique_ptr<vdContour> contour)
{
    // The start record is set first because the end record is then given its address. A later Join
    // on the end also changes the start record.
    vdContour* raw = contour.release();  // owned by the records from here
    piece.start.Set(raw, {0, 0, 0}, nullptr);
    piece.end.Set(raw, {0, 0, 0}, &piece.start);
}

// The number goes into the GUID's first field so that a collected GUID shows which contour it came
// from; 0 makes a nil GUID.
std::unique_ptr<vdContour> Line(const gePoint3& a, const gePoint3& b, std::uint32_t guid, int kind = 1)
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AddLine(a, b, kind);
    c->SetGuid(GUID{guid, 0, 0, {}});
    return c;
}

TEST(ContourEnd, JoiningALoop)
{
    Piece p, q;
    MakePiece(p, Line({0, 0, 0}, {10, 0, 0}, 1));
    auto second = Line({10, 0, 0}, {5, 8, 0}, 2);
    second->LineTo(gePoint3{0, 0, 0});
    MakePiece(q, std::move(second));
    EXPECT_EQ(p.end.GetPoint(), gePoint3(10, 0, 0));
    // The end record's distance is the length along the contour, 10 for this line.
    EXPECT_NEAR(p.end.distance, 10, 1e-12);

    ASSERT_TRUE(p.end.CanJoin(q.start, 0.001, {}, nullptr));
    RecordingCollector collector;
    // One call closes the triangle, since the far ends also meet at (0, 0). The second contour is
    // absorbed and its GUID collected, while the surviving contour is held by the first piece's
    // start record.
    ASSERT_TRUE(vdContourEnd::Join(p.end, q.start, &collector));
    ASSERT_EQ(collector.guids.size(), 1u);
    EXPECT_EQ(collector.guids[0].Data1, 2u);
    EXPECT_EQ(p.start.endKind, vdContourEnd::kClosedStart);
    EXPECT_EQ(p.end.endKind, vdContourEnd::kJoined);
    EXPECT_EQ(q.start.endKind, vdContourEnd::kJoined);
    EXPECT_EQ(q.end.endKind, vdContourEnd::kJoined);
    ASSERT_TRUE(p.start.contour);
    EXPECT_TRUE(p.start.contour->IsClosed());
    EXPECT_EQ(p.start.contour->GetSpanCount(), 3);
    EXPECT_EQ(q.end.contour, nullptr);
    // Taking the contour hands its ownership to the local pointer, which frees it.
    auto loop = p.start.TakeContour();
    EXPECT_TRUE(loop);
}

TEST(ContourEnd, LikeEndsJoinOnlyWhenAllowed)
{
    Piece p, q;
    MakePiece(p, Line({0, 0, 0}, {10, 0, 0}, 1));
    MakePiece(q, Line({0, 0, 0}, {0, 10, 0}, 0));
    // Two starts can be chained only by turning one contour round, so this has to be allowed by an
    // option.
    EXPECT_FALSE(p.start.CanJoin(q.start, 0.001, {}, nullptr));
    double distance = -1;
    ASSERT_TRUE(p.start.CanJoin(q.start, 0.001, {.likeEnds = true}, &distance));
    EXPECT_EQ(distance, 0);
    RecordingCollector collector;
    ASSERT_TRUE(vdContourEnd::Join(p.start, q.start, &collector));
    EXPECT_TRUE(collector.guids.empty());  // a nil GUID is not collected
    // Either record may hold the result after a reversal, so the test looks for the one that does.
    vdContourEnd* holder = p.start.contour ? &p.start : &p.end;
    ASSERT_TRUE(holder->contour);
    EXPECT_EQ(holder->contour->GetSpanCount(), 2);
    // The first line now runs from (10, 0) to (0, 0), and the second goes on to (0, 10).
    EXPECT_EQ(holder->contour->StartPoint2D(), gePoint2(10, 0));
    EXPECT_EQ(holder->contour->EndPoint2D(), gePoint2(0, 10));
    holder->DeleteContour();
}

TEST(ContourEnd, TempLineKindsAndReversalAreChecked)
{
    Piece p, q, r, s;
    MakePiece(p, Line({0, 0, 0}, {10, 0, 0}, 1, 4));   // ends in a TempLine3
    MakePiece(q, Line({10, 0, 0}, {20, 0, 0}, 2, 1));
    MakePiece(r, Line({10, 0, 0}, {20, 0, 0}, 3, 3));  // starts with a TempLine2
    MakePiece(s, Line({10, 0, 0}, {20, 0, 0}, 4, 1));  // would run straight back
    EXPECT_FALSE(p.end.CanJoin(q.start, 0.001, {}, nullptr));
    // The TempLine3 end accepts a TempLine2 start but not a plain line.
    EXPECT_TRUE(p.end.CanJoin(r.start, 0.001, {}, nullptr));
    // Both lines leave (10, 0) towards (20, 0), so the joined path would come in and go back along
    // itself. The tangent test refuses that unless it is skipped.
    EXPECT_FALSE(q.start.CanJoin(s.start, 0.001, {.likeEnds = true}, nullptr));
    EXPECT_TRUE(q.start.CanJoin(s.start, 0.001, {.likeEnds = true, .skipTangentTest = true}, nullptr));
    // A piece is never joined to its own other end.
    Piece loop;
    auto open = Line({0, 0, 0}, {10, 0, 0}, 5);
    // The gap of 0.0005 is within the contour's tolerance, so distance is not what prevents this
    // join.
    open->LineTo(gePoint3{0, 0.0005, 0});
    MakePiece(loop, std::move(open));
    EXPECT_FALSE(vdContourEnd::Join(loop.end, loop.start, nullptr));
    // CanJoin and the refused Join leave the contours apart, so there are five to delete, once per
    // piece through the start record.
    for (Piece* piece : {&p, &q, &r, &s, &loop})
        piece->start.DeleteContour();
}

} // namespace
