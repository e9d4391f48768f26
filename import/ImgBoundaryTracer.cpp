#include "import/ImgBoundaryTracer.h"

#include "util/utProgressBar.h"

#include <array>
#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "the row scan reads pixels eight to a word");

namespace {

// Directions: 0 towards the next row, 1 the next column, 2 the previous
// row, 3 the previous column.
constexpr int kStepX[4] = {0, 1, 0, -1};
constexpr int kStepY[4] = {1, 0, -1, 0};

// The order in which each search state tries the four directions.
constexpr int kSearchOrder[4][4] = {{3, 2, 1, 0}, {0, 3, 2, 1}, {1, 0, 3, 2}, {2, 1, 0, 3}};

// The corners a step adds, by search state and direction taken, relative
// to the pixel (x, y) left: 0 is (x, y + 1), 1 is (x, y) (not on the first
// step), 2 is (x + 1, y), 3 is (x + 1, y + 1); -1 ends the list.
constexpr int kCorners[4][4][4] = {
    {{1, 2, 3, -1}, {1, 2, -1, -1}, {1, -1, -1, -1}, {-1, -1, -1, -1}},
    {{-1, -1, -1, -1}, {0, 1, 2, -1}, {0, 1, -1, -1}, {0, -1, -1, -1}},
    {{3, -1, -1, -1}, {-1, -1, -1, -1}, {3, 0, 1, -1}, {3, 0, -1, -1}},
    {{2, 3, -1, -1}, {2, -1, -1, -1}, {-1, -1, -1, -1}, {2, 3, 0, -1}},
};

// The search state after a step in each direction.
constexpr int kNextState[4] = {2, 3, 0, 1};

// A walk may come back to its start in another state twice; the third
// time it has lost its way.
constexpr int kMostReturns = 3;
// A walk leaves every pixel at most once through each of its four sides;
// more steps than that mean it goes round in circles.
constexpr std::int64_t kMostStepsPerPixel = 4;

// The picture as it is: a visited pixel is overwritten with the mark.
class PlainPixels {
public:
    PlainPixels(imgIndexedImage& image, std::uint8_t colour) : image_(image), colour_(colour) {}

    // The colour, marked or not.
    bool IsRegion(int x, int y) const
    {
        const std::uint8_t p = image_.Pixel(x, y);
        return p == colour_ || p == ImgBoundaryTracer::kMark;
    }
    bool IsUnmarkedColour(int x, int y) const { return image_.Pixel(x, y) == colour_; }
    void Mark(int x, int y) { image_.SetPixel(x, y, ImgBoundaryTracer::kMark); }

    // Calls start(x) at the first pixel of every run of the colour that
    // does not follow a marked pixel; false when start does (a cancel).
    template <typename Start>
    bool ScanRow(int y, int maxX, Start&& start)
    {
        bool inside = false;
        for (int x = 0; x <= maxX; ++x) {
            const std::uint8_t pixel = image_.Pixel(x, y);
            if (pixel != colour_) {
                inside = pixel == ImgBoundaryTracer::kMark;
                continue;
            }
            if (inside)
                continue;
            inside = true;
            if (!start(x))
                return false;
        }
        return true;
    }

    void Unmark()
    {
        // The bounds are read once: a store through a byte pointer could
        // otherwise be taken to change them, which keeps the loop from
        // running many bytes at a time.
        const int width = image_.Width();
        const int height = image_.Height();
        const std::uint8_t colour = colour_;
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = image_.Row(y);
            for (int x = 0; x < width; ++x)
                row[x] = row[x] == ImgBoundaryTracer::kMark ? colour : row[x];
        }
    }

private:
    imgIndexedImage& image_;
    std::uint8_t colour_;
};

// The picture read as though doubled: pixel (x, y) is the source's
// (x / 2, y / 2). The source's indices stay below 16, so its upper four
// bits hold the marks of the four pixels of its block, bit
// 4 + 2 (y mod 2) + (x mod 2).
class DoubledPixels {
public:
    static constexpr std::uint8_t kIndexBits = 0x0F;
    static constexpr int kFirstMarkBit = 4;

    DoubledPixels(imgIndexedImage& image, std::uint8_t colour) : image_(image), colour_(colour) {}

    bool IsRegion(int x, int y) const { return (Block(x, y) & kIndexBits) == colour_; }
    bool IsUnmarkedColour(int x, int y) const
    {
        const std::uint8_t block = Block(x, y);
        return (block & kIndexBits) == colour_ && (block & MarkBit(x, y)) == 0;
    }
    void Mark(int x, int y) { image_.Row(y >> 1)[x >> 1] |= MarkBit(x, y); }

    // As PlainPixels::ScanRow over the doubled row. Only the colour's
    // pixels are ever marked, so a run of the colour's blocks is a run of
    // the doubled row, and only its first pixel can start a trace: when it
    // is unmarked. A trace changes marks, never indices, so the runs are
    // found eight blocks at a time.
    template <typename Start>
    bool ScanRow(int y, int, Start&& start)
    {
        const std::uint8_t* row = image_.Row(y >> 1);
        const int leftMark = kFirstMarkBit + 2 * (y & 1);
        const int width = image_.Width();
        for (int x = NextEdge(row, 0, width, kRunStart); x < width; x = NextEdge(row, x, width, kRunStart)) {
            if (((row[x] >> leftMark) & 1) == 0 && !start(2 * x))
                return false;
            x = NextEdge(row, x + 1, width, kRunEnd);
        }
        return true;
    }

    void Unmark()
    {
        // The bounds are read once, as PlainPixels::Unmark does.
        const int width = image_.Width();
        const int height = image_.Height();
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = image_.Row(y);
            for (int x = 0; x < width; ++x)
                row[x] &= kIndexBits;
        }
    }

private:
    enum RunEdge { kRunStart, kRunEnd };

    // The first block from x on whose index is the colour (kRunStart) or
    // is not (kRunEnd); width when there is none.
    int NextEdge(const std::uint8_t* row, int x, int width, RunEdge edge) const
    {
        const bool colour = edge == kRunStart;
        constexpr std::uint64_t kOnes = 0x0101010101010101u;
        constexpr std::uint64_t kIndices = kOnes * kIndexBits;
        constexpr std::uint64_t kTops = kOnes * 0x80u;
        constexpr std::uint64_t kBelowTops = kOnes * 0x7Fu;
        const std::uint64_t pattern = kOnes * colour_;
        for (; x + 8 <= width; x += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, row + x, sizeof word);
            // Zero in the blocks of the colour, 1 to 15 elsewhere.
            const std::uint64_t differs = (word & kIndices) ^ pattern;
            // The top bit of each byte that is wanted; below the first
            // zero byte the borrow trick is exact, and only the first counts.
            const std::uint64_t wanted =
                colour ? (differs - kOnes) & ~differs & kTops : (differs + kBelowTops) & kTops;
            if (wanted != 0)
                return x + std::countr_zero(wanted) / 8;
        }
        for (; x < width; ++x)
            if (((row[x] & kIndexBits) == colour_) == colour)
                return x;
        return width;
    }

    std::uint8_t Block(int x, int y) const { return image_.Pixel(x >> 1, y >> 1); }
    static std::uint8_t MarkBit(int x, int y)
    {
        return static_cast<std::uint8_t>(1u << (kFirstMarkBit + 2 * (y & 1) + (x & 1)));
    }

    imgIndexedImage& image_;
    std::uint8_t colour_;
};

// Whether the picture can be walked as doubled: indices below 16, and the
// doubled picture no larger than an indexed image may be.
bool FitsDoubled(const imgIndexedImage& image)
{
    if (!image.HasPixels() ||
        4 * std::int64_t{image.Width()} * std::int64_t{image.Height()} > imgIndexedImage::kMostPixels)
        return false;
    for (int y = 0; y < image.Height(); ++y) {
        const std::uint8_t* row = image.Row(y);
        std::uint8_t any = 0;
        for (int x = 0; x < image.Width(); ++x)
            any |= row[x];
        if (any >= ImgBoundaryTracer::kDoubledColours)
            return false;
    }
    return true;
}

} // namespace

ImgBoundaryTracer::ImgBoundaryTracer(std::unique_ptr<imgIndexedImage> image, bool halveCoordinates)
    : owned_(std::move(image)), image_(owned_.get()), halveCoordinates_(halveCoordinates)
{
    if (image_ != nullptr) {
        maxX_ = image_->Width() - 1;
        maxY_ = image_->Height() - 1;
    }
}

ImgBoundaryTracer::ImgBoundaryTracer(imgIndexedImage& image, bool halveCoordinates)
    : image_(&image), halveCoordinates_(halveCoordinates), maxX_(image.Width() - 1), maxY_(image.Height() - 1)
{
}

ImgBoundaryTracer::ImgBoundaryTracer(std::unique_ptr<imgIndexedImage> image, AsDoubled)
    : owned_(std::move(image)), halveCoordinates_(true), doubled_(true)
{
    if (owned_ == nullptr || !FitsDoubled(*owned_))
        return;
    image_ = owned_.get();
    maxX_ = 2 * image_->Width() - 1;
    maxY_ = 2 * image_->Height() - 1;
}

ImgBoundaryTracer::~ImgBoundaryTracer() = default;

std::unique_ptr<ImageBoundaryList> ImgBoundaryTracer::FindBoundaries(int colour, double minimumArea,
                                                                     utProgressBar* progress)
{
    if (colour < 0 || colour >= kMark || image_ == nullptr || !image_->HasPixels())
        return nullptr;
    const auto index = static_cast<std::uint8_t>(colour);
    if (doubled_) {
        if (colour >= kDoubledColours)
            return nullptr;
        DoubledPixels pixels(*image_, index);
        return Search(pixels, minimumArea, progress);
    }
    PlainPixels pixels(*image_, index);
    return Search(pixels, minimumArea, progress);
}

template <typename Pixels>
std::unique_ptr<ImageBoundaryList> ImgBoundaryTracer::Search(Pixels& pixels, double minimumArea,
                                                             utProgressBar* progress)
{
    auto list = std::make_unique<ImageBoundaryList>();
    bool cancelled = false;
    for (int y = 0; y <= maxY_ && !cancelled; ++y) {
        cancelled = !pixels.ScanRow(y, maxX_, [&](int x) {
            std::unique_ptr<imgBoundary> boundary = TraceBoundary(pixels, x, y);
            if (boundary && boundary->GetArea() >= minimumArea)
                list->push_back(std::move(boundary));
            return progress == nullptr || progress->Step();
        });
    }
    pixels.Unmark();
    if (cancelled || list->empty())
        return nullptr;
    return list;
}

template <typename Pixels>
std::unique_ptr<imgBoundary> ImgBoundaryTracer::TraceBoundary(Pixels& pixels, int x0, int y0)
{
    const bool outer = y0 == 0 || y0 == maxY_ || !pixels.IsRegion(x0, y0 - 1);
    auto boundary = std::make_unique<imgBoundary>(!outer);
    if (!FollowBoundary(pixels, *boundary, x0, y0))
        return nullptr;
    return boundary;
}

template <typename Pixels>
bool ImgBoundaryTracer::FollowBoundary(Pixels& pixels, imgBoundary& boundary, int x0, int y0)
{
    int state = 0;
    int endState = 0;
    if (!boundary.isHole) {
        state = 3;
        endState = y0 < maxY_ && pixels.IsUnmarkedColour(x0, y0 + 1) ? 0 : 1;
    } else if (y0 < maxY_ && !pixels.IsRegion(x0, y0 + 1)) {
        endState = x0 < maxX_ && pixels.IsRegion(x0 + 1, y0) ? 1 : 2;
    }

    // The limit counts every corner the walk meets; halving keeps only the
    // corners with both coordinates even, halved.
    const std::int64_t mostPoints = std::int64_t{maxX_} * std::int64_t{maxY_};
    std::int64_t corners = 0;
    const auto add = [&](int x, int y) {
        if (corners >= mostPoints)
            return false;
        ++corners;
        if (!halveCoordinates_)
            return boundary.AddPoint({x, y});
        if (x % 2 != 0 || y % 2 != 0)
            return true;
        return boundary.AddPoint({x / 2, y / 2});
    };
    if (!add(x0, y0))
        return false;

    int x = x0;
    int y = y0;
    bool first = true;
    int returns = 0;
    const std::int64_t mostSteps = kMostStepsPerPixel * (std::int64_t{maxX_} + 1) * (std::int64_t{maxY_} + 1);
    for (std::int64_t step = 0;; ++step) {
        if (step > mostSteps)
            return false;
        int direction = -1;
        for (int d : kSearchOrder[state]) {
            const int nx = x + kStepX[d];
            const int ny = y + kStepY[d];
            if (nx >= 0 && nx <= maxX_ && ny >= 0 && ny <= maxY_ && pixels.IsRegion(nx, ny)) {
                direction = d;
                break;
            }
        }
        if (direction < 0)
            return false;
        for (int code : kCorners[state][direction]) {
            if (code < 0)
                break;
            if (code == 1 && first)
                continue;
            const bool ok = code == 0   ? add(x, y + 1)
                            : code == 1 ? add(x, y)
                            : code == 2 ? add(x + 1, y)
                                        : add(x + 1, y + 1);
            if (!ok)
                return false;
        }
        first = false;
        pixels.Mark(x, y);
        state = kNextState[direction];
        const int nx = x + kStepX[direction];
        const int ny = y + kStepY[direction];
        if (nx == x0 && ny == y0) {
            if (state == endState) {
                if (endState == 1 && !add(x - 1, y + 1))
                    return false;
                return true;
            }
            if (++returns >= kMostReturns)
                return false;
        }
        x = nx;
        y = ny;
    }
}
