#pragma once
// The simulation's receiver of toolpath moves: decides for each move
// whether and from where the tool is stamped into the simulation material,
// stamps it (the tool's own stamping), reports the distance to the progress
// monitor and times the run. One receiver serves one simulate operation (a
// toolpath, or a composite toolpath's parts in turn).
//
// CONTRACT
// - It supports no capability: arcs arrive as feed moves, rotary toolpaths
//   are refused before they reach it.
// - A receiver without a tool copy (failed) refuses Begin; without a
//   relief Begin refuses too.
// - A cancelled report stops the move (false), which stops the output;
//   what was cut stays cut.
// - End renders what is left, redraws the view once when the run was not
//   animated, and shows " Time taken = %4.2f seconds\n" when asked.

#include "machining/mcMovePoint.h"
#include "machining/mcToolpathOutput.h"
#include "platform/Export.h"

#include <memory>

class k3dGraphicsView;
class mcTool;
class mcToolpath;
class mcToolpathProgressMonitor;
class rlfDrawableRelief;
class utPerfTimer;

class DZ_EXPORT mcSimulationPostProcessor : public mcToolpathOutput {
public:
    // tool null: a copy of the toolpath's own.
    mcSimulationPostProcessor(mcToolpath& toolpath, rlfDrawableRelief* relief, k3dGraphicsView* view,
                              const mcTool* tool = nullptr);
    ~mcSimulationPostProcessor() override;

    bool Supports(int capability) const override { return false; }
    bool Begin(mcToolpathOutputData* data, mcToolpath* firstToolpath) override;
    bool NextToolpath(mcToolpathOutputData* data) override { return false; }
    bool OutputMove(const mcToolpathMove& move, bool firstRapid) override;
    bool End() override;

    bool IsFailed() const { return failed_; }
    double Distance() const { return distance_; }
    const mcToolpathProgressMonitor* Monitor() const { return monitor_.get(); }

private:
    // Stamps the segment from the last point and adds its length.
    void StampSegment(const mcMovePoint& end, bool stampStart);
    bool Report();

    bool failed_ = false;
    std::unique_ptr<mcTool> tool_;
    rlfDrawableRelief* relief_ = nullptr;
    k3dGraphicsView* view_ = nullptr;
    double step_ = 0.0;
    float materialBottom_ = 0.0f;
    float materialTop_ = 0.0f;
    std::unique_ptr<mcToolpathProgressMonitor> monitor_;
    std::unique_ptr<utPerfTimer> timer_;
    double distance_ = 0.0;
    mcMovePoint last_;
    int lastKind_ = kNoMove;
    bool inMM_ = true;

    static constexpr int kNoMove = 9;
};
