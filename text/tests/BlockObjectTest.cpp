// The text block as a drawing object: transforms, hit and box tests,
// contours for machining, kerning clicks and the characters handed to
// V-bit carving.

#include "text/tests/support/TextFixtures.h"
#include "text/txtAutoLayout.h"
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
#include "geometry/vdBezierSpan.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdContourGroupList.h"
#include "machining/mcTextCharacterGroups.h"
#include "tests/support/ArchiveRoundTrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using namespace dz::geometry;
using namespace dz::machining;

namespace {

// Builds small text blocks and checks what they report against figures worked out by hand or by a
// second, slower route. Most tests go through a block of box-shaped glyphs on a baseline from the
// origin, move it or click on it, then read back bounds, hits, contours or spacing. The carving
// test puts blocks on a drawing's layer and lets the selection decide what reaches the machining
// side. The last test uses a real font with curved outlines and compares the block's box and
// contours with those found outline by outline. The font made here ends with the call, so a block
// must not hold a reference to it.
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
    // A quarter turn sends (x, y) to (-y, x), so the height 0..1 becomes x -1..0 and the length
    // becomes y 10..11.4. In the opposite order minX would be 9 and minY 0.
    EXPECT_NEAR(box.minX, -1.0, 1e-9);
    EXPECT_NEAR(box.minY, 10.0, 1e-9);
    EXPECT_NEAR(box.maxY, 11.4, 1e-9);
    const auto loaded = LoadObject<txtBlock>(StoreObject(*block));
    // Storing the loaded block again shows up a value that is written but not read back, without
    // naming each field here.
    EXPECT_EQ(StoreObject(*loaded), StoreObject(*block));
    EXPECT_EQ(loaded->GetBoundingBox(), box);
}

TEST(BlockObject, AMatrixWithoutInverseIsRefused)
{
    auto block = BoxText(QStringLiteral("AB"));
    const geBox2 box = block->GetBoundingBox();
    // A zero factor in x flattens the text to a line; the determinant is 0 * 1 = 0, so no inverse
    // exists. The refusal must leave matrix, count and box as they were.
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
    // The window ends at y -0.2 while the second line reaches down to -1.5, so the block is not
    // wholly inside; one line within is enough only for a crossing window.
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
    // In the block's coordinates this is (0.4, 0.5), inside A but away from its edges: the outline
    // is what gets hit, not the area it encloses.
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
    // Four characters give three groups: the space has no contour and gets no empty group in its
    // place. The 'o' counts two, its outer and inner edge.
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 1}));
    EXPECT_NEAR(characters.begin()->get()->BoundingBox2D().minY, 10.0, 1e-12);
    vdContourGroup all;
    bool flag = true;
    ASSERT_TRUE(block->AddContourCopy(all, 0.001, &flag));
    // The same contours in one group: 1 + 2 + 1.
    EXPECT_EQ(all.Count(), 4);
    EXPECT_EQ(all.GetHead()->Guid(), block->GetId());
}

TEST(Kerning, AClickTightensTheGapOnItsSideOfTheCharacter)
{
    struct Case {
        double x;              // along the line, in the cell of 'B' (0.8 .. 1.6)
        char changed;          // whose extra spacing changes
    };
    // The middle of B's cell is 1.2. A click at 1.5 falls in the trailing half and changes B's own
    // spacing; 0.95 falls in the leading half, where the gap belongs to the character before, A.
    for (const Case c : {Case{1.5, 'B'}, Case{0.95, 'A'}}) {
        auto block = BoxText(QStringLiteral("ABC"));
        txtKerningHit hit;
        ASSERT_TRUE(block->HitTestForKerning(gePoint2{c.x, 0.5}, hit));
        EXPECT_EQ(hit.kind, txtKerningHit::kCharacter);
        EXPECT_EQ(hit.character->Code(), 'B');
        ASSERT_TRUE(block->ApplyKerning(hit, true, 0.05, 0.05));
        // Going over the whole line also proves that the other two characters keep a spacing of 0.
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
    // Thirty steps of 0.2 would take away six whole advances, so the loop runs far past the limit.
    // Results are ignored because the later steps are refused.
    for (int i = 0; i < 30; ++i)
        block->ApplyKerning(hit, true, 0.2, 0.2);
    const txtChar& a = *block->GetLine(0)->Characters().front();
    EXPECT_DOUBLE_EQ(a.GetAdvance(), 0.1 * a.Advance());
    // At the limit a further step reports false, so a caller can tell that nothing changed.
    EXPECT_FALSE(block->ApplyKerning(hit, true, 0.2, 0.2));
}

TEST(Kerning, LinesMoveButNeverCloserThanTheirHeightAndNeverTheFirst)
{
    auto block = BoxText(QStringLiteral("AB\nCD"));
    // Between the lines: above the second, under the first.
    txtKerningHit hit;
    // The first line stands on y 0 and the second reaches up to -0.5, so -0.25 is in the gap. The
    // hit names the lower line, since its offset sets that gap.
    ASSERT_TRUE(block->HitTestForKerning(gePoint2{0.5, -0.25}, hit));
    EXPECT_EQ(hit.kind, txtKerningHit::kLine);
    EXPECT_EQ(hit.line, block->GetLine(1));
    ASSERT_TRUE(block->ApplyKerning(hit, true, 0.05, 0.2));
    // Lines take the last argument as their step, not the 0.05 for characters: 1.5 - 0.2 = 1.3.
    EXPECT_DOUBLE_EQ(block->GetLine(1)->LineOffset(), 1.3);
    for (int i = 0; i < 10; ++i)
        block->ApplyKerning(hit, true, 0.05, 0.2);
    // From 1.3 the offset goes to 1.1; the next step would give 0.9, below the line height of 1,
    // so it stops at 1.0.
    EXPECT_DOUBLE_EQ(block->GetLine(1)->LineOffset(), 1.0);
    hit.line = block->GetLine(0);
    // The direction is reversed here, so the refusal comes from the line being the first and not
    // from the closeness limit.
    EXPECT_FALSE(block->ApplyKerning(hit, false, 0.05, 0.2));
    EXPECT_FALSE(block->HitTestForKerning(gePoint2{50, 50}, hit));
}

TEST(CharacterSource, SelectedTextIsCarvedLetterByLetter)
{
    TestDrawingDocument document;
    vcCadLayer* layer = document.GetLayerManager().GetActiveLayer();
    auto first = BoxText(QStringLiteral("Ao"));
    auto second = BoxText(QStringLiteral("x"));
    // Ownership moves to the layer below, so plain pointers are kept for selecting the objects
    // later.
    txtBlock* a = first.get();
    txtBlock* b = second.get();
    layer->AddObject(std::move(first));
    layer->AddObject(std::move(second));
    auto square = SquareObject(0, 0, 5);
    vcCadObject* s = square.get();
    layer->AddObject(std::move(square));

    txtTextCharacterSource source([&document] { return &document; });
    mcTextCharacterSource* previous = SetTextCharacterSource(&source);
    // The blocks are selected in the reverse of their layer order. The expected counts 1, 1, 2 are
    // x, then A and o, so the groups follow the selection.
    document.GetSelection().Add(b);
    document.GetSelection().Add(a);
    std::unique_ptr<vdContourGroupList> groups = GetTextCharacterGroups();
    ASSERT_NE(groups, nullptr);
    std::vector<int> counts;
    for (const auto& group : *groups)
        counts.push_back(group->Count());
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 2}));
    document.GetSelection().Add(s);
    // One object that is not text makes the whole answer null rather than a list of the text
    // alone.
    EXPECT_EQ(GetTextCharacterGroups(), nullptr);
    // The source is a local of this test, so the earlier one has to be back in force before it
    // goes out of scope.
    SetTextCharacterSource(previous);
    txtTextCharacterSource none([] { return nullptr; });
    EXPECT_FALSE(none.SelectionHoldsOnlyText());
}

} // namespace

namespace {

// The box the block's bounds must equal, found the long way: the placed
// ends of every span and the placed points of every cubic's extrema.
int CubicStationary(double p0, double p1, double p2, double p3, double* parameters, int count)
{
    // These are the coefficients of a third of the cubic's derivative, a*t*t + b*t + c. For 0, 1,
    // 1, 0 they are 0, -2 and 1, which takes the linear branch below and gives t = 0.5.
    const double a = p3 - 3.0 * p2 + 3.0 * p1 - p0;
    const double b = 2.0 * (p2 - 2.0 * p1 + p0);
    const double c = p1 - p0;
    // The ends are left out because the caller merges them itself. Appending at count lets a
    // second call add the y parameters after those for x.
    const auto keep = [&](double t) {
        if (t > 0.0 && t < 1.0)
            parameters[count++] = t;
    };
    // With a near zero the quadratic formula would divide by almost nothing. If b vanishes too,
    // the slope is constant and there is no single turning point to keep.
    if (std::fabs(a) < 1e-15) {
        if (std::fabs(b) > 1e-15)
            keep(-c / b);
        return count;
    }
    const double d = b * b - 4.0 * a * c;
    if (d < 0.0)
        return count;
    keep((-b + std::sqrt(d)) / (2.0 * a));
    keep((-b - std::sqrt(d)) / (2.0 * a));
    return count;
}

geBox2 BoxOfEveryPlacedPoint(const txtBlock& block)
{
    geBox2 box;
    // The matrix product is written out by hand so that the check does not lean on the transform
    // code it judges. The third row is not used, so the matrix must be affine.
    const auto place = [](const geMatrix3& m, const gePoint2& p) {
        return gePoint2{m[0].x * p.x + m[0].y * p.y + m[0].z, m[1].x * p.x + m[1].y * p.y + m[1].z};
    };
    block.ForEachPlacement([&](const txtPlacement& placement) {
        const geMatrix3& m = placement.transform;
        for (const vdContour* contour : *placement.character->Outline()) {
            for (const auto& span : contour->Spans()) {
                const gePoint2 s = place(m, span->Start().XY());
                const gePoint2 e = place(m, span->End().XY());
                box.Merge(s);
                box.Merge(e);
                const auto* bezier = dynamic_cast<const vdBezierSpan*>(span.get());
                if (!bezier)
                    continue;
                // The control points are placed before the extrema are sought, because a turn or
                // shear changes which parameters are extreme. An affine map of the control points
                // gives exactly the mapped curve.
                const gePoint2 c1 = place(m, bezier->Control1());
                const gePoint2 c2 = place(m, bezier->Control2());
                // Each coordinate has at most two stationary parameters, so four places are enough
                // for x and y.
                double t[4];
                int count = CubicStationary(s.x, c1.x, c2.x, e.x, t, 0);
                count = CubicStationary(s.y, c1.y, c2.y, e.y, t, count);
                for (int i = 0; i < count; ++i) {
                    const double u = 1.0 - t[i];
                    // Bernstein weights of the four points: at t = 0.5 they are 1/8, 3/8, 3/8 and
                    // 1/8, so the coordinates 0, 1, 1, 0 give 0.75.
                    const double a = u * u * u, b = 3.0 * u * u * t[i], c = 3.0 * u * t[i] * t[i];
                    const double d = t[i] * t[i] * t[i];
                    box.Merge(a * s.x + b * c1.x + c * c2.x + d * e.x, a * s.y + b * c1.y + c * c2.y + d * e.y);
                }
            }
        }
        return true;
    });
    return box;
}

std::unique_ptr<txtBlock> SansParagraph()
{
    txtAutoLayout layout;
    layout.fontName = QStringLiteral("DejaVu Sans");
    layout.height = 10.0;
    layout.anchor = gePoint2{3.0, -2.0};
    QString text;
    // Whole phrases are added until there are at least 300 characters; accents, bowls and
    // descenders bring many curves and glyphs of several contours.
    while (text.size() < 300)
        text += QString::fromUtf8("Ğüçlü bir rüzgâr, ¿qué? @&%8 ogbdpq ");
    return layout.CreateTextBlock(text);
}

// Placed text is made and measured in one walk each, skipping what cannot
// change the result: the box and the contours must stay exactly those of
// the plain way, turned, mirrored and sheared.
TEST(BlockObject, PlacedContoursAndBoxAreExactlyThoseOfEachOutlinePutInPlace)
{
    // Each row gives one coordinate: x becomes x + 0.35 * y, so a point at height 10 moves 3.5 to
    // the right.
    const geMatrix3 shear(geVector3{1.0, 0.35, 0.0}, geVector3{0.0, 1.0, 0.0}, geVector3{0.0, 0.0, 1.0});
    const std::vector<std::pair<const char*, geMatrix3>> cases = {
        {"as laid out", IdentityMatrix2D()},
        {"turned", RotationMatrix2D(gePoint2{1.0, 2.0}, 33.0)},
        {"mirrored", ScalingMatrix2D(geVector2{-1.0, 1.0})},
        {"sheared", shear},
    };
    for (const auto& [name, matrix] : cases) {
        SCOPED_TRACE(name);
        std::unique_ptr<txtBlock> block = SansParagraph();
        ASSERT_TRUE(block);
        block->Transform(matrix);
        block->RecomputeBounds();
        // A box merged from control points instead of true extrema would come out too large and
        // fail here.
        EXPECT_EQ(block->GetBoundingBox(), BoxOfEveryPlacedPoint(*block));

        std::vector<QByteArray> expected;
        block->ForEachPlacement([&](const txtPlacement& placement) {
            // The outline belongs to the character, so a copy is transformed; changing it in place
            // would alter the block under test.
            std::unique_ptr<vdContourGroup> copy = placement.character->Outline()->Clone();
            // Characters without contours add nothing, as in the block's own list, so both lists
            // keep the same order and length.
            if (copy && !copy->IsEmpty() && copy->Transform(placement.transform)) {
                for (vdContour* contour : *copy)
                    contour->SetGuid(block->GetId());
                expected.push_back(StoreObject(*copy));
            }
            return true;
        });
        vdContourGroupList placed;
        ASSERT_TRUE(block->GetCharacterContours(placed));
        // This has to stop the test on a mismatch, since the loop below indexes expected by the
        // position in placed.
        ASSERT_EQ(static_cast<std::size_t>(placed.Count()), expected.size());
        std::size_t i = 0;
        // The index has already moved on when the message is written, so a failure counts
        // characters from 1, leaving out those that draw nothing.
        for (const auto& group : placed)
            EXPECT_EQ(StoreObject(*group), expected[i++]) << "character " << i;
    }
}

} // namespace
