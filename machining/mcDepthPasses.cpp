#include "machining/mcDepthPasses.h"

#include "machining/mcTool.h"
#include "machining/mcToolData.h"
#include "machining/mcToolpathDepths.h"
#include "machining/mcToolpathParameterData.h"

#include <algorithm>
#include <cmath>

namespace {

// The diamond drag's stepdown: every depth in one pass.
constexpr float kOnePassStepdown = 9999.99f;
// A rest of at most this share of the stepdown needs no pass of its own.
constexpr double kRestShare = 0.1;
// More passes than this come only from a stepdown or depth that is no
// usable value: the list is left unchanged.
constexpr double kMaxPasses = 100000.0;

} // namespace

void dz::machining::CalculateDepthPasses(mcToolpathDepths& depths, const mcToolpathParameterData& record, const mcTool& tool,
                          bool metric)
{
    float stepdown = static_cast<float>(tool.GetData().Stepdown);
    if (tool.InMM() != metric) {
        const double converted = tool.InMM() ? stepdown / kMmPerInch : stepdown * kMmPerInch;
        stepdown = static_cast<float>(converted);
    }
    if (tool.GetType() == mcToolType::DiamondDrag)
        stepdown = kOnePassStepdown;
    else if (!(stepdown > 0.0f))
        return;
    depths.SetStartOffset(record.StartDepth);
    const double cut = record.CutDepth;
    if (record.DoEngraving && record.UseNoseCone) {
        const int n = std::clamp(record.NumNoseConePasses, 1, static_cast<int>(kMaxPasses));
        const double step = std::min(cut, record.NoseConeDepth) / n;
        for (int k = n - 1; k >= 0; --k)
            depths.AddDepth(cut - k * step);
        return;
    }
    const double steps = cut / stepdown;
    if (!std::isfinite(steps) || steps > kMaxPasses)
        return;
    int count = static_cast<int>(steps);
    if (cut - count * double(stepdown) > kRestShare * stepdown)
        ++count;
    count = std::max(count, 1);
    for (int k = 1; k <= count; ++k)
        depths.AddDepth(cut * k / count);
}
