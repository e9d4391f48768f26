/*
 * Holds the shared part of every move sink: ownership of a kept record and conversion of feed
 * rates. The conversion reads the record that the derived sink set in Begin or NextToolpath, so it
 * follows the current toolpath's tool.
 */
#include "machining/mcToolpathOutput.h"

#include "machining/mcToolpathOutputData.h"
#include "util/UnitFactors.h"

IMPLEMENT_DYNAMIC(mcToolpathOutput, CObject)

mcToolpathOutput::mcToolpathOutput() = default;

mcToolpathOutput::~mcToolpathOutput() = default;

// Destroys the record kept before but does not point the sink at the new one; that is left to
// Begin or NextToolpath.
void mcToolpathOutput::KeepOutputData(std::unique_ptr<mcToolpathOutputData> data)
{
    keptData_ = std::move(data);
}

double mcToolpathOutput::ConvertFeedRate(double value) const
{
    if (!outputData_)
        return value;
    // Units per minute of the feed's own units: mm/sec, mm/min, m/min,
    // in/sec, in/min, ft/min.
    constexpr double kSecondsPerMinute = 60.0;
    // For example, 10 mm/sec gives 600 mm/min or about 23.6 in/min, and 10 ft/min gives 120 in/min
    // or 3048 mm/min.
    switch (outputData_->toolData.RateUnits) {
    case 0:
        return metricOutput_ ? value * kSecondsPerMinute : value * kInchPerMm * kSecondsPerMinute;
    case 1:
        return metricOutput_ ? value : value * kInchPerMm;
    case 2:
        return metricOutput_ ? value * 1000.0 : value * 1000.0 * kInchPerMm;
    case 3:
        return metricOutput_ ? value * kMmPerInch * kSecondsPerMinute : value * kSecondsPerMinute;
    case 4:
        return metricOutput_ ? value * kMmPerInch : value;
    case 5:
        return metricOutput_ ? value * 12.0 * kMmPerInch : value * 12.0;
    default:
        return value;
    }
}
