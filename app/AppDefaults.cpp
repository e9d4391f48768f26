/*
 * Keeps three on/off preferences in step with the profile: loading fills the fields, and each
 * setter changes field and key together, so the getters never go back to the profile.
 */
#include "app/AppDefaults.h"

#include "util/ProfileSettings.h"

using namespace dz::util;

namespace {

const QString kSection = QStringLiteral("AppDefaults");
const QString kSwapTo3d = QStringLiteral("SwapTo3dWhenCalcToolpath");
const QString kPreviews = QStringLiteral("Create2dToolpathPreviews");
const QString kRecalcFeedrates = QStringLiteral("RecalcFeedratesWhenChangeUnits");

} // namespace

// Must run before the getters are relied on: until then each field holds true, whatever the user
// stored.
void AppDefaults::Load()
{
    swapTo3d_ = GetProfileBool(kSection, kSwapTo3d, true);
    previews_ = GetProfileBool(kSection, kPreviews, true);
    recalcFeedrates_ = GetProfileBool(kSection, kRecalcFeedrates, true);
}

void AppDefaults::SetSwapTo3dWhenCalcToolpath(bool on)
{
    swapTo3d_ = on;
    WriteProfileBool(kSection, kSwapTo3d, on);
}

void AppDefaults::SetCreate2dToolpathPreviews(bool on)
{
    previews_ = on;
    WriteProfileBool(kSection, kPreviews, on);
}

void AppDefaults::SetRecalcFeedratesWhenChangeUnits(bool on)
{
    recalcFeedrates_ = on;
    WriteProfileBool(kSection, kRecalcFeedrates, on);
}
