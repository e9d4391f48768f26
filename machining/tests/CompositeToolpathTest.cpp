// The composite toolpath: children chained from the home point, ordered for
// short travel, output and simulated through one sink, and stored as one
// record.

#include "cad/veEntityGroup.h"
#include "machining/mcCompositeToolpath.h"
#include "machining/mcToolpathServices.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "ToolpathTestSupport.h"

#include <gtest/gtest.h>

using namespace dz::machining;

namespace {

// Home, a rapid to (x, 0, 6), one cut from x to x + 5, retract, end.
QByteArray Cut(float x)
{
    // Each move starts where the record before it ends; only the closing end point jumps back to
    // home without a move. Cut(10) feeds from x 10 to 15 at z -1, so it adds 5 to the feed length
    // and leaves the tool at (15, 0, 6).
    ByteBuilder b;
    Point(b, MoveStartPoint, 0, 0, 20);
    Rec(b, MoveRapid, 0, 0, 20, x, 0, 6);
    Point(b, MoveSegmentStart, x, 0, 6);
    Rec(b, MovePlunge, x, 0, 6, x, 0, -1);
    Rec(b, MoveFeed, x, 0, -1, x + 5, 0, -1);
    Rec(b, MoveRetract, x + 5, 0, -1, x + 5, 0, 6);
    Point(b, MoveSegmentEnd, x + 5, 0, 6);
    Point(b, MoveEnd, 0, 0, 20);
    return b;
}

std::unique_ptr<mcToolpath> Child(float x, const QString& name = QString())
{
    auto child = std::make_unique<mcToolpath>(name, EndMill6(), nullptr, nullptr);
    // A refused move list fails the test here but does not stop it; the child is returned either
    // way.
    EXPECT_TRUE(child->SetMoveList(Bytes(Cut(x))));
    return child;
}

float FirstCutX(const mcToolpath& toolpath)
{
    return toolpath.GetFirstCutPoint().x;
}

// Archive exceptions pass through to the caller, which the tests of refused records rely on.
std::unique_ptr<mcToolpath> LoadToolpath(const QByteArray& bytes)
{
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    std::unique_ptr<mcToolpath> toolpath;
    ar >> toolpath;
    return toolpath;
}

// Tells the name in the record it was begun with when it is ended.
class LoggingSink : public RecordingSink {
public:
    explicit LoggingSink(std::vector<QString>& log) : log_(log) {}
    bool End() override
    {
        // The base runs first because it sets endName, which the next line logs.
        RecordingSink::End();
        log_.push_back(endName);
        return true;
    }

private:
    // Held by reference: the log belongs to the factory, so the names remain readable after the
    // sink is destroyed.
    std::vector<QString>& log_;
};

// Registers itself for its own lifetime and puts the previous factory back when destroyed, so a
// test that leaves early through a failed ASSERT does not pass its double on to the next one.
class FactoryDouble : public mcSimulationSinkFactory {
public:
    FactoryDouble() : previous_(SetSimulationSinkFactory(this)) {}
    ~FactoryDouble() override { SetSimulationSinkFactory(previous_); }
    std::unique_ptr<mcToolpathOutput> Create(mcToolpath&, rlfRelief*, k3dGraphicsView*) override
    {
        ++made;
        return std::make_unique<LoggingSink>(endNames);
    }
    int made = 0;
    std::vector<QString> endNames;

private:
    mcSimulationSinkFactory* previous_;
};

} // namespace

TEST(CompositeToolpath, WithoutChildren)
{
    mcCompositeToolpath composite;
    RecordingSink sink;
    EXPECT_TRUE(composite.Output(&sink, true));
    EXPECT_TRUE(sink.moves.empty());
    EXPECT_EQ(composite.GetStatistics().feedLength, 0.0);
    EXPECT_TRUE(composite.GetLastPoint().IsUnset());
    // Having no children and being empty are separate answers: the composite reports the first and
    // still denies the second.
    EXPECT_TRUE(composite.HasNoChildren());
    EXPECT_FALSE(composite.IsEmpty());
    EXPECT_EQ(composite.GetMoveList(), nullptr);
}

TEST(CompositeToolpath, ChildrenAreChainedAndEachStartsItsOwnFirstRapid)
{
    mcCompositeToolpath composite;
    composite.AddToolpath(Child(10));
    composite.AddToolpath(Child(30));
    // The second child starts where the first ends.
    const mcMoveBytes& second = composite.GetChild(1)->MoveBytes();
    // Child(10) retracts at x 15 to height 6, so adding the second child rewrites its start from
    // the (0, 0, 20) that Cut wrote to (15, 0, 6). Its own home X follows.
    EXPECT_EQ(RecordStartPoint(second.data(), 0), (mcMovePoint{15, 0, 6, 0}));
    EXPECT_EQ(composite.GetChild(1)->GetPosData().HomeX, 15.0f);

    RecordingSink sink;
    ASSERT_TRUE(composite.Output(&sink, true));
    // Counts the moves flagged as a first rapid; one for each of the two children gives 2.
    int flagged = 0;
    for (const auto& m : sink.moves)
        flagged += m.firstRapid;
    EXPECT_EQ(flagged, 2);
    // Two cuts of 5 each. The cut box runs from the first cut's start at 10 to the second's end at
    // 30 + 5 = 35, leaving out the rapid that begins at x 0.
    EXPECT_NEAR(composite.GetStatistics().feedLength, 10.0, 1e-6);
    EXPECT_EQ(composite.GetCutBox2D(), (geBox2{10, 0, 35, 0}));
    EXPECT_EQ(composite.GetBoundingBox().maxX, 35.0);

    // A child whose list does not begin with a start and a rapid is added
    // anyway, its moves unchanged.
    ByteBuilder odd;
    // A segment start stands where the rapid would be, so there is no first rapid to re-aim. The
    // list still begins at (0, 0, 20) after adding, although the child before it ends at (35, 0,
    // 6).
    Point(odd, MoveStartPoint, 0, 0, 20);
    Point(odd, MoveSegmentStart, 0, 0, 20);
    Point(odd, MoveSegmentEnd, 0, 0, 20);
    Point(odd, MoveEnd, 0, 0, 20);
    auto child = ToolpathWith(odd);
    composite.AddToolpath(std::move(child));
    EXPECT_EQ(composite.GetChildCount(), 3);
    EXPECT_EQ(composite.GetChild(2)->MoveBytes(), Bytes(odd));
}

TEST(CompositeToolpath, OrderingFromTheHomePoint)
{
    mcCompositeToolpath single;
    single.AddToolpath(Child(50));
    const mcMoveBytes before = single.GetChild(0)->MoveBytes();
    // With a single child there is nothing to reorder: the call succeeds and the moves keep their
    // exact bytes, even with both options on.
    EXPECT_TRUE(single.OrderToolpaths(3, {.recurse = true, .orderInside = true}));
    EXPECT_EQ(single.GetChild(0)->MoveBytes(), before);

    mcCompositeToolpath composite;
    // Home at x 100 makes the cut at 80 the nearest. That one ends at 85, from where 40 is 45 away
    // and 10 is 75 away, so children added as 10, 80, 40 must come out as 80, 40, 10.
    composite.PosData().HomeX = 100;
    composite.AddToolpath(Child(10));
    composite.AddToolpath(Child(80));
    composite.AddToolpath(Child(40));
    ASSERT_TRUE(composite.OrderToolpaths(3, {}));
    EXPECT_EQ(FirstCutX(*composite.GetChild(0)), 80.0f);
    EXPECT_EQ(FirstCutX(*composite.GetChild(1)), 40.0f);
    EXPECT_EQ(FirstCutX(*composite.GetChild(2)), 10.0f);
    // Chained again: the first from home, each next from its predecessor.
    EXPECT_EQ(RecordStartPoint(composite.GetChild(0)->MoveBytes().data(), 0).x, 100.0f);
    EXPECT_EQ(RecordStartPoint(composite.GetChild(1)->MoveBytes().data(), 0),
              composite.GetChild(0)->GetLastPoint());
}

TEST(CompositeToolpath, NestedCompositesOutputAndStoreThroughTheSameOperations)
{
    CountingGuids guids(0x10);
    auto inner = std::make_unique<mcCompositeToolpath>();
    inner->AddToolpath(Child(10, QStringLiteral("a")));
    inner->AddToolpath(Child(20, QStringLiteral("b")));
    mcCompositeToolpath outer(QStringLiteral("Tallado"), nullptr, nullptr, nullptr);
    outer.AddToolpath(std::move(inner));
    outer.AddToolpath(Child(40, QStringLiteral("c")));
    RecordingSink sink;
    ASSERT_TRUE(outer.Output(&sink, true));
    // Three leaf toolpaths with four moves each: rapid, plunge, feed and retract. The start,
    // segment and end points are not counted as moves.
    EXPECT_EQ(sink.moves.size(), 12u);

    const QByteArray stored = StoreObject(outer);
    auto loaded = LoadToolpath(stored);
    auto* composite = dynamic_cast<mcCompositeToolpath*>(loaded.get());
    ASSERT_TRUE(composite);
    ASSERT_EQ(composite->GetChildCount(), 2);
    ASSERT_TRUE(dynamic_cast<mcCompositeToolpath*>(composite->GetChild(0)));
    // Storing the loaded composite again and comparing bytes checks the stored fields at both
    // nesting levels without naming them one by one.
    EXPECT_EQ(StoreObject(*loaded), stored);
}

TEST(CompositeToolpath, StoredRecordIsByteExact)
{
    // Must exist before the toolpaths are made: the composite takes id 0x20 and the child 0x21,
    // which the expected bytes below depend on.
    CountingGuids guids(0x20);
    mcCompositeToolpath composite(QStringLiteral("C"), nullptr, nullptr, nullptr);
    ByteBuilder list;
    Point(list, MoveStartPoint, 0, 0, 20);
    Point(list, MoveEnd, 0, 0, 20);
    auto child = std::make_unique<mcToolpath>(QStringLiteral("h"), nullptr, nullptr, nullptr);
    child->SetMoveList(Bytes(list));
    composite.AddToolpath(std::move(child));

    // Writes the part that the composite's and the child's records have in common; only the id,
    // the name and the moves differ.
    const auto base = [](ByteBuilder& b, std::uint32_t id, const char* name, const QByteArray& moves) {
        b.i32(4);
        GuidBytes(b, CountingGuids::Guid(id));
        b.shortString(name).u16(0);
        // The position data at their defaults: version 2, millimetres, both gaps 6, home (0, 0,
        // 20) and angle 0.
        b.i32(2).u8(1).f64(6).f64(6).f32(0).f32(0).f32(20).f32(0);
        b.u8(0).i32(static_cast<std::int32_t>(moves.size())).raw(moves);
        b.u8(0).i32(1).i32(0);
        GuidBytes(b, GUID{});
        b.u8(0);
    };
    ByteBuilder expected;
    expected.newClass("mcCompositeToolpath");
    base(expected, 0x20, "C", QByteArray());
    // The composite's own version, then its child count, then the child with its class header.
    expected.i32(1).i32(1).newClass("mcToolpath");
    base(expected, 0x21, "h", list);
    EXPECT_EQ(HexDump(StoreObject(composite)), HexDump(expected.bytes()));

    QByteArray newer = expected.bytes();
    // Finds the composite's version by the bytes that follow it: version 1, count 1 and the start
    // of a new class header. The length is given because the pattern contains zero bytes, which
    // would otherwise end it early. The assertion also catches a pattern that was not found, which
    // gives -1.
    const qsizetype versionAt = expected.bytes().indexOf(QByteArray("\x01\x00\x00\x00\x01\x00\x00\x00\xff\xff", 10));
    ASSERT_GT(versionAt, 0);
    newer[versionAt] = 2;
    try {
        LoadToolpath(newer);
        // Reached only if the newer version loads without throwing; FAIL returns from the test, so
        // the handler below cannot hide it.
        FAIL();
    } catch (const StringException& e) {
        EXPECT_EQ(e.text(), QStringLiteral("mcCompositeToolpath::Serialize - wrong version"));
    }
}

TEST(CompositeToolpath, DeepNestingInAStoredRecordIsRefused)
{
    std::unique_ptr<mcToolpath> nested = std::make_unique<mcCompositeToolpath>();
    // Wraps the innermost composite kMaxNesting + 2 times, so the record holds kMaxNesting + 3
    // composites inside one another.
    for (int i = 0; i < mcCompositeToolpath::kMaxNesting + 2; ++i) {
        auto outer = std::make_unique<mcCompositeToolpath>();
        outer->AddToolpath(std::move(nested));
        nested = std::move(outer);
    }
    EXPECT_THROW(LoadToolpath(StoreObject(*nested)), StringException);
}

// Each child begins the shared sink with output data of its own; the sink
// reads it until it is ended after the last child.
TEST(CompositeToolpath, SimulationKeepsTheChildsOutputDataUntilTheEnd)
{
    FactoryDouble factory;
    mcCompositeToolpath composite(QStringLiteral("Bolsillo"), EndMill6(), nullptr, nullptr);
    composite.AddToolpath(Child(10, QStringLiteral("uno")));
    composite.AddToolpath(Child(30, QStringLiteral("dos")));
    // The null third argument passes no sink, so the composite has to get one from the registered
    // factory.
    ASSERT_TRUE(composite.Simulate(nullptr, nullptr, nullptr, mcMaterialBlock()));
    // One sink, begun by each child and ended once: the end reads the last
    // child's record, which must still be alive.
    EXPECT_EQ(factory.made, 1);
    EXPECT_EQ(factory.endNames, (std::vector<QString>{QStringLiteral("dos")}));
}

TEST(CompositeToolpath, SimulationIntoAGivenSinkIsNotEnded)
{
    mcCompositeToolpath composite(QStringLiteral("Bolsillo"), EndMill6(), nullptr, nullptr);
    composite.AddToolpath(Child(10, QStringLiteral("uno")));
    composite.AddToolpath(Child(30, QStringLiteral("dos")));
    RecordingSink sink;
    ASSERT_TRUE(composite.Simulate(nullptr, nullptr, &sink, mcMaterialBlock()));
    // Both children begin the caller's sink, but ending it is left to the caller.
    EXPECT_EQ(sink.begins, 2);
    EXPECT_EQ(sink.ends, 0);
    EXPECT_EQ(sink.names, (std::vector<QString>{QStringLiteral("uno"), QStringLiteral("dos")}));
    // Ended only after Simulate has returned: the last child's output data must still be readable
    // at this point.
    sink.End();
    EXPECT_EQ(sink.endName, QStringLiteral("dos"));
}
