// The text block as a drawing object: transforms, hit and box tests,
// contours for machining, kerning clicks and the characters handed to
// V-bit carving.

#include "text/tests/support/TextFixtures.h"
#include "text/txtBaseCurve.h"
#include "text/txtBlock.h"
#include "text/txtChar.h"
#include "text/txtCursorHitInfo.h"
#include "text/txtKerningHit.h"
#include "text/txtLine.h"
#include "text/txtTextCharacterSource.h"
#include "text/txtWord.h"

#include "cad/tests/support/DrawingFixtures.h"
#include "cad/tests/support/RecordingCanvas.h"
#include "cad/tests/support/TestDrawingDocument.h"
#include "cad/vCursorHitRequest.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdContourGroupList.h"
#include "machining/mcTextCharacterGroups.h"
#include "tests/support/ArchiveRoundTrip.h"

#include <gtest/gtest.h>

using namespace dz::geometry;
using namespace dz::machining;

namespace {

std::unique_ptr<txtBlock> BoxText(const QString& text)
{
    BoxFont font;
    return std::make_unique<txtBlock>(text, font, gePoint2{0, 0}, geVector2{1, 0}, false);
}

TEST(BlockObject, MovingChangesOnlyTheMatrixAndTransformsCompose)
{
    auto block = BoxText(QStringLiteral("AB"));
    const QByteArray curve = StoreObject(*block->GetBaseCurve());
    block->Transform(TranslationMatrix2D(geVector2{10, 0}));
    block->Transform(RotationMatrix2D(gePoint2{0, 0}, 90.0));
    EXPECT_EQ(StoreObject(*block->GetBaseCurve()), curve);
    EXPECT_TRUE(block->HasMatrix());
    EXPECT_EQ(block->GetModificationCount(), 2);
    // The second matrix applies after the first: (10..11.4, 0..1) turned.
    const geBox2 box = block->GetBoundingBox();
    EXPECT_NEAR(box.minX, -1.0, 1e-9);
    EXPECT_NEAR(box.minY, 10.0, 1e-9);
    EXPECT_NEAR(box.maxY, 11.4, 1e-9);
    const auto loaded = LoadObject<txtBlock>(StoreObject(*block));
    EXPECT_EQ(StoreObject(*loaded), StoreObject(*block));
    EXPECT_EQ(loaded->GetBoundingBox(), box);
}

TEST(BlockObject, AMatrixWithoutInverseIsRefused)
{
    auto block = BoxText(QStringLiteral("AB"));
    const geBox2 box = block->GetBoundingBox();
    block->Transform(ScalingMatrix2D(geVector2{0.0, 1.0}));
    EXPECT_FALSE(block->HasMatrix());
    EXPECT_EQ(block->GetModificationCount(), 0);
    EXPECT_EQ(block->GetBoundingBox(), box);
}

TEST(BlockObject, WindowSelectionNeedsWholeLinesCrossingAnyPoint)
{
    auto block = BoxText(QStringLiteral("A B\nCDEFGHIJ"));
    // The first line lies in 0..2.3 x 0..1, the second 1.5 lower and longer.
    const geBox2 firstLine(-0.5, -0.2, 3.0, 1.2);
    EXPECT_FALSE(block->IsInBox(firstLine, false, nullptr));
    EXPECT_TRUE(block->IsInBox(firstLine, true, nullptr));
    EXPECT_TRUE(block->IsInBox(geBox2(-1, -3, 10, 2), false, nullptr));
    // A space is tested by its placing point: its pen position after A.
    const geBox2 spaceOnly(0.65, -0.01, 0.75, 0.01);
    EXPECT_TRUE(block->IsInBox(spaceOnly, true, nullptr));
}

TEST(BlockObject, AHitNamesTheCharacterAndItsPlace)
{
    auto block = BoxText(QStringLiteral("AB"));
    block->Transform(TranslationMatrix2D(geVector2{5, 5}));
    RecordingCanvas canvas;
    // The left edge of B's box: B's glyph starts at 0.8 + 0.1 - 0.1 = 0.8.
    vCursorHitRequest request(&canvas, gePoint2{5.8, 5.5}, 0.05, kHitCurves);
    ASSERT_TRUE(block->HitTest(request));
    const auto* info = dynamic_cast<const txtCursorHitInfo*>(request.result.get());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->character->Code(), 'B');
    EXPECT_EQ(info->Kind(), txtCursorHitInfo::kSpanHit);
    EXPECT_EQ(info->Object(), block.get());
    EXPECT_NEAR(info->HitPoint().x, 5.8, 1e-9);
    vCursorHitRequest miss(&canvas, gePoint2{5.4, 5.5}, 0.05, kHitCurves | kHitPoints);
    EXPECT_FALSE(block->HitTest(miss));
}

TEST(BlockObject, ContoursComeOutPlacedOnePerCharacterOrAllTogether)
{
    auto block = BoxText(QStringLiteral("Ao x"));
    block->Transform(TranslationMatrix2D(geVector2{0, 10}));
    vdContourGroupList characters;
    ASSERT_TRUE(block->GetCharacterContours(characters));
    std::vector<int> counts;
    for (const auto& group : characters)
        counts.push_back(group->Count());
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 1}));
    EXPECT_NEAR(characters.begin()->get()->BoundingBox2D().minY, 10.0, 1e-12);
    vdContourGroup all;
    bool flag = true;
    ASSERT_TRUE(block->AddContourCopy(all, 0.001, &flag));
    EXPECT_EQ(all.Count(), 4);
    EXPECT_EQ(all.GetHead()->Guid(), block->GetId());
}

TEST(Kerning, AClickTightensTheGapOnItsSideOfTheCharacter)
{
    struct Case {
        double x;              // along the line, in the cell of 'B' (0.8 .. 1.6)
        char changed;          // whose extra spacing changes
    };
    for (const Case c : {Case{1.5, 'B'}, Case{0.95, 'A'}}) {
        auto block = BoxText(QStringLiteral("ABC"));
        txtKerningHit hit;
        ASSERT_TRUE(block->HitTestForKerning(gePoint2{c.x, 0.5}, hit));
        EXPECT_EQ(hit.kind, txtKerningHit::kCharacter);
        EXPECT_EQ(hit.character->Code(), 'B');
        ASSERT_TRUE(block->ApplyKerning(hit, true, 0.05, 0.05));
        for (const txtChar* ch : block->GetLine(0)->Characters())
            EXPECT_DOUBLE_EQ(ch->ExtraSpacing(), ch->Code() == c.changed ? -0.05 * BoxFont::kAdvance : 0.0)
                << char(ch->Code());
    }
    // Leading half of the very first character: nothing before it.
    auto block = BoxText(QStringLiteral("ABC"));
    txtKerningHit hit;
    ASSERT_TRUE(block->HitTestForKerning(gePoint2{0.2, 0.5}, hit));
    EXPECT_FALSE(block->ApplyKerning(hit, true, 0.05, 0.05));
}

// Fault: below a tenth of its advance a tightened character jumped back to
// nine tenths; it stays at a tenth.
TEST(Kerning, ATightenedCharacterKeepsATenthOfItsAdvance)
{
    auto block = BoxText(QStringLiteral("AB"));
    txtKerningHit hit;
    ASSERT_TRUE(block->HitTestForKerning(gePoint2{0.6, 0.5}, hit));
    for (int i = 0; i < 30; ++i)
        block->ApplyKerning(hit, true, 0.2, 0.2);
    const txtChar& a = *block->GetLine(0)->Characters().front();
    EXPECT_DOUBLE_EQ(a.GetAdvance(), 0.1 * a.Advance());
    EXPECT_FALSE(block->ApplyKerning(hit, true, 0.2, 0.2));
}

TEST(Kerning, LinesMoveButNeverCloserThanTheirHeightAndNeverTheFirst)
{
    auto block = BoxText(QStringLiteral("AB\nCD"));
    // Between the lines: above the second, under the first.
    txtKerningHit hit;
    ASSERT_TRUE(block->HitTestForKerning(gePoint2{0.5, -0.25}, hit));
    EXPECT_EQ(hit.kind, txtKerningHit::kLine);
    EXPECT_EQ(hit.line, block->GetLine(1));
    ASSERT_TRUE(block->ApplyKerning(hit, true, 0.05, 0.2));
    EXPECT_DOUBLE_EQ(block->GetLine(1)->LineOffset(), 1.3);
    for (int i = 0; i < 10; ++i)
        block->ApplyKerning(hit, true, 0.05, 0.2);
    EXPECT_DOUBLE_EQ(block->GetLine(1)->LineOffset(), 1.0);
    hit.line = block->GetLine(0);
    EXPECT_FALSE(block->ApplyKerning(hit, false, 0.05, 0.2));
    EXPECT_FALSE(block->HitTestForKerning(gePoint2{50, 50}, hit));
}

TEST(CharacterSource, SelectedTextIsCarvedLetterByLetter)
{
    TestDrawingDocument document;
    vcCadLayer* layer = document.GetLayerManager().GetActiveLayer();
    auto first = BoxText(QStringLiteral("Ao"));
    auto second = BoxText(QStringLiteral("x"));
    txtBlock* a = first.get();
    txtBlock* b = second.get();
    layer->AddObject(std::move(first));
    layer->AddObject(std::move(second));
    auto square = SquareObject(0, 0, 5);
    vcCadObject* s = square.get();
    layer->AddObject(std::move(square));

    txtTextCharacterSource source([&document] { return &document; });
    mcTextCharacterSource* previous = SetTextCharacterSource(&source);
    document.GetSelection().Add(b);
    document.GetSelection().Add(a);
    std::unique_ptr<vdContourGroupList> groups = GetTextCharacterGroups();
    ASSERT_NE(groups, nullptr);
    std::vector<int> counts;
    for (const auto& group : *groups)
        counts.push_back(group->Count());
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 2}));
    document.GetSelection().Add(s);
    EXPECT_EQ(GetTextCharacterGroups(), nullptr);
    SetTextCharacterSource(previous);
    txtTextCharacterSource none([] { return nullptr; });
    EXPECT_FALSE(none.SelectionHoldsOnlyText());
}

} // namespace
