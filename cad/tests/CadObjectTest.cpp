// The drawing object base: defaults, flags, attributes, copies, contour
// copies, the drawing pen; hit requests and hit information.

#include "cad/tests/support/DrawingFixtures.h"
#include "cad/tests/support/RecordingCanvas.h"
#include "cad/vCursorHitRequest.h"
#include "cad/vcSelectionList.h"
#include "geometry/vdContourGroup.h"
#include "tests/support/ArchiveRoundTrip.h"
#include "tests/support/QtPrinters.h"
#include "util/utParameterList.h"

#include <gtest/gtest.h>

namespace {

TEST(CadObject, NewObjectDefaults)
{
    const vcCadObject object;
    // 0x2A is the bits 0x20, 0x08 and 0x02, which is why Get0x20 answers true and Get0x40 false
    // further down.
    EXPECT_EQ(object.GetFlags(), 0x2A);
    EXPECT_EQ(object.GetEntityIndex(), -1);
    EXPECT_EQ(object.GetLayerId(), GUID{});
    EXPECT_FALSE(object.GetId() == GUID{});
    EXPECT_TRUE(object.GetBoundingBox().IsInvalid());
    EXPECT_TRUE(object.Get0x20());
    EXPECT_FALSE(object.Get0x40());
    // The base class has no copy to give and returns null, so code that clones through a
    // vcCadObject pointer has to check the result.
    EXPECT_EQ(vcCadObject().Clone(), nullptr);
}

TEST(CadObject, SelectedFlagIsNeverStored)
{
    vcCadObject object;
    vcSelectionList selection;
    ASSERT_TRUE(selection.AddTail(&object));
    // Stored while the object is still in the selection list, so the bit is set at the moment of
    // writing; the object keeps it, and the copy reads back as plain 0x2A.
    const QByteArray stored = StoreObject(object);
    EXPECT_TRUE(object.IsSelected());
    auto read = LoadObject<vcCadObject>(stored);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetFlags(), 0x2A);

    // Stored data that claims the bit anyway reads unselected: nothing but
    // the selection list may set it.
    QByteArray claimed = stored;
    // The sum is 65, the position of the low byte of the flags in the stored form. A field added,
    // removed or resized ahead of the flags moves that byte, and this sum has to follow.
    const int flagsOffset = 2 + 2 + 2 + 11 + 4 + 16 + 16 + 12;
    // 0x3A is the default 0x2A plus 0x10, the selected bit.
    claimed[flagsOffset] = static_cast<char>(0x3A);
    auto forged = LoadObject<vcCadObject>(claimed);
    ASSERT_TRUE(forged);
    EXPECT_FALSE(forged->IsSelected());
}

TEST(CadObject, AttributesAreMadeOnlyByWriting)
{
    vcCadObject object;
    // The fallback comes back, but with no attributes on the object yet even a read that passes
    // true creates nothing.
    EXPECT_EQ(object.GetAttributeDouble("Alto", 2.5, true), 2.5);
    EXPECT_FALSE(object.HasAttributes());
    EXPECT_FALSE(object.HasAttribute("Alto", utp_Double));

    object.SetAttributeInt("Veces", 3);
    ASSERT_TRUE(object.HasAttributes());
    EXPECT_EQ(object.GetAttributeInt("veces", 0, false), 3);
    // The same read as at the top now leaves "Alto" behind, because the earlier write has given
    // the object its attributes. Names match without regard to case, as "Veces" and "veces" show.
    EXPECT_EQ(object.GetAttributeDouble("Alto", 2.5, true), 2.5);
    EXPECT_TRUE(object.HasAttribute("alto", utp_Double));
    EXPECT_EQ(object.GetAttributeGuid("Id", FixedGuid(4), false), FixedGuid(4));
    object.SetAttributeGuid("Id", FixedGuid(5));
    EXPECT_EQ(object.GetAttributeGuid("id", GUID{}, false), FixedGuid(5));
}

TEST(CadObject, CopyAttributesTakesLayerSwitchesAndCountOnly)
{
    vcCadObject source;
    source.SetLayerId(FixedGuid(2));
    source.SetReserved(0, 9);
    source.SetLocked(true);
    source.SetFlag(vcFlagSelected, true);
    source.IncrementModificationCount();
    source.SetEntityIndex(4);
    source.SetAttributeBool("b", true);

    vcCadObject copy;
    const GUID ownId = copy.GetId();
    copy.CopyAttributes(&source);
    // A null source is ignored. Calling it after the real copy lets the checks below also prove
    // that it resets nothing.
    copy.CopyAttributes(nullptr);
    EXPECT_EQ(copy.GetLayerId(), FixedGuid(2));
    EXPECT_EQ(copy.GetReserved(0), 9);
    EXPECT_TRUE(copy.IsLocked());
    EXPECT_FALSE(copy.IsSelected());
    EXPECT_EQ(copy.GetModificationCount(), 1);
    EXPECT_EQ(copy.GetId(), ownId);
    EXPECT_EQ(copy.GetEntityIndex(), -1);
    EXPECT_FALSE(copy.HasAttributes());
}

TEST(CadObject, ContourCopiesCarryTheObjectsGuid)
{
    vdContourGroup group;
    bool flag20 = true;
    vcCadObject plain;
    EXPECT_FALSE(plain.AddContourCopy(group, 0.01, &flag20));

    vcCadContour empty(std::make_unique<vdContour>(-1, 0.001));
    // True means that the object takes part in contour copies, not that something was added: an
    // empty contour succeeds, adds nothing and leaves the flag alone.
    EXPECT_TRUE(empty.AddContourCopy(group, 0.01, &flag20));
    EXPECT_TRUE(group.IsEmpty());
    EXPECT_TRUE(flag20);

    auto square = SquareObject(0, 0, 1);
    // The flag passed in starts as true and is only turned false by an object whose own 0x20
    // switch is off.
    square->Set0x20(false);
    EXPECT_TRUE(square->AddContourCopy(group, 0.01, &flag20));
    ASSERT_EQ(group.Count(), 1);
    EXPECT_EQ(group.GetHead()->Guid(), square->GetId());
    EXPECT_FALSE(flag20);
}

TEST(CadObject, DrawPenFollowsSelectionAndStyle)
{
    struct Case {
        bool selected;
        utColourRef selectionColour;
        utColourRef colour;
        bool dotted;
    };
    const utColourRef layerColour = MakeColourRef(10, 20, 30);
    const Case cases[] = {
        {false, kMagenta, layerColour, false},
        {true, kMagenta, kMagenta, true},
        {true, kLayerColourSelection, layerColour, true},
    };
    vcCadLayer layer("L");
    layer.SetColour(layerColour);
    for (const Case& c : cases) {
        vcCadObject object;
        object.SetFlag(vcFlagSelected, c.selected);
        RecordingCanvas canvas;
        // The style asks for dots in every case, so the unselected row proves that it is ignored
        // without a selection. With kLayerColourSelection the pen keeps the layer's colour and
        // only the dots show the selection.
        canvas.SetSelectionStyle(c.selectionColour, true);
        object.SelectDrawPen(&canvas, &layer);
        EXPECT_EQ(canvas.PenColour(), c.colour);
        EXPECT_EQ(canvas.PenDotted(), c.dotted);
    }
}

TEST(CursorHit, InfoMeasuresTheSquaredDistanceAndRequestsStartEmpty)
{
    const vCursorHitInfo info(1, nullptr, {3, 4}, {0, 0});
    // 3 * 3 + 4 * 4 = 25; no root is taken, so distances must be compared with a squared tolerance
    // such as 0.5 * 0.5 = 0.25 below.
    EXPECT_EQ(info.DistanceSq(), 25.0);

    RecordingCanvas canvas;
    vCursorHitRequest request(&canvas, {50, 50}, 0.5, kHitPoints | kHitCurves);
    EXPECT_EQ(request.toleranceSq, 0.25);
    auto square = SquareObject(0, 0, 1);
    EXPECT_FALSE(square->HitTest(request));
    EXPECT_EQ(request.result, nullptr);
}

} // namespace
