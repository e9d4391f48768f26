// Machine properties: the construction values, the bed box in the
// document's units and the stored record, byte for byte.

#include "machining/mcMachineProperties.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "platform/OutOfReachException.h"
#include "tests/support/ArchiveRoundTrip.h"
#include "tests/support/ByteBuilder.h"
#include "util/MetricUnits.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Sets the document's units for the length of a test.
class ScopedUnits {
public:
    // SetMetricUnitsSource hands back the source it replaces. Keeping that and putting it back in
    // the destructor stops one test's units from reaching the next, even when an assertion leaves
    // the test early.
    explicit ScopedUnits(bool metric) : previous_(dz::util::SetMetricUnitsSource([metric] { return metric; })) {}
    ~ScopedUnits() { dz::util::SetMetricUnitsSource(previous_); }

private:
    std::function<bool()> previous_;
};

// Builds the expected bytes of a stored record by hand, so that the layout is checked against
// something other than the class's own writer. The order is version, name, unit flag, width,
// height, colour, bed flag, shadow flag and origin.
ByteBuilder Record(std::int32_t version, bool inMM, double width, double height, double originX, double originY)
{
    ByteBuilder b;
    b.newClass("mcMachineProperties").i32(version).shortString("Dravon Tavik-A").u8(inMM);
    // The bed flag is 0 and the shadow flag 1. Both are true in a new object, so the differing
    // values show that each is really read, and in this order.
    b.f64(width).f64(height).u32(2924270).u8(0).u8(1).f64(originX).f64(originY);
    return b;
}


} // namespace

TEST(MachineProperties, ConstructionValues)
{
    const mcMachineProperties plain;
    EXPECT_EQ(plain.GetName(), "Default");
    EXPECT_TRUE(plain.InMM());
    EXPECT_EQ(plain.GetWidth(), 0.0);
    EXPECT_EQ(plain.GetColour(), 13158600u);
    EXPECT_TRUE(plain.GetShowBed());
    EXPECT_TRUE(plain.GetShadow());

    // The constructor takes no origin, so it stays at 0, and the bed is shown until SetShowBed
    // says otherwise.
    const mcMachineProperties named("Bed", 350, 200, false, 2924270);
    EXPECT_EQ(named.GetName(), "Bed");
    EXPECT_FALSE(named.InMM());
    EXPECT_EQ(named.GetWidth(), 350.0);
    EXPECT_EQ(named.GetHeight(), 200.0);
    EXPECT_EQ(named.GetColour(), 2924270u);
    EXPECT_TRUE(named.GetShowBed());
    EXPECT_EQ(named.GetOriginX(), 0.0);
}

// The box runs from minus the origin to the size less the origin, and is then converted from the
// record's units to the document's. With origin 10, 20 a 350 by 200 bed spans -10 to 340 and -20
// to 180.
TEST(MachineProperties, BedBoxFollowsTheOriginAndTheDocumentsUnits)
{
    struct Case {
        bool recordInMM, metricDocument;
        double originX, originY;
        double x0, y0, x1, y1;
    };
    // Inches per millimetre, rounded. Over 350 mm the rounding amounts to less than 1e-10, well
    // inside the 1e-9 tolerance used below.
    const double f = 0.03937007874;
    const Case cases[] = {
        {true, false, 0, 0, 0, 0, 13.7795275590, 7.8740157480},
        {true, true, 10, 20, -10, -20, 340, 180},
        {true, false, 10, 20, -10 * f, -20 * f, 340 * f, 180 * f},
        {false, true, 1, 2, -25.4, -50.8, 349 * 25.4, 198 * 25.4},
        {false, false, 1, 2, -1, -2, 349, 198},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.recordInMM << c.metricDocument << c.originX);
        ScopedUnits units(c.metricDocument);
        // Loading a record is how the cases get an origin other than 0, since the constructor has
        // no argument for it.
        auto record = LoadObject<mcMachineProperties>(Record(1, c.recordInMM, 350, 200, c.originX, c.originY));
        ASSERT_TRUE(record);
        const geBox2 box = record->GetBedBox();
        EXPECT_NEAR(box.minX, c.x0, 1e-9);
        EXPECT_NEAR(box.minY, c.y0, 1e-9);
        EXPECT_NEAR(box.maxX, c.x1, 1e-9);
        EXPECT_NEAR(box.maxY, c.y1, 1e-9);
    }
}

TEST(MachinePropertiesArchive, WritesVersionOneByteForByte)
{
    mcMachineProperties record("Dravon Tavik-A", 350, 200, true, 2924270);
    // Record() writes 0 for the bed flag, so the object must match it before the bytes are
    // compared.
    record.SetShowBed(false);
    EXPECT_EQ(HexDump(StoreObject(record)), HexDump(Record(1, true, 350, 200, 0, 0)));

    // Width, height and the two origin values all differ here, so fields read in the wrong order
    // would be noticed.
    auto read = LoadObject<mcMachineProperties>(Record(1, false, 12, 8, 1.5, 2.5));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetName(), "Dravon Tavik-A");
    EXPECT_FALSE(read->InMM());
    EXPECT_EQ(read->GetWidth(), 12.0);
    EXPECT_EQ(read->GetHeight(), 8.0);
    EXPECT_EQ(read->GetColour(), 2924270u);
    EXPECT_FALSE(read->GetShowBed());
    EXPECT_TRUE(read->GetShadow());
    EXPECT_EQ(read->GetOriginX(), 1.5);
    EXPECT_EQ(read->GetOriginY(), 2.5);
}

// A bed beyond the drawing's reach is refused when read, and so when
// saved: no project is written that does not open.
TEST(MachinePropertiesArchive, LengthsBeyondTheReachAreNeitherReadNorSaved)
{
    EXPECT_THROW(LoadObject<mcMachineProperties>(Record(1, true, 2e6, 1, 0, 0)), OutOfReachException);
    // The constructor accepts the length; it is storing that throws. A length of exactly 1e6
    // passes on the next line, so the limit itself is still allowed or lies above it.
    EXPECT_THROW(StoreObject(mcMachineProperties("Bed", 2e6, 1, true, 0)), OutOfReachException);
    EXPECT_NO_THROW(StoreObject(mcMachineProperties("Bed", 1e6, 1e6, true, 0)));
}

TEST(MachinePropertiesArchive, RefusesOtherVersionsTruncatedRecordsAndLengthsThatAreNoNumbers)
{
    // The neighbours on both sides of version 1, so older and newer records are both refused.
    for (std::int32_t version : {0, 2}) {
        try {
            LoadObject<mcMachineProperties>(Record(version, true, 1, 1, 0, 0));
            // FAIL returns from the test instead of throwing, so the catch below cannot swallow
            // it.
            FAIL() << "version " << version << " was read";
        } catch (const StringException& e) {
            EXPECT_EQ(e.text(), QStringLiteral("mcMachineProperties::Serialize - wrong version"));
        }
    }
    const QByteArray full = Record(1, true, 1, 1, 0, 0);
    // Counted from the end, 1 byte breaks the last origin value, 8 remove it whole, and 20 take
    // both origin values, both flags and half of the colour.
    for (int cut : {1, 8, 20})
        EXPECT_THROW(LoadObject<mcMachineProperties>(full.left(full.size() - cut)), ArchiveException);
    try {
        // Comparisons with NaN are false, so a plain check for too large a length would let it
        // through. It has to be refused as a bad value in its own right.
        LoadObject<mcMachineProperties>(Record(1, true, std::numeric_limits<double>::quiet_NaN(), 1, 0, 0));
        FAIL() << "a NaN width was read";
    } catch (const ArchiveException& e) {
        EXPECT_EQ(e.cause(), ArchiveException::Cause::badValue);
    }
}
