// Copy, cut and paste: the copy's bytes spelled out by hand, a paste into
// another document (new GUIDs, the active layer, selected, one step),
// outlines left out, damaged and foreign data refused with nothing
// changed, a failed copy reported, and script text run only after asking.

#include "cad/vcObjectListBytes.h"
#include "project/tests/DocumentTestSupport.h"
#include "project/tests/ServiceDoubles.h"
#include "cad/tests/support/DrawingFixtures.h"
#include "cad/tests/support/RecordingView.h"
#include "cad/tests/support/UndoChecker.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadObjectGroup.h"
#include "machining/vcCadToolpathOutline.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/ClipboardDouble.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"
#include "util/GuidFunctions.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace {

std::unique_ptr<vcCadObject> MakeOutline()
{
    return std::make_unique<vcCadToolpathOutline>();
}

// Two documents prepared alike share one clipboard: a is the source and b the target. A paste can
// thus be checked in a document that has none of the copied objects.
struct ClipboardFixture : ::testing::Test {
    ScopedTestProfile profile;
    utRecordingMessageSink sink;
    ClipboardDouble clipboard;
    TestDocumentHost host;
    KorvaneCadDoc a{host};
    KorvaneCadDoc b{host};
    RecordingView viewA;
    RecordingView viewB;

    ClipboardFixture()
    {
        for (KorvaneCadDoc* document : {&a, &b}) {
            document->MaterialBlock().SetBlock(true, 300, 200, 10, 0, gePoint2(0, 0), 0);
            document->GetLayerManager().AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Capa 1")), -1);
        }
        viewA.AttachDocument(&a);
        viewB.AttachDocument(&b);
    }
    // Selections are emptied and views detached while the documents still exist, before the
    // members are destroyed.
    ~ClipboardFixture() override
    {
        a.GetSelection().Clear();
        b.GetSelection().Clear();
        viewA.AttachDocument(nullptr);
        viewB.AttachDocument(nullptr);
    }
    static vcCadLayer& Active(KorvaneCadDoc& document) { return *document.GetLayerManager().GetActiveLayer(); }
    // Leaves the selection alone, so that a test can select in an order other than the one the
    // layer holds. The layer owns the object; the returned pointer is borrowed.
    static vcCadObject* Add(KorvaneCadDoc& document, std::unique_ptr<vcCadObject> object)
    {
        vcCadObject* raw = object.get();
        Active(document).AddObject(std::move(object));
        return raw;
    }
    // Leaves two squares in a, both still selected, the one of size 10 first and then the one of
    // size 5 at x = 20. The check is an EXPECT because a gtest ASSERT cannot be used in a function
    // that returns a value.
    QByteArray CopyOfTwoSquares()
    {
        a.GetSelection().Add(Add(a, SquareObject(0, 0, 10)));
        a.GetSelection().Add(Add(a, SquareObject(20, 0, 5)));
        EXPECT_TRUE(a.CopySelectionToClipboard());
        return clipboard.VectorData();
    }
};

// The record of a plain drawing object, as the archive writes it.
void PlainObject(ByteBuilder& bytes, const GUID& id, const GUID& layer)
{
    // Just the two GUIDs vary; the other values are those of an object on which nothing but the id
    // was set. The class tag is not part of the record, so the caller writes it first.
    bytes.i32(3).raw(GuidKey(id)).raw(GuidKey(layer)).i32(0).i32(0).i32(0).i32(0x2A).i32(0).i32(-1).u16(0);
}

TEST_F(ClipboardFixture, ACopyIsOneObjectListNotOwningItsObjects)
{
    vcCadObject* first = Add(a, std::make_unique<vcCadObject>());
    vcCadObject* second = Add(a, std::make_unique<vcCadObject>());
    first->SetId(FixedGuid(1));
    second->SetId(FixedGuid(2));
    // Selected in the reverse of the layer order, so that the bytes show which of the two orders
    // the copy follows.
    a.GetSelection().Add(second);
    a.GetSelection().Add(first);
    ASSERT_TRUE(a.CopySelectionToClipboard());

    const GUID layer = Active(a).GetId();
    ByteBuilder expected;
    // A new class in the archive: the tag 0xFFFF, the schema 1 and the name length 15, each as a
    // little-endian 16-bit value, then the name without a terminator.
    expected.raw({0xFF, 0xFF, 0x01, 0x00, 0x0F, 0x00}).ascii("vcCadObjectList");
    expected.i32(1).u8(0).i32(2);
    // Selection order; the second object refers to the class by index 3.
    expected.newClass("vcCadObject");
    PlainObject(expected, FixedGuid(2), layer);
    // The archive numbers classes and objects in one sequence: the list's class is 1, the list 2,
    // vcCadObject 3. The high bit marks a reference to a class already written, hence 0x8003.
    expected.u16(0x8003);
    PlainObject(expected, FixedGuid(1), layer);
    EXPECT_EQ(clipboard.VectorData(), expected.bytes())
        << HexDump(clipboard.VectorData()) << "\n" << HexDump(expected.bytes());
}

// Checks what a paste changes besides adding objects: ids, layer, selection, the undo text and the
// visibility of the layer.
TEST_F(ClipboardFixture, APasteGoesOntoTheActiveLayerSelectedWithNewGuids)
{
    CopyOfTwoSquares();
    vcCadLayer& target = Active(b);
    // Selected before the paste; the count of 2 afterwards shows that the pasted objects replace
    // the selection and do not join it.
    b.GetSelection().Add(Add(b, SquareObject(100, 100, 1)));
    UndoChecker check(b);
    ASSERT_TRUE(b.OnEditPaste());
    ASSERT_EQ(b.GetSelection().Count(), 2);
    std::set<QByteArray> sourceIds;
    for (const vcCadObject* o : a.GetSelection())
        sourceIds.insert(GuidKey(o->GetId()));
    for (const vcCadObject* o : b.GetSelection()) {
        EXPECT_EQ(sourceIds.count(GuidKey(o->GetId())), 0u);
        EXPECT_EQ(dz::util::CompareGuid(o->GetLayerId(), target.GetId()), 0);
    }
    // The first pasted object is the square of size 10, at the place it was copied from: order and
    // position are both kept.
    EXPECT_EQ(b.GetSelection().GetHead()->GetBoundingBox(), geBox2(0, 0, 10, 10));
    EXPECT_EQ(b.UndoMenuState().text, "Deshacer Pegar vectores");
    EXPECT_TRUE(check.OneStep());

    // A hidden active layer is shown for the paste.
    target.SetVisible(false);
    ASSERT_TRUE(b.OnEditPaste());
    EXPECT_TRUE(target.IsVisible());
}

// An outline is left out of a copy. With nothing else selected there is nothing to put on the
// clipboard: the call gives false, shows no message and keeps the data already there.
TEST_F(ClipboardFixture, OutlinesAloneCopyNothingAndFailedCopiesAreReported)
{
    a.GetSelection().Add(Add(a, MakeOutline()));
    clipboard.PutVectorData("old");
    EXPECT_FALSE(a.CopySelectionToClipboard());
    EXPECT_EQ(clipboard.VectorData(), "old");
    EXPECT_TRUE(sink.Messages().empty());

    // A clipboard that refuses the data: message 321, the old data stays.
    a.GetSelection().Add(Add(a, SquareObject(0, 0, 1)));
    clipboard.refuse = true;
    EXPECT_FALSE(a.CopySelectionToClipboard());
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, "No se han podido copiar los datos en el portapapeles");
    EXPECT_EQ(clipboard.VectorData(), "old");
    // Cut deletes only after a successful copy; here the outline and the square both stay, or the
    // vectors would be lost with no copy of them.
    EXPECT_FALSE(a.OnEditCut());
    EXPECT_EQ(Active(a).Count(), 2);
}

// The checker is made after the copy, so the step it finds is the cut, and undoing that one step
// brings both squares back.
TEST_F(ClipboardFixture, CutCopiesThenDeletesAsOneStep)
{
    CopyOfTwoSquares();
    UndoChecker check(a);
    ASSERT_TRUE(a.OnEditCut());
    EXPECT_TRUE(Active(a).IsEmpty());
    EXPECT_EQ(a.UndoMenuState().text, "Deshacer Cortar vectores");
    EXPECT_TRUE(check.OneStep());
    EXPECT_FALSE(clipboard.VectorData().isEmpty());
}

// Paste used to show the active layer and then fail without a word on a
// damaged or foreign archive.
TEST_F(ClipboardFixture, BadDataIsRefusedWithAMessageAndChangesNothing)
{
    const QByteArray copy = CopyOfTwoSquares();
    std::vector<std::pair<std::string, QByteArray>> cases;
    cases.push_back({"a PNG", QByteArray::fromHex("89504e470d0a1a0a0000000d49484452")});
    // Cuts the good copy at each length from 0 to one byte short, so the data ends once inside
    // each tag, count and number.
    for (int n = 0; n < copy.size(); ++n)
        cases.push_back({"cut at " + std::to_string(n), copy.left(n)});
    cases.push_back({"bytes after the list", copy + QByteArray(3, '\0')});
    ByteBuilder wrongClass;
    wrongClass.newClass("vdContour").i32(2);
    cases.push_back({"another class", wrongClass.bytes()});
    ByteBuilder schema2;
    schema2.newClass("vcCadObjectList", 2).i32(1).u8(0).i32(0);
    cases.push_back({"schema 2", schema2.bytes()});
    // A properly stored object of a class that does not belong in the list: the bytes can be read,
    // so the refusal must come from the kind of object.
    ByteBuilder layer;
    layer.newClass("vcCadObjectList").i32(1).u8(0).i32(1).raw(StoredBytes(vcCadLayer(QStringLiteral("x"))));
    cases.push_back({"a layer in the list", layer.bytes()});
    // The count claims 2147483647 objects and none follow, so it must not be relied on for
    // allocating or looping.
    ByteBuilder huge;
    huge.newClass("vcCadObjectList").i32(1).u8(0).i32(std::numeric_limits<std::int32_t>::max());
    cases.push_back({"an oversized count", huge.bytes()});
    // Groups one inside the other, deeper than the nesting bound.
    ByteBuilder nested;
    nested.newClass("vcCadObjectList").i32(1).u8(0).i32(1);
    // Each pass opens a group inside the one before, as a record ends where its member starts. The
    // first pass names the class, which gets index 3 after the list's class and the list; later
    // passes refer to it by 0x8003. Two levels more than the bound make sure it is passed.
    for (int depth = 0; depth < vcCadObjectGroup::kMaxGroupNesting + 2; ++depth) {
        if (depth == 0)
            nested.newClass("vcCadObjectGroup");
        else
            nested.u16(0x8003);
        PlainObject(nested, FixedGuid(static_cast<std::uint8_t>(depth + 1)), FixedGuid(0));
        nested.i32(1).i32(1);
    }
    // A null object tag as the member of the innermost group, so that the data is complete and the
    // depth is what is wrong with it.
    nested.u16(0);
    cases.push_back({"groups nested too deeply", nested.bytes()});

    vcCadLayer& target = Active(b);
    vcCadObject* kept = Add(b, SquareObject(100, 100, 1));
    b.GetSelection().Add(kept);
    // With the layer hidden and one object selected, a refused paste that still showed the layer
    // or dropped the selection would be noticed.
    target.SetVisible(false);
    UndoChecker check(b);
    const int redo = b.GetUndoManager().GetRedoCount();
    for (const auto& [what, bytes] : cases) {
        // Cleared for each case, so that exactly one message has to come from this paste.
        sink.Clear();
        clipboard.PutVectorData(bytes);
        EXPECT_FALSE(b.OnEditPaste()) << what;
        ASSERT_EQ(sink.Messages().size(), 1u) << what;
        EXPECT_EQ(sink.Messages()[0].text, "Los datos del portapapeles no son válidos") << what;
        EXPECT_TRUE(check.Unchanged()) << what;
        EXPECT_FALSE(target.IsVisible()) << what;
        ASSERT_EQ(b.GetSelection().Count(), 1) << what;
        EXPECT_EQ(b.GetSelection().GetHead(), kept) << what;
        EXPECT_EQ(b.GetUndoManager().GetRedoCount(), redo) << what;
    }
}

// An object beyond the drawing's reach on the clipboard (put there by
// another program: this one copies no such object) is named in words and
// nothing is pasted.
TEST_F(ClipboardFixture, AnObjectBeyondTheDrawingsReachIsNamedAndNothingIsPasted)
{
    // Starts from a good copy and changes a single coordinate, so that the archive stays readable
    // and the size of the value is the sole ground for refusal.
    QByteArray bytes = CopyOfTwoSquares();
    const double near = 20.0;
    const double far = 2e6;
    // Looks for the eight bytes of 20.0, the left edge of the second square; the first square has
    // just 0 and 10 as coordinates. The replacement is of the same length, so nothing after it
    // shifts.
    const qsizetype at = bytes.indexOf(QByteArray(reinterpret_cast<const char*>(&near), sizeof near));
    ASSERT_GE(at, 0);
    bytes.replace(at, sizeof far, QByteArray(reinterpret_cast<const char*>(&far), sizeof far));
    clipboard.PutVectorData(bytes);
    UndoChecker check(b);
    sink.Clear();
    EXPECT_FALSE(b.OnEditPaste());
    ASSERT_EQ(sink.Messages().size(), 1u);
    // 2e6 lies beyond the limit of 1000000 that the message quotes.
    EXPECT_EQ(sink.Messages()[0].text, dz::resources::ResourceString(3416).arg(QStringLiteral("el contorno"),
                                                                               QStringLiteral("1000000")));
    EXPECT_TRUE(check.Unchanged());
    EXPECT_EQ(b.GetSelection().Count(), 0);
}

// A paste of script text gives false even after Yes, because no object is pasted; whether the
// script ran is seen in the texts the double has received.
TEST_F(ClipboardFixture, ScriptTextRunsOnlyAfterTheUserSaysYes)
{
    ScriptServiceDouble scripts;
    clipboard.text = QStringLiteral("-- KORVANE LUA SCRIPT\nfunction Main() return true end");
    EXPECT_TRUE(b.CanPaste());
    sink.QueueAnswer(IDNO);
    EXPECT_FALSE(b.OnEditPaste());
    ASSERT_EQ(sink.Messages().size(), 1u);
    // The answer No must keep the text from reaching the script service at all.
    EXPECT_TRUE(scripts.texts.isEmpty());
    sink.QueueAnswer(IDYES);
    EXPECT_FALSE(b.OnEditPaste());
    EXPECT_EQ(scripts.texts, QStringList{clipboard.text});
    EXPECT_TRUE(Active(b).IsEmpty());

    // Other text is neither data nor a script.
    clipboard.text = QStringLiteral("print('hola')");
    EXPECT_FALSE(b.CanPaste());
}

TEST_F(ClipboardFixture, PastingIntoRecordedLayersFollowsTheObjectsLayers)
{
    const QByteArray copy = CopyOfTwoSquares();
    // Recorded layers that this document lacks give the active layer.
    ASSERT_TRUE(b.PasteFromClipboard(true));
    for (const vcCadObject* o : b.GetSelection())
        EXPECT_EQ(dz::util::CompareGuid(o->GetLayerId(), Active(b).GetId()), 0);
    // In the same document they go back where the sources lie.
    auto other = std::make_unique<vcCadLayer>(QStringLiteral("Otra"));
    vcCadLayer* otherLayer = other.get();
    a.GetLayerManager().AddLayer(std::move(other), -1);
    // With another layer active, the place where the objects land tells the recorded layer from
    // the active one: the two sources and two pasted squares make 4 on the first layer and leave
    // the new one empty.
    a.GetLayerManager().SetActiveLayer(otherLayer);
    ASSERT_TRUE(a.PasteFromClipboard(true));
    EXPECT_EQ(a.GetSelection().Count(), 2);
    EXPECT_EQ(otherLayer->Count(), 0);
    EXPECT_EQ(a.GetLayerManager().GetLayerWithName(QStringLiteral("Capa 1"))->Count(), 4);
    // Reading the copy again gives the same objects.
    const std::unique_ptr<vcCadObjectList> read = dz::cad::ReadObjectListBytes(copy);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Count(), 2);
    // The copy was stored as a list that does not own its objects, yet the list made by reading
    // must own them, as nothing else would delete them.
    EXPECT_TRUE(read->OwnsObjects());
}

} // namespace
