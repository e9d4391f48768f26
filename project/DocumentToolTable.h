#pragma once
// The interactive tools every project document registers, in this order;
// the first one made is the current tool of a new document. Each tool's
// subsystem fills its slot with the function that makes the tool for a
// document; a slot still empty makes nothing.

#include "platform/Export.h"

#include <array>
#include <memory>

class KorvaneCadDoc;
class vcCadTool;

struct DocumentToolSlot {
    // The name the tool is registered and selected under.
    const char* name;
    std::unique_ptr<vcCadTool> (*make)(KorvaneCadDoc& document);
};

inline constexpr int kDocumentToolCount = 17;

namespace dz::project {

DZ_EXPORT const std::array<DocumentToolSlot, kDocumentToolCount>& DocumentToolTable();

} // namespace dz::project
