#pragma once
// The observers of the measure tool (the measuring form): every change of
// the tool's points, mode or inspected span is told to each of them.
//
// CONTRACT
// - All monitors form one list for the whole program: a new monitor goes
//   to its head, a destroyed one leaves it; NotifyMeasureMonitors calls them
//   from the head.
// - A monitor may not be destroyed while it is being told.

#include "platform/Export.h"

class vcMeasureTool;

namespace dz::forms {

DZ_EXPORT void NotifyMeasureMonitors(vcMeasureTool& tool);

} // namespace dz::forms

class DZ_EXPORT vcMeasureToolMonitor {
public:
    vcMeasureToolMonitor();
    virtual ~vcMeasureToolMonitor();
    vcMeasureToolMonitor(const vcMeasureToolMonitor&) = delete;
    vcMeasureToolMonitor& operator=(const vcMeasureToolMonitor&) = delete;

    // Does nothing in the base.
    virtual void OnMeasureChanged(vcMeasureTool& tool);

private:
    friend void dz::forms::NotifyMeasureMonitors(vcMeasureTool& tool);
    vcMeasureToolMonitor* next_ = nullptr;
};
