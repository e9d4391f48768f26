#pragma once
// Rules every offset of a closed group must keep, checked on the flattened
// rings: each ring closed, no ring crossing itself or another, the counts of
// outer rings and holes of Clipper's offset, and every point of a ring at
// the offset distance from the source outline within the working tolerance.

#include "geometry/tests/ClipperOffsetArea.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using Ring = std::vector<gePoint2>;

// The rings of a group flattened at `tolerance`; each ring ends where it
// starts when its contour is closed.
inline std::vector<Ring> FlattenRings(const vdContourGroup& group, double tolerance)
{
    std::vector<Ring> rings;
    for (const vdContour* c : group) {
        Ring ring;
        c->Flatten(ring, tolerance);
        rings.push_back(std::move(ring));
    }
    return rings;
}

// Contours whose ends are farther apart than `gap`.
inline int OpenRings(const vdContourGroup& group, double gap)
{
    int open = 0;
    for (const vdContour* c : group)
        if (c->IsEmpty() || DistBetweenPointsSq(c->StartPoint2D(), c->EndPoint2D()) > gap * gap)
            ++open;
    return open;
}

namespace ringchecks {

struct Piece {
    gePoint2 a, b;
    int ring;
    int index;   // within the ring
    int count;   // pieces of the ring
};

inline int Orientation(const gePoint2& p, const gePoint2& q, const gePoint2& r)
{
    const double v = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    return (v > 0) - (v < 0);
}

// Pieces that follow each other along a closed ring share an end and may
// meet there.
inline bool Neighbours(const Piece& e, const Piece& f)
{
    if (e.ring != f.ring)
        return false;
    const int d = std::abs(e.index - f.index);
    return d == 1 || d == e.count - 1;
}

} // namespace ringchecks

// Pairs of pieces that cross properly, and pieces that run back along the
// piece before them, among all rings together.
inline int Crossings(const std::vector<Ring>& rings, std::string* where = nullptr)
{
    using ringchecks::Piece;
    std::vector<Piece> pieces;
    for (std::size_t r = 0; r < rings.size(); ++r) {
        const Ring& ring = rings[r];
        const int count = static_cast<int>(ring.size()) - 1;
        for (int i = 0; i < count; ++i)
            if (!(ring[i] == ring[i + 1]))
                pieces.push_back({ring[i], ring[i + 1], static_cast<int>(r), i, count});
    }
    int found = 0;
    auto note = [&](const std::string& text) {
        ++found;
        if (where && found <= 5)
            *where += text + "\n";
    };
    // Backtracks: a piece that turns straight back along its predecessor.
    for (std::size_t k = 1; k < pieces.size(); ++k) {
        const Piece& p = pieces[k - 1];
        const Piece& q = pieces[k];
        if (p.ring != q.ring || !(p.b == q.a))
            continue;
        const double ux = p.b.x - p.a.x, uy = p.b.y - p.a.y, vx = q.b.x - q.a.x, vy = q.b.y - q.a.y;
        const double cross = ux * vy - uy * vx, dot = ux * vx + uy * vy;
        if (dot < 0 && std::fabs(cross) <= 1e-12 * std::hypot(ux, uy) * std::hypot(vx, vy)) {
            std::ostringstream text;
            text.precision(17);
            text << "ring " << p.ring << " turns back at " << p.b.x << "," << p.b.y;
            note(text.str());
        }
    }
    // Proper crossings, by a sweep over x.
    std::sort(pieces.begin(), pieces.end(),
              [](const Piece& e, const Piece& f) { return std::min(e.a.x, e.b.x) < std::min(f.a.x, f.b.x); });
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& e = pieces[i];
        const double eMaxX = std::max(e.a.x, e.b.x);
        for (std::size_t j = i + 1; j < pieces.size() && std::min(pieces[j].a.x, pieces[j].b.x) <= eMaxX; ++j) {
            const Piece& f = pieces[j];
            if (std::max(e.a.y, e.b.y) < std::min(f.a.y, f.b.y) || std::max(f.a.y, f.b.y) < std::min(e.a.y, e.b.y))
                continue;
            if (ringchecks::Neighbours(e, f))
                continue;
            const int o1 = ringchecks::Orientation(e.a, e.b, f.a), o2 = ringchecks::Orientation(e.a, e.b, f.b);
            const int o3 = ringchecks::Orientation(f.a, f.b, e.a), o4 = ringchecks::Orientation(f.a, f.b, e.b);
            if (o1 * o2 < 0 && o3 * o4 < 0) {
                std::ostringstream text;
                text.precision(17);
                text << "ring " << e.ring << " piece " << e.index << " crosses ring " << f.ring << " piece "
                     << f.index << " near " << e.a.x << "," << e.a.y;
                note(text.str());
            }
        }
    }
    return found;
}

// Distances from points to the pieces of the source outline, through a
// bucket grid over the pieces.
class OutlineDistance {
public:
    explicit OutlineDistance(const std::vector<Ring>& outline)
    {
        minX_ = minY_ = DBL_MAX;
        double maxX = -DBL_MAX, maxY = -DBL_MAX;
        for (const Ring& ring : outline)
            for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
                pieces_.push_back({ring[i], ring[i + 1]});
                for (const gePoint2& p : {ring[i], ring[i + 1]}) {
                    minX_ = std::min(minX_, p.x);
                    minY_ = std::min(minY_, p.y);
                    maxX = std::max(maxX, p.x);
                    maxY = std::max(maxY, p.y);
                }
            }
        n_ = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(pieces_.size()))));
        cell_ = std::max({(maxX - minX_) / n_, (maxY - minY_) / n_, 1e-300});
        buckets_.assign(static_cast<std::size_t>(n_) * n_, {});
        for (std::size_t k = 0; k < pieces_.size(); ++k) {
            const auto& [a, b] = pieces_[k];
            for (int i = Col(std::min(a.x, b.x)); i <= Col(std::max(a.x, b.x)); ++i)
                for (int j = Row(std::min(a.y, b.y)); j <= Row(std::max(a.y, b.y)); ++j)
                    buckets_[static_cast<std::size_t>(i) * n_ + j].push_back(k);
        }
    }

    double To(const gePoint2& p) const
    {
        double best = DBL_MAX;
        const int c = Col(p.x), r = Row(p.y);
        for (int ring = 0; ring <= n_; ++ring) {
            for (int i = c - ring; i <= c + ring; ++i)
                for (int j = r - ring; j <= r + ring; ++j) {
                    if (std::max(std::abs(i - c), std::abs(j - r)) != ring || i < 0 || j < 0 || i >= n_ || j >= n_)
                        continue;
                    for (const std::size_t k : buckets_[static_cast<std::size_t>(i) * n_ + j])
                        best = std::min(best, ToPiece(p, pieces_[k].first, pieces_[k].second));
                }
            // Pieces in rings not yet scanned are at least this far away.
            const double outside = std::max({minX_ - p.x, p.x - (minX_ + n_ * cell_), minY_ - p.y,
                                             p.y - (minY_ + n_ * cell_), 0.0});
            if (best <= std::max(ring * cell_, outside))
                break;
        }
        return best;
    }

private:
    static double ToPiece(const gePoint2& p, const gePoint2& a, const gePoint2& b)
    {
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double length2 = dx * dx + dy * dy;
        const double t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
        return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
    }
    int Col(double x) const { return std::clamp(static_cast<int>((x - minX_) / cell_), 0, n_ - 1); }
    int Row(double y) const { return std::clamp(static_cast<int>((y - minY_) / cell_), 0, n_ - 1); }

    std::vector<std::pair<gePoint2, gePoint2>> pieces_;
    std::vector<std::vector<std::size_t>> buckets_;
    double minX_ = 0, minY_ = 0, cell_ = 1;
    int n_ = 1;
};

// The largest miss of a ring's points (its vertices and the middles of its
// pieces) from the nearest of the distances, over all rings.
inline double WorstDistanceMiss(const std::vector<Ring>& rings, const OutlineDistance& outline,
                                const std::vector<double>& distances)
{
    double worst = 0.0;
    for (const Ring& ring : rings) {
        if (ring.empty())
            continue;
        // A ring belongs to one pass: the distance nearest its first point.
        const double first = outline.To(ring.front());
        double target = distances.front();
        for (const double d : distances)
            if (std::fabs(first - d) < std::fabs(first - target))
                target = d;
        for (std::size_t i = 0; i < ring.size(); ++i) {
            worst = std::max(worst, std::fabs(outline.To(ring[i]) - target));
            if (i + 1 < ring.size()) {
                const gePoint2 middle{0.5 * (ring[i].x + ring[i + 1].x), 0.5 * (ring[i].y + ring[i + 1].y)};
                worst = std::max(worst, std::fabs(outline.To(middle) - target));
            }
        }
    }
    return worst;
}

struct RingCounts {
    int outer = 0;
    int holes = 0;
    friend bool operator==(const RingCounts&, const RingCounts&) = default;
};

inline RingCounts CountRings(const vdContourGroup& group)
{
    RingCounts counts;
    for (const vdContour* c : group)
        (ExactSignedArea(*c) > 0 ? counts.outer : counts.holes) += 1;
    return counts;
}

inline RingCounts CountRings(const ClipperLib::Paths& paths)
{
    RingCounts counts;
    for (const ClipperLib::Path& p : paths)
        (ClipperLib::Area(p) > 0 ? counts.outer : counts.holes) += 1;
    return counts;
}

inline std::ostream& operator<<(std::ostream& out, const RingCounts& c)
{
    return out << c.outer << " outer, " << c.holes << " holes";
}
