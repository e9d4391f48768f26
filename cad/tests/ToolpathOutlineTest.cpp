// The toolpath outline object: its stored form against bytes built by hand
// (two toolpath GUIDs, a frame and a 3 x 2 picture as a 24-bit bitmap
// file), older and newer versions and damaged records; quarter turns and
// mirrors of the picture and of the toolpaths it stands for; the tint that
// follows the selection; hits that miss transparent green; no ungrouping;
// duplicates without the toolpath GUIDs; and drawing the picture.

#include "cad/tests/support/DrawingFixtures.h"
#include "cad/tests/support/RecordingView.h"
#include "cad/vCursorHitRequest.h"
#include "cad/vcCadContour.h"
#include "machining/vcCadToolpathOutline.h"
#include "geometry/geMatrix3.h"
#include "cad/veEntityGroup.h"
#include "machining/mcMoveList.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "platform/ArchiveException.h"
#include "tests/support/ArchiveRoundTrip.h"
#include "tests/support/ByteBuilder.h"

#include <gtest/gtest.h>

using namespace dz::geometry;

namespace {

QByteArray G(std::uint8_t n)
{
    return QByteArray(16, static_cast<char>(n));
}

// 3 x 2, rows from the top: red, green (transparent), blue; grey 90,
// white, black.
QImage Asymmetric()
{
    QImage image(3, 2, QImage::Format_RGB888);
    const QRgb pixels[2][3] = {{qRgb(200, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 180)},
                               {qRgb(90, 90, 90), qRgb(255, 255, 255), qRgb(0, 0, 0)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.setPixel(x, y, pixels[y][x]);
    return image;
}

// The picture as a 24-bit bitmap file: headers, then rows bottom-up as
// blue, green, red, padded to 4 bytes.
QByteArray BitmapFile24()
{
    const QImage image = Asymmetric();
    ByteBuilder b;
    b.ascii("BM").u32(14 + 40 + 12 * 2).u16(0).u16(0).u32(54);
    b.u32(40).i32(3).i32(2).u16(1).u16(24).u32(0).u32(24).i32(0).i32(0).u32(0).u32(0);
    for (int y = 1; y >= 0; --y) {
        for (int x = 0; x < 3; ++x) {
            const QRgb p = image.pixel(x, y);
            b.u8(qBlue(p)).u8(qGreen(p)).u8(qRed(p));
        }
        b.u8(0).u8(0).u8(0);
    }
    return b.bytes();
}

std::unique_ptr<vcCadContour> Frame(double w, double h)
{
    auto contour = std::make_unique<vdContour>(0.001);
    contour->AddLine2D({0, 0}, {w, 0}, 1);
    contour->AddLine2D({w, 0}, {w, h}, 1);
    contour->AddLine2D({w, h}, {0, h}, 1);
    contour->AddLine2D({0, h}, {0, 0}, 1);
    return std::make_unique<vcCadContour>(std::move(contour));
}

// The frame's object record as it stands in the outline's record: written
// after one class and one object took the indices 1 and 2 (the outline's).
QByteArray FrameRecord()
{
    const veEntityGroup first;
    const qsizetype skip = StoreObject(first).size();
    CMemFile file;
    {
        CArchive ar(file, CArchive::store);
        ar.WriteObject(&first);
        ar.WriteObject(Frame(30, 20).get());
    }
    return file.Data().mid(skip);
}

// The record: the object (GUID 1, layer 2), an empty group, then the
// outline's own fields.
QByteArray OutlineRecord(std::int32_t version, std::int32_t count, const QByteArray& picture, std::int32_t length,
                         bool withState)
{
    ByteBuilder b;
    b.newClass("vcCadToolpathOutline");
    b.i32(3).raw(G(1)).raw(G(2)).i32(0).i32(0).i32(0).i32(0x2A).i32(0).i32(-1).u16(0);
    b.i32(1).i32(0);
    b.i32(version).i32(count).raw(G(7)).raw(G(8)).u8(1);
    b.raw(FrameRecord());
    b.u8(1).i32(1).i32(length).raw(picture);
    if (withState)
        b.i32(1);
    return b.bytes();
}

std::unique_ptr<vcCadToolpathOutline> MakeOutline(double w = 30, double h = 20)
{
    auto outline = std::make_unique<vcCadToolpathOutline>();
    auto image = std::make_unique<QImage>(Asymmetric());
    EXPECT_TRUE(outline->SetImage(image, gePoint2(0, 0), w, h, true));
    return outline;
}

QRgb Pixel(const vcCadToolpathOutline& outline, int x, int y)
{
    return outline.Image().pixel(x, y);
}

} // namespace

TEST(ToolpathOutlineArchive, HandBuiltRecordReadsAndWritesBackByteForByte)
{
    const QByteArray picture = BitmapFile24();
    const QByteArray bytes = OutlineRecord(2, 2, picture, picture.size(), true);
    const auto outline = LoadObject<vcCadToolpathOutline>(bytes);
    ASSERT_NE(outline, nullptr);
    ASSERT_EQ(outline->ToolpathIds().size(), 2u);
    EXPECT_EQ(outline->GetToolpathId(0), FixedGuid(7));
    EXPECT_EQ(outline->GetToolpathId(1), FixedGuid(8));
    EXPECT_TRUE(outline->GetToolpathId(2) == GUID{});
    EXPECT_TRUE(outline->ImageOnly());
    EXPECT_EQ(outline->GetColourState(), vcCadToolpathOutline::kSelected);
    ASSERT_TRUE(outline->HasImage());
    EXPECT_EQ(outline->Image().size(), QSize(3, 2));
    EXPECT_EQ(Pixel(*outline, 2, 0), qRgb(0, 0, 180));
    EXPECT_EQ(outline->GetBoundingBox(), geBox2(0, 0, 30, 20));
    EXPECT_EQ(StoredBytes(*outline), bytes) << HexDump(StoredBytes(*outline).right(120));

    // An outline made through the interface ends in the same bytes.
    auto made = MakeOutline();
    made->AddToolpathId(FixedGuid(7));
    made->AddToolpathId(FixedGuid(8));
    const QByteArray stored = StoredBytes(*made);
    ByteBuilder tail;
    tail.u8(1).i32(1).i32(picture.size()).raw(picture).i32(0);
    EXPECT_EQ(stored.right(tail.bytes().size()), tail.bytes());
}

TEST(ToolpathOutlineArchive, OlderNewerAndDamagedRecords)
{
    const QByteArray picture = BitmapFile24();
    // Version 1 has no colour state: grey.
    const auto old = LoadObject<vcCadToolpathOutline>(OutlineRecord(1, 2, picture, picture.size(), false));
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->GetColourState(), vcCadToolpathOutline::kGrey);
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* text;
    };
    const Case cases[] = {
        {"version 3", OutlineRecord(3, 2, picture, picture.size(), true),
         "vcCadToolpathOutline::Serialize - wrong version"},
        {"a GUID count beyond the bytes", OutlineRecord(2, 100000000, picture, picture.size(), true),
         "vcCadToolpathOutline::Serialize - failed to allocate memory"},
        {"a negative GUID count", OutlineRecord(2, -1, picture, picture.size(), true),
         "vcCadToolpathOutline::Serialize - failed to allocate memory"},
        {"a picture length beyond the bytes", OutlineRecord(2, 2, picture, picture.size() + 5000, true),
         "vcCadToolpathOutline::Serialize - failed to allocate memory"},
        {"bytes that are no picture", OutlineRecord(2, 2, QByteArray(40, 'x'), 40, true),
         "vcCadToolpathOutline::Serialize - failed to decode bitmap"},
    };
    for (const Case& c : cases) {
        try {
            LoadObject<vcCadToolpathOutline>(c.bytes);
            ADD_FAILURE() << c.what << " was read";
        } catch (const StringException& e) {
            EXPECT_EQ(e.text(), QString::fromLatin1(c.text)) << c.what;
        }
    }
}

TEST(ToolpathOutlineTransform, QuarterTurnsTurnThePictureMirrorsMirrorItAndTheToolpaths)
{
    auto outline = MakeOutline();
    EXPECT_TRUE(outline->CanTransform(vcTransformMove | vcTransformMirror));
    EXPECT_FALSE(outline->CanTransform(vcTransformRotate));
    EXPECT_FALSE(outline->CanTransform(vcTransformUniformScale));
    EXPECT_FALSE(outline->CanTransform(vcTransformStretch));

    // 45 degrees: the picture stays as it is.
    outline->Transform(RotationMatrix2D(gePoint2(0, 0), 45.0));
    EXPECT_EQ(outline->Image(), Asymmetric());

    // +90 degrees: a quarter turn counter-clockwise; the top row becomes the
    // left column, read from the bottom.
    outline = MakeOutline();
    outline->Transform(RotationMatrix2D(gePoint2(0, 0), 90.0));
    ASSERT_EQ(outline->Image().size(), QSize(2, 3));
    EXPECT_EQ(Pixel(*outline, 0, 2), qRgb(200, 0, 0));
    EXPECT_EQ(Pixel(*outline, 0, 0), qRgb(0, 0, 180));
    EXPECT_EQ(Pixel(*outline, 1, 2), qRgb(90, 90, 90));

    // A mirror in y: upside down, and the toolpath mirrored too, in the
    // list the outline is linked to.
    auto toolpaths = std::make_shared<mcToolpathManager>();
    mcToolpathManager& manager = *toolpaths;
    auto toolpath = std::make_unique<mcToolpath>();
    ByteBuilder b;
    b.i32(MoveStartPoint).f32(1).f32(2).f32(5).f32(1).f32(2).f32(5).i32(32);
    b.i32(MoveEnd).f32(1).f32(2).f32(5).f32(1).f32(2).f32(5).i32(32);
    const QByteArray list = b.bytes();
    ASSERT_TRUE(toolpath->SetMoveList(mcMoveBytes(list.begin(), list.end())));
    const GUID id = toolpath->GetId();
    manager.AddToolpath(toolpath);
    outline = MakeOutline();
    outline->AddToolpathId(id);
    outline->LinkToolpaths(toolpaths);
    outline->Transform(ScalingMatrix2D(geVector2{1.0, -1.0}));
    EXPECT_EQ(outline->Image(), Asymmetric().mirrored(false, true));
    EXPECT_EQ(outline->GetBoundingBox(), geBox2(0, -20, 30, 0));
    mcMoveWalk walk(manager.FindToolpath(id)->MoveBytes());
    EXPECT_EQ(walk.Start().y, -2.0f);
    // Once its list is gone the outline moves alone.
    auto moved = MakeOutline();
    moved->AddToolpathId(id);
    moved->LinkToolpaths(toolpaths);
    toolpaths.reset();
    moved->Transform(ScalingMatrix2D(geVector2{1.0, -1.0}));
    EXPECT_EQ(moved->GetBoundingBox(), geBox2(0, -20, 30, 0));
}

TEST(ToolpathOutlineColours, SelectingAndDeselectingThreeTimesLeavesItGrey)
{
    auto outline = MakeOutline();
    const QImage grey = outline->Image();
    for (int i = 0; i < 3; ++i) {
        outline->SetFlag(vcFlagSelected, true);
        outline->UpdateDrawColours(i == 1);
        const int g = qGreen(grey.pixel(0, 0));
        EXPECT_EQ(Pixel(*outline, 0, 0), i == 1 ? qRgb(g + 40, g, g + 40) : qRgb(g, g, g + 40));
        // Transparent green is never tinted.
        EXPECT_EQ(Pixel(*outline, 1, 0), qRgb(0, 255, 0));
        // Light pixels go to 255 at most.
        EXPECT_EQ(qBlue(Pixel(*outline, 1, 1)), 255);
        outline->SetFlag(vcFlagSelected, false);
        outline->UpdateDrawColours(false);
    }
    EXPECT_EQ(outline->GetColourState(), vcCadToolpathOutline::kGrey);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            if (x != 1 || y != 0)
                EXPECT_EQ(qRed(Pixel(*outline, x, y)), qBlue(Pixel(*outline, x, y)));
}

TEST(ToolpathOutlineHits, TheDrawnPixelUnderThePointDecidesAndGreenMisses)
{
    auto outline = MakeOutline();
    RecordingView view;
    // The frame is 30 x 20 over 3 x 2 pixels: the top row lies above y 10.
    const auto hit = [&](double x, double y) {
        vCursorHitRequest request(&view, gePoint2(x, y), 0.1, 0);
        return outline->HitTest(request);
    };
    EXPECT_TRUE(hit(5, 15));   // red, top left
    EXPECT_FALSE(hit(15, 15)); // green, top middle
    EXPECT_TRUE(hit(15, 5));   // white, bottom middle
    EXPECT_FALSE(hit(31, 5));  // outside
    EXPECT_FALSE(outline->Ungroup(nullptr, false, nullptr));
    EXPECT_EQ(outline->Clone(), nullptr);
}

TEST(ToolpathOutlineCopies, ADuplicateCopiesAllButTheToolpathIds)
{
    auto outline = MakeOutline();
    outline->AddObject(Frame(5, 5));
    outline->AddToolpathId(FixedGuid(7));
    outline->SetFlag(vcFlagSelected, true);
    outline->UpdateDrawColours(false);
    const std::unique_ptr<vcCadToolpathOutline> copy = outline->Duplicate();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->ToolpathIds().empty());
    EXPECT_EQ(copy->Count(), 1);
    EXPECT_EQ(copy->Image(), outline->Image());
    EXPECT_EQ(copy->GetColourState(), vcCadToolpathOutline::kSelected);
    EXPECT_TRUE(copy->ImageOnly());
    ASSERT_NE(copy->Frame(), nullptr);
    EXPECT_NE(copy->Frame(), outline->Frame());
    EXPECT_EQ(copy->GetBoundingBox(), outline->GetBoundingBox());
}

TEST(ToolpathOutlineDraw, ThePictureFillsTheFrameAndTheMembersOnlyWithoutImageOnly)
{
    auto outline = MakeOutline();
    outline->AddObject(Frame(5, 5));
    RecordingView view(10.0, 800, 600);
    outline->Draw(&view, nullptr, nullptr);
    const auto images = view.CallsOf(RecordedKind::image);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].image.size(), QSize(3, 2));
    EXPECT_TRUE(view.CallsOf(RecordedKind::polyline).empty());
    // The transparent green is not drawn; every other pixel is, as it is.
    const QImage& drawn = images[0].image;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const bool green = x == 1 && y == 0;
            EXPECT_EQ(qAlpha(drawn.pixel(x, y)), green ? 0 : 255) << x << ", " << y;
            if (!green)
                EXPECT_EQ(drawn.pixel(x, y) & 0xFFFFFFu, outline->Image().pixel(x, y) & 0xFFFFFFu) << x << ", " << y;
        }
    // A picture changed since (tinted by the selection) is drawn changed.
    outline->SetFlag(vcFlagSelected, true);
    RecordingView selected(10.0, 800, 600);
    outline->Draw(&selected, nullptr, nullptr);
    const auto tinted = selected.CallsOf(RecordedKind::image);
    ASSERT_EQ(tinted.size(), 1u);
    EXPECT_EQ(tinted[0].image.pixel(0, 1) & 0xFFFFFFu, outline->Image().pixel(0, 1) & 0xFFFFFFu);
    EXPECT_NE(outline->Image().pixel(0, 1), qRgb(90, 90, 90));
    EXPECT_EQ(qAlpha(tinted[0].image.pixel(1, 0)), 0);

    auto both = std::make_unique<vcCadToolpathOutline>();
    both->AddObject(Frame(5, 5));
    auto image = std::make_unique<QImage>(Asymmetric());
    ASSERT_TRUE(both->SetImage(image, gePoint2(0, 0), 30, 20, false));
    RecordingView second(10.0, 800, 600);
    both->Draw(&second, nullptr, nullptr);
    EXPECT_EQ(second.CallsOf(RecordedKind::image).size(), 1u);
    EXPECT_FALSE(second.CallsOf(RecordedKind::polyline).empty());
    // An invalid origin or size is refused and the picture stays with the
    // caller.
    auto kept = std::make_unique<QImage>(Asymmetric());
    EXPECT_FALSE(both->SetImage(kept, gePoint2(), 30, 20, true));
    EXPECT_FALSE(both->SetImage(kept, gePoint2(0, 0), 0, 20, true));
    EXPECT_NE(kept, nullptr);
}
