/*
 * Keeps a monitor's pointer and the manager's list in step. Attach leaves the previous manager
 * first, and Detach clears the pointer before unregistering, so detaching twice is harmless.
 */
#include "cad/vcCadLayerMonitor.h"

#include "cad/vcCadLayerManager.h"

vcCadLayerMonitor::vcCadLayerMonitor(vcCadLayerManager* manager)
{
    Attach(manager);
}

vcCadLayerMonitor::~vcCadLayerMonitor()
{
    Detach();
}

void vcCadLayerMonitor::Attach(vcCadLayerManager* manager)
{
    Detach();
    if (manager) {
        manager_ = manager;
        manager->AddMonitor(this);
    }
}

bool vcCadLayerMonitor::Detach()
{
    vcCadLayerManager* manager = manager_;
    manager_ = nullptr;
    if (manager)
        manager->RemoveMonitor(this);
    return true;
}
