#pragma once
// The kinds of cutter and the units of a feed rate, by their stored codes.

#include "platform/Export.h"

#include <QString>

#include <cstdint>

// Stored as a 32-bit code in every tool record. Codes 7 and 10 are names
// only: no tool of either kind is ever made.
enum class mcToolType : std::int32_t {
    BallNose = 0,
    EndMill = 1,
    RadiusedEndMill = 2,
    VBit = 3,
    Engraving = 4,
    RadiusedEngraving = 5,
    ThroughDrill = 6,
    BradPointDrill = 7,
    FormTool = 8,
    DiamondDrag = 9,
    RadiusedFlatEngraving = 10,
};

// True for the codes 0 to 10.
inline bool IsToolTypeCode(std::int32_t code)
{
    return code >= static_cast<std::int32_t>(mcToolType::BallNose)
           && code <= static_cast<std::int32_t>(mcToolType::RadiusedFlatEngraving);
}

// Feed rates keep their own units and never change with the tool's.
enum class mcFeedRateUnits : std::int32_t {
    MM_SEC = 0,
    MM_MIN = 1,
    METRES_MIN = 2,
    INCHES_SEC = 3,
    INCHES_MIN = 4,
    FEET_MIN = 5,
};

namespace dz::machining {

// The text shown for a feed-rate code ("mm/min", ...); "?" for any other
// code. The texts are read from the string table once per run.
DZ_EXPORT QString FeedRateUnitsText(std::int32_t code);

} // namespace dz::machining
