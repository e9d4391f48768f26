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

#include <list>
#include <memory>

class vcGuideLine;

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
