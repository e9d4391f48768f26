/*
 * Finds where a line or circle, followed by a parameter, meets a target line or circle, by looking
 * for a sign change of the target function. A search object evaluates the function and remembers
 * the parameter with the smallest absolute value, while the driver chooses where to evaluate: the
 * start, both ends, a scan if the ends agree in sign, a quick narrowing around the estimate, then
 * halving. An evaluation within kRootZero ends the search at once with that parameter.
 */
#include "voronoi/engine/nodes/vdRootFinder.h"
#include "voronoi/engine/vdTolerances.h"

#include <algorithm>
#include <cmath>

namespace vd::engine {

namespace {

constexpr int kScanSteps = 50;
constexpr int kMaxHalvings = 50;

// Values within kRootZero of zero give sign 0, so a hit is a narrow band and not one exact value.
int SignOf(double f)
{
    return f > kRootZero ? 1 : (f < -kRootZero ? -1 : 0);
}

class RootSearch {
public:
    RootSearch(const RootTarget& target, const RootCurve& curve) : target_(target), curve_(curve) {}

    void PointAt(double s, double& x, double& y) const
    {
        // On a circle s is an angle in radians; on a line it counts multiples of (dx, dy), so it
        // is a distance only for a unit direction.
        if (curve_.isCircle) {
            x = curve_.x + curve_.radius * std::cos(s);
            y = curve_.y + curve_.radius * std::sin(s);
        } else {
            x = curve_.x + s * curve_.dx;
            y = curve_.y + s * curve_.dy;
        }
    }

    // Evaluates the target function at s, keeps the best parameter so far
    // (the earlier one on ties) and returns the sign. A zero sign records s
    // as the answer.
    int Evaluate(double s)
    {
        double x = 0.0, y = 0.0;
        PointAt(s, x, y);
        const double f = target_.isCircle ? std::hypot(x - target_.centreX, y - target_.centreY) - target_.radius
                                          : target_.a * x + target_.b * y + target_.c;
        if (!haveBest_ || std::fabs(f) < bestValue_) {
            haveBest_ = true;
            best_ = s;
            bestValue_ = std::fabs(f);
            bestSign_ = SignOf(f);
        }
        const int sign = SignOf(f);
        if (sign == 0)
            zeroAt_ = s, hitZero_ = true;
        return sign;
    }

    // Once set, the flag stays set, so the caller tests it after each Evaluate and stops there.
    bool HitZero() const { return hitZero_; }
    RootResult Result(bool found, double s) const
    {
        RootResult result;
        result.found = found;
        result.parameter = s;
        PointAt(s, result.x, result.y);
        return result;
    }
    RootResult ZeroResult() const { return Result(true, zeroAt_); }

    double best_ = 0.0;
    double bestValue_ = 0.0;
    int bestSign_ = 0;

private:
    // Held by reference: the target and the curve must outlive the search.
    const RootTarget& target_;
    const RootCurve& curve_;
    bool haveBest_ = false;
    bool hitZero_ = false;
    double zeroAt_ = 0.0;
};

} // namespace

RootResult FindRootOnLineOrCircle(const RootTarget& target, const RootCurve& curve, double lo, double hi,
                                  double start)
{
    RootSearch search(target, curve);
    const int startSign = search.Evaluate(start);
    if (search.HitZero())
        return search.ZeroResult();
    const int loSign = search.Evaluate(lo);
    if (search.HitZero())
        return search.ZeroResult();
    const int hiSign = search.Evaluate(hi);
    if (search.HitZero())
        return search.ZeroResult();

    // With opposite signs at the ends, start serves as the first midpoint.
    double low = lo, high = hi, m = start;
    int lowSign = loSign, mSign = startSign;
    // Equal signs at the ends promise no crossing, so a parameter of the other sign is needed. A
    // start that already has it saves the scan.
    if (loSign == hiSign) {
        double x = start;
        int xSign = startSign;
        if (startSign == loSign) {
            // For [0, 10] the step is 0.2, unless kRootMinStep is larger, and the scan tests 0.2,
            // 0.4 and so on, stopping short of hi, which is already evaluated.
            const double step = std::max((hi - lo) / kScanSteps, kRootMinStep);
            bool changed = false;
            for (int i = 1; i <= kScanSteps + 1 && lo + i * step < hi; ++i) {
                x = lo + i * step;
                xSign = search.Evaluate(x);
                if (search.HitZero())
                    return search.ZeroResult();
                if (xSign != loSign) {
                    changed = true;
                    break;
                }
            }
            // The curve may touch the target without crossing it; the closest parameter seen then
            // counts if it is within the tolerance.
            if (!changed)
                return search.Result(search.bestValue_ <= kRootTolerance, search.best_);
        }
        if (x <= search.best_) {
            low = x, lowSign = xSign;
            high = search.best_;
        } else {
            low = search.best_, lowSign = search.bestSign_;
            high = x;
        }
        m = 0.5 * (low + high);
        mSign = search.Evaluate(m);
        if (search.HitZero())
            return search.ZeroResult();
    }

    // A root right next to the estimate: shrink the bracket to the
    // tolerance at once.
    const double below = std::max(m - kRootMinStep, low);
    const int belowSign = search.Evaluate(below);
    if (search.HitZero())
        return search.ZeroResult();
    bool narrowed = false;
    if (belowSign != mSign) {
        low = below, lowSign = belowSign, high = m;
        narrowed = true;
    } else {
        const double above = std::min(m + kRootMinStep, high);
        const int aboveSign = search.Evaluate(above);
        if (search.HitZero())
            return search.ZeroResult();
        if (aboveSign != mSign) {
            low = m, lowSign = mSign, high = above;
            narrowed = true;
        }
    }
    if (narrowed) {
        m = 0.5 * (low + high);
        mSign = search.Evaluate(m);
        if (search.HitZero())
            return search.ZeroResult();
    }

    // m replaces low when their signs agree and high otherwise, which keeps a sign change inside
    // the bracket. Fifty halvings take a width of 1 to about 1e-15; the loop ends sooner when m
    // rounds onto an end.
    for (int i = 0; i < kMaxHalvings && m > low && m < high; ++i) {
        if (mSign == lowSign)
            low = m;
        else
            high = m;
        m = 0.5 * (low + high);
        mSign = search.Evaluate(m);
        if (search.HitZero())
            return search.ZeroResult();
    }
    if (search.bestValue_ <= kRootTolerance)
        return search.Result(true, m);
    RootResult failed = search.Result(false, m);
    failed.parameter = search.best_;
    return failed;
}

} // namespace vd::engine
