#include "import/ImgBoundaryTracer.h"

#include "util/utProgressBar.h"

#include <array>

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

ImgBoundaryTracer::~ImgBoundaryTracer() = default;

std::unique_ptr<ImageBoundaryList> ImgBoundaryTracer::FindBoundaries(int colour, double minimumArea,
                                                                     utProgressBar* progress)
{
    if (colour < 0 || colour >= kMark || image_ == nullptr || !image_->HasPixels())
        return nullptr;
    const auto index = static_cast<std::uint8_t>(colour);
    auto list = std::make_unique<ImageBoundaryList>();
    bool cancelled = false;
    for (int y = 0; y <= maxY_ && !cancelled; ++y) {
        bool inside = false;
        for (int x = 0; x <= maxX_; ++x) {
            const std::uint8_t pixel = image_->Pixel(x, y);
            if (pixel != index) {
                inside = pixel == kMark;
                continue;
            }
            if (inside)
                continue;
            inside = true;
            std::unique_ptr<imgBoundary> boundary = TraceBoundary(x, y, index);
            if (boundary && boundary->GetArea() >= minimumArea)
                list->push_back(std::move(boundary));
            if (progress != nullptr && !progress->Step()) {
                cancelled = true;
                break;
            }
        }
    }
    for (int y = 0; y <= maxY_; ++y) {
        std::uint8_t* row = image_->Row(y);
        for (int x = 0; x <= maxX_; ++x)
            if (row[x] == kMark)
                row[x] = index;
    }
    if (cancelled || list->empty())
        return nullptr;
    return list;
}

std::unique_ptr<imgBoundary> ImgBoundaryTracer::TraceBoundary(int x0, int y0, std::uint8_t colour)
{
    bool outer = y0 == 0 || y0 == maxY_;
    if (!outer) {
        const std::uint8_t above = image_->Pixel(x0, y0 - 1);
        outer = above != colour && above != kMark;
    }
    auto boundary = std::make_unique<imgBoundary>(!outer);
    if (!FollowBoundary(*boundary, x0, y0, colour))
        return nullptr;
    if (!halveCoordinates_)
        return boundary;
    auto halved = std::make_unique<imgBoundary>(boundary->isHole);
    for (const imgBoundaryPoint& p : boundary->points)
        if (p.x % 2 == 0 && p.y % 2 == 0 && !halved->AddPoint({p.x / 2, p.y / 2}))
            return nullptr;
    return halved;
}

bool ImgBoundaryTracer::FollowBoundary(imgBoundary& boundary, int x0, int y0, std::uint8_t colour)
{
    const auto isRegion = [&](int x, int y) {
        const std::uint8_t p = image_->Pixel(x, y);
        return p == colour || p == kMark;
    };
    int state = 0;
    int endState = 0;
    if (!boundary.isHole) {
        state = 3;
        endState = y0 < maxY_ && image_->Pixel(x0, y0 + 1) == colour ? 0 : 1;
    } else if (y0 < maxY_ && !isRegion(x0, y0 + 1)) {
        endState = x0 < maxX_ && isRegion(x0 + 1, y0) ? 1 : 2;
    }

    const std::int64_t mostPoints = std::int64_t{maxX_} * std::int64_t{maxY_};
    const auto add = [&](int x, int y) {
        return static_cast<std::int64_t>(boundary.points.size()) < mostPoints && boundary.AddPoint({x, y});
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
            if (nx >= 0 && nx <= maxX_ && ny >= 0 && ny <= maxY_ && isRegion(nx, ny)) {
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
        image_->SetPixel(x, y, kMark);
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
