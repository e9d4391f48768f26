#pragma once
// The document's guide lines, in the order they were added, with the switch
// that shows them (and lets points snap to them). Made with the document,
// stored with the project.
//
// CONTRACT
// - The manager owns its guides: Add takes one, Remove deletes it.
// - A new manager reads its visible switch from the profile section
//   "vcGuideManager" ("vcGLM_GuidesVisible", true when absent).
// - Loading appends the guides read; null records are dropped.
//
// IMPLEMENTATION DETAILS
// Stored form, version 1: int32 version, byte visible, int32 count, the
// guides through the archive's object writer.

#include "platform/CObject.h"
#include "platform/Export.h"
#include "platform/Guid.h"

#include <list>
#include <memory>

class vcDrawingView;
class vcGuideLine;
struct gePoint2;

class DZ_EXPORT vcGuideLineManager : public CObject {
    DECLARE_SERIAL(vcGuideLineManager)
public:
    using Guides = std::list<std::unique_ptr<vcGuideLine>>;

    vcGuideLineManager();
    ~vcGuideLineManager() override;
    vcGuideLineManager(const vcGuideLineManager&) = delete;
    vcGuideLineManager& operator=(const vcGuideLineManager&) = delete;

    void Serialize(CArchive& ar) override;

    // Appends the guide and returns it; null is refused.
    vcGuideLine* Add(std::unique_ptr<vcGuideLine> guide);
    // Removes and deletes the guide; false when it is not in the list.
    bool Remove(const vcGuideLine* guide);
    void RemoveAll();

    // The guide that snaps the point nearest (the first of equals); null
    // when none snaps.
    vcGuideLine* FindNearest(const gePoint2& point, double tolerance) const;
    // The nearest horizontal and the nearest vertical guide that snap the
    // point: both give their crossing (4), one alone its snap point (2
    // horizontal, 1 vertical); none gives 0 and leaves out alone.
    int FindSnap(const gePoint2& point, double tolerance, gePoint2& out) const;
    // Every guide in list order, dotted grey, while the guides are visible;
    // the view's pen is put back.
    void Draw(vcDrawingView& view) const;
    // The guide with the id, or null.
    vcGuideLine* FindById(const GUID& id) const;

    const Guides& GetGuides() const { return guides_; }
    int GetCount() const { return static_cast<int>(guides_.size()); }

    bool IsVisible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }

    void LoadSettings();
    void SaveSettings() const;

private:
    Guides guides_;
    bool visible_ = true;
};
