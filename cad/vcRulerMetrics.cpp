#include "cad/vcRulerMetrics.h"

#include "util/NumberFormat.h"
#include "util/LocaleNumberFormat.h"

#include <cmath>

using namespace dz::cad;

namespace {

// The world length of this many pixels picks the major spacing.
constexpr double kSpacingPixels = 50.0;
constexpr int kMinorPerMajor = 10;
// A value within this share of the spacing of one of its multiples counts
// as that multiple.
constexpr double kMultipleShare = 0.001;
// The first tick is rounded down to this many decimals.
constexpr double kFirstTickResolution = 10000.0;

struct SpacingRow {
    double above;  // d above this value
    double spacing;
};

// d = the world length of 50 pixels. (20000, not 2000, in the second row.)
constexpr SpacingRow kSpacings[] = {
    {5000.0, 50000.0}, {1000.0, 20000.0}, {500.0, 1000.0}, {100.0, 500.0}, {50.0, 200.0},
    {10.0, 100.0},     {1.0, 10.0},        {0.1, 1.0},      {0.01, 0.1},   {0.001, 0.01},
    {0.0001, 0.001},   {0.00001, 0.0001},
};
constexpr double kSmallestSpacing = 0.00001;

bool IsMultiple(double value, double step)
{
    if (!(step > 0.0))
        return false;
    const double rest = std::fmod(std::fabs(value), step);
    return rest < kMultipleShare * step || rest > step - kMultipleShare * step;
}

} // namespace

double dz::cad::RulerMajorSpacing(double scale)
{
    const double d = kSpacingPixels / scale;
    for (const SpacingRow& row : kSpacings) {
        if (d > row.above)
            return row.spacing;
    }
    return kSmallestSpacing;
}

vcRulerMetrics dz::cad::MakeRulerMetrics(double origin, double scale, int clientLength, int rulerLength)
{
    vcRulerMetrics m;
    m.pixelLength = clientLength;
    m.pixels = clientLength;
    m.scale = scale;
    m.first = origin;
    m.last = origin + (clientLength - 1) / scale;
    m.majorSpacing = RulerMajorSpacing(scale);
    m.offset = rulerLength - clientLength;
    return m;
}

double dz::cad::RulerLabelStep(const vcRulerMetrics& metrics)
{
    const double major = metrics.majorSpacing;
    const bool fewLabels = metrics.first + 6.0 * major > metrics.last;
    return fewLabels && metrics.pixels >= kRulerLongLength ? major : 2.0 * major;
}

QString dz::cad::RulerLabel(double value, double majorSpacing)
{
    int decimals = 4;
    if (majorSpacing > 1.0)
        decimals = 0;
    else if (majorSpacing > 0.1)
        decimals = 1;
    else if (majorSpacing > 0.01)
        decimals = 2;
    else if (majorSpacing > 0.001)
        decimals = 3;
    // A value that rounds to zero is shown without a sign.
    if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals))
        value = 0.0;
    return dz::util::FormatUserFixed(value, decimals);
}

std::vector<vcRulerTick> dz::cad::RulerTicks(const vcRulerMetrics& metrics)
{
    std::vector<vcRulerTick> ticks;
    const double major = metrics.majorSpacing;
    const double minor = major / kMinorPerMajor;
    if (!(minor > 0.0) || !(metrics.scale > 0.0) || metrics.pixels <= 0 || !std::isfinite(metrics.first) ||
        !std::isfinite(metrics.last))
        return ticks;
    const double labelStep = RulerLabelStep(metrics);

    // Never more ticks than pixels: a step of less than a pixel grows
    // tenfold (keeping every tick a multiple of the minor spacing).
    double step = minor;
    while (step * metrics.scale < 1.0)
        step *= kMinorPerMajor;

    const double start = metrics.first;
    const double end = metrics.last;
    double firstValue = std::trunc(start / step) * step;
    firstValue = std::trunc(firstValue * kFirstTickResolution) / kFirstTickResolution;
    if (!std::isfinite(firstValue))
        return ticks;
    // Index range of the values first + k * step within [start, end].
    const double lowest = std::ceil((start - firstValue) / step);
    const double highest = std::floor((end - firstValue) / step);
    const double count = highest - lowest + 1.0;
    if (!(count > 0.0) || count > metrics.pixels + 2.0)
        return ticks;
    const auto n = static_cast<long long>(count);
    ticks.reserve(static_cast<size_t>(n));
    for (long long i = 0; i < n; ++i) {
        const double value = firstValue + (lowest + static_cast<double>(i)) * step;
        if (value < start || value > end)
            continue;
        vcRulerTick tick;
        tick.value = value;
        tick.position = (value - start) * metrics.scale;
        tick.major = IsMultiple(value, major);
        tick.labelled = IsMultiple(value, labelStep);
        if (tick.labelled)
            tick.label = RulerLabel(value, major);
        ticks.push_back(std::move(tick));
    }
    return ticks;
}
