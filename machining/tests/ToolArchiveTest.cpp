// Stored tool records: a hand-built V-bit record byte for byte, older
// records, every kind written and read back, and records that must be
// refused without reading outside them.

#include "import/veContourData.h"
#include "machining/mcBallNoseTool.h"
#include "machining/mcDiamondDragTool.h"
#include "machining/mcDrillTool.h"
#include "machining/mcEndMillTool.h"
#include "machining/mcEngravingTool.h"
#include "machining/mcFormTool.h"
#include "machining/mcRadiusedEndMillTool.h"
#include "machining/mcRadiusedEngravingTool.h"
#include "machining/mcVBitTool.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SampleGuid.h"
#include "ToolTestSupport.h"
#include "util/GuidFunctions.h"
#include "util/utCurveInterpolator.h"
#include "util/utParameterList.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

namespace {

GUID OutlineGuid()
{
    GUID g;
    g.Data1 = 0xA1B2C3D4;
    g.Data2 = 0xE5F6;
    g.Data3 = 0x0718;
    g.Data4 = {9, 10, 11, 12, 13, 14, 15, 16};
    return g;
}

// Hands out the given GUIDs in turn, then nil ones.
class ScriptedGuids {
public:
    explicit ScriptedGuids(std::vector<GUID> guids)
        : guids_(std::move(guids)), scope_([this] { return next_ < guids_.size() ? guids_[next_++] : GUID{}; })
    {
    }
    std::size_t Used() const { return next_; }

private:
    std::vector<GUID> guids_;
    std::size_t next_ = 0;
    ScopedUuidGenerator scope_;
};

ByteBuilder& Guid(ByteBuilder& b, const GUID& g)
{
    b.u32(g.Data1).u16(g.Data2).u16(g.Data3);
    for (std::uint8_t byte : g.Data4)
        b.u8(byte);
    return b;
}

// A vertex record of the engine contour record: point, 32 bytes of kind
// data (none for lines and ends), the kind word, a reserved word.
void Vertex(ByteBuilder& b, double x, double y, std::int32_t kind)
{
    b.f64(x).f64(y);
    for (int i = 0; i < 32; ++i)
        b.u8(0);
    b.i32(kind).i32(0);
}

// A tool data record of a 12 mm tool named in Windows-1252.
void DataRecord(ByteBuilder& b)
{
    b.i32(3).u8(1).f64(12).f64(3).f64(6).f64(1000).f64(300).i32(1).i32(18000).i32(3);
    b.i32(17).ascii("Fresa c").u8(0xF3).ascii("nica 60").u8(0xB0).u8(0);
    b.f64(0);
    b.i32(1).i32(1).i32(0);  // parameters: version, list version, no entries
}

TEST(ToolArchive, VBitRecordIsByteExact)
{
    auto data = MakeData(12, true);
    data->SetName(QByteArray("Fresa c\xF3nica 60\xB0"));
    ScriptedGuids guids({SampleGuid(), OutlineGuid()});
    mcVBitTool vbit(60, *data);
    ASSERT_EQ(guids.Used(), 2u);  // the tool's, then its outline's
    ASSERT_TRUE(vbit.HasShape());

    // The outline: tip, cone to (R, H), shank 6 wide and 18 long.
    const double h = std::tan(60.0 * std::numbers::pi / 180.0) * 6.0;
    const double pts[6][2] = {{0, 0}, {6, h}, {6, h + 3}, {3, h + 3}, {3, h + 21}, {0, h + 21}};
    ByteBuilder shape;
    shape.i32(496).i32(1);
    Guid(shape, OutlineGuid());
    shape.i32(5).i32(0).f64(0);
    for (int i = 0; i < 7; ++i)
        shape.f64(DBL_MAX);  // cached length, area, box and one more value: unset
    shape.i32(0).i32(0);
    for (int i = 0; i < 5; ++i)
        Vertex(shape, pts[i][0], pts[i][1], 0);
    Vertex(shape, pts[5][0], pts[5][1], 3);  // open end
    for (int i = 0; i < 56; ++i)
        shape.u8(0);  // the spare vertex record
    ASSERT_EQ(shape.bytes().size(), 496);

    ByteBuilder expected;
    expected.newClass("mcVBitTool");
    expected.i32(2).i32(3).f32(6.0f).f32(static_cast<float>(h));
    DataRecord(expected);
    expected.u16(0).u16(0);  // no stored curves
    expected.i32(496).raw(shape.bytes());
    Guid(expected, SampleGuid());
    expected.u16(0);  // no extra parameters
    expected.i32(1).f64(60.0);
    EXPECT_EQ(HexDump(StoreObject(vbit)), HexDump(expected.bytes()));

    // Reading it gives the same tool, identity included.
    const auto read = LoadTool(expected);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetRuntimeClass(), RUNTIME_CLASS(mcVBitTool));
    EXPECT_EQ(read->GetId(), SampleGuid());
    EXPECT_EQ(read->GetShape()->Guid(), OutlineGuid());
    EXPECT_EQ(read->GetName(), QString::fromUtf8("Fresa cónica 60°"));
    EXPECT_EQ(read->GetAngle(), 60.0);
    EXPECT_FLOAT_EQ(static_cast<const mcVBitTool&>(*read).GetSlope(), vbit.GetSlope());
    EXPECT_TRUE(read->HasCurves());
    EXPECT_EQ(read->GetMaxHeight(), vbit.GetMaxHeight());
}

// The mcTool record without a shape, of the given kind, version and
// values, with room for the kind's own part.
ByteBuilder ShapelessRecord(const char* className, std::int32_t type, std::int32_t version = 2)
{
    ByteBuilder b;
    b.newClass(className).i32(version).i32(type).f32(0).f32(0);
    DataRecord(b);
    b.u16(0).u16(0).i32(0);
    if (version >= 2) {
        Guid(b, SampleGuid());
        b.u16(0);
    }
    return b;
}

TEST(ToolArchive, VersionOneDiamondDragKeepsItsDefaultLineWidth)
{
    ByteBuilder b = ShapelessRecord("mcDiamondDragTool", 9);
    b.i32(1).f64(90);  // the V-bit's part
    b.i32(1);          // the diamond drag's version 1: no line width
    const auto tool = LoadTool(b);
    ASSERT_EQ(tool->GetRuntimeClass(), RUNTIME_CLASS(mcDiamondDragTool));
    const auto& drag = static_cast<const mcDiamondDragTool&>(*tool);
    EXPECT_FLOAT_EQ(drag.GetLineWidth(true), 0.1f);
    EXPECT_EQ(drag.GetAngle(), 90.0);
    EXPECT_EQ(drag.GetTypeCode(), 9);
    // Without a stored shape the outline is rebuilt from the values.
    EXPECT_TRUE(drag.HasCurves());
    EXPECT_FLOAT_EQ(drag.GetMaxRadius(), 6.0f);

    ByteBuilder v2 = ShapelessRecord("mcDiamondDragTool", 9);
    v2.i32(1).f64(90).i32(2).f64(0.3);
    EXPECT_FLOAT_EQ(static_cast<const mcDiamondDragTool&>(*LoadTool(v2)).GetLineWidth(true), 0.3f);
}

TEST(ToolArchive, VersionOneToolKeepsItsNewIdentityAndKindsWithoutShapeStayWithout)
{
    ByteBuilder b = ShapelessRecord("mcBallNoseTool", 0, 1);
    b.i32(1);
    ScriptedGuids guids({OutlineGuid()});
    const auto tool = LoadTool(b);
    EXPECT_EQ(tool->GetId(), OutlineGuid());  // from dynamic creation
    EXPECT_EQ(tool->GetExtraParameters(), nullptr);
    // A ball nose read without a shape is not rebuilt.
    EXPECT_FALSE(tool->HasShape());
}

TEST(ToolArchive, ExtraParametersAreCarried)
{
    ByteBuilder b;
    b.newClass("mcEndMillTool").i32(2).i32(1).f32(0).f32(0);
    DataRecord(b);
    b.u16(0).u16(0).i32(0);
    Guid(b, SampleGuid());
    b.newClass("utParameterList").i32(1).i32(0);
    b.i32(1);
    const auto tool = LoadTool(b);
    ASSERT_NE(tool->GetExtraParameters(), nullptr);
    const auto copy = tool->Clone(true);
    EXPECT_EQ(copy, nullptr);  // an end mill read without a shape cannot be copied
    // Written again, the record is the same.
    EXPECT_EQ(HexDump(StoreObject(*tool)), HexDump(b.bytes()));
}

using Maker = std::function<std::unique_ptr<mcTool>(const mcToolData&)>;

class ToolRoundTrip : public ::testing::TestWithParam<std::pair<const char*, Maker>> {};

TEST_P(ToolRoundTrip, ReadsBackTheSameToolAndWritesTheSameBytes)
{
    auto data = MakeData(6, GetParam().first[0] != 'i', nullptr);
    data->SetLocked(true);
    data->ClearStepover = 1.25;
    const auto tool = GetParam().second(*data);
    ASSERT_TRUE(tool->HasShape());
    const QByteArray stored = StoreObject(*tool);
    const auto read = LoadTool(stored);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetRuntimeClass(), tool->GetRuntimeClass());
    EXPECT_EQ(read->GetTypeCode(), tool->GetTypeCode());
    EXPECT_EQ(read->GetId(), tool->GetId());
    EXPECT_EQ(read->GetName(), tool->GetName());
    EXPECT_EQ(read->GetDescription(), tool->GetDescription());
    EXPECT_EQ(read->GetAngle(), tool->GetAngle());
    EXPECT_EQ(read->GetData().ClearStepover, 1.25);
    EXPECT_TRUE(read->IsLocked());
    EXPECT_TRUE(read->IsSameTool(tool.get()));
    EXPECT_TRUE(read->GetShape()->IsEqual(tool->GetShape(), 1e-12));
    EXPECT_EQ(read->GetMaxRadius(), tool->GetMaxRadius());
    EXPECT_EQ(read->GetMaxHeight(), tool->GetMaxHeight());
    EXPECT_EQ(read->GetHeightAtRadius(1.0f, true), tool->GetHeightAtRadius(1.0f, true));
    EXPECT_EQ(read->GetFlatRadius(true), tool->GetFlatRadius(true));
    EXPECT_EQ(read->GetConeHeight(true), tool->GetConeHeight(true));
    EXPECT_EQ(HexDump(StoreObject(*read)), HexDump(stored));
}

INSTANTIATE_TEST_SUITE_P(
    AllKinds, ToolRoundTrip,
    ::testing::Values(
        std::pair<const char*, Maker>{"ballNose", [](const mcToolData& d) { return std::make_unique<mcBallNoseTool>(d); }},
        std::pair<const char*, Maker>{"endMill",
                                      [](const mcToolData& d) { return std::make_unique<mcEndMillTool>(d, 0, false); }},
        std::pair<const char*, Maker>{
            "radiusedEndMill", [](const mcToolData& d) { return std::make_unique<mcRadiusedEndMillTool>(1, d); }},
        std::pair<const char*, Maker>{"vbit", [](const mcToolData& d) { return std::make_unique<mcVBitTool>(60, d); }},
        std::pair<const char*, Maker>{
            "engraving", [](const mcToolData& d) { return std::make_unique<mcEngravingTool>(30, 0.5, d); }},
        std::pair<const char*, Maker>{
            "radiusedEngraving",
            [](const mcToolData& d) { return std::make_unique<mcRadiusedEngravingTool>(60, 0.5, d); }},
        std::pair<const char*, Maker>{"drill",
                                      [](const mcToolData& d) { return std::make_unique<mcDrillTool>(d, 118); }},
        std::pair<const char*, Maker>{"form",
                                      [](const mcToolData& d) {
                                          auto outline = veContourData::CreateFromPoints({{0, 0}, {2, 1}, {2, 5}, {0, 5}});
                                          return std::make_unique<mcFormTool>(*outline, d);
                                      }},
        std::pair<const char*, Maker>{
            "diamondDrag", [](const mcToolData& d) { return std::make_unique<mcDiamondDragTool>(0.25, 90, d); }},
        std::pair<const char*, Maker>{"inchVbit",
                                      [](const mcToolData& d) { return std::make_unique<mcVBitTool>(90, d); }}),
    [](const auto& info) { return std::string(info.param.first); });

// In the record of a 6 mm ball nose, the curve slots follow the class
// record (20 bytes), the version, type, radius and height (16), and the data
// record with the default name "Fresa de bola de 6mm" (102).
constexpr qsizetype kBallCurveSlots = 20 + 16 + 102;

// A curve's own data, without its object record.
QByteArray CurveBody(const utCurveInterpolator& curve)
{
    CMemFile file;
    {
        CArchive ar(file, CArchive::store);
        const_cast<utCurveInterpolator&>(curve).Serialize(ar);
    }
    return file.Data();
}

// Both curves of the tool as the two object records of a tool record.
QByteArray CurveRecords(const mcTool& tool)
{
    ByteBuilder curves;
    curves.newClass("utCurveInterpolator").raw(CurveBody(*tool.GetHeightAtRadiusCurve()));
    curves.u16(0x8003).raw(CurveBody(*tool.GetRadiusAtHeightCurve()));
    return curves;
}

TEST(ToolArchive, StoredCurvesAreTakenAsTheyAre)
{
    auto data = MakeData(6, true);
    mcBallNoseTool ball(*data);
    mcEndMillTool endMill(*data, 0, false);
    const QByteArray stored = StoreObject(ball);
    const qsizetype curveSlots = kBallCurveSlots;
    ASSERT_EQ(stored.mid(curveSlots, 4), QByteArray(4, '\0'));
    // The end mill's curves in the ball nose's record.
    QByteArray spliced = stored;
    spliced.replace(curveSlots, 4, CurveRecords(endMill));
    const auto read = LoadTool(spliced);
    EXPECT_EQ(read->GetDepthAtRadius(2, true), 0.0f);  // flat: taken from the file
    EXPECT_GT(ball.GetDepthAtRadius(2, true), 0.5f);

    // With one curve only, both are built from the shape.
    ByteBuilder one;
    one.newClass("utCurveInterpolator").raw(CurveBody(*endMill.GetHeightAtRadiusCurve())).u16(0);
    spliced = stored;
    spliced.replace(curveSlots, 4, one.bytes());
    EXPECT_EQ(LoadTool(spliced)->GetDepthAtRadius(2, true), ball.GetDepthAtRadius(2, true));
}

// A stored record whose curves are stored too kept its outline unchecked,
// and the wireframes flattened it; an outline beyond any tool is dropped
// with its curves, as SetShape refuses it.
TEST(ToolArchive, StoredOutlineBeyondAnyToolIsDroppedWithItsCurves)
{
    auto data = MakeData(6, true);
    mcBallNoseTool ball(*data);
    const QByteArray stored = StoreObject(ball);
    const qsizetype curveSlots = kBallCurveSlots;
    const QByteArray curves = CurveRecords(ball);

    const QByteArray shape = ball.GetShape()->StoredBytes();
    auto huge = veContourData::Create(1, 0, 0, 0);
    huge->SetBezier(0, 0, 0, {0, 1e9}, {1e9, 1e9});
    huge->SetEnd(1e9, 0, false);
    const QByteArray hugeShape = huge->StoredBytes();

    QByteArray spliced = stored;
    const qsizetype at = spliced.indexOf(ByteBuilder().i32(shape.size()).raw(shape).bytes());
    ASSERT_GT(at, curveSlots);
    spliced.replace(at, 4 + shape.size(), ByteBuilder().i32(hugeShape.size()).raw(hugeShape).bytes());
    spliced.replace(curveSlots, 4, curves);
    const auto read = LoadTool(spliced);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->HasShape());
    EXPECT_FALSE(read->HasCurves());
    EXPECT_TRUE(read->GetWireframe(true, false).empty());

    // The same record with the tool's own outline keeps it and its curves.
    QByteArray plausible = stored;
    plausible.replace(curveSlots, 4, curves);
    const auto kept = LoadTool(plausible);
    EXPECT_TRUE(kept->HasShape());
    EXPECT_TRUE(kept->HasCurves());
}

// A record that must be refused, and how.
struct BadRecord {
    const char* what;
    QByteArray bytes;
    const char* text;  // the exact exception text, or null for an archive failure
};

class BadToolRecords : public ::testing::TestWithParam<BadRecord> {};

TEST_P(BadToolRecords, AreRefused)
{
    const BadRecord& c = GetParam();
    try {
        LoadTool(c.bytes);
        FAIL() << c.what << " was read";
    } catch (const StringException& e) {
        ASSERT_NE(c.text, nullptr) << c.what << ": " << e.what();
        EXPECT_EQ(e.text(), QString::fromUtf8(c.text)) << c.what;
    } catch (const ArchiveException& e) {
        EXPECT_EQ(c.text, nullptr) << c.what << ": " << e.what();
    }
}

QByteArray Tail(ByteBuilder b, const std::function<void(ByteBuilder&)>& add)
{
    add(b);
    return b.bytes();
}

// A record whose data record names a length of its own choosing.
QByteArray WithNameLength(std::int32_t length, const QByteArray& rest)
{
    ByteBuilder b;
    b.newClass("mcVBitTool").i32(2).i32(3).f32(0).f32(0);
    b.i32(3).u8(1).f64(12).f64(3).f64(6).f64(1000).f64(300).i32(1).i32(18000).i32(3).i32(length);
    return b.raw(rest).bytes();
}

QByteArray WithShapeSize(std::int32_t size, const QByteArray& rest)
{
    ByteBuilder b;
    b.newClass("mcVBitTool").i32(2).i32(3).f32(0).f32(0);
    DataRecord(b);
    b.u16(0).u16(0).i32(size);
    return b.raw(rest).bytes();
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, BadToolRecords,
    ::testing::Values(
        BadRecord{"name length beyond the record", WithNameLength(64, QByteArray("abc", 3)), nullptr},
        BadRecord{"huge name length", WithNameLength(0x7FFFFFFF, QByteArray(40, '\0')), nullptr},
        BadRecord{"negative name length", WithNameLength(-5, QByteArray(40, '\0')), nullptr},
        BadRecord{"shape size beyond the record", WithShapeSize(4096, QByteArray(200, '\0')), nullptr},
        BadRecord{"negative shape size", WithShapeSize(-1, QByteArray(200, '\0')), nullptr},
        BadRecord{"shape size below its header", WithShapeSize(40, QByteArray(200, '\0')), nullptr},
        BadRecord{"newer tool record",
                  Tail(ShapelessRecord("mcVBitTool", 3, 3), [](ByteBuilder& b) { b.i32(1).f64(90); }),
                  "mcTool::Serialize - wrong version"},
        BadRecord{"newer V-bit part",
                  Tail(ShapelessRecord("mcVBitTool", 3), [](ByteBuilder& b) { b.i32(2).f64(90); }),
                  "mcToolData::Serialize - wrong version"},
        BadRecord{"newer ball nose part", Tail(ShapelessRecord("mcBallNoseTool", 0), [](ByteBuilder& b) { b.i32(2); }),
                  "mcToolData::Serialize - wrong version"},
        BadRecord{"newer end mill part", Tail(ShapelessRecord("mcEndMillTool", 1), [](ByteBuilder& b) { b.i32(2); }),
                  "mcEndMillTool::Serialize - wrong version"},
        BadRecord{"newer drill part",
                  Tail(ShapelessRecord("mcDrillTool", 6), [](ByteBuilder& b) { b.i32(2).f64(118); }),
                  "mcDrillTool::Serialize - wrong version"},
        BadRecord{"newer form part", Tail(ShapelessRecord("mcFormTool", 8), [](ByteBuilder& b) { b.i32(2); }),
                  "mcFormTool::Serialize - wrong version"},
        BadRecord{"newer diamond drag part",
                  Tail(ShapelessRecord("mcDiamondDragTool", 9), [](ByteBuilder& b) { b.i32(1).f64(90).i32(3); }),
                  "mcDiamondDragTool::Serialize - wrong version"},
        BadRecord{"V-bit of 180 degrees",
                  Tail(ShapelessRecord("mcVBitTool", 3), [](ByteBuilder& b) { b.i32(1).f64(180); }), nullptr},
        BadRecord{"V-bit of 0 degrees",
                  Tail(ShapelessRecord("mcVBitTool", 3), [](ByteBuilder& b) { b.i32(1).f64(0); }), nullptr},
        BadRecord{"engraving angle not a number",
                  Tail(ShapelessRecord("mcEngravingTool", 4), [](ByteBuilder& b) { b.i32(1).f64(kNaN).f32(0); }),
                  nullptr},
        BadRecord{"radiused engraving slope not a number",
                  Tail(ShapelessRecord("mcRadiusedEngravingTool", 5),
                       [](ByteBuilder& b) {
                           b.i32(1).f64(60).f32(0.5f).f32(std::numeric_limits<float>::infinity()).f32(0).f32(0);
                       }),
                  nullptr},
        BadRecord{"drill angle beyond a half turn",
                  Tail(ShapelessRecord("mcDrillTool", 6), [](ByteBuilder& b) { b.i32(1).f64(360); }), nullptr},
        BadRecord{"diamond drag line width not a number",
                  Tail(ShapelessRecord("mcDiamondDragTool", 9), [](ByteBuilder& b) { b.i32(1).f64(90).i32(2).f64(kNaN); }),
                  nullptr},
        BadRecord{"V-bit record of an end mill's kind",
                  Tail(ShapelessRecord("mcVBitTool", 1), [](ByteBuilder& b) { b.i32(1).f64(90); }), nullptr},
        BadRecord{"diamond drag record of a V-bit's kind",
                  Tail(ShapelessRecord("mcDiamondDragTool", 3), [](ByteBuilder& b) { b.i32(1).f64(90).i32(2).f64(0.1); }),
                  nullptr},
        BadRecord{"unknown kind code",
                  Tail(ShapelessRecord("mcTool", 11), [](ByteBuilder&) {}), nullptr},
        BadRecord{"an object that is not a tool", ByteBuilder().newClass("utParameterList").i32(1).i32(0).bytes(),
                  nullptr}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(ToolArchive, NonFiniteMaximumRadiusIsRefused)
{
    ByteBuilder b;
    b.newClass("mcTool").i32(2).i32(0).f32(std::numeric_limits<float>::quiet_NaN()).f32(0);
    DataRecord(b);
    b.u16(0).u16(0).i32(0);
    Guid(b, SampleGuid());
    b.u16(0);
    EXPECT_THROW(LoadTool(b), ArchiveException);
    // The same record with a usable radius reads as a plain tool.
    ByteBuilder ok;
    ok.newClass("mcTool").i32(2).i32(0).f32(3).f32(0);
    DataRecord(ok);
    ok.u16(0).u16(0).i32(0);
    Guid(ok, SampleGuid());
    ok.u16(0);
    EXPECT_EQ(LoadTool(ok)->GetRadius(true), 3.0f);
}

} // namespace
