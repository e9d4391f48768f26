#pragma once
// An observer of the selection: forms, tools and the document. A monitor
// can veto an object before it is selected and hears every change. The
// selection calls the latest registered monitor first.

#include "platform/Export.h"

class vcCadObject;
class vcSelectionList;

class DZ_EXPORT vcSelectionMonitor {
public:
    vcSelectionMonitor() = default;
    // Unregisters.
    virtual ~vcSelectionMonitor();
    vcSelectionMonitor(const vcSelectionMonitor&) = delete;
    vcSelectionMonitor& operator=(const vcSelectionMonitor&) = delete;

    virtual bool CanSelect(vcCadObject* object) { return true; }
    virtual void OnObjectSelected(vcCadObject* object) {}
    virtual void OnObjectDeselected(vcCadObject* object) {}
    virtual void OnSelectionChanged() {}
    virtual void OnSelectionTransformed() {}
    virtual void OnSelectionCleared() {}

    // False for null or when the list refuses (already registered).
    bool Attach(vcSelectionList* list);
    void Detach();
    vcSelectionList* GetList() const { return list_; }
    // Called by the list when it unregisters the monitor.
    void ForgetList() { list_ = nullptr; }

private:
    vcSelectionList* list_ = nullptr;
};
