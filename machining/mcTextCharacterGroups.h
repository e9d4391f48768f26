#pragma once
// The regions of a text for V-bit carving: when the open document's
// selection holds text blocks and nothing else, each character is carved as
// a region of its own. The text engine, above this library, registers the
// source of the characters at start-up; without one there are no
// characters.

#include "platform/Export.h"

#include <memory>

class vdContourGroupList;

class DZ_EXPORT mcTextCharacterSource {
public:
    virtual ~mcTextCharacterSource() = default;
    // Whether a document is open and its selection holds text blocks and
    // nothing else.
    virtual bool SelectionHoldsOnlyText() const = 0;
    // Appends one new owning group per character of every selected text
    // block, in selection order.
    virtual void AppendCharacterGroups(vdContourGroupList& groups) const = 0;
};

namespace dz::machining {

// Returns the previous source (null for none); null unregisters.
DZ_EXPORT mcTextCharacterSource* SetTextCharacterSource(mcTextCharacterSource* source);

// One contour group per character of the selected text blocks; null
// without a source, when the selection holds anything but text blocks, or
// when no character results.
DZ_EXPORT std::unique_ptr<vdContourGroupList> GetTextCharacterGroups();

} // namespace dz::machining
