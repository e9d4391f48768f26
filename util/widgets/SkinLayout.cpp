/*
 * Turns a progress range into pixel positions, and those into an ordered list of images to draw.
 */
#include "util/widgets/SkinLayout.h"

#include <algorithm>

// For width 200, u 10 and a range of 0 to 100 with start 0 and position 50, trackEnd is 190,
// barStart 0 and barEnd 50 * 180 / 100 + 10 = 100; reversed, the bar runs from 90 to 190. Upper
// must differ from Lower.
SkinLayout dz::util::ComputeSkinLayout(int width, int u, const SkinProgressRange& range, bool reverse)
{
    SkinLayout layout;
    layout.trackEnd = width - u;
    const long long usable = width - 2 * u;
    const long long span = range.Upper() - range.Lower();
    layout.barEnd = static_cast<int>((range.Position() - range.Lower()) * usable / span + u);
    layout.barStart = static_cast<int>((range.Start() - range.Lower()) * usable / span);
    layout.barEnd = std::min(layout.barEnd, layout.trackEnd);
    // Keeps at least one image width between the bar's two ends.
    layout.barStart = std::min(layout.barStart, layout.barEnd - u);
    if (reverse) {
        const int end = width - layout.barStart - u;
        const int start = width - layout.barEnd - u;
        layout.barEnd = end;
        layout.barStart = start;
    }
    return layout;
}

std::vector<SkinTile> dz::util::SkinPaintPlan(const SkinLayout& layout, int u)
{
    std::vector<SkinTile> plan;
    if (u <= 0)
        return plan;
    // x carries on through the three loops in multiples of u; the third stops before 0, where the
    // left end is drawn.
    int x = std::max(layout.trackEnd, 0) / u * u;
    for (; x > layout.barEnd && x >= 0; x -= u)
        plan.push_back({kSkinEmptyTrack, x});
    for (; x >= layout.barStart && x >= 0; x -= u)
        plan.push_back({kSkinBarBody, x});
    for (; x >= u; x -= u)
        plan.push_back({kSkinEmptyTrack, x});

    plan.push_back({kSkinCentreMark, (layout.barStart + layout.barEnd) / 2});
    if (layout.barStart > u)
        plan.push_back({kSkinBeforeBar, layout.barStart - u});
    if (layout.barEnd < layout.trackEnd - u)
        plan.push_back({kSkinAfterBar, layout.barEnd + u});
    plan.push_back({kSkinLeftEnd, 0});
    plan.push_back({kSkinRightEnd, layout.trackEnd});
    plan.push_back({kSkinBarStart, layout.barStart});
    plan.push_back({kSkinBarEnd, layout.barEnd});
    return plan;
}
