/*
 * Keeps the living monitors in an intrusive singly linked list: construction links an object in,
 * destruction takes it out, and a change walks the links.
 */
#include "forms/edit/vcMeasureToolMonitor.h"

namespace {

// The head of the program's one list of measure monitors.
vcMeasureToolMonitor*& Head()
{
    static vcMeasureToolMonitor* head = nullptr;
    return head;
}

} // namespace

vcMeasureToolMonitor::vcMeasureToolMonitor() : next_(Head())
{
    Head() = this;
}

vcMeasureToolMonitor::~vcMeasureToolMonitor()
{
    // link is the address of the pointer leading to a monitor, so removing the head needs no
    // special case.
    for (vcMeasureToolMonitor** link = &Head(); *link != nullptr; link = &(*link)->next_) {
        if (*link == this) {
            *link = next_;
            return;
        }
    }
}

void vcMeasureToolMonitor::OnMeasureChanged(vcMeasureTool&) {}

void dz::forms::NotifyMeasureMonitors(vcMeasureTool& tool)
{
    for (vcMeasureToolMonitor* monitor = Head(); monitor != nullptr; monitor = monitor->next_)
        monitor->OnMeasureChanged(tool);
}
