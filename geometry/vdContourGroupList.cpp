/*
 * Adds contour groups at the tail and hands them out from the head with ownership, skipping null
 * groups and answering null once the list is empty.
 */
#include "geometry/vdContourGroupList.h"

#include "geometry/vdContourGroup.h"

vdContourGroupList::vdContourGroupList() = default;

vdContourGroupList::~vdContourGroupList() = default;

void vdContourGroupList::AddTail(std::unique_ptr<vdContourGroup> group)
{
    if (group)
        groups_.push_back(std::move(group));
}

std::unique_ptr<vdContourGroup> vdContourGroupList::RemoveHead()
{
    if (groups_.empty())
        return nullptr;
    std::unique_ptr<vdContourGroup> group = std::move(groups_.front());
    groups_.pop_front();
    return group;
}
