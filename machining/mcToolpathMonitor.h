#pragma once
// An observer of the toolpath manager: the project document, the toolpath
// list panel, the save form and the management dialog are monitors. A
// monitor attaches in its constructor and detaches in its destructor; the
// manager detaches every monitor when it goes.
//
// Notifications, in the order the manager sends them: additions (added,
// then list changed), replacements (changed, then list changed), removals
// (removed before the deletion, then current changed, then list changed),
// current-toolpath changes and visibility changes (changed).

#include "platform/Export.h"

class mcToolpath;
class mcToolpathManager;

class DZ_EXPORT mcToolpathMonitor {
public:
    // Attaches to the manager when one is given.
    explicit mcToolpathMonitor(mcToolpathManager* manager = nullptr);
    virtual ~mcToolpathMonitor();
    mcToolpathMonitor(const mcToolpathMonitor&) = delete;
    mcToolpathMonitor& operator=(const mcToolpathMonitor&) = delete;

    // Stores the manager and joins its monitors (leaving a manager it was
    // attached to). True.
    virtual bool Attach(mcToolpathManager* manager);
    // Clears the manager first, then leaves its monitors. True.
    virtual bool Detach();

    virtual void OnToolpathAdded(mcToolpath* toolpath) {}
    // Before the toolpath is deleted.
    virtual void OnToolpathRemoved(mcToolpath* toolpath) {}
    virtual void OnToolpathChanged(mcToolpath* toolpath) {}
    // The new current toolpath, or null.
    virtual void OnCurrentToolpathChanged(mcToolpath* toolpath) {}
    virtual void OnToolpathListChanged() {}

    mcToolpathManager* GetManager() const { return manager_; }

private:
    mcToolpathManager* manager_ = nullptr;
};
