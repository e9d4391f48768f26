// The tracing pictures of the bitmap tracing form and the trace into the
// bitmap's box: colours, thresholds, linked colours, the noise filter, the
// placement whatever the picture's size, and a cancel; a toolpath outline's
// picture as the form reads it, traced into the outline's frame.

#include "forms/edit/FitVectorsTrace.h"

#include "cad/vcCadContour.h"
#include "machining/vcCadToolpathOutline.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "util/utProgressBar.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace dz::forms;

namespace {

// An Indexed8 picture from rows of digits (the top row first, as Qt keeps
// it); entry i of its table is the grey i * 40.
QImage Picture(const std::vector<const char*>& rows)
{
    const int width = static_cast<int>(std::strlen(rows[0]));
    QImage picture(width, static_cast<int>(rows.size()), QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < 256; ++i)
        table << qRgb(std::min(255, i * 40), std::min(255, i * 40), std::min(255, i * 40));
    picture.setColorTable(table);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, static_cast<uint>(rows[static_cast<std::size_t>(y)][x] - '0'));
    return picture;
}

vcColourTable Table(std::initializer_list<FitVectorsColour> colours)
{
    vcColourTable table{};
    std::size_t i = 0;
    for (const FitVectorsColour& c : colours)
        table[i++] = utPaletteEntry{c.blue, c.green, c.red, 0};
    for (; i < table.size(); ++i)
        table[i] = table[0];
    return table;
}

class CancelNow : public utProgressBar {
public:
    bool SetProgress(int) override { return false; }
    bool Step() override { return false; }
    bool IsCancelled() override { return true; }
    bool SetStatusText(const QString&, bool) override { return false; }
};

TEST(FitVectorsImages, ColoursAreCollectedOnceEachEntryZeroFirst)
{
    vcColourTable table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = utPaletteEntry{static_cast<std::uint8_t>(i % 5), 0, 0, 0};
    const auto five = CollectColours(table);
    ASSERT_EQ(five.size(), 5u);
    EXPECT_EQ(five[0], (FitVectorsColour{0, 0, 0}));
    EXPECT_EQ(five[4], (FitVectorsColour{0, 0, 4}));
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = utPaletteEntry{static_cast<std::uint8_t>(i), 0, 0, 0};
    EXPECT_EQ(CollectColours(table).size(), 16u);
}

TEST(FitVectorsImages, ThresholdSplitsAtTheLuminance)
{
    const auto grey = [](int v) {
        const auto c = static_cast<std::uint8_t>(v);
        return utPaletteEntry{c, c, c, 0};
    };
    // At 0.5 a luminance of 128 or less is dark (traced).
    EXPECT_FALSE(IsLightEntry(grey(128), 0.5));
    EXPECT_TRUE(IsLightEntry(grey(129), 0.5));
    EXPECT_FALSE(IsLightEntry(grey(2), 0.01));
    EXPECT_TRUE(IsLightEntry(grey(3), 0.01));
    EXPECT_FALSE(IsLightEntry(grey(253), 0.99));
    EXPECT_TRUE(IsLightEntry(grey(254), 0.99));
    EXPECT_EQ(TraceLuminance(utPaletteEntry{0, 0, 255, 0}), 76);

    // Entries 0 to 3 are greys 0, 40, 80, 120 (dark), 4 is 160 (light).
    const QImage picture = Picture({"04", "40"});
    vcColourTable stored{};
    for (int i = 0; i < 256; ++i)
        stored[static_cast<std::size_t>(i)] = grey(std::min(255, i * 40));
    const auto image = MakeThresholdImage(picture, stored, 0.5, {});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->indices, std::vector<int>{0});
    // At the picture's own size; row 0 is its bottom row "40": light, dark.
    ASSERT_EQ(image->image->Width(), 2);
    ASSERT_EQ(image->image->Height(), 2);
    const std::uint8_t expected[2][2] = {{1, 0}, {0, 1}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(image->image->Pixel(x, y), expected[y][x]) << x << ", " << y;
}

TEST(FitVectorsImages, ColourPicturesTickedAndLinked)
{
    const QImage picture = Picture({"012", "210"});
    const std::vector<FitVectorsColour> colours = {{10, 0, 0}, {20, 0, 0}, {30, 0, 0}};
    const vcColourTable reduced = Table({{10, 0, 0}, {20, 0, 0}, {30, 0, 0}});
    EXPECT_FALSE(MakeColourImage(picture, reduced, colours, 0, true));
    EXPECT_FALSE(MakeColourImage(picture, Table({{10, 0, 0}, {99, 0, 0}}), colours, 1, true));

    const auto separate = MakeColourImage(picture, reduced, colours, 0b110, false);
    ASSERT_TRUE(separate);
    EXPECT_EQ(separate->indices, (std::vector<int>{1, 2}));
    EXPECT_EQ(separate->image->Pixel(2, 0), 0);
    EXPECT_EQ(separate->image->Pixel(0, 0), 2);

    // Linked: colours 1 and 2 both become index 1, traced alone.
    const auto linked = MakeColourImage(picture, reduced, colours, 0b110, true);
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->indices, std::vector<int>{1});
    EXPECT_EQ(linked->image->Pixel(0, 0), 1);
    EXPECT_EQ(linked->image->Pixel(1, 0), 1);
    EXPECT_EQ(linked->image->Pixel(2, 0), 0);
}

TEST(FitVectorsImages, OutlinePicturesTraceTheirIndexZero)
{
    const auto image = MakeOutlineImage(Picture({"01"}));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->indices, std::vector<int>{1});
    EXPECT_EQ(image->image->Pixel(0, 0), 1);
    EXPECT_EQ(image->image->Pixel(1, 0), 0);
    EXPECT_FALSE(MakeOutlineImage(QImage(4, 4, QImage::Format_RGB32)));
    EXPECT_FALSE(MakeOutlineImage(QImage()));
}

FitVectorsImage BlobImage(int width, int height)
{
    std::vector<std::string> rows(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), '0'));
    for (int y = height / 4; y < height * 3 / 4; ++y)
        for (int x = width / 4; x < width * 3 / 4; ++x)
            rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '1';
    std::vector<const char*> pointers;
    for (const std::string& row : rows)
        pointers.push_back(row.c_str());
    const QImage picture = Picture(pointers);
    vcColourTable stored{};
    stored[1] = utPaletteEntry{0, 0, 0, 0};
    for (std::size_t i = 0; i < stored.size(); ++i)
        if (i != 1)
            stored[i] = utPaletteEntry{255, 255, 255, 0};
    return std::move(*MakeThresholdImage(picture, stored, 0.5, {}));
}

TEST(FitVectorsTrace, VectorsLandInsideTheBitmapsBoxWhateverItsPixelSize)
{
    const geBox2 box(10, 20, 60, 50);
    for (const auto& [w, h] : {std::pair{8, 6}, std::pair{40, 30}, std::pair{17, 90}}) {
        SCOPED_TRACE(w);
        bool cancelled = true;
        const auto group = TraceFitVectorsImage(BlobImage(w, h), 2.0, box, w, h, nullptr, cancelled);
        EXPECT_FALSE(cancelled);
        ASSERT_TRUE(group);
        ASSERT_EQ(group->Count(), 1);
        const geBox2 traced = group->BoundingBox2D();
        EXPECT_GE(traced.minX, box.minX - 1e-9);
        EXPECT_GE(traced.minY, box.minY - 1e-9);
        EXPECT_LE(traced.maxX, box.maxX + 1e-9);
        EXPECT_LE(traced.maxY, box.maxY + 1e-9);
        // The blob fills the middle half of the box.
        EXPECT_NEAR(traced.XLength(), box.XLength() / 2, box.XLength() / w + 1e-9);
    }
}

// A box too wide for its pixel scale to be a number made contours whose
// points are no finite numbers, handed to the drawing all the same: they
// are left out, and counted for the form to say how many.
TEST(FitVectorsTrace, ContoursWithAPointThatIsNoFiniteNumberAreLeftOutAndCounted)
{
    bool cancelled = false;
    int leftOut = -1;
    const geBox2 endless(-1e308, 0, 1e308, 10);
    ASSERT_FALSE(std::isfinite(endless.XLength()));
    EXPECT_EQ(TraceFitVectorsImage(BlobImage(8, 6), 2.0, endless, 8, 6, nullptr, cancelled, &leftOut), nullptr);
    EXPECT_EQ(leftOut, 1);
    EXPECT_TRUE(TraceFitVectorsImage(BlobImage(8, 6), 2.0, geBox2(0, 0, 8, 6), 8, 6, nullptr, cancelled, &leftOut));
    EXPECT_EQ(leftOut, 0);
}

TEST(FitVectorsTrace, TheNoiseFilterDropsAreasBelowItLessNineTenths)
{
    // One source pixel is an area of 1 after halving.
    const QImage picture = Picture({"0000", "0100", "0000", "0000"});
    vcColourTable stored{};
    stored.fill(utPaletteEntry{255, 255, 255, 0});
    stored[1] = utPaletteEntry{0, 0, 0, 0};
    bool cancelled = false;
    EXPECT_TRUE(TraceFitVectorsImage(*MakeThresholdImage(picture, stored, 0.5, {}), 1.0, geBox2(0, 0, 4, 4), 4, 4,
                                     nullptr, cancelled));
    EXPECT_FALSE(TraceFitVectorsImage(*MakeThresholdImage(picture, stored, 0.5, {}), 2.0, geBox2(0, 0, 4, 4), 4, 4,
                                      nullptr, cancelled));
    EXPECT_FALSE(cancelled);
}

TEST(FitVectorsTrace, ACancelGivesNothing)
{
    CancelNow cancel;
    bool cancelled = false;
    EXPECT_FALSE(TraceFitVectorsImage(BlobImage(20, 20), 2.0, geBox2(0, 0, 1, 1), 20, 20, &cancel, cancelled));
    EXPECT_TRUE(cancelled);
}

TEST(FitVectorsTrace, LinkedColoursTraceTheirCommonOutline)
{
    // Two colours side by side inside a third: linked, one outline.
    const QImage picture = Picture({"00000000", "01111220", "01111220", "00000000"});
    const std::vector<FitVectorsColour> colours = {{10, 0, 0}, {20, 0, 0}, {30, 0, 0}};
    const vcColourTable reduced = Table({{10, 0, 0}, {20, 0, 0}, {30, 0, 0}});
    bool cancelled = false;
    const auto linked = TraceFitVectorsImage(*MakeColourImage(picture, reduced, colours, 0b110, true), 2.0,
                                             geBox2(0, 0, 8, 4), 8, 4, nullptr, cancelled);
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->Count(), 1);
    const auto separate = TraceFitVectorsImage(*MakeColourImage(picture, reduced, colours, 0b110, false), 2.0,
                                               geBox2(0, 0, 8, 4), 8, 4, nullptr, cancelled);
    ASSERT_TRUE(separate);
    EXPECT_EQ(separate->Count(), 2);
}

// A toolpath outline whose 20 x 16 picture is transparent green but for a
// block drawn in its top left (8 x 4 pixels from column 2, row 2), one of
// its pixels tinted as a selection tints it; the frame is 20 x 16 units at
// (100, 200).
std::unique_ptr<vcCadToolpathOutline> OutlineWithPicture()
{
    auto picture = std::make_unique<QImage>(20, 16, QImage::Format_RGB888);
    picture->fill(qRgb(0, 255, 0));
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 10; ++x)
            picture->setPixel(x, y, qRgb(120, 120, 120));
    picture->setPixel(3, 3, qRgb(120, 120, 160));
    auto outline = std::make_unique<vcCadToolpathOutline>();
    EXPECT_TRUE(outline->SetImage(picture, gePoint2(100, 200), 20, 16, true));
    return outline;
}

TEST(FitOutlinePictures, DrawnPixelsAreIndexZeroInTheFramesBox)
{
    const std::unique_ptr<vcCadToolpathOutline> outline = OutlineWithPicture();
    const std::optional<FitOutlinePicture> read = ReadToolpathOutlinePicture(*outline);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->box, geBox2(100, 200, 120, 216));
    ASSERT_EQ(read->picture.format(), QImage::Format_Indexed8);
    ASSERT_EQ(read->picture.size(), QSize(20, 16));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool drawn = x >= 2 && x < 10 && y >= 2 && y < 6;
            EXPECT_EQ(read->picture.pixelIndex(x, y), drawn ? 0 : 1) << x << ", " << y;
        }

    // Nothing for other objects and for an outline without picture.
    const vcCadContour contour(vdContour::CreateCircle(0, 0, 1, 0.001, 0));
    EXPECT_FALSE(ReadToolpathOutlinePicture(contour));
    EXPECT_FALSE(ReadToolpathOutlinePicture(vcCadToolpathOutline()));
}

// The picture's top rows are the frame's top: the drawn block traces into
// the frame's upper left, at one unit a pixel.
TEST(FitOutlinePictures, AnOutlinesPictureTracesIntoItsFrameTheRightWayUp)
{
    const std::unique_ptr<vcCadToolpathOutline> outline = OutlineWithPicture();
    const std::optional<FitOutlinePicture> read = ReadToolpathOutlinePicture(*outline);
    ASSERT_TRUE(read);
    std::optional<FitVectorsImage> image = MakeOutlineImage(read->picture);
    ASSERT_TRUE(image);
    bool cancelled = true;
    const auto group = TraceFitVectorsImage(std::move(*image), 2.0, read->box, read->picture.width(),
                                            read->picture.height(), nullptr, cancelled);
    EXPECT_FALSE(cancelled);
    ASSERT_TRUE(group);
    ASSERT_EQ(group->Count(), 1);
    const geBox2 traced = group->BoundingBox2D();
    // The block covers x 102 to 110 and y 210 to 214; a fit keeps within a
    // pixel's diagonal of its boundary.
    EXPECT_NEAR(traced.minX, 102, 1.5);
    EXPECT_NEAR(traced.maxX, 110, 1.5);
    EXPECT_NEAR(traced.minY, 210, 1.5);
    EXPECT_NEAR(traced.maxY, 214, 1.5);
}

} // namespace
