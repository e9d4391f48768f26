#pragma once
// The characters of the selected text blocks, for V-bit carving: each
// character's placed outline (with its islands) as one contour group, so
// that the carving treats every letter as a region of its own. The program
// registers one source for its open document at start-up.

#include "machining/mcTextCharacterGroups.h"
#include "platform/Export.h"

#include <functional>

class vcDrawingDocument;

class DZ_EXPORT txtTextCharacterSource : public mcTextCharacterSource {
public:
    // document answers the open document, or null.
    explicit txtTextCharacterSource(std::function<vcDrawingDocument*()> document);

    bool SelectionHoldsOnlyText() const override;
    void AppendCharacterGroups(vdContourGroupList& groups) const override;

private:
    std::function<vcDrawingDocument*()> document_;
};
