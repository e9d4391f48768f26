#pragma once
// The machining-time estimate of a toolpath: its feed, plunge, retract and
// rapid lengths at the tool's feed and plunge rates and a rapid rate the
// user gives, the cutting part scaled by a user factor. The three values
// are program-wide and kept in the profile section "ToolpathSummaryForm";
// the summary form edits them and mcToolpath::GetMachiningTime caches the
// estimate.
//
// CONTRACT
// - A rate not above 0 counts as 0.0001, so a tool without a feed rate
//   gives a very long time, not a division by zero; the rapid rate is the
//   one the settings hold, never a rate of the estimate's own.
// - Results are whole seconds from 0 to INT_MAX: a time beyond, or one that
//   is not a number (a factor typed as "nan"), is INT_MAX.

#include "platform/Export.h"

#include <cstdint>

class mcToolpath;

struct ToolpathSummarySettings {
    double rapidRate = 100.0;
    // An mcFeedRateUnits code.
    int rapidUnits = 0;
    double scaleFactor = 2.0;
};

namespace dz::forms {

// The program-wide values; the first use of the run loads them.
DZ_EXPORT ToolpathSummarySettings& SummarySettings();
// Reads the section: a rate not above 0 (or not a number) becomes 100,
// units outside 0 to 5 become 0, a factor below 1 (or not a number)
// becomes 1: what the summary form would refuse is not used.
DZ_EXPORT void LoadSummarySettings();
DZ_EXPORT void SaveSummarySettings();

// Seconds for a length in the toolpath's units at a rate in its units.
DZ_EXPORT double MoveTimeSeconds(double length, bool inMM, double rate, int units);

// The estimate in whole seconds.
DZ_EXPORT int ToolpathTimeEstimate(mcToolpath& toolpath);

// Seconds held within 0 to INT_MAX (not a number: INT_MAX).
DZ_EXPORT int CapSeconds(double seconds);
DZ_EXPORT int CapSeconds(std::int64_t seconds);

} // namespace dz::forms
