#pragma once
// Remembers which drawing objects an operation used, so that they can be
// found, selected or turned into contours again: toolpaths keep the group of
// the vectors they were made from, undo states and forms the objects they
// work on, importers the objects they made. Members are held by entity
// index (older projects) or by GUID.
//
// CONTRACT
// - A new group is in index mode; adding a GUID switches it to GUID mode.
//   Queries never change the mode. The array of the other mode is kept
//   while it is not the members.
// - Members are looked up among the objects lying directly on layers;
//   members that no longer exist are skipped.
//
// IMPLEMENTATION DETAILS
// Stored form, version 2: int32 version, byte by-index flag (from version
// 2; version 1 is always index mode), int32 count, then count int32 indices
// or count 16-byte GUIDs.

#include "geometry/veGuidCollector.h"
#include "platform/CObject.h"
#include "platform/Export.h"
#include "platform/Guid.h"

#include <cstdint>
#include <memory>
#include <vector>

class vcDrawingDocument;
class vdContourGroup;

class DZ_EXPORT veEntityGroup : public CObject, public veGuidCollector {
    DECLARE_SERIAL(veEntityGroup)
public:
    // Above this many members or drawing objects, selecting members builds
    // a sorted index of the drawing instead of searching every layer per
    // member.
    static constexpr int kLinearSearchLimit = 100;

    // Empty, index mode.
    veEntityGroup() = default;
    // GUID mode, holding the document's selected objects in selection
    // order.
    explicit veEntityGroup(vcDrawingDocument& document);

    void Serialize(CArchive& ar) override;

    bool IsByIndex() const { return byIndex_; }
    int GetCount() const;
    // Member i in GUID mode; nil otherwise or out of range.
    GUID GetGuid(int i) const;
    // Switches to GUID mode and appends, repeats included. Always true.
    bool AddGuid(const GUID& guid) override;
    bool ContainsGuid(const GUID& guid) const;
    bool ContainsIndex(int index) const;
    // Same mode; in index mode each index once.
    std::unique_ptr<veEntityGroup> Clone() const;
    // Makes every member object selected (or not), as one change of the
    // selection (its monitors hear it once); the number whose state
    // changed.
    int SelectObjects(vcDrawingDocument* document, bool select) const;
    // Asks every member found, in member order, to add copies of its
    // contours to the group. False for a null document or flag.
    bool AddContourCopies(vcDrawingDocument* document, vdContourGroup* group, double tolerance, bool* flag20) const;

private:
    bool byIndex_ = true;
    std::vector<std::uint32_t> indices_;
    std::vector<GUID> ids_;
};
