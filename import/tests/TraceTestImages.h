#pragma once
// Pictures for the tracing tests: seeded random pictures of a few colours
// in blobs, the doubling the tracing form applies (each pixel a 2 x 2
// block), and the even-odd test of a point against a list of boundaries.

#include "import/imgBoundary.h"
#include "import/imgIndexedImage.h"

#include <cstdint>
#include <cmath>
#include <cstring>
#include <memory>

// The C run-time's generator, one state per picture.
class TraceRandom {
public:
    explicit TraceRandom(unsigned seed) : state_(seed) {}
    int Next()
    {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }
    int Below(int n) { return Next() % n; }

private:
    std::uint32_t state_;
};

inline int RandomImageColours(unsigned seed)
{
    return 2 + static_cast<int>(seed % 3);
}

// 8 to 23 pixels a side; pixels copy a neighbour's colour half the time,
// so that areas, holes and diagonal touches all occur. (Smaller pictures
// meet the tracer's point limit: a picture of one row gives nothing.)
inline std::unique_ptr<imgIndexedImage> RandomImage(unsigned seed)
{
    TraceRandom random(seed);
    const int width = 8 + random.Below(16);
    const int height = 8 + random.Below(16);
    const int colours = RandomImageColours(seed);
    auto image = std::make_unique<imgIndexedImage>(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int colour = random.Below(colours);
            const int pick = random.Below(4);
            if (pick == 0 && x > 0)
                colour = image->Pixel(x - 1, y);
            else if (pick == 1 && y > 0)
                colour = image->Pixel(x, y - 1);
            image->SetPixel(x, y, static_cast<std::uint8_t>(colour));
        }
    }
    return image;
}

// 16 to 47 pixels a side: a ground of colour 0 with discs, rings and
// rectangles of the other colours, no feature narrower than two pixels.
inline std::unique_ptr<imgIndexedImage> RandomBlobImage(unsigned seed)
{
    TraceRandom random(seed);
    const int width = 16 + random.Below(32);
    const int height = 16 + random.Below(32);
    const int colours = RandomImageColours(seed);
    auto image = std::make_unique<imgIndexedImage>(width, height);
    const int shapes = 2 + random.Below(6);
    for (int s = 0; s < shapes; ++s) {
        const auto colour = static_cast<std::uint8_t>(1 + random.Below(colours - 1));
        const double cx = random.Below(width), cy = random.Below(height);
        const double r = 2 + random.Below(9);
        const int kind = random.Below(3);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                const double d = std::sqrt(dx * dx + dy * dy);
                const bool inside = kind == 0   ? d < r
                                    : kind == 1 ? d < r + 2 && d >= r - 1
                                                : std::fabs(dx) < r && std::fabs(dy) < r / 2 + 1;
                if (inside)
                    image->SetPixel(x, y, colour);
            }
        }
    }
    return image;
}

inline std::unique_ptr<imgIndexedImage> DoubledImage(const imgIndexedImage& source)
{
    auto image = std::make_unique<imgIndexedImage>(source.Width() * 2, source.Height() * 2);
    for (int y = 0; y < image->Height(); ++y)
        for (int x = 0; x < image->Width(); ++x)
            image->SetPixel(x, y, source.Pixel(x / 2, y / 2));
    return image;
}

// Whether (px, py) lies inside the boundaries, filled even-odd: the count
// of boundary edges a ray towards +x crosses.
inline bool EvenOddInside(const ImageBoundaryList* list, double px, double py)
{
    if (list == nullptr)
        return false;
    bool inside = false;
    for (const auto& boundary : *list) {
        const auto& pts = boundary->points;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const imgBoundaryPoint& a = pts[i];
            const imgBoundaryPoint& b = pts[(i + 1) % pts.size()];
            if ((a.y > py) == (b.y > py))
                continue;
            const double x = a.x + (py - a.y) * double(b.x - a.x) / double(b.y - a.y);
            if (x > px)
                inside = !inside;
        }
    }
    return inside;
}
