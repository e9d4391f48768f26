#include "forms/toolpath/core/ToolpathMachiningTime.h"

#include "machining/mcTool.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathPosData.h"
#include "util/ProfileSettings.h"
#include "util/UnitFactors.h"

#include <climits>
#include <cmath>

using namespace dz::util;
using namespace dz::forms;

namespace {

const QString kSection = QStringLiteral("ToolpathSummaryForm");
const QString kRapidRate = QStringLiteral("RapidRate");
const QString kRapidUnits = QStringLiteral("RapidUnits");
const QString kScaleFactor = QStringLiteral("ScaleFactor");
// A rate that is not above 0 counts as this.
constexpr double kLeastRate = 0.0001;
// The rapid rate the estimate starts from, and the one a stored rate the
// summary form would refuse gives way to.
constexpr double kDefaultRapidRate = 100.0;
constexpr double kSecondsPerMinute = 60.0;
constexpr double kInchesPerFoot = 12.0;
constexpr double kMillimetresPerMetre = 1000.0;

struct LoadedSettings {
    ToolpathSummarySettings values;
    bool loaded = false;
};

LoadedSettings& Settings()
{
    static LoadedSettings settings;
    return settings;
}

} // namespace

ToolpathSummarySettings& dz::forms::SummarySettings()
{
    if (!Settings().loaded)
        LoadSummarySettings();
    return Settings().values;
}

void dz::forms::LoadSummarySettings()
{
    LoadedSettings& s = Settings();
    s.loaded = true;
    ToolpathSummarySettings& v = s.values;
    v.rapidRate = GetProfileDouble(kSection, kRapidRate, kDefaultRapidRate);
    // A rate of 0 would time the rapids at a rate of nobody's choosing: the
    // form shows the rate the estimate uses.
    if (!std::isfinite(v.rapidRate) || !(v.rapidRate > 0.0))
        v.rapidRate = kDefaultRapidRate;
    v.rapidUnits = GetProfileIntValue(kSection, kRapidUnits, 0);
    if (v.rapidUnits < 0 || v.rapidUnits > 5)
        v.rapidUnits = 0;
    v.scaleFactor = GetProfileDouble(kSection, kScaleFactor, 2.0);
    if (!(v.scaleFactor >= 1.0) || !std::isfinite(v.scaleFactor))
        v.scaleFactor = 1.0;
}

void dz::forms::SaveSummarySettings()
{
    const ToolpathSummarySettings& v = SummarySettings();
    WriteProfileDouble(kSection, kRapidRate, v.rapidRate);
    WriteProfileIntValue(kSection, kRapidUnits, v.rapidUnits);
    WriteProfileDouble(kSection, kScaleFactor, v.scaleFactor);
}

double dz::forms::MoveTimeSeconds(double length, bool inMM, double rate, int units)
{
    if (!(rate > 0.0))
        rate = kLeastRate;
    const double mm = inMM ? length : length * kMmPerInch;
    // Rates per minute multiply the length by 60 first: 1000 mm at
    // 1000 mm/min is exactly 60 s, not a hair less.
    switch (units) {
    case 0: return mm / rate;
    case 1: return mm * kSecondsPerMinute / rate;
    case 2: return mm * kSecondsPerMinute / (rate * kMillimetresPerMetre);
    case 3: return mm / (rate * kMmPerInch);
    case 4: return mm * kSecondsPerMinute / (rate * kMmPerInch);
    case 5: return mm * kSecondsPerMinute / (rate * kInchesPerFoot * kMmPerInch);
    default: return mm / rate;
    }
}

int dz::forms::CapSeconds(double seconds)
{
    if (std::isnan(seconds) || seconds >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (seconds <= 0.0)
        return 0;
    return static_cast<int>(seconds);
}

int dz::forms::CapSeconds(std::int64_t seconds)
{
    if (seconds >= INT_MAX)
        return INT_MAX;
    return seconds <= 0 ? 0 : static_cast<int>(seconds);
}

int dz::forms::ToolpathTimeEstimate(mcToolpath& toolpath)
{
    const ToolpathSummarySettings& settings = SummarySettings();
    const mcToolpathStatistics& s = toolpath.GetStatistics();
    const bool inMM = toolpath.GetPosData().InMM;
    double feed = 0.0;
    double plunge = 0.0;
    if (const mcTool* tool = toolpath.GetTool()) {
        const mcToolData& data = tool->GetData();
        feed = MoveTimeSeconds(s.feedLength, inMM, data.FeedRate, data.RateUnits);
        plunge = MoveTimeSeconds(s.plungeLength, inMM, data.PlungeRate, data.RateUnits);
    }
    const double retract = MoveTimeSeconds(s.retractLength, inMM, settings.rapidRate, settings.rapidUnits);
    const double rapid = MoveTimeSeconds(s.rapidLength, inMM, settings.rapidRate, settings.rapidUnits);
    // The factor scales the cutting moves and the retracts, not the rapids.
    const double scaled = std::trunc((feed + plunge + retract) * settings.scaleFactor);
    return CapSeconds(std::trunc(scaled + rapid));
}
