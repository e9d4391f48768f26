/*
 * Turns the stamps of a running simulation into partial redraws and progress reports. Stamps and
 * sweeps grow one changed box; once the redraw is due, Update renders that box, shows it and
 * empties it. Separate deadlines on the same millisecond clock pace the material, the tool outline
 * and the dispatch of events. FinalRedraw shows what is still pending at the end or on a cancel.
 */
#include "output/mcToolpathProgressMonitor.h"

#include "machining/mcTool.h"
#include "scene/k3dCamera.h"
#include "scene/k3dGraphicsView.h"
#include "output/mcSimulationServices.h"
#include "output/rlfDrawableRelief.h"
#include "resources/StringTable.h"
#include "util/utProgressBar.h"

#include <cmath>

using namespace dz::output;

// The outline gets a quarter of the redraw interval: 100 gives 25 ms. A total that is not positive
// becomes 1, so that Progress can divide by it.
mcToolpathProgressMonitor::mcToolpathProgressMonitor(mcTool* tool, rlfDrawableRelief* relief, float materialTop,
                                                     k3dGraphicsView* view, int interval, bool drawTool,
                                                     double total)
    : relief_(relief), view_(view), tool_(tool), interval_(interval), materialTop_(materialTop),
      drawTool_(drawTool), toolInterval_(interval / 4), total_(total > 0.0 ? total : 1.0)
{
    mcSimulationServices& services = SimulationServices();
    // All three deadlines start at the present time, so the first event is acted on without
    // waiting.
    nextUpdate_ = nextToolDrawing_ = nextPump_ = services.TickMilliseconds();
    bar_ = services.CreateProgressBar(dz::resources::ResourceString(kTitleString));
    if (view_)
        view_->SetButtonStripVisible(false);
    services.EnableToolboxes(false);
}

mcToolpathProgressMonitor::~mcToolpathProgressMonitor()
{
    bar_.reset();
    // Showing the strip repaints the window from its image buffer.
    if (view_)
        view_->SetButtonStripVisible(true);
    SimulationServices().EnableToolboxes(true);
}

// The next deadline is set before the dispatch, so an event handler that gets back here does not
// at once dispatch again.
void mcToolpathProgressMonitor::PumpWhenDue()
{
    mcSimulationServices& services = SimulationServices();
    const std::int64_t now = services.TickMilliseconds();
    if (now < nextPump_)
        return;
    nextPump_ = now + kPumpInterval;
    services.PumpPendingMessages();
}

// True means that the redraw was due and the changed box was used up. False is no failure: the
// time has not come, or there is nothing to draw on.
bool mcToolpathProgressMonitor::Update()
{
    if (bar_)
        PumpWhenDue();
    if (!relief_ || !view_ || !view_->GetCamera())
        return false;
    // Later redraws touch just the changed box, so the whole picture has to be put on screen once
    // first.
    if (firstRender_) {
        firstRender_ = false;
        relief_->RenderAll(*view_);
        const k3dCamera& camera = *view_->GetCamera();
        view_->SwapBuffersRect({0, 0, camera.Width(), camera.Height()});
    }
    const std::int64_t now = SimulationServices().TickMilliseconds();
    if (now < nextUpdate_)
        return false;
    // The rectangle includes its last pixels while the swap takes exclusive ends: columns 10 to 19
    // are passed as 10 and 20.
    k3dRect rect;
    if (relief_->RenderBox(changed_, *view_, rect))
        view_->SwapBuffersRect({rect.left, rect.top, rect.right + 1, rect.bottom + 1});
    nextUpdate_ = now + interval_;
    changed_.SetInvalid();
    return true;
}

// The box reaches from the tip up to the material's top, since that is where material may have
// gone. A point at (10, 20, -3) with radius 2 and top 0 adds 8 to 12, 18 to 22 and -3 to 0.
void mcToolpathProgressMonitor::GrowChanged(const gePoint3& point, double radius)
{
    changed_.Merge(point.x - radius, point.y - radius, point.z);
    changed_.Merge(point.x + radius, point.y + radius, materialTop_);
}

// Erases the outline by putting the image buffer back over its rectangle, one pixel wider on each
// side. The rectangle is then emptied, which marks that no outline is on screen and makes a second
// call do nothing.
void mcToolpathProgressMonitor::RestoreUnderTool()
{
    if (toolRect_.IsNone() || !view_ || !view_->GetCamera())
        return;
    k3dRect rect = toolRect_;
    rect.Grow(1);
    view_->GetCamera()->ClampRectToView(rect);
    const k3dRect copy{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
    view_->DrawImageBufferRect(copy);
    view_->SwapBuffersRect(copy);
    toolRect_ = {};
}

bool mcToolpathProgressMonitor::ToolAt(const gePoint3& point, double radius)
{
    if (interval_ == 0)
        return true;
    GrowChanged(point, radius);
    Update();
    const std::int64_t now = SimulationServices().TickMilliseconds();
    if (!drawTool_ || !view_ || !tool_ || now < nextToolDrawing_)
        return true;
    // The old outline has to go before toolRect_ is overwritten, or its place would be lost and it
    // would stay on screen.
    RestoreUnderTool();
    const std::vector<gePoint3>& outline = tool_->GetWireframe(inMM_, true);
    k3dRect rect;
    if (view_->DrawToolShape(outline, 0, point, &rect))
        toolRect_ = rect;
    lastToolPosition_ = point;
    nextToolDrawing_ = now + toolInterval_;
    return true;
}

// Merging both ends also covers the straight path between them. The answer is Update's, so false
// mostly means that no redraw was due yet.
bool mcToolpathProgressMonitor::SweepAt(const gePoint3& start, const gePoint3& end, double radius)
{
    if (interval_ == 0)
        return true;
    GrowChanged(start, radius);
    GrowChanged(end, radius);
    return Update();
}

void mcToolpathProgressMonitor::FinalRedraw()
{
    if (interval_ == 0 || changed_.IsEmpty())
        return;
    // Pulling the deadline to now makes Update render the pending box instead of waiting out the
    // interval.
    nextUpdate_ = SimulationServices().TickMilliseconds();
    Update();
    if (drawTool_)
        RestoreUnderTool();
}

void mcToolpathProgressMonitor::EraseTool()
{
    if (interval_ != 0 && drawTool_)
        RestoreUnderTool();
}

bool mcToolpathProgressMonitor::Progress(double distance)
{
    done_ = distance;
    // The percent is cut, not rounded: 45 of 60 gives 75, and 59.9 of 60 gives 99. A share that is
    // not finite counts as 0.
    const double share = distance / total_ * 100.0;
    // Far beyond 100; keeps the conversion defined.
    const int percent = static_cast<int>(std::trunc(std::isfinite(share) ? std::min(share, 1e9) : 0.0));
    // The bar hears of whole percent changes alone. Starting from -1 lets the first 0 through.
    if (percent != lastPercent_) {
        lastPercent_ = percent;
        if (bar_)
            bar_->SetProgress(percent);
    }
    // What was cut before the cancel is still shown, since the caller is expected to stop on
    // false.
    if (bar_ && bar_->IsCancelled()) {
        FinalRedraw();
        return false;
    }
    return true;
}

void mcToolpathProgressMonitor::OnStampPoint(const mcMovePoint& tip, float radius)
{
    ToolAt({tip.x, tip.y, tip.z}, radius);
}

void mcToolpathProgressMonitor::OnStampSegment(const mcMovePoint& start, const mcMovePoint& end, float radius)
{
    SweepAt({start.x, start.y, start.z}, {end.x, end.y, end.z}, radius);
}
