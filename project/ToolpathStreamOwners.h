#pragma once
// The owners of the toolpath list ("ToolpathData") and the job's position
// data ("ToolpathPosData") in the project file: the list is the project's own
// (the document being saved or read), the position data the program's. Each
// loads into a staging copy and makes the copy live only when the whole
// project was read.
//
// CONTRACT
// - Registered for the life of the object (Register / the destructor put the
//   previous owners back).
// - CommitLoad replaces the project's toolpath list by the loaded one and
//   the job's position data by the loaded record (in the document's units,
//   written to the profile); DiscardLoad drops what was read.

#include "project/ProjectStreamOwner.h"
#include "platform/Export.h"

#include <memory>

class DZ_EXPORT ToolpathStreamOwners {
public:
    ToolpathStreamOwners();
    ~ToolpathStreamOwners();
    ToolpathStreamOwners(const ToolpathStreamOwners&) = delete;
    ToolpathStreamOwners& operator=(const ToolpathStreamOwners&) = delete;

    void Register();
    void Unregister();

    ProjectStreamOwner& ToolpathData();
    ProjectStreamOwner& PositionData();

private:
    class ListOwner;
    class PositionOwner;

    std::unique_ptr<ListOwner> list_;
    std::unique_ptr<PositionOwner> position_;
    ProjectStreamOwner* previousList_ = nullptr;
    ProjectStreamOwner* previousPosition_ = nullptr;
    bool registered_ = false;
};
