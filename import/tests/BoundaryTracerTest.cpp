// Boundary extraction: the worked cases of the tracer, and on seeded random
// pictures doubled as the tracing form doubles them, the even-odd fill of a
// colour's boundaries is exactly that colour's pixels.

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

} // namespace
