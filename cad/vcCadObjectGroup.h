#pragma once
// A drawing object that owns other drawing objects and behaves as one on
// its layer: it draws, moves, hit-tests, snaps and is stored through its
// members. Members lie on no layer; their layer GUID stays what it was when
// they were grouped.
//
// CONTRACT
// - Groups nest at most kMaxGroupNesting levels deep (a group of plain
//   objects is one level): drawing, searching and AssignNewId recurse
//   through the members, so a deeper group is refused when it is added and
//   when it is read.
// - Members draw with the pen of the outermost group and show their own
//   decorations by the outermost group's selected state.
//
// IMPLEMENTATION DETAILS
// Stored form: the vcCadObject record, int32 version 1, int32 count, the
// members through the archive's object writer. Null members read are
// dropped.

#include "cad/vcCadObject.h"

#include <list>
#include <memory>
#include <vector>

class vcCadObjectList;

class DZ_EXPORT vcCadObjectGroup : public vcCadObject {
    DECLARE_SERIAL(vcCadObjectGroup)
public:
    using Members = std::list<std::unique_ptr<vcCadObject>>;

    // Levels of groups inside groups, counting the outermost.
    static constexpr int kMaxGroupNesting = 64;

    vcCadObjectGroup();
    ~vcCadObjectGroup() override;

    void Serialize(CArchive& ar) override;

    void AssignNewId() override;
    std::unique_ptr<vcCadObject> Clone() const override;
    void Transform(const geMatrix3& m) override;
    void DrawTransformed(vcCanvas* canvas, const geMatrix3& m, utColourRef colour) override;
    void Draw(vcCanvas* canvas, vcCadLayer* layer, vcCadObject* owner) override;
    bool HitTest(vCursorHitRequest& request) override;
    bool IsInBox(const geBox2& box, bool crossing, vcCanvas* canvas) override;
    bool AddContourCopy(vdContourGroup& group, double tolerance, bool* flag20) override;
    vcCadObject* FindObjectById(const GUID& id) override;
    bool Get0x20() const override;
    void Set0x20(bool on) override;
    bool Get0x40() const override;
    std::optional<vdSnapPoint> GetSnapPoint(const gePoint2& point, double tolerance,
                                            const vdSnapSearch& search) override;
    void RecomputeBounds() override;
    // Empties the group onto the layer (made visible first when hidden),
    // ungrouping nested groups too when recursive; each freed object is also
    // appended to the receiver (a borrowing list) when one is given. The
    // caller deletes the empty group.
    virtual bool Ungroup(vcCadLayer* layer, bool recursive, vcCadObjectList* receiver);

    // Takes the member; false for null or a member that would nest too
    // deeply (it then stays with the caller).
    bool AddObject(std::unique_ptr<vcCadObject>&& member);
    // Copies the source's attributes and appends clones of its members;
    // false for null or as soon as a member cannot be cloned.
    bool CopyMembersFrom(const vcCadObjectGroup* source);
    // Appends the members' GUIDs; with recursive, a nested group gives its
    // members' GUIDs in place of its own.
    bool CollectMemberIds(std::vector<GUID>& ids, bool recursive) const;
    int GetTabCount() const;
    // Holding tabs on every member contour (nested groups included); returns
    // the number of members that are neither contours nor groups.
    int CreateTabs(double spacing, int minimumCount, int maximumCount, bool firstAtStart);
    // False for an empty group; true when every member is a contour or a
    // group for which the same holds.
    bool ContainsOnlyContours() const;

    bool IsEmpty() const { return members_.empty(); }
    int Count() const { return static_cast<int>(members_.size()); }
    const Members& GetMembers() const { return members_; }
    // Levels of groups in this group, itself included.
    int NestingDepth() const;

private:
    Members members_;
};
