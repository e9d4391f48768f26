/*
 * Turns a feed-rate code into its display text through a table filled from the string resources on
 * the first call and kept until exit.
 */
#include "machining/mcToolType.h"

#include "resources/StringTable.h"

#include <array>

namespace {

// String ids of the six feed-rate texts, in code order.
constexpr int kFirstRateUnitsString = 174;
constexpr int kRateUnitsCount = 6;

} // namespace

QString dz::machining::FeedRateUnitsText(std::int32_t code)
{
    static const std::array<QString, kRateUnitsCount> texts = [] {
        std::array<QString, kRateUnitsCount> loaded;
        // Code i takes string 174 + i, so code 1 reads string 175; the resources must keep the
        // enum's order.
        for (int i = 0; i < kRateUnitsCount; ++i)
            loaded[static_cast<std::size_t>(i)] = dz::resources::ResourceString(kFirstRateUnitsString + i);
        return loaded;
    }();
    if (code < static_cast<std::int32_t>(mcFeedRateUnits::MM_SEC)
        || code > static_cast<std::int32_t>(mcFeedRateUnits::FEET_MIN))
        return QStringLiteral("?");
    return texts[static_cast<std::size_t>(code)];
}
