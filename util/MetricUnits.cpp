#include "util/MetricUnits.h"

namespace {

std::function<bool()>& Source()
{
    static std::function<bool()> source;
    return source;
}

} // namespace

bool IsMetricUnits()
{
    const auto& source = Source();
    return source ? source() : true;
}

std::function<bool()> SetMetricUnitsSource(std::function<bool()> source)
{
    std::function<bool()> previous = std::move(Source());
    Source() = std::move(source);
    return previous;
}
