/*
 * Ties a monitor to at most one selection list. Attaching leaves the former list first, and the
 * destructor detaches, so no list keeps a destroyed monitor.
 */
#include "cad/vcSelectionMonitor.h"

#include "cad/vcSelectionList.h"

vcSelectionMonitor::~vcSelectionMonitor()
{
    Detach();
}

bool vcSelectionMonitor::Attach(vcSelectionList* list)
{
    if (!list)
        return false;
    if (list_ == list)
        return false;
    // If the new list then refuses, the monitor is left attached to none.
    Detach();
    if (!list->AddMonitor(this))
        return false;
    list_ = list;
    return true;
}

void vcSelectionMonitor::Detach()
{
    if (list_)
        list_->RemoveMonitor(this);
    list_ = nullptr;
}
