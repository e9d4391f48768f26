// Stored forms of the drawing model, against bytes built by hand; older
// versions; wrong versions; bad records.

#include "cad/tests/support/DrawingFixtures.h"
#include "cad/vcCadObjectGroup.h"
#include "cad/vcCadObjectList.h"
#include "cad/vcCadPolyline.h"
#include "cad/vcToolpathTab.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "tests/support/ArchiveRoundTrip.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/QtPrinters.h"
#include "util/GuidFunctions.h"
#include "util/utParameterList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The byte form of FixedGuid with the same number. Describe sets the one and ObjectRecord writes
// the other, so the two must agree. G(0) also fills the sixteen zero bytes after a contour's
// spans.
QByteArray G(std::uint8_t n)
{
    return QByteArray(16, static_cast<char>(n));
}

// The vcCadObject record: version 3, ids, reserved 5 6 7, flags, count 3,
// entity index 7; the attribute list follows.
ByteBuilder& ObjectRecord(ByteBuilder& b, std::uint8_t id, std::uint8_t layer, std::int32_t flags = 0x2A)
{
    // The class tag is left to the caller, who writes either a new class or a reference to a known
    // one. The builder is returned so that the attribute list and the derived class's part can be
    // appended.
    return b.i32(3).raw(G(id)).raw(G(layer)).i32(5).i32(6).i32(7).i32(flags).i32(3).i32(7);
}

// Gives an object the values that ObjectRecord writes. The two belong together: a number changed
// in one breaks the byte comparisons until the other follows.
void Describe(vcCadObject& object, std::uint8_t id, std::uint8_t layer)
{
    object.SetId(FixedGuid(id));
    object.SetLayerId(FixedGuid(layer));
    object.SetReserved(0, 5);
    object.SetReserved(1, 6);
    object.SetReserved(2, 7);
    // The count is raised by calls, and three of them give the 3 in the record.
    for (int i = 0; i < 3; ++i)
        object.IncrementModificationCount();
    object.SetEntityIndex(7);
}

// A line span record of kind 1 at z 0.
ByteBuilder& Line(ByteBuilder& b, double x0, double y0, double x1, double y1)
{
    // The numbers are the version, the kind, both end points with their z, and a closing 1. The
    // class tag is again the caller's, as a second span refers back to the class of the first.
    return b.i32(2).i32(1).f64(x0).f64(y0).f64(0).f64(x1).f64(y1).f64(0).i32(1);
}

// The parameter is a plain QByteArray and T is always given, so a ByteBuilder can be passed and
// converts by itself.
template <class T>
std::unique_ptr<T> Load(const QByteArray& bytes)
{
    return LoadObject<T>(bytes);
}

// Reads one object of any kind; the exception, if any, passes.
void ReadAny(const QByteArray& bytes)
{
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    // The class is taken from the record's own tag, so one function serves records of different
    // classes. The object read is dropped at once, because callers only want to know whether
    // reading throws.
    ar.ReadOwned<CObject>();
}

TEST(CadArchive, ObjectVersion3WithoutAttributes)
{
    vcCadObject object;
    Describe(object, 1, 2);
    ByteBuilder b;
    // The final zero word is the null attribute list; an object without attributes still writes
    // it.
    ObjectRecord(b.newClass("vcCadObject"), 1, 2).u16(0);
    ASSERT_EQ(StoreObject(object), b.bytes()) << HexDump(StoreObject(object));

    auto read = Load<vcCadObject>(b);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetId(), FixedGuid(1));
    EXPECT_EQ(read->GetLayerId(), FixedGuid(2));
    EXPECT_EQ(read->GetReserved(2), 7);
    EXPECT_EQ(read->GetModificationCount(), 3);
    EXPECT_EQ(read->GetEntityIndex(), 7);
    EXPECT_FALSE(read->HasAttributes());
}

TEST(CadArchive, ObjectVersion3WithTwoAttributes)
{
    vcCadObject object;
    Describe(object, 1, 2);
    object.SetAttributeDouble("Alto", 2.5);
    object.SetAttributeString("Nombre", "uno");
    ByteBuilder b;
    // Classes and objects share one running number, noted at the right. The second parameter
    // therefore names its class as 0x8000 plus 5. A class inserted earlier in the record would
    // shift every later reference.
    ObjectRecord(b.newClass("vcCadObject"), 1, 2)  // class 1, object 2
        .newClass("utParameterList")               // class 3, object 4
        .i32(1).i32(2)
        .newClass("utParameter")                   // class 5, object 6
        .i32(2).shortString("Alto").i32(0).f64(2.5)
        .u16(0x8005)                               // object 7
        .i32(2).shortString("Nombre").i32(3).shortString("uno");
    ASSERT_EQ(StoreObject(object), b.bytes()) << HexDump(StoreObject(object));

    auto read = Load<vcCadObject>(b);
    ASSERT_TRUE(read);
    // The names are looked up in another case than they were stored in, so the search must ignore
    // case, while the stored bytes keep the original spelling.
    EXPECT_EQ(read->GetAttributeDouble("alto", 0.0, false), 2.5);
    EXPECT_EQ(read->GetAttributeString("NOMBRE", "", false), QStringLiteral("uno"));
}

// An open contour (0,0)-(10,0)-(10,10) with tabs at the middle of the first
// span and a quarter of the second.
TEST(CadArchive, ContourVersion2WithTwoTabs)
{
    vcCadContour object(OpenContour({{0, 0}, {10, 0}, {10, 10}}));
    Describe(object, 1, 2);
    // The point lies beside the contour and is taken to the nearest place on it: {5, -1} goes to
    // the middle of span 0, giving 0.5. {11, 2.5} goes to span 1 at 2.5 / 10 = 0.25.
    ASSERT_TRUE(object.AddTabAt({5, -1}));
    ASSERT_TRUE(object.AddTabAt({11, 2.5}));
    ByteBuilder b;
    ObjectRecord(b.newClass("vcCadContour"), 1, 2).u16(0).i32(2);  // class 1, object 2
    b.newClass("vdContour")                                        // class 3, object 4
        .i32(2).i32(-1).f64(0.001).u8(0).f64(0).u8(1).i32(2);
    Line(b.newClass("vdLineSpan"), 0, 0, 10, 0);  // class 5, object 6
    // The second span refers to class 5, vdLineSpan, instead of naming it again, but still counts
    // as an object of its own. That is why the tab's class below becomes number 8.
    Line(b.u16(0x8005), 10, 0, 10, 10);           // object 7
    b.raw(G(0));
    // The count of tabs follows the contour. Each tab holds version 1, the span index, the
    // parameter along the span and its own version 1.
    b.i32(2).newClass("vcToolpathTab")  // class 8, object 9
        .i32(1).i32(0).f64(0.5).i32(1)
        .u16(0x8008)                    // object 10
        .i32(1).i32(1).f64(0.25).i32(1);
    ASSERT_EQ(StoreObject(object), b.bytes()) << HexDump(StoreObject(object));

    auto read = Load<vcCadContour>(b);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->GetTabCount(), 2);
    EXPECT_EQ(read->GetTabs().back()->SpanIndex(), 1);
    EXPECT_EQ(read->GetSpanCount(), 2);
    EXPECT_EQ(StoreObject(*read), b.bytes());
}

TEST(CadArchive, PolylineIsTheContourRecordAndItsOwnVersion)
{
    vcCadPolyline object(OpenContour({{0, 0}, {3, 4}}));
    Describe(object, 1, 2);
    ByteBuilder b;
    ObjectRecord(b.newClass("vcCadPolyline"), 1, 2).u16(0).i32(2);
    b.newClass("vdContour").i32(2).i32(-1).f64(0.001).u8(0).f64(0).u8(1).i32(1);
    Line(b.newClass("vdLineSpan"), 0, 0, 3, 4);
    // After the contour come a tab count of 0 and the polyline's own version. That version stands
    // at the end, so the contour part must be read completely before it can be checked.
    b.raw(G(0)).i32(0).i32(1);
    ASSERT_EQ(StoreObject(object), b.bytes()) << HexDump(StoreObject(object));
    auto read = Load<vcCadPolyline>(b);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetEndPoint(), gePoint2(3, 4));
}

TEST(CadArchive, ToolpathTabIsACarriageAndItsOwnVersion)
{
    const vcToolpathTab tab(3, 0.75);
    // The first 1 is the version of the base part, followed by the span index and the parameter;
    // the last 1 is the tab's own version.
    const QByteArray expected = ByteBuilder().newClass("vcToolpathTab").i32(1).i32(3).f64(0.75).i32(1);
    EXPECT_EQ(StoreObject(tab), expected);
    auto read = Load<vcToolpathTab>(expected);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->SpanIndex(), 3);
    EXPECT_EQ(read->SpanParameter(), 0.75);
}

TEST(CadArchive, ListWrittenBorrowingReadsOwning)
{
    vcCadObject a;
    vcCadObject c;
    Describe(a, 1, 2);
    Describe(c, 3, 2);
    // The list must only borrow here, as both objects are local variables that it may not delete.
    vcCadObjectList list(vcCadObjectList::Ownership::borrowing);
    list.AddTail(&a);
    list.AddTail(&c);
    ByteBuilder b;
    b.newClass("vcCadObjectList").i32(1).u8(0).i32(2);
    ObjectRecord(b.newClass("vcCadObject"), 1, 2).u16(0);
    // The list is class 1 and object 2, so vcCadObject becomes class 3 and the second object
    // refers to it as 0x8003.
    ObjectRecord(b.u16(0x8003), 3, 2).u16(0);
    ASSERT_EQ(StoreObject(list), b.bytes()) << HexDump(StoreObject(list));

    auto read = Load<vcCadObjectList>(b);
    ASSERT_TRUE(read);
    // The objects read from an archive have no other owner, so the loaded list owns them although
    // the stored one did not.
    EXPECT_TRUE(read->OwnsObjects());
    ASSERT_EQ(read->Count(), 2);
    EXPECT_EQ(read->GetTail()->GetId(), FixedGuid(3));
}

TEST(CadArchive, GroupHoldingAGroup)
{
    auto inner = std::make_unique<vcCadObjectGroup>();
    Describe(*inner, 2, 9);
    auto member = std::make_unique<vcCadObject>();
    Describe(*member, 3, 9);
    inner->AddObject(std::move(member));
    vcCadObjectGroup outer;
    Describe(outer, 1, 9);
    outer.AddObject(std::move(inner));

    ByteBuilder b;
    ObjectRecord(b.newClass("vcCadObjectGroup"), 1, 9).u16(0).i32(1).i32(1);  // class 1, object 2
    // The outer group has already named the class, so the inner group refers to it as 0x8001.
    // After the version comes the number of members, and the members follow nested in place.
    ObjectRecord(b.u16(0x8001), 2, 9).u16(0).i32(1).i32(1);                  // object 3
    ObjectRecord(b.newClass("vcCadObject"), 3, 9).u16(0);                    // class 4, object 5
    ASSERT_EQ(StoreObject(outer), b.bytes()) << HexDump(StoreObject(outer));

    auto read = Load<vcCadObjectGroup>(b);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->NestingDepth(), 2);
    // The searched object sits in the inner group, so the search has to go down through the
    // levels.
    EXPECT_EQ(read->FindObjectById(FixedGuid(3))->GetId(), FixedGuid(3));
}

TEST(CadArchive, LayerVersion4)
{
    int next = 0;
    // GUIDs come out as 1, 2, 3 in the order they are asked for, which makes the stored ids
    // predictable. The counter is declared first because the generator refers to it and must not
    // outlive it.
    ScopedUuidGenerator guids([&next] { return FixedGuid(static_cast<std::uint8_t>(++next)); });
    vcCadLayer layer("Capa A");  // GUID 1
    layer.SetColour(0x0000FF);
    auto object = std::make_unique<vcCadObject>();
    // The object starts with layer id 9. Adding it replaces that with the layer's own id, which is
    // why the expected record says 1.
    Describe(*object, 3, 9);
    layer.AddObject(std::move(object));

    ByteBuilder b;
    b.newClass("vcCadLayer").i32(4).raw(G(1)).shortString("Capa A").i32(0xFF).i32(0).u8(0).u8(1).i32(1);
    ObjectRecord(b.newClass("vcCadObject"), 3, 1).u16(0);  // stamped with the layer's GUID
    // The three closing flags are visible, bitmap layer and system layer; older layer versions end
    // before some or all of them.
    b.u8(1).u8(0).u8(0);
    ASSERT_EQ(StoreObject(layer), b.bytes()) << HexDump(StoreObject(layer));

    auto read = Load<vcCadLayer>(b);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetName(), QStringLiteral("Capa A"));
    EXPECT_EQ(read->GetColour(), 0xFFu);
    ASSERT_EQ(read->Count(), 1);
    EXPECT_EQ(read->GetLastObject()->GetLayerId(), FixedGuid(1));
}

TEST(CadArchive, ManagerWithOrdinaryBitmapAndPreviewLayers)
{
    int next = 0;
    ScopedUuidGenerator guids([&next] { return FixedGuid(static_cast<std::uint8_t>(++next)); });
    vcCadLayerManager layers;
    layers.AddLayer(std::make_unique<vcCadLayer>("Capa 1"), -1);  // GUID 1
    layers.GetBitmapLayer();                                       // GUID 2, at the head
    // The preview layer is created last and put at the head, so the stored order is preview,
    // bitmap, ordinary: the reverse of the order in which they are made here.
    layers.GetToolpathPreviewLayer(true);                          // at the head

    // Writes an empty layer of version 4 without its class tag, since only the first layer names
    // the class and the others refer to it as 0x8003.
    const auto layer = [](ByteBuilder& b, const QByteArray& id, std::string_view name, bool bitmap, bool system) {
        b.i32(4).raw(id).shortString(name).i32(0).i32(0).u8(0).u8(1).i32(0).u8(1).u8(bitmap).u8(system);
    };
    ByteBuilder b;
    b.newClass("vcCadLayerManager").i32(1).i32(3).newClass("vcCadLayer");
    // The preview layer carries a fixed id and not one from the counter, so this id must stay the
    // same for stored drawings to match.
    layer(b, ByteBuilder().raw({0x43, 0x72, 0x66, 0x85, 0x02, 0x13, 0x85, 0x4A, 0xB3, 0xAC, 0xC7, 0xBF, 0x39, 0xB3,
                                0x32, 0xEC}),
          "Previsualiza Camino Herramienta", false, true);
    layer(b.u16(0x8003), G(2), "Capa de mapa de bits", true, false);
    layer(b.u16(0x8003), G(1), "Capa 1", false, false);
    ASSERT_EQ(StoreObject(layers), b.bytes()) << HexDump(StoreObject(layers));

    auto read = Load<vcCadLayerManager>(b);
    ASSERT_TRUE(read);
    EXPECT_EQ(StoreObject(*read), b.bytes());
    // After loading, the ordinary layer is active although it is stored last, behind the preview
    // and bitmap layers.
    EXPECT_EQ(read->ActiveLayer()->GetId(), FixedGuid(1));
}

TEST(CadArchive, OlderVersionsRead)
{
    ByteBuilder v1;
    // Version 1 ends after the modification count. The entity index then takes its default of -1,
    // and no attribute list may be looked for.
    v1.newClass("vcCadObject").i32(1).raw(G(1)).raw(G(2)).i32(0).i32(0).i32(0).i32(0x2A).i32(0);
    auto object1 = Load<vcCadObject>(v1);
    ASSERT_TRUE(object1);
    EXPECT_EQ(object1->GetEntityIndex(), -1);

    ByteBuilder v2;
    // Version 2 adds the entity index but still no attribute list.
    v2.newClass("vcCadObject").i32(2).raw(G(1)).raw(G(2)).i32(0).i32(0).i32(0).i32(0x2A).i32(0).i32(12);
    auto object2 = Load<vcCadObject>(v2);
    ASSERT_TRUE(object2);
    EXPECT_EQ(object2->GetEntityIndex(), 12);
    EXPECT_FALSE(object2->HasAttributes());

    ByteBuilder contour1;
    contour1.newClass("vcCadContour").i32(3).raw(G(1)).raw(G(2)).i32(0).i32(0).i32(0).i32(0x2A).i32(0).i32(-1).u16(0);
    // Version 1 of the contour ends after the contour itself, here null, with no count of tabs
    // behind it.
    contour1.i32(1).u16(0);
    auto contour = Load<vcCadContour>(contour1);
    ASSERT_TRUE(contour);
    EXPECT_EQ(contour->GetTabCount(), 0);
    EXPECT_EQ(contour->GetContour(), nullptr);

    struct Case {
        std::int32_t version;
        bool visible, bitmap, system;
    };
    // Visible came with version 2, the bitmap flag with version 3 and the system flag with version
    // 4. Version 2 stores false for visible, so the stored value can be told from the default of
    // true.
    for (const Case& c : {Case{1, true, false, false}, Case{2, false, false, false}, Case{3, true, true, false}}) {
        ByteBuilder b;
        b.newClass("vcCadLayer").i32(c.version).raw(G(4)).shortString("L").i32(0).i32(0).u8(0).u8(1).i32(0);
        if (c.version >= 2)
            b.u8(c.visible);
        if (c.version >= 3)
            b.u8(c.bitmap);
        auto layer = Load<vcCadLayer>(b);
        ASSERT_TRUE(layer) << c.version;
        EXPECT_EQ(layer->IsVisible(), c.visible) << c.version;
        EXPECT_EQ(layer->IsBitmapLayer(), c.bitmap) << c.version;
        EXPECT_FALSE(layer->IsSystemLayer()) << c.version;
    }
}

TEST(CadArchive, WrongVersionsThrowTheirTexts)
{
    // The return type has to be spelled out as a reference. A plain auto would return a copy, and
    // the version appended by the callers would go into that copy.
    const auto objectHead = [](ByteBuilder& b, std::string_view cls) -> ByteBuilder& {
        return ObjectRecord(b.newClass(cls), 1, 2).u16(0);
    };
    struct Case {
        QByteArray bytes;
        const char* text;
    };
    ByteBuilder object4, contour3, polyline2, tab2, list2, group2, group0, layer5, manager2;
    object4.newClass("vcCadObject").i32(4);
    objectHead(contour3, "vcCadContour").i32(3);
    // The contour part is valid, with version 2, a null contour and no tabs, so that reading gets
    // as far as the polyline's own version, which is the wrong one.
    objectHead(polyline2, "vcCadPolyline").i32(2).u16(0).i32(0).i32(2);
    tab2.newClass("vcToolpathTab").i32(1).i32(0).f64(0).i32(2);
    list2.newClass("vcCadObjectList").i32(2);
    objectHead(group2, "vcCadObjectGroup").i32(2);
    // Version 0 is refused as well, so the check has a lower bound besides the upper one.
    objectHead(group0, "vcCadObjectGroup").i32(0);
    layer5.newClass("vcCadLayer").i32(5);
    manager2.newClass("vcCadLayerManager").i32(2);
    const Case cases[] = {
        {object4, "vcCadObject::Serialize - wrong version"},
        {contour3, "vcCadContour::Serialize - wrong version"},
        {polyline2, "vcCadPolyline::Serialize - wrong version"},
        {tab2, "vcToolpathTab::Serialize - wrong version"},
        {list2, "vcCadObjectList::Serialize - wrong version"},
        {group2, "vcCadObjectGroup::Serialize - wrong version"},
        {group0, "vcCadObjectGroup::Serialize - wrong version"},
        {layer5, "vcCadLayer::Serialize - wrong version"},
        {manager2, "vcCadLayerManager::Serialize - wrong version"},
    };
    for (const Case& c : cases) {
        try {
            ReadAny(c.bytes);
            ADD_FAILURE() << "no exception for " << c.text;
        } catch (const StringException& e) {
            EXPECT_EQ(e.text(), QString::fromLatin1(c.text));
        }
    }
}

// A layer manager record holding one layer whose objects are given.
QByteArray ManagerWithLayerObjects(std::int32_t storedCount, const QByteArray& objects)
{
    ByteBuilder b;
    b.newClass("vcCadLayerManager").i32(1).i32(1);
    // The stored count is separate from the objects given, so a test can promise more objects than
    // the record holds.
    b.newClass("vcCadLayer").i32(4).raw(G(1)).shortString("L").i32(0).i32(0).u8(0).u8(1).i32(storedCount);
    b.raw(objects).u8(1).u8(0).u8(0);
    return b;
}

// A vcCadContour record of a one-line contour, as the object after the
// manager (class 1, object 2) and the layer (class 3, object 4).
QByteArray ContourInLayer(double x0)
{
    ByteBuilder b;
    // The record names each of its classes for the first time and refers back to none, so it
    // doesn't depend on the numbers already used by the manager and the layer.
    ObjectRecord(b.newClass("vcCadContour"), 5, 1).u16(0).i32(2);
    b.newClass("vdContour").i32(2).i32(-1).f64(0.001).u8(0).f64(0).u8(1).i32(1);
    Line(b.newClass("vdLineSpan"), x0, 0, 1, 1);
    b.raw(G(0)).i32(0);
    return b;
}

QByteArray NestedGroups(int depth)
{
    ByteBuilder b;
    // With depth 2 the first group names the class and holds one member; the second refers to
    // class 1 and holds none. The innermost group is always empty.
    for (int level = 0; level < depth; ++level) {
        if (level == 0)
            b.newClass("vcCadObjectGroup");
        else
            b.u16(0x8001);
        ObjectRecord(b, 1, 2).u16(0).i32(1).i32(level + 1 < depth ? 1 : 0);
    }
    return b;
}

TEST(CadArchive, BadRecordsGiveArchiveErrors)
{
    const QByteArray good = ManagerWithLayerObjects(1, ContourInLayer(0));
    // The undamaged record must load first; otherwise the cases below could fail for a reason they
    // all share.
    ASSERT_TRUE(Load<vcCadLayerManager>(good));

    ByteBuilder backReference;
    ObjectRecord(backReference.newClass("vcCadObject"), 5, 1).u16(0);  // class 5, object 6
    // Word 6 names the object just read, so the layer would receive the same object twice and have
    // to own it twice.
    backReference.u16(6);
    ByteBuilder layerAsObject;
    // The layer record is complete in itself, and 0x8003 correctly names the layer class. Only the
    // kind of object is wrong at this place.
    layerAsObject.u16(0x8003).i32(4).raw(G(2)).shortString("M").i32(0).i32(0).u8(0).u8(1).i32(0).u8(1).u8(0).u8(0);
    const double nan = std::numeric_limits<double>::quiet_NaN();

    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"truncated record", good.left(good.size() - 1)},
        {"count beyond the bytes left", ManagerWithLayerObjects(1000000, ContourInLayer(0))},
        {"back-reference into an owning list", ManagerWithLayerObjects(2, backReference)},
        {"a layer where an object belongs", ManagerWithLayerObjects(1, layerAsObject)},
        {"NaN coordinate", ManagerWithLayerObjects(1, ContourInLayer(nan))},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(ReadAny(c.bytes), ArchiveException) << c.what;
    }
}

TEST(CadArchive, GroupsNestedBeyondTheBoundAreRefused)
{
    // The bound is inclusive: this depth still reads, and one more is refused.
    EXPECT_NO_THROW(ReadAny(NestedGroups(vcCadObjectGroup::kMaxGroupNesting)));
    EXPECT_THROW(ReadAny(NestedGroups(vcCadObjectGroup::kMaxGroupNesting + 1)), ArchiveException);
    // The bound holds per read: a failed read leaves nothing behind.
    EXPECT_NO_THROW(ReadAny(NestedGroups(vcCadObjectGroup::kMaxGroupNesting)));
}

} // namespace
