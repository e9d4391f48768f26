/*
 * Answers whether the program works in metric units by asking one replaceable function, with
 * metric as the answer while none is installed.
 */
#include "util/MetricUnits.h"

namespace {

std::function<bool()>& Source()
{
    static std::function<bool()> source;
    return source;
}

} // namespace

bool dz::util::IsMetricUnits()
{
    const auto& source = Source();
    return source ? source() : true;
}

std::function<bool()> dz::util::SetMetricUnitsSource(std::function<bool()> source)
{
    std::function<bool()> previous = std::move(Source());
    Source() = std::move(source);
    return previous;
}
