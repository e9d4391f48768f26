// Contour groups: owning and borrowing, whole-group operations, duplicate
// removal and the stored form.

#include "geometry/tests/ContourTestHelpers.h"
#include "geometry/vdContourGroup.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// AddTail's result is not checked here, and it stores neither null nor empty contours, so a group
// built from such a list would hold fewer contours than were passed in.
std::unique_ptr<vdContourGroup> GroupOf(std::vector<std::unique_ptr<vdContour>> contours)
{
    auto g = std::make_unique<vdContourGroup>();
    for (auto& c : contours)
        g->AddTail(std::move(c));
    return g;
}

// Compares identity and order in one step: the result holds the contours' addresses in list order,
// not copies, and does not keep them alive.
std::vector<const vdContour*> Members(const vdContourGroup& g)
{
    return {g.begin(), g.end()};
}

TEST(ContourGroup, EmptyAndNullContoursAreNotStored)
{
    vdContourGroup g;
    auto empty = std::make_unique<vdContour>(-1, 0.001);
    // Success here means the contour was dealt with, not that it was stored: the empty contour is
    // taken and the caller's pointer becomes null.
    EXPECT_TRUE(g.AddTail(std::move(empty)));
    EXPECT_FALSE(empty);  // deleted, not stored
    EXPECT_TRUE(g.AddTail(nullptr));
    EXPECT_TRUE(g.AddHead(nullptr));
    EXPECT_TRUE(g.IsEmpty());
    EXPECT_FALSE(g.RemoveHead());
    EXPECT_FALSE(g.RemoveTail());
}

TEST(ContourGroup, OwnershipIsChosenAtConstructionAndEachAddRefusesTheOtherKind)
{
    vdContourGroup owning;
    auto borrowing = vdContourGroup::CreateBorrowing();
    EXPECT_TRUE(owning.OwnsContours());
    EXPECT_FALSE(borrowing->OwnsContours());

    auto square = Square(0, 0, 1);
    // A refusal must leave the unique_ptr untouched, because the same square is lent and then
    // given away in the steps below.
    EXPECT_FALSE(borrowing->AddTail(std::move(square)));
    ASSERT_TRUE(square);  // refused: still the caller's
    EXPECT_FALSE(owning.BorrowTail(square.get()));
    EXPECT_TRUE(borrowing->BorrowTail(square.get()));
    EXPECT_EQ(borrowing->Count(), 1);
    // A borrowing group hands nothing over when it unlinks.
    EXPECT_FALSE(borrowing->RemoveHead());
    EXPECT_TRUE(borrowing->IsEmpty());
    // The square is given away only after the borrowing group has unlinked it, so no group is left
    // pointing at a contour it does not own. RemoveTail then returns it non-null, where the
    // borrowing group's RemoveHead returned null.
    EXPECT_TRUE(owning.AddTail(std::move(square)));
    EXPECT_TRUE(owning.RemoveTail());
}

TEST(ContourGroup, BorrowingGroupNeverDeletesWhatItDropsFaultRegression)
{
    // Every dropping operation on a borrowing group only unlinks: the
    // contours stay the caller's (the sanitizer catches a second delete or a
    // use after free).
    auto open = std::make_unique<vdContour>(-1, 0.001);
    open->AddLine({0, 0, 0}, {1, 0, 0}, 1);
    auto a = Square(0, 0, 2);
    auto twin = Square(0, 0, 2);
    auto degenerate = std::make_unique<vdContour>(-1, 0.001);
    // The line is 0.0001 long, against a length of 1 for the open line above, so the degenerate
    // check takes this one and leaves the other for DeleteOpenVectors.
    degenerate->AddLine({5, 5, 0}, {5.0001, 5, 0}, 1);
    auto g = vdContourGroup::CreateBorrowing();
    for (vdContour* c : {open.get(), a.get(), twin.get(), degenerate.get()})
        g->BorrowTail(c);
    // The calls take the group from 4 contours to 3, 2 and 1. Each is expected to find exactly
    // one, so their order is part of the expected counts.
    EXPECT_EQ(g->RemoveDegenerateCarvePieces(), 1);
    EXPECT_EQ(g->RemoveDuplicates(0.01), 1);
    EXPECT_EQ(g->DeleteOpenVectors(), 1);
    EXPECT_EQ(Members(*g), std::vector<const vdContour*>{a.get()});
    // The group goes first and the contours are read afterwards, so a group that deleted its
    // members on destruction would show up here too.
    g.reset();
    EXPECT_EQ(open->GetSpanCount(), 1);
    EXPECT_EQ(twin->GetSpanCount(), 4);
    EXPECT_EQ(degenerate->GetSpanCount(), 1);
    EXPECT_EQ(a->GetSpanCount(), 4);
}

TEST(ContourGroup, QueriesOverTheContours)
{
    auto open = std::make_unique<vdContour>(-1, 0.001);
    open->AddLine({0, 0, 1}, {0, 5, 2}, 1);
    std::vector<std::unique_ptr<vdContour>> list;
    list.push_back(Square(0, 0, 10));
    list.push_back(std::move(open));
    auto g = GroupOf(std::move(list));
    EXPECT_EQ(g->Count(), 2);
    EXPECT_EQ(g->ClosedCount(), 1);
    EXPECT_EQ(g->OpenCount(), 1);
    // 40 for the square plus 5 for the open line. The line's climb from z 1 to 2 is not counted;
    // with it the line would measure about 5.1.
    EXPECT_DOUBLE_EQ(g->GetLength(), 45);
    EXPECT_EQ(g->BoundingBox2D(), geBox2(0, 0, 10, 10));
    EXPECT_EQ(g->BoundingBox3D().maxZ, 2);
    EXPECT_FALSE(g->ContainsBeziers());

    std::vector<std::unique_ptr<vdContour>> wide;
    wide.push_back(Polygon({{0, 0}, {10, 0}, {10, 5}}));
    // The box runs from (0, 0) to (10, 5), and the expected point lies at twice its far corner,
    // well outside the shape. A group with no contours has no box to start from and gives an
    // invalid point.
    EXPECT_EQ(GroupOf(std::move(wide))->FarReferencePoint(), gePoint2(20, 10));
    EXPECT_TRUE(vdContourGroup().FarReferencePoint().IsInvalid());
}

TEST(ContourGroup, CopiesSkipEmptyContours)
{
    std::vector<std::unique_ptr<vdContour>> list;
    list.push_back(Square(0, 0, 1));
    auto g = GroupOf(std::move(list));
    // Emptiness is tested when a contour is added, so one emptied later stays in the group and the
    // copying methods have to skip it themselves.
    g->GetHead()->RemoveAll();  // emptied after it was added
    auto clone = g->Clone();
    ASSERT_TRUE(clone);
    EXPECT_TRUE(clone->IsEmpty());
    EXPECT_TRUE(clone->OwnsContours());
    // With nothing left to copy, CreateTolerancedCopy returns null, whereas Clone returns an empty
    // group. Callers must test the two results differently.
    EXPECT_FALSE(g->CreateTolerancedCopy(0.01));

    std::vector<std::unique_ptr<vdContour>> squares;
    squares.push_back(Square(0, 0, 1));
    squares.push_back(Square(5, 0, 1));
    auto copy = GroupOf(std::move(squares))->CreateTolerancedCopy(0.01);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Count(), 2);
    EXPECT_FALSE(copy->CreateTolerancedCopy(0));
}

TEST(ContourGroup, SmashNeedsATolerance)
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AddBezier({0, 0, 0}, {4, 0, 0}, {1, 2}, {3, 2});
    std::vector<std::unique_ptr<vdContour>> list;
    list.push_back(std::move(c));
    auto g = GroupOf(std::move(list));
    // The refused call must leave the curve as it was, which the next line checks before a valid
    // tolerance is used.
    EXPECT_FALSE(g->Smash(0, false));
    EXPECT_TRUE(g->ContainsBeziers());
    EXPECT_TRUE(g->Smash(0.01, false));
    EXPECT_FALSE(g->ContainsBeziers());
}

TEST(ContourGroup, DeleteOpenVectorsTakesOpenAndFlatContours)
{
    auto open = std::make_unique<vdContour>(-1, 0.001);
    open->AddLine({0, 0, 0}, {1, 0, 0}, 1);
    std::vector<std::unique_ptr<vdContour>> list;
    list.push_back(std::move(open));
    // This contour is closed, so it is its tiny area that makes DeleteOpenVectors take it. The
    // expected 2 is this one plus the open line.
    list.push_back(Polygon({{0, 0}, {1e-5, 0}, {1e-5, 1e-5}, {0, 1e-5}}, 1e-9));  // area 1e-10
    list.push_back(Square(0, 0, 1));
    auto g = GroupOf(std::move(list));
    EXPECT_EQ(g->DeleteOpenVectors(), 2);
    EXPECT_EQ(g->Count(), 1);
}

// One pair of 4 by 4 squares: the first sits at the origin, secondAt places the other, and removed
// is the count RemoveDuplicates should return.
struct DuplicateCase {
    const char* name;
    gePoint2 secondAt;
    double tolerance;
    int removed;
};

class RemoveDuplicatesCases : public testing::TestWithParam<DuplicateCase> {};

TEST_P(RemoveDuplicatesCases, FirstOfTheRepeatsStays)
{
    const DuplicateCase k = GetParam();
    auto first = Square(0, 0, 4);
    // Taken before the move: ownership passes to the group but the address stays the same, so it
    // identifies the survivor.
    const vdContour* kept = first.get();
    std::vector<std::unique_ptr<vdContour>> list;
    list.push_back(std::move(first));
    list.push_back(Square(k.secondAt.x, k.secondAt.y, 4));
    auto g = GroupOf(std::move(list));
    EXPECT_EQ(g->RemoveDuplicates(k.tolerance), k.removed) << k.name;
    EXPECT_EQ(g->GetHead(), kept);
}

// The comparison is strict: an offset of 0.25 is below 0.5 and counts as a repeat, 0.5 is not.
// Both values are exact in binary, so the boundary case does not hang on rounding.
INSTANTIATE_TEST_SUITE_P(Cases, RemoveDuplicatesCases,
                         testing::Values(DuplicateCase{"identical", {0, 0}, 0.01, 1},
                                         DuplicateCase{"within", {-0.25, 0}, 0.5, 1},
                                         DuplicateCase{"exactly the tolerance apart", {0.5, 0}, 0.5, 0},
                                         DuplicateCase{"elsewhere", {10, 0}, 0.5, 0}));

TEST(ContourGroup, RemoveDuplicatesOfOneContourIsNothing)
{
    std::vector<std::unique_ptr<vdContour>> list;
    list.push_back(Square(0, 0, 4));
    EXPECT_EQ(GroupOf(std::move(list))->RemoveDuplicates(0.01), 0);
}

TEST(ContourGroup, ReorderTakesOnlyEachContourOnce)
{
    std::vector<std::unique_ptr<vdContour>> list;
    for (int i = 0; i < 3; ++i)
        list.push_back(Square(5.0 * i, 0, 1));
    auto g = GroupOf(std::move(list));
    const std::vector<const vdContour*> before = Members(*g);
    // Members adds the const, and the contours were created non-const, so casting it away to build
    // the lists for Reorder is well defined.
    auto a = const_cast<vdContour*>(before[0]), b = const_cast<vdContour*>(before[1]),
         c = const_cast<vdContour*>(before[2]);
    const auto stranger = Square(9, 9, 1);
    // Repeats, a contour of another group, too few and too many: refused,
    // the order kept.
    const std::vector<std::vector<vdContour*>> refused = {
        {a, a, b}, {c, b, stranger.get()}, {c, b}, {c, b, a, a}};
    // The first two lists have the right length of 3, so a length check alone would let them
    // through. Comparing the members after each refusal also catches a reorder that stopped
    // halfway.
    for (const auto& order : refused) {
        EXPECT_FALSE(g->Reorder(order)) << order.size();
        EXPECT_EQ(Members(*g), before);
    }
    EXPECT_TRUE(g->Reorder({c, a, b}));
    EXPECT_EQ(Members(*g), (std::vector<const vdContour*>{c, a, b}));
}

TEST(ContourGroup, AppendGroupTakesTheOtherGroupOfTheSameKind)
{
    std::vector<std::unique_ptr<vdContour>> a, b;
    a.push_back(Square(0, 0, 1));
    b.push_back(Square(5, 0, 1));
    b.push_back(Square(9, 0, 1));
    auto g = GroupOf(std::move(a));
    auto other = GroupOf(std::move(b));
    auto borrowing = vdContourGroup::CreateBorrowing();
    // The argument is passed with std::move, yet a refused group must remain with the caller; only
    // a successful append leaves the pointer null.
    EXPECT_FALSE(g->AppendGroup(std::move(borrowing)));
    EXPECT_TRUE(borrowing);
    EXPECT_FALSE(g->AppendGroup(nullptr));
    EXPECT_TRUE(g->AppendGroup(std::move(other)));
    EXPECT_FALSE(other);
    EXPECT_EQ(g->Count(), 3);
}

TEST(ContourGroup, CarvingCleanUpDropsWhatIsLeftEmpty)
{
    std::vector<std::unique_ptr<vdContour>> list;
    list.push_back(Square(0, 0, 1));  // wholly at height 0: a loop on the boundary
    auto lowered = Square(5, 0, 1);
    // At z -1 this square has no part at height 0, so it survives the lift, while the first square
    // has nothing left and is dropped from the group.
    lowered->OffsetInZ(-1);
    list.push_back(std::move(lowered));
    auto g = GroupOf(std::move(list));
    EXPECT_TRUE(g->LiftZeroRunsAll(0.5));
    EXPECT_EQ(g->Count(), 1);
}

// ---------------------------------------------------------------- stored form

QByteArray Store(const CObject& object)
{
    CMemFile file;
    CArchive ar(file, CArchive::store);
    ar.WriteObject(&object);
    return file.Data();
}

// Exceptions from the archive pass straight through to the caller, which the tests of bad records
// rely on.
std::unique_ptr<vdContourGroup> Load(const QByteArray& bytes)
{
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    std::unique_ptr<vdContourGroup> g;
    ar >> g;
    return g;
}

// A contour record of one line from (0, 0) to (1, 0); the classes are new
// when the indices are 0.
ByteBuilder& LineContour(ByteBuilder& b, std::uint16_t contourClass, std::uint16_t lineClass, std::int32_t id)
{
    // A class already in the archive is written as its index with the top bit set, so index 3
    // becomes 0x8003. A new class is written by name instead.
    if (contourClass)
        b.u16(0x8000 | contourClass);
    else
        b.newClass("vdContour");
    // The id and the 0.001 given to the constructor come early in the record; the last number is
    // the span count, 1 here and 0 in the empty contour used further down.
    b.i32(2).i32(id).f64(0.001).u8(0).f64(0).u8(0).i32(1);
    if (lineClass)
        b.u16(0x8000 | lineClass);
    else
        b.newClass("vdLineSpan");
    b.i32(2).i32(1).f64(0).f64(0).f64(0).f64(1).f64(0).f64(0).i32(1);
    // These 16 bytes belong to the contour and follow its spans, so a contour without spans has
    // them as well.
    for (int i = 0; i < 16; ++i)
        b.u8(0);
    return b;
}

// Must stay in step with LineContour: the same line, the same 0.001, and the ids 7 and 8 that the
// hand-built record uses.
std::unique_ptr<vdContourGroup> TwoLines()
{
    auto g = std::make_unique<vdContourGroup>();
    for (int id : {7, 8}) {
        auto c = std::make_unique<vdContour>(id, 0.001);
        c->AddLine({0, 0, 0}, {1, 0, 0}, 1);
        g->AddTail(std::move(c));
    }
    return g;
}

TEST(ContourGroupArchive, BytesMatchTheHandBuiltRecord)
{
    // Index 1 group class, 2 the group, 3 contour class, 4 the contour,
    // 5 line class, 6 the line, 7 the second contour, 8 its line.
    ByteBuilder b;
    // The first number is the version, the second the contour count.
    b.newClass("vdContourGroup").i32(2).i32(2);
    LineContour(b, 0, 0, 7);
    // Classes and objects share one numbering, so 3 and 5 hold only for this exact sequence; an
    // extra object written earlier would shift them.
    LineContour(b, 3, 5, 8);
    // The spare flag, which is set in a newly made group.
    b.u8(1);
    const QByteArray bytes = Store(*TwoLines());
    ASSERT_EQ(bytes, b.bytes()) << HexDump(bytes);
    auto loaded = Load(bytes);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Count(), 2);
    EXPECT_EQ(loaded->GetTail()->Id(), 8);
    EXPECT_TRUE(loaded->SpareFlag());
    EXPECT_EQ(Store(*loaded), bytes);
}

TEST(ContourGroupArchive, VersionOneHasNoFlagAndLoadsItSet)
{
    ByteBuilder b;
    b.newClass("vdContourGroup").i32(1).i32(1);
    LineContour(b, 0, 0, 3);
    auto loaded = Load(b);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Count(), 1);
    EXPECT_TRUE(loaded->SpareFlag());
}

TEST(ContourGroupArchive, SpareFlagIsReadFromVersionTwo)
{
    ByteBuilder b;
    // Zero is the opposite of the value a new group has, so the flag must really have been read,
    // and storing the group again must write the zero back.
    b.newClass("vdContourGroup").i32(2).i32(0).u8(0);
    auto loaded = Load(b);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->SpareFlag());
    EXPECT_EQ(Store(*loaded), b.bytes());
}

TEST(ContourGroupArchive, MissingAndEmptyContoursAreDroppedFaultRegression)
{
    ByteBuilder b;
    b.newClass("vdContourGroup").i32(2).i32(3);
    b.u16(0);  // null
    b.newClass("vdContour").i32(2).i32(1).f64(0.001).u8(0).f64(0).u8(0).i32(0);
    for (int i = 0; i < 16; ++i)
        b.u8(0);
    // The null entry takes no index, so the contour class is 3 here as well. The empty contour had
    // no spans, so the line class has not appeared yet and is written by name.
    LineContour(b, 3, 0, 2);
    b.u8(1);
    auto loaded = Load(b);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->Count(), 1);
    EXPECT_EQ(loaded->GetHead()->Id(), 2);
}

TEST(ContourGroupArchive, BadRecordsAreRefused)
{
    ByteBuilder newer;
    // The record is otherwise well formed, with no contours and a flag, so the version is the one
    // thing to refuse.
    newer.newClass("vdContourGroup").i32(3).i32(0).u8(1);
    try {
        Load(newer);
        FAIL() << "version 3 loaded";
    } catch (const StringException& e) {
        EXPECT_EQ(QString(e.what()), "vdContourGroup::Serialize - wrong version");
    }
    // A count beyond the bytes that remain.
    ByteBuilder huge;
    huge.newClass("vdContourGroup").i32(2).i32(0x7FFFFFFF).u8(1);
    EXPECT_THROW(Load(huge), ArchiveException);
    ByteBuilder negative;
    // A negative count needs its own case: as a signed number, -1 is not greater than the bytes
    // that remain, so an upper limit alone would accept it.
    negative.newClass("vdContourGroup").i32(2).i32(-1).u8(1);
    EXPECT_THROW(Load(negative), ArchiveException);
    // A span where a contour belongs.
    ByteBuilder wrongKind;
    wrongKind.newClass("vdContourGroup").i32(2).i32(1).newClass("vdLineSpan");
    // The span's body is complete, laid out as in LineContour, so the refusal comes from the
    // object's class and not from a short record.
    wrongKind.i32(2).i32(1).f64(0).f64(0).f64(0).f64(1).f64(0).f64(0).i32(1).u8(1);
    EXPECT_THROW(Load(wrongKind), ArchiveException);
}

} // namespace
