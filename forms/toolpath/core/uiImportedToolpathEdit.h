#pragma once
// What can be changed on a toolpath that was not calculated here (read from
// another program's file): its tool (and with it the feed rates), its start
// depth (every cutting move shifted in Z), its name and its position data.
// The imported-toolpath form shows these values and applies them.
//
// CONTRACT
// - Read: the start depth from "StartDepth" (converted when the toolpath's
//   "InMM" differs from the document units), the cut depth from the lowest
//   point's depth below the material top less the start depth.
// - Apply changes the toolpath in the manager only; it shifts the cutting
//   moves by the loaded start depth less the new one when they differ by
//   more than 0.001 mm (0.0001 in) and always gives the toolpath the
//   current position data. A new tool, a shift, other position data or a
//   new name changes the job (the project is marked modified); applying
//   the values the toolpath already has does not.

#include "machining/mcToolpathPosData.h"
#include "platform/Export.h"
#include "platform/Guid.h"

#include <QString>

#include <memory>

class KorvaneCadDoc;
class mcTool;
class mcToolpath;
class mcToolpathManager;

struct uiImportedToolpathValues {
    QString name;
    GUID toolpathId;
    double startDepth = 0.0;
    double loadedStartDepth = 0.0;
    double cutDepth = 0.0;
    // The toolpath's own position data.
    mcToolpathPosData shownPosition;
};

namespace uiImportedToolpath {

inline constexpr const char* kEditingKey = "uiImportedToolpathForm";
inline constexpr const char* kToolpathType = "ImportedToolpath";
inline constexpr int kGroup = 345;
inline constexpr int kCaption = 379;

// The name (trimmed), the source vectors selected, the GUID, a copy of the
// tool and the depths; false without a tool, or without a document when the
// toolpath keeps its sources.
DZ_EXPORT bool Read(KorvaneCadDoc* document, mcToolpath& toolpath, uiImportedToolpathValues& values, std::unique_ptr<mcTool>& tool);

// Whether two position records differ by more than the document's
// tolerance (0.001 mm, 0.00004 in).
DZ_EXPORT bool PositionsDiffer(const mcToolpathPosData& a, const mcToolpathPosData& b);

struct Edits {
    const mcTool* newTool = nullptr;  // null: the tool stays
    bool renamed = false;
};
// Applies the values to the toolpath with the GUID; false when the manager
// no longer holds it.
DZ_EXPORT bool Apply(mcToolpathManager& toolpaths, const uiImportedToolpathValues& values,
                     const mcToolpathPosData& position, const Edits& edits);

} // namespace uiImportedToolpath
