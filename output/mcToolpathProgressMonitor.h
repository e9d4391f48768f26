#pragma once
// Watches a simulation run: a progress bar with Cancel in the status bar
// (percent of the toolpath's feed length), and, while animating, renders
// the part of the material the tool changed at most every 100 ms and draws
// the tool's outline at most every 25 ms. While it lives the main window's
// command bars and tool boxes are disabled and the view's button strip is
// hidden.
//
// CONTRACT
// - Events are dispatched (under the busy rule) by the bar's reports and
//   by Update at most every kPumpInterval ms, never once per stamp.
// - Progress answers false once Cancel was clicked, at the first report
//   after the click.
// - Rendering needs a view and a relief; without them nothing is drawn.

#include "geometry/geBox3.h"
#include "machining/mcStampMonitor.h"
#include "scene/k3dRect.h"
#include "platform/Export.h"

#include <QString>

#include <cstdint>
#include <memory>

class k3dGraphicsView;
class mcTool;
class rlfDrawableRelief;
class utProgressBar;

class DZ_EXPORT mcToolpathProgressMonitor : public mcStampMonitor {
public:
    // The longest time between two dispatches of pending events.
    static constexpr int kPumpInterval = 25;
    // The title of the bar: "Simular trayectoria de herramienta".
    static constexpr int kTitleString = 115;

    // interval: 100 when animating, 0 when not.
    mcToolpathProgressMonitor(mcTool* tool, rlfDrawableRelief* relief, float materialTop, k3dGraphicsView* view,
                              int interval, bool drawTool, double total);
    ~mcToolpathProgressMonitor() override;
    mcToolpathProgressMonitor(const mcToolpathProgressMonitor&) = delete;
    mcToolpathProgressMonitor& operator=(const mcToolpathProgressMonitor&) = delete;

    // The tool's outline is drawn in these units.
    void SetUnits(bool inMM) { inMM_ = inMM; }

    bool ToolAt(const gePoint3& point, double radius);
    bool SweepAt(const gePoint3& start, const gePoint3& end, double radius);
    bool Update();
    void FinalRedraw();
    void EraseTool();
    // False once the user cancelled.
    bool Progress(double distance);

    // mcStampMonitor
    void OnStampPoint(const mcMovePoint& tip, float radius) override;
    void OnStampSegment(const mcMovePoint& start, const mcMovePoint& end, float radius) override;
    void Flush() override { FinalRedraw(); }

    int LastPercent() const { return lastPercent_; }
    const geBox3& ChangedBox() const { return changed_; }

private:
    void GrowChanged(const gePoint3& point, double radius);
    void PumpWhenDue();
    void RestoreUnderTool();

    rlfDrawableRelief* relief_ = nullptr;
    k3dGraphicsView* view_ = nullptr;
    mcTool* tool_ = nullptr;
    std::int64_t nextUpdate_ = 0;
    int interval_ = 0;
    geBox3 changed_;
    float materialTop_ = 0.0f;
    bool drawTool_ = false;
    gePoint3 lastToolPosition_;
    k3dRect toolRect_;
    std::int64_t nextToolDrawing_ = 0;
    int toolInterval_ = 0;
    bool firstRender_ = true;
    std::unique_ptr<utProgressBar> bar_;
    double total_ = 1.0;
    double done_ = 0.0;
    int lastPercent_ = -1;
    std::int64_t nextPump_ = 0;
    bool inMM_ = true;
};
