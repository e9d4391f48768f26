#pragma once
// An observer of the layer manager: the layer panels and the document. The
// manager calls its monitors in registration order. A monitor registers
// when made with a manager and unregisters when destroyed; a manager that
// goes first detaches its monitors.

#include "platform/Export.h"

class vcCadLayer;
class vcCadLayerManager;

class DZ_EXPORT vcCadLayerMonitor {
public:
    // Registers with the manager when one is given.
    explicit vcCadLayerMonitor(vcCadLayerManager* manager = nullptr);
    virtual ~vcCadLayerMonitor();
    vcCadLayerMonitor(const vcCadLayerMonitor&) = delete;
    vcCadLayerMonitor& operator=(const vcCadLayerMonitor&) = delete;

    virtual void OnLayerAdded(vcCadLayer* layer) {}
    virtual void OnLayerRemoved(vcCadLayer* layer) {}
    virtual void OnLayerChanged(vcCadLayer* layer) {}
    // The new active layer, null when there is none.
    virtual void OnActiveLayerChanged(vcCadLayer* layer) {}
    virtual void OnLayersChanged() {}

    vcCadLayerManager* GetManager() const { return manager_; }
    // Registers with a manager (detaching from the previous one).
    void Attach(vcCadLayerManager* manager);
    // Unregisters; always true.
    bool Detach();
    // Called by a manager that goes away.
    void ForgetManager() { manager_ = nullptr; }

private:
    vcCadLayerManager* manager_ = nullptr;
};
