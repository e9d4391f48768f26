// Boundary extraction: the worked cases of the tracer, and on seeded random
// pictures doubled as the tracing form doubles them, the even-odd fill of a
// colour's boundaries is exactly that colour's pixels; walking a picture as
// though doubled gives the doubled picture's boundaries point for point.

#include "import/ImgBoundaryTracer.h"

#include "import/tests/TraceTestImages.h"
#include "util/utProgressBar.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<imgIndexedImage> Image(const std::vector<const char*>& rows)
{
    auto image = std::make_unique<imgIndexedImage>(static_cast<int>(std::strlen(rows[0])),
                                                   static_cast<int>(rows.size()));
    for (int y = 0; y < image->Height(); ++y)
        for (int x = 0; x < image->Width(); ++x)
            image->SetPixel(x, y, static_cast<std::uint8_t>(rows[static_cast<std::size_t>(y)][x] - '0'));
    return image;
}

std::vector<imgBoundaryPoint> Points(std::initializer_list<std::pair<int, int>> list)
{
    std::vector<imgBoundaryPoint> points;
    for (const auto& [x, y] : list)
        points.push_back({x, y});
    return points;
}

TEST(BoundaryTracer, TheWorkedCases)
{
    // The top-left 2 x 1 pixels of a 4 x 4 picture.
    ImgBoundaryTracer tracer(Image({"1100", "0000", "0000", "0000"}), false);
    auto list = tracer.FindBoundaries(1, 0.0, nullptr);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    const imgBoundary& b = *list->front();
    EXPECT_FALSE(b.isHole);
    EXPECT_EQ(b.points, Points({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}}));
    EXPECT_EQ(b.GetArea(), 2.0);

    // The same area in a 3 x 3 picture needs more corners than it may hold.
    ImgBoundaryTracer small(Image({"110", "000", "000"}), false);
    EXPECT_FALSE(small.FindBoundaries(1, 0.0, nullptr));

    // A lone pixel gives no boundary; two areas meeting at a corner give two.
    ImgBoundaryTracer lone(Image({"0000", "0100", "0000", "0000"}), false);
    EXPECT_FALSE(lone.FindBoundaries(1, 0.0, nullptr));
    ImgBoundaryTracer diagonal(Image({"11000", "11000", "00110", "00110", "00000"}), false);
    list = diagonal.FindBoundaries(1, 0.0, nullptr);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 2u);
}

TEST(BoundaryTracer, RingsOfTwoPixelsHaveHolesRingsOfOneDoNot)
{
    ImgBoundaryTracer wide(Image({"0000000000", "0111111110", "0111111110", "0110000110", "0110000110",
                                  "0111111110", "0111111110", "0000000000"}),
                           false);
    auto list = wide.FindBoundaries(1, 0.0, nullptr);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_FALSE((*list)[0]->isHole);
    EXPECT_TRUE((*list)[1]->isHole);

    // The outer walk marks every pixel of a thin ring, so no run start
    // follows its hole: the picture at its own size loses that hole.
    ImgBoundaryTracer thin(Image({"00000", "01110", "01010", "01110", "00000"}), false);
    list = thin.FindBoundaries(1, 0.0, nullptr);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 1u);
}

TEST(BoundaryTracer, MinimumAreaMarksAndRefusals)
{
    auto owned = Image({"1100", "0000", "0022", "0022"});
    imgIndexedImage& image = *owned;
    ImgBoundaryTracer tracer(std::move(owned), false);
    // Area 2 stays at a minimum of 2 and goes at 2.1.
    EXPECT_TRUE(tracer.FindBoundaries(1, 2.0, nullptr));
    EXPECT_FALSE(tracer.FindBoundaries(1, 2.1, nullptr));
    // No marks are left behind, and the next colour is unaffected.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_NE(image.Pixel(x, y), ImgBoundaryTracer::kMark);
    EXPECT_TRUE(tracer.FindBoundaries(2, 0.0, nullptr));
    // The mark is no colour, nor is anything outside a byte.
    EXPECT_FALSE(tracer.FindBoundaries(255, 0.0, nullptr));
    EXPECT_FALSE(tracer.FindBoundaries(256, 0.0, nullptr));
    EXPECT_FALSE(tracer.FindBoundaries(-1, 0.0, nullptr));
    // Pictures that cannot be made have no pixels, and give nothing.
    for (auto* bad : {new imgIndexedImage(0, 5), new imgIndexedImage(5, -1), new imgIndexedImage(4, 4, nullptr, 257)}) {
        ImgBoundaryTracer none(std::unique_ptr<imgIndexedImage>(bad), false);
        EXPECT_FALSE(none.FindBoundaries(0, 0.0, nullptr));
    }
}

class CancelAfter : public utProgressBar {
public:
    explicit CancelAfter(int steps) : left_(steps) {}
    bool SetProgress(int) override { return Step(); }
    bool Step() override { return --left_ > 0; }
    bool IsCancelled() override { return left_ <= 0; }
    bool SetStatusText(const QString&, bool) override { return false; }

private:
    int left_;
};

TEST(BoundaryTracer, ACancelGivesNothingAndLeavesNoMarks)
{
    auto owned = Image({"110011", "110011", "000000", "110011", "110011", "000000"});
    imgIndexedImage& image = *owned;
    ImgBoundaryTracer tracer(std::move(owned), false);
    CancelAfter cancel(2);
    EXPECT_FALSE(tracer.FindBoundaries(1, 0.0, &cancel));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_NE(image.Pixel(x, y), ImgBoundaryTracer::kMark);
    auto list = tracer.FindBoundaries(1, 0.0, nullptr);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 4u);
}

TEST(BoundaryTracer, HalvingGivesTheUnscaledGrid)
{
    // The 2 x 1 area of the worked case, doubled.
    const auto source = Image({"1100", "0000", "0000", "0000"});
    ImgBoundaryTracer tracer(DoubledImage(*source), true);
    auto list = tracer.FindBoundaries(1, 0.0, nullptr);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ(list->front()->points, Points({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}}));
}

TEST(BoundaryTracer, OnDoubledRandomPicturesTheBoundariesFillExactlyTheirColour)
{
    for (unsigned seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE(seed);
        const auto source = RandomImage(seed);
        const auto doubled = DoubledImage(*source);
        ImgBoundaryTracer tracer(*doubled, true);
        for (int colour = 0; colour < RandomImageColours(seed); ++colour) {
            const auto list = tracer.FindBoundaries(colour, 0.0, nullptr);
            for (int y = 0; y < source->Height(); ++y)
                for (int x = 0; x < source->Width(); ++x)
                    ASSERT_EQ(EvenOddInside(list.get(), x + 0.5, y + 0.5), source->Pixel(x, y) == colour)
                        << "colour " << colour << " pixel " << x << ", " << y;
        }
    }
}

std::unique_ptr<imgIndexedImage> Copy(const imgIndexedImage& source)
{
    auto copy = std::make_unique<imgIndexedImage>(source.Width(), source.Height());
    for (int y = 0; y < source.Height(); ++y)
        std::memcpy(copy->Row(y), source.Row(y), static_cast<std::size_t>(source.Width()));
    return copy;
}

void ExpectSameBoundaries(const ImageBoundaryList* walked, const ImageBoundaryList* doubled)
{
    ASSERT_EQ(walked == nullptr, doubled == nullptr);
    if (walked == nullptr)
        return;
    ASSERT_EQ(walked->size(), doubled->size());
    for (std::size_t i = 0; i < walked->size(); ++i) {
        EXPECT_EQ((*walked)[i]->isHole, (*doubled)[i]->isHole) << "boundary " << i;
        EXPECT_EQ((*walked)[i]->points, (*doubled)[i]->points) << "boundary " << i;
    }
}

TEST(BoundaryTracer, WalkingAsDoubledGivesTheDoubledPicturesBoundaries)
{
    // The thin ring whose hole its own size loses keeps it.
    ImgBoundaryTracer thin(Image({"00000", "01110", "01010", "01110", "00000"}), ImgBoundaryTracer::AsDoubled{});
    const auto ring = thin.FindBoundaries(1, 0.0, nullptr);
    ASSERT_TRUE(ring);
    ASSERT_EQ(ring->size(), 2u);
    EXPECT_TRUE((*ring)[1]->isHole);

    // Random pictures (thin features, diagonal touches, lone pixels) and
    // blobs, every colour, with and without the form's default noise
    // filter; the picture holds no mark afterwards.
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        for (const bool blobs : {false, true}) {
            const auto source = blobs ? RandomBlobImage(seed) : RandomImage(seed);
            auto owned = Copy(*source);
            const imgIndexedImage& walkedImage = *owned;
            ImgBoundaryTracer walked(std::move(owned), ImgBoundaryTracer::AsDoubled{});
            const auto doubledImage = DoubledImage(*source);
            ImgBoundaryTracer doubled(*doubledImage, true);
            for (int colour = 0; colour < RandomImageColours(seed); ++colour)
                for (const double minimumArea : {0.0, 1.1}) {
                    const auto a = walked.FindBoundaries(colour, minimumArea, nullptr);
                    const auto b = doubled.FindBoundaries(colour, minimumArea, nullptr);
                    ExpectSameBoundaries(a.get(), b.get());
                }
            for (int y = 0; y < source->Height(); ++y)
                ASSERT_EQ(std::memcmp(walkedImage.Row(y), source->Row(y), static_cast<std::size_t>(source->Width())),
                          0);
        }
    }
}

TEST(BoundaryTracer, WalkingAsDoubledRefusesIndicesItCannotMark)
{
    // The upper four bits of each pixel hold the marks of its block.
    ImgBoundaryTracer sixteen(Image({"0000", "0110", "01@0", "0000"}), ImgBoundaryTracer::AsDoubled{});
    EXPECT_FALSE(sixteen.FindBoundaries(1, 0.0, nullptr));
    ImgBoundaryTracer fifteen(Image({"0000", "0110", "01?0", "0000"}), ImgBoundaryTracer::AsDoubled{});
    EXPECT_TRUE(fifteen.FindBoundaries(1, 0.0, nullptr));
    EXPECT_TRUE(fifteen.FindBoundaries(15, 0.0, nullptr));
    EXPECT_FALSE(fifteen.FindBoundaries(16, 0.0, nullptr));
    ImgBoundaryTracer none(nullptr, ImgBoundaryTracer::AsDoubled{});
    EXPECT_FALSE(none.FindBoundaries(0, 0.0, nullptr));
}

} // namespace
