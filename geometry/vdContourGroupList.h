#pragma once
// An ordered list of contour groups that owns its groups: outer boundaries
// with their islands, or chains of linked offset rings.

#include "geometry/gePoint3.h"
#include "platform/Export.h"

#include <list>
#include <memory>

class vdContourGroup;

class DZ_EXPORT vdContourGroupList {
public:
    using List = std::list<std::unique_ptr<vdContourGroup>>;

    vdContourGroupList();
    ~vdContourGroupList();
    vdContourGroupList(const vdContourGroupList&) = delete;
    vdContourGroupList& operator=(const vdContourGroupList&) = delete;

    bool IsEmpty() const { return groups_.empty(); }
    int Count() const { return static_cast<int>(groups_.size()); }
    void AddTail(std::unique_ptr<vdContourGroup> group);
    std::unique_ptr<vdContourGroup> RemoveHead();
    List::const_iterator begin() const { return groups_.begin(); }
    List::const_iterator end() const { return groups_.end(); }

    // Orders the groups for short travel through the ordering engine. False,
    // with the list unchanged, when a group is empty or the engine fails.
    bool OrderGroups(int mode, const gePoint3& start);

private:
    List groups_;
};
