/*
 * Connects the toolpath list and the position data to the project file's stream owners. Loading
 * has two stages: Load fills a staged copy, and later either CommitLoad moves it into the live
 * data or DiscardLoad drops it. Register puts both owners into the global table and remembers
 * those it displaced, which Unregister puts back.
 */
#include "project/ToolpathStreamOwners.h"

#include "project/KorvaneCadDoc.h"

#include "machining/mcJobPositionData.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "machining/mcToolpathPosData.h"

#include <optional>

using namespace dz::machining;
using namespace dz::project;

class ToolpathStreamOwners::ListOwner : public ProjectStreamOwner {
public:
    void Store(const KorvaneCadDoc& project, CArchive& ar) override
    {
        SerializeToolpathData(project.ToolpathManager(), ar);
    }
    void Load(CArchive& ar) override { staged_ = ReadToolpathList(ar); }
    void CommitLoad(KorvaneCadDoc& project) override
    {
        // Nothing staged means Load did not complete for this owner, so the project's present list
        // stays untouched.
        if (!staged_)
            return;
        mcToolpathManager& list = project.ToolpathManager();
        // The old list is emptied before the staged one is adopted, so the loaded toolpaths
        // replace the old ones instead of joining them.
        list.RemoveAllToolpaths();
        list.AdoptToolpaths(std::move(*staged_));
        staged_.reset();
    }
    void DiscardLoad() override { staged_.reset(); }

private:
    std::optional<mcStoredToolpathList> staged_;
};

class ToolpathStreamOwners::PositionOwner : public ProjectStreamOwner {
public:
    void Store(const KorvaneCadDoc&, CArchive& ar) override { SerializeToolpathPosData(ar); }
    void Load(CArchive& ar) override { staged_ = ReadToolpathPosStream(ar); }
    void CommitLoad(KorvaneCadDoc&) override
    {
        if (!staged_)
            return;
        CommitJobPositionData(*staged_);
        staged_.reset();
    }
    void DiscardLoad() override { staged_.reset(); }

private:
    std::optional<mcToolpathPosData> staged_;
};

ToolpathStreamOwners::ToolpathStreamOwners()
    : list_(std::make_unique<ListOwner>()), position_(std::make_unique<PositionOwner>())
{
}

ToolpathStreamOwners::~ToolpathStreamOwners()
{
    // Runs before the members are destroyed, so the global table does not keep pointers to owners
    // this object is about to delete.
    Unregister();
}

void ToolpathStreamOwners::Register()
{
    // A second call would store this object's own owners as the previous ones, and the displaced
    // owners would be lost.
    if (registered_)
        return;
    previousList_ = SetProjectStreamOwner(ToolpathStream::ToolpathData, list_.get());
    previousPosition_ = SetProjectStreamOwner(ToolpathStream::ToolpathPosData, position_.get());
    registered_ = true;
}

void ToolpathStreamOwners::Unregister()
{
    if (!registered_)
        return;
    registered_ = false;
    // The previous owner goes back only while this object's owner still holds the slot; one
    // registered later by someone else is left in place. Each slot is checked on its own.
    if (GetProjectStreamOwner(ToolpathStream::ToolpathData) == list_.get())
        SetProjectStreamOwner(ToolpathStream::ToolpathData, previousList_);
    if (GetProjectStreamOwner(ToolpathStream::ToolpathPosData) == position_.get())
        SetProjectStreamOwner(ToolpathStream::ToolpathPosData, previousPosition_);
}

ProjectStreamOwner& ToolpathStreamOwners::ToolpathData()
{
    return *list_;
}

ProjectStreamOwner& ToolpathStreamOwners::PositionData()
{
    return *position_;
}
