#include "util/utCurveInterpolator.h"

#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

IMPLEMENT_SERIAL(utCurveInterpolator, CObject, 1)

namespace {

constexpr std::int32_t kVersion = 1;
constexpr int kGuardEntries = 3;
// The box of the first walk starts inverted at these values.
constexpr double kBoxStart = 999999.0;
// A profile must start at the origin on both axes; this much rounding away
// from it is still the origin.
constexpr double kOriginTolerance = 1e-14;
// Cells are a quarter of the tolerance wide, and there are never fewer than
// this many.
constexpr int kCellsPerTolerance = 4;
constexpr int kFewestCells = 100;
// No tool profile comes near this many cells; a larger request comes from a
// degenerate tolerance and is refused rather than allocated.
constexpr double kMostCells = 4'000'000.0;

struct Box {
    double minX = kBoxStart;
    double minY = kBoxStart;
    double maxX = -kBoxStart;
    double maxY = -kBoxStart;
};

// Spreads the pieces of the profile's second walk over the cells.
class CellFiller {
public:
    CellFiller(std::vector<float>& cells, int count, float step, bool keepLowest)
        : cells_(cells), count_(count), step_(step), keepLowest_(keepLowest) {}

    // The piece from (qu, qv) to (u, v), u along the sampled axis.
    void AddPiece(double qu, double qv, double u, double v)
    {
        if (u - qu < step_) {
            // Within one cell, or a step backwards: both ends get the mean.
            const double mean = (qv + v) / 2.0;
            Offer(CellOf(qu), mean);
            Offer(CellOf(u), mean);
            return;
        }
        const int first = CellOf(qu);
        const int last = CellOf(u);
        // Both ends may be clamped into the last cell; that one cell then
        // takes the start value instead of a division by zero.
        const int spanned = last - first + 1;
        const double rise = spanned > 1 ? (v - qv) / (spanned - 1) : 0.0;
        for (int i = first; i <= last; ++i)
            Offer(i, qv + (i - first) * rise);
    }

private:
    int CellOf(double u) const
    {
        const double a = u / step_ + 0.5;
        if (!(a >= 0.0))
            return 0;
        if (a >= count_)
            return count_ - 1;
        return static_cast<int>(a);
    }

    void Offer(int index, double value)
    {
        const float v = static_cast<float>(value);
        float& cell = cells_[static_cast<std::size_t>(index)];
        if (cell == utCurveInterpolator::kNoValue || (keepLowest_ ? v < cell : v > cell))
            cell = v;
    }

    std::vector<float>& cells_;
    int count_;
    float step_;
    bool keepLowest_;
};

bool AllFinite(const std::vector<float>& values)
{
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

} // namespace

utCurveInterpolator::utCurveInterpolator(const utProfileWalk& profile, double tolerance, const Sampling& sampling)
{
    if (!profile || !(tolerance > 0.0))
        return;

    // The box of the profile, walked finer than it will be sampled.
    Box box;
    bool finite = true;
    profile(tolerance / 4.0, [&](double x, double y, utPointPlace) {
        if (!std::isfinite(x) || !std::isfinite(y)) {
            finite = false;
            return false;
        }
        box.minX = std::min(box.minX, x);
        box.minY = std::min(box.minY, y);
        box.maxX = std::max(box.maxX, x);
        box.maxY = std::max(box.maxY, y);
        return true;
    });
    if (!finite || std::abs(box.minX) > kOriginTolerance || std::abs(box.minY) > kOriginTolerance)
        return;

    // The table is single precision: a profile beyond its range on either
    // axis would give cells that are not numbers, which no stored curve
    // may hold.
    if (std::max(box.maxX, box.maxY) > std::numeric_limits<float>::max())
        return;
    const float extent = static_cast<float>(sampling.alongY ? box.maxY : box.maxX);
    // A profile without width along the sampled axis would give cells of
    // width 0.
    if (!(extent > 0.0f) || !std::isfinite(extent))
        return;
    const double cellsPerTolerance = static_cast<double>(extent) / tolerance + 0.5;
    if (!(cellsPerTolerance * kCellsPerTolerance <= kMostCells))
        return;
    const int count = std::max(kCellsPerTolerance * static_cast<int>(cellsPerTolerance), kFewestCells);
    const float step = extent / static_cast<float>(count);

    std::vector<float> cells;
    try {
        cells.assign(static_cast<std::size_t>(count) + kGuardEntries, kNoValue);
    } catch (const std::bad_alloc&) {
        return;
    }

    // The first point starts the walk; the first point of every later
    // segment repeats the end of the one before and is skipped.
    CellFiller filler(cells, count, step, sampling.keepLowest);
    bool started = false;
    double qu = 0.0;
    double qv = 0.0;
    profile(tolerance, [&](double x, double y, utPointPlace place) {
        if (!std::isfinite(x) || !std::isfinite(y)) {
            finite = false;
            return false;
        }
        const double u = sampling.alongY ? y : x;
        const double v = sampling.alongY ? x : y;
        if (started && place == utPointPlace::first)
            return true;
        if (started)
            filler.AddPiece(qu, qv, u, v);
        started = true;
        qu = u;
        qv = v;
        return true;
    });
    if (!finite)
        return;

    // Cells past the last one reached take its value.
    int last = count - 1;
    while (last > 0 && cells[static_cast<std::size_t>(last)] == kNoValue)
        --last;
    std::fill(cells.begin() + last + 1, cells.end(), cells[static_cast<std::size_t>(last)]);

    extent_ = extent;
    step_ = step;
    count_ = count;
    samples_ = std::move(cells);
}

bool utCurveInterpolator::IsUsable() const
{
    return HasTable() && samples_.size() >= static_cast<std::size_t>(count_) + kGuardEntries && step_ > 0.0f
           && std::isfinite(step_);
}

float utCurveInterpolator::GetValue(float x) const
{
    if (!IsUsable())
        return kNoValue;
    float a = x / step_;
    if (!(a >= 0.0f))
        a = 0.0f;
    if (a > static_cast<float>(count_))
        a = static_cast<float>(count_);
    const int i = static_cast<int>(a);
    const float low = samples_[static_cast<std::size_t>(i)];
    const float high = samples_[static_cast<std::size_t>(i) + 1];
    return low + (high - low) * (a - static_cast<float>(i));
}

bool utCurveInterpolator::GetRange(float& minValue, float& maxValue) const
{
    if (!HasTable())
        return false;
    const auto cells = std::minmax_element(samples_.begin(), samples_.begin() + count_);
    minValue = *cells.first;
    maxValue = *cells.second;
    return true;
}

void utCurveInterpolator::Scale(double factor)
{
    const float f = static_cast<float>(factor);
    extent_ *= f;
    step_ *= f;
    for (float& value : samples_)
        value *= f;
}

std::unique_ptr<utCurveInterpolator> utCurveInterpolator::Clone() const
{
    try {
        auto copy = std::make_unique<utCurveInterpolator>();
        copy->extent_ = extent_;
        copy->step_ = step_;
        copy->count_ = count_;
        copy->samples_ = samples_;
        return copy;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void utCurveInterpolator::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kVersion << extent_ << step_ << static_cast<std::int32_t>(count_);
        if (count_ > 0)
            ar.Write(samples_.data(), static_cast<std::int64_t>(count_) * sizeof(float));
        return;
    }

    dz::platform::ReadVersion(ar, kVersion, kVersion, "utCurveInterpolator::Serialize");
    float extent = 0.0f;
    float step = 0.0f;
    std::int32_t count = 0;
    ar >> extent >> step >> count;

    std::vector<float> samples;
    if (count > 0) {
        ar.CheckCount(count, sizeof(float));
        try {
            samples.resize(static_cast<std::size_t>(count) + kGuardEntries);
        } catch (const std::bad_alloc&) {
            throw StringException("utCurveInterpolator::Serialize - out of memory");
        }
        ar.Read(samples.data(), static_cast<std::int64_t>(count) * sizeof(float));
        std::fill(samples.begin() + count, samples.end(), samples[static_cast<std::size_t>(count) - 1]);
    }
    if (!std::isfinite(extent) || !std::isfinite(step) || !AllFinite(samples))
        throw ArchiveException(ArchiveException::Cause::badValue, "utCurveInterpolator: value is not finite");

    extent_ = extent;
    step_ = step;
    count_ = count;
    samples_ = std::move(samples);
}
