// Holding tabs of contour objects.

#include "cad/vcCadContour.h"
#include "geometry/vdContour.h"

#include <algorithm>
#include <cmath>

namespace {
// A tab of a tool thinner than this searches the target around it by a
// share of the tab height instead of by the tool size.
constexpr double kThinTool = 1e-6;
constexpr double kToolSearchFactor = 1.9;
constexpr double kHeightSearchFactor = 0.1;
} // namespace

// The old tabs go first, so a refused call also leaves the contour without them. Only a closed
// contour of positive length is accepted.
bool vcCadContour::CreateTabs(double spacing, int minimumCount, int maximumCount, bool firstAtStart)
{
    RemoveAllTabs();
    if (!contour_ || contour_->IsEmpty() || !contour_->IsClosed())
        return false;
    const double length = contour_->Length();
    if (!(length > 0.0))
        return false;
    double count = 0.0;
    // With a zero or negative spacing the minimum count alone decides, and the maximum is not
    // consulted.
    if (!(spacing > 0.0) && !std::isnan(spacing)) {
        if (minimumCount < 1)
            return true;
        count = minimumCount;
    } else {
        // A NaN spacing lands here and is refused by the limit below.
        count = std::trunc(length / spacing + 0.5);
        // A length of 100 at spacing 30 gives trunc(3.83) = 3, which a minimum of 4 raises to 4.
        // The maximum comes last and so wins if the two conflict.
        if (count < minimumCount)
            count = minimumCount;
        if (maximumCount > 0 && count > maximumCount)
            count = maximumCount;
    }
    // Tested while still a double, because converting NaN or a value too large for an int is
    // undefined. The negated form catches NaN.
    if (!(count <= kMaxTabs))
        return false;
    if (count < 1.0)
        return true;
    const int n = static_cast<int>(count);
    // For length 100 and 4 tabs the step is 25. The tabs sit at 0, 25, 50 and 75 with
    // firstAtStart, otherwise at 12.5, 37.5, 62.5 and 87.5.
    const double step = length / n;
    vdContourCarriage carriage(0, 0.0);
    if (!firstAtStart)
        carriage.Move(contour_.get(), step / 2.0);
    for (int i = 0; i < n; ++i) {
        if (carriage.IsInvalid())
            return false;
        tabs_.push_back(std::make_unique<vcToolpathTab>(carriage));
        carriage.Move(contour_.get(), step);
    }
    return true;
}

// The pointer returned stays valid until the list drops the tab, which CreateTabs also does.
vcToolpathTab* vcCadContour::AddTabAt(const gePoint2& point)
{
    if (!contour_ || contour_->IsEmpty() || point.IsInvalid())
        return nullptr;
    auto tab = std::make_unique<vcToolpathTab>(contour_.get(), point);
    if (tab->IsInvalid())
        return nullptr;
    tabs_.push_back(std::move(tab));
    return tabs_.back().get();
}

vcToolpathTab* vcCadContour::FindTabNear(const gePoint2& point, double distance) const
{
    if (point.IsInvalid() || !(distance > 0.0) || !contour_ || contour_->IsEmpty() || tabs_.empty())
        return nullptr;
    vcToolpathTab* best = nullptr;
    double bestDistSq = distance * distance;
    for (const auto& tab : tabs_) {
        const gePoint2 position = tab->Position(contour_.get());
        if (position.IsInvalid())
            continue;
        const double d = DistBetweenPointsSq(position, point);
        // A tab exactly at the limit still counts, but a later one must be strictly nearer, so the
        // earlier of two equally distant tabs is kept.
        if (d <= bestDistSq && (!best || d < bestDistSq)) {
            best = tab.get();
            bestDistSq = d;
        }
    }
    return best;
}

bool vcCadContour::RemoveTab(const vcToolpathTab* tab)
{
    // Tabs are matched by address, so the matching tab of a clone is not found.
    const auto found =
        std::find_if(tabs_.begin(), tabs_.end(), [tab](const auto& owned) { return owned.get() == tab; });
    if (!tab || found == tabs_.end())
        return false;
    tabs_.erase(found);
    return true;
}

void vcCadContour::RemoveAllTabs()
{
    tabs_.clear();
}

bool vcCadContour::ApplyTabsToContour(vdContour* target, double toolSize, double width, double height,
                                      bool flag) const
{
    // Having no tabs to apply is a success, even with a null target.
    if (tabs_.empty() || !contour_ || contour_->IsEmpty())
        return true;
    if (!target || target->IsEmpty() || !(width > 0.0) || !(height > 0.0))
        return false;
    // A tool size of 6 searches 11.4 around each tab; a tool size of 0 with height 3 searches 0.3.
    const double search = toolSize < kThinTool ? kHeightSearchFactor * height : kToolSearchFactor * toolSize;
    for (const auto& tab : tabs_) {
        const gePoint2 position = tab->Position(contour_.get());
        if (!position.IsInvalid())
            target->CreateTab(position, width, height, flag ? 1.0 : 0.0, search,
                              flag ? vdContour::TabArcs::Flatten : vdContour::TabArcs::Keep);
    }
    // Runs once, after the loop has created the tabs, because it shapes those already on the
    // target.
    target->AddZMovesToTabs(flag);
    return true;
}

void vcCadContour::GetStartCarriage(gePoint2& point, int* spanIndex, double* parameter) const
{
    const bool placed = contour_ && !contour_->IsEmpty();
    point = placed ? contour_->StartPoint2D() : gePoint2{};
    // Both output pointers may be null when the caller does not need the value.
    if (spanIndex)
        *spanIndex = placed ? 0 : -1;
    if (parameter)
        *parameter = 0.0;
}
