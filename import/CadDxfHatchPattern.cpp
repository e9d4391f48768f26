#include "import/CadDxfHatchPattern.h"

#include "geometry/vdContour.h"
#include "import/CadAngles.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace cad_detail {
namespace {

// Lines closer together than this share a place: such a family has no
// usable offset.
constexpr double kSmallestSpacing = 1e-9;

struct Family {
    gePoint2 base;
    geVector2 along;   // unit direction of the lines
    geVector2 across;  // unit normal
    geVector2 offset;
    double spacing = 0.0;  // offset along the normal
    std::vector<double> dashes;
    double period = 0.0;

    // Line index of a point: 0 on the base line, k on the k-th.
    double Index(const gePoint2& p) const { return DotProduct(p - base, across) / spacing; }
    gePoint2 Origin(long long k) const { return base + offset * static_cast<double>(k); }
};

std::optional<Family> FamilyOf(const DxfPatternLine& line)
{
    Family f;
    const double a = dz::import::DegreesToRadians(line.angleDegrees);
    f.base = line.base;
    f.along = {std::cos(a), std::sin(a)};
    f.across = {-f.along.y, f.along.x};
    f.offset = line.offset;
    f.spacing = DotProduct(line.offset, f.across);
    if (!(std::fabs(f.spacing) > kSmallestSpacing))
        return std::nullopt;
    f.dashes = line.dashes;
    for (double d : f.dashes)
        f.period += std::fabs(d);
    return f;
}

class PatternCutter {
public:
    PatternCutter(const std::vector<std::vector<gePoint2>>& boundary, double tolerance, long long budget)
        : boundary_(boundary), tolerance_(tolerance), budget_(budget)
    {
    }

    bool Cut(const Family& f, std::vector<std::unique_ptr<vdContour>>& out);

private:
    bool Spend(double count)
    {
        budget_ -= static_cast<long long>(std::min(count, 1e18));
        return budget_ >= 0;
    }
    bool Dashes(const Family& f, long long k, double t0, double t1, std::vector<std::unique_ptr<vdContour>>& out);
    void Emit(const Family& f, long long k, double t0, double t1, std::vector<std::unique_ptr<vdContour>>& out);

    const std::vector<std::vector<gePoint2>>& boundary_;
    double tolerance_;
    long long budget_;
};

bool PatternCutter::Cut(const Family& f, std::vector<std::unique_ptr<vdContour>>& out)
{
    double low = HUGE_VAL, high = -HUGE_VAL;
    for (const auto& polygon : boundary_)
        for (const gePoint2& p : polygon) {
            const double u = f.Index(p);
            low = std::min(low, u);
            high = std::max(high, u);
        }
    if (!(low <= high))
        return true;
    const double first = std::ceil(low);
    if (!Spend(std::floor(high) - first + 1))
        return false;
    const auto lines = static_cast<std::size_t>(std::floor(high) - first + 1);
    const auto firstLine = static_cast<long long>(first);
    // Where each line crosses the boundary, as distances along it from its
    // origin. An edge takes the lines from its lower end up to, not
    // including, its upper end, so a line through a vertex is crossed once
    // where it passes and twice or not at all where it touches.
    std::vector<std::vector<double>> crossings(lines);
    for (const auto& polygon : boundary_) {
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const gePoint2& p = polygon[i];
            const gePoint2& q = polygon[(i + 1) % polygon.size()];
            const double up = f.Index(p), uq = f.Index(q);
            if (up == uq)
                continue;
            const double lo = std::min(up, uq), hi = std::max(up, uq);
            for (double k = std::ceil(lo); k < hi; ++k) {
                const auto line = static_cast<long long>(k);
                const gePoint2 at = p + (q - p) * ((k - up) / (uq - up));
                crossings[static_cast<std::size_t>(line - firstLine)].push_back(DotProduct(at - f.Origin(line), f.along));
                if (!Spend(1))
                    return false;
            }
        }
    }
    for (std::size_t i = 0; i < lines; ++i) {
        std::vector<double>& t = crossings[i];
        std::sort(t.begin(), t.end());
        for (std::size_t j = 0; j + 1 < t.size(); j += 2)
            if (!Dashes(f, firstLine + static_cast<long long>(i), t[j], t[j + 1], out))
                return false;
    }
    return true;
}

bool PatternCutter::Dashes(const Family& f, long long k, double t0, double t1,
                           std::vector<std::unique_ptr<vdContour>>& out)
{
    if (f.dashes.empty() || !(f.period > 0.0)) {
        Emit(f, k, t0, t1, out);
        return Spend(1);
    }
    // The pattern repeats from the line's origin: start at the repeat that
    // holds t0.
    const double repeats = (t1 - t0) / f.period + 2;
    if (!Spend(repeats * static_cast<double>(f.dashes.size())))
        return false;
    double at = std::floor(t0 / f.period) * f.period;
    // Counted too, so that a period lost in the rounding of a far line's
    // distances cannot hold the walk.
    for (double pass = 0; at < t1 && pass < repeats; ++pass) {
        for (double dash : f.dashes) {
            const double length = std::fabs(dash);
            if (dash > 0.0)
                Emit(f, k, std::max(at, t0), std::min(at + length, t1), out);
            at += length;
            if (at >= t1)
                break;
        }
    }
    return true;
}

void PatternCutter::Emit(const Family& f, long long k, double t0, double t1,
                         std::vector<std::unique_ptr<vdContour>>& out)
{
    if (!(t1 - t0 > tolerance_))
        return;
    const gePoint2 origin = f.Origin(k);
    auto path = std::make_unique<vdContour>(-1, tolerance_);
    if (path->AddLine2D(origin + f.along * t0, origin + f.along * t1, 1) && !path->IsEmpty())
        out.push_back(std::move(path));
}

} // namespace

bool AppendPatternLines(const std::vector<DxfPatternLine>& pattern,
                        const std::vector<std::vector<gePoint2>>& boundary, double tolerance,
                        std::vector<std::unique_ptr<vdContour>>& out)
{
    PatternCutter cutter(boundary, tolerance, kMaxPatternSegments);
    std::vector<std::unique_ptr<vdContour>> made;
    for (const DxfPatternLine& line : pattern) {
        // A family without spacing lays its lines on one another without
        // end: as dense as a pattern gets.
        const std::optional<Family> family = FamilyOf(line);
        if (!family || !cutter.Cut(*family, made))
            return false;
    }
    for (auto& path : made)
        out.push_back(std::move(path));
    return true;
}

} // namespace cad_detail
