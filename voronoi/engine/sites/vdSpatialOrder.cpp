#include "voronoi/engine/sites/vdSpatialOrder.h"

#include "util/CRunTimeRandom.h"
#include "voronoi/engine/vdEngine.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace vd::engine {

namespace {

// The first round is inserted in its shuffled order: below this size a
// curve has nothing to gather.
constexpr int kFirstRoundSize = 64;
constexpr std::uint32_t kLastCell = (1u << kHilbertBits) - 1;

struct Located {
    double x = 0.0;
    double y = 0.0;
};

// A segment stands at its middle.
Located SiteLocation(int site, SiteKind kind)
{
    const vdEngineContext& engine = Engine();
    if (kind == SiteKind::Point) {
        const PointSite& p = engine.points[site];
        return {p.x, p.y};
    }
    const PointSite& a = engine.points[engine.segments[site].start];
    const PointSite& b = engine.points[engine.segments[site].end];
    return {0.5 * (a.x + b.x), 0.5 * (a.y + b.y)};
}

// 30 random bits from two draws of the 15-bit sequence.
std::uint32_t Draw30(CRunTimeRandom& random)
{
    const auto high = static_cast<std::uint32_t>(random.Next());
    return (high << 15) | static_cast<std::uint32_t>(random.Next());
}

} // namespace

std::uint32_t HilbertKey(std::uint32_t x, std::uint32_t y)
{
    std::uint32_t key = 0;
    for (std::uint32_t s = 1u << (kHilbertBits - 1); s > 0; s >>= 1) {
        const std::uint32_t rx = (x & s) != 0 ? 1u : 0u;
        const std::uint32_t ry = (y & s) != 0 ? 1u : 0u;
        key += s * s * ((3u * rx) ^ ry);
        // The quadrant's own curve, turned to start where the last ended.
        if (ry == 0) {
            if (rx == 1) {
                x = kLastCell - x;
                y = kLastCell - y;
            }
            std::swap(x, y);
        }
    }
    return key;
}

void ArrangeSpatially(vdArray<int>& order, SiteKind kind, CRunTimeRandom& random)
{
    const int count = order.Count();
    if (count < 2)
        return;
    int* sites = order.Data();
    for (int i = count - 1; i > 0; --i)
        std::swap(sites[i], sites[Draw30(random) % static_cast<std::uint32_t>(i + 1)]);

    std::vector<std::pair<std::uint32_t, int>> keyed(static_cast<std::size_t>(count));
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    std::vector<Located> where(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const Located at = SiteLocation(sites[i], kind);
        where[static_cast<std::size_t>(i)] = at;
        minX = std::min(minX, at.x);
        minY = std::min(minY, at.y);
        maxX = std::max(maxX, at.x);
        maxY = std::max(maxY, at.y);
    }
    // One scale for both axes keeps the curve's cells square.
    const double extent = std::max(maxX - minX, maxY - minY);
    const double lastCell = kLastCell;
    const double toGrid = extent > 0.0 ? lastCell / extent : 0.0;
    auto cell = [&](double v, double low) {
        const double c = std::floor((v - low) * toGrid);
        return static_cast<std::uint32_t>(std::clamp(c, 0.0, lastCell));
    };
    for (int i = 0; i < count; ++i) {
        const Located& at = where[static_cast<std::size_t>(i)];
        keyed[static_cast<std::size_t>(i)] = {HilbertKey(cell(at.x, minX), cell(at.y, minY)), sites[i]};
    }
    // Rounds from the back: the second half, the quarter before it, ...
    // down to a first round of at most kFirstRoundSize. Ties keep the
    // shuffled order.
    for (int end = count; end > kFirstRoundSize;) {
        const int begin = end / 2;
        std::stable_sort(keyed.begin() + begin, keyed.begin() + end,
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        end = begin;
    }
    for (int i = 0; i < count; ++i)
        sites[i] = keyed[static_cast<std::size_t>(i)].second;
}

} // namespace vd::engine
