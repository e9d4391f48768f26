/*
 * Simulates machining by stamping a private copy of the tool into a relief along the path of the
 * moves it receives. The constructor prepares the tool, monitor and timer, Begin places the tool
 * at home, and OutputMove stamps from the last point to the move's end. The last point and last
 * move kind carry over between moves and decide what is stamped. The running distance goes to the
 * monitor, whose answer can stop the run. End releases the tool, monitor and timer, so no moves
 * may follow it.
 */
#include "output/mcSimulationPostProcessor.h"

#include "machining/mcTool.h"
#include "machining/mcToolpath.h"
#include "output/SimulationSettings.h"
#include "output/mcSimulationServices.h"
#include "machining/mcToolpathMove.h"
#include "machining/mcToolpathOutputData.h"
#include "output/mcToolpathProgressMonitor.h"
#include "output/rlfDrawableRelief.h"
#include "util/MessageBoxes.h"
#include "util/utPerfTimer.h"

#include <cfloat>
#include <cmath>

using namespace dz::output;

namespace {

// A plunge whose end is this close to where the tool is stamps nothing.
constexpr double kSamePointTolerance = 0.0001;
// Renders during an animated run at most this often, in milliseconds.
constexpr int kAnimationInterval = 100;

mcMovePoint EndPoint(const mcToolpathMove& move)
{
    mcMovePoint p;
    p.x = static_cast<float>(move.endX);
    p.y = static_cast<float>(move.endY);
    p.z = static_cast<float>(move.endZ);
    p.a = 0.0f;
    return p;
}

} // namespace

mcSimulationPostProcessor::mcSimulationPostProcessor(mcToolpath& toolpath, rlfDrawableRelief* relief,
                                                     k3dGraphicsView* view, const mcTool* tool)
{
    last_.x = last_.y = last_.z = last_.a = FLT_MAX;
    // A tool passed in takes precedence over the toolpath's own; either is cloned, so the run does
    // not stamp with the caller's object.
    const mcTool* source = tool ? tool : toolpath.GetTool();
    inMM_ = toolpath.GetPosData().InMM;
    if (source)
        tool_ = source->Clone(inMM_);
    if (!tool_) {
        failed_ = true;
        return;
    }
    relief_ = relief;
    view_ = view;
    if (relief_) {
        // Read before the monitor is made, because the monitor takes the top height. Without a
        // range both heights stay 0.
        float bottom = 0.0f;
        float top = 0.0f;
        if (relief_->GetZRange(bottom, top)) {
            materialBottom_ = bottom;
            materialTop_ = top;
        }
        step_ = relief_->GetMeanCellSize();
    }
    const SimulationSettings& settings = TheSimulationSettings();
    const double total = toolpath.GetStatistics().feedLength;
    monitor_ = std::make_unique<mcToolpathProgressMonitor>(tool_.get(), relief_, materialTop_, view_,
                                                           settings.animate ? kAnimationInterval : 0,
                                                           settings.drawTool, total);
    monitor_->SetUnits(inMM_);
    // Stamping is given the monitor's address, so the monitor must exist first and outlive it.
    if (relief_)
        tool_->BeginStamping(relief_, monitor_.get());
    timer_ = std::make_unique<utPerfTimer>(&SimulationServices().PerfClock());
    timer_->Calibrate(false);
    timer_->Start();
    distance_ = 0.0;
}

// After End the tool is already gone, so this does its work for a run abandoned earlier.
mcSimulationPostProcessor::~mcSimulationPostProcessor()
{
    // The monitor goes first: the tool's stamping still points at it.
    if (tool_)
        tool_->EndStamping();
    monitor_.reset();
}

bool mcSimulationPostProcessor::Begin(mcToolpathOutputData* data, mcToolpath*)
{
    if (failed_ || relief_ == nullptr || data == nullptr)
        return false;
    SetOutputData(data);
    // Each Begin starts afresh from home with no previous move, but the distance keeps adding up
    // across the parts of one run.
    lastKind_ = kNoMove;
    last_.x = data->posData.HomeX;
    last_.y = data->posData.HomeY;
    last_.z = data->posData.HomeZ;
    last_.a = data->posData.HomeA;
    inMM_ = data->documentUnits != 0;
    monitor_->SetUnits(inMM_);
    return true;
}

void mcSimulationPostProcessor::StampSegment(const mcMovePoint& end, bool stampStart)
{
    const double dx = static_cast<double>(end.x) - last_.x;
    const double dy = static_cast<double>(end.y) - last_.y;
    const double dz = static_cast<double>(end.z) - last_.z;
    // A segment of 3 in x and 4 in y adds 5. Moves that are not stamped add nothing.
    distance_ += std::sqrt(dx * dx + dy * dy + dz * dz);
    tool_->StampMove(last_, end, stampStart, materialTop_, inMM_, *relief_);
}

bool mcSimulationPostProcessor::Report()
{
    return monitor_->Progress(distance_);
}

bool mcSimulationPostProcessor::OutputMove(const mcToolpathMove& move, bool)
{
    if (failed_ || relief_ == nullptr)
        return false;
    const mcMovePoint e = EndPoint(move);
    switch (move.kind) {
    case mcToolpathMove::Rapid:
        // A rapid cuts when either end lies below the material top. With the top at 0, moving from
        // z 5 to z -1 stamps, while staying at z 5 is skipped.
        if (materialTop_ > e.z || materialTop_ > last_.z) {
            StampSegment(e, true);
            if (!Report())
                return false;
        }
        break;
    case mcToolpathMove::Feed:
        // In a chain of feeds the first alone stamps its start; each later one starts where the
        // previous segment ended.
        StampSegment(e, lastKind_ != mcToolpathMove::Feed);
        if (!Report())
            return false;
        break;
    case mcToolpathMove::Plunge:
        // A plunge that goes nowhere still reports, so a cancel is noticed here as well.
        if (!last_.IsSame(e, kSamePointTolerance))
            StampSegment(e, true);
        if (!Report())
            return false;
        break;
    case mcToolpathMove::Retract: {
        // A retract straight after a feed is not stamped; after another kind of move, such as a
        // plunge when drilling, it is.
        if (lastKind_ != mcToolpathMove::Feed) {
            StampSegment(e, true);
            if (!Report())
                return false;
        }
        const SimulationSettings& settings = TheSimulationSettings();
        if (settings.animate && settings.updateEachRetract)
            monitor_->FinalRedraw();
        break;
    }
    default:
        return false;
    }
    last_ = e;
    lastKind_ = move.kind;
    return true;
}

bool mcSimulationPostProcessor::End()
{
    // A receiver that failed in its constructor, or has already ended, has nothing to finish and
    // still answers true.
    if (!timer_ || !monitor_)
        return true;
    // Stopped before the final drawing, which therefore stays out of the time shown.
    timer_->Stop();
    tool_->EndStamping();
    const SimulationSettings& settings = TheSimulationSettings();
    if (settings.animate && settings.updateEachRetract)
        monitor_->EraseTool();
    else if (view_)
        view_->Redraw();
    if (settings.showTime)
        dz::util::MessageBoxText(QStringLiteral(" Time taken = %1 seconds\n").arg(QString::number(timer_->GetSeconds(), 'f', 2), 4));
    timer_.reset();
    monitor_.reset();
    tool_.reset();
    return true;
}
