#pragma once
// The steps the toolpath forms' calculations share: the open document's
// selection turned into contours for a toolpath (open vectors and
// duplicates dropped, with the message that lists them), the material
// warning, the hand-over of a new or replacing toolpath to the toolpath
// manager, and the texts the forms put into their messages.
//
// CONTRACT
// - Notices go to the caller's feedback (uiCalculationFeedback.h); nothing
//   here shows a message.
// - Duplicates lie within 0.05 mm (0.001968503937 in) of each other.

#include "forms/toolpath/core/uiCalculationFeedback.h"
#include "platform/Export.h"
#include "platform/Guid.h"

#include <QString>

#include <memory>

class KorvaneCadDoc;
class mcMaterialBlock;
class mcTool;
class mcToolpath;
class utParameterObject;
class vdContourGroup;
class veEntityGroup;

namespace uiCalculation {

// Which open vectors the selection keeps.
enum class OpenVectors {
    kDrop,              // every open vector goes
    kDropWhenMixed,     // open vectors go only when some are closed
    kKeep,              // open vectors stay
};

// The selection as contours for a toolpath. Every step below works on the
// document its caller hands in; a null document makes nothing.
struct SourceContours {
    std::unique_ptr<veEntityGroup> sources;
    std::unique_ptr<vdContourGroup> contours;
    // Whether every selected object had its switch 0x20 set.
    bool sourceFlag = true;
};

// The document's selected objects (null without a document); tells 102 when
// nothing is selected.
DZ_EXPORT std::unique_ptr<veEntityGroup> SelectedSources(KorvaneCadDoc* document, uiCalculationFeedback& feedback);

// The sources' contours in toolpath space (turned by the output direction),
// open vectors and duplicates dropped as asked; tells 229 when anything was
// dropped. Null contours when there is no document, no contour or nothing
// left.
DZ_EXPORT SourceContours ContoursOfSources(KorvaneCadDoc* document, std::unique_ptr<veEntityGroup> sources,
                                           uiCalculationFeedback& feedback, OpenVectors open);

// The two together.
DZ_EXPORT SourceContours SelectedContours(KorvaneCadDoc* document, uiCalculationFeedback& feedback, OpenVectors open);

// Message 229 with the counts.
DZ_EXPORT uiCalculationNotice DroppedVectorsNotice(int open, int duplicates, int remaining);

// Message 127 (OK and Cancel, Cancel the default) with the thickness and
// the depth; OK goes on.
DZ_EXPORT uiCalculationNotice CutThroughQuestion(double thickness, double depth);

// The material the calculation works against: the document's; without a
// document an empty block, whose top is Z 0.
DZ_EXPORT const mcMaterialBlock& JobMaterial(const KorvaneCadDoc* document);

// How deep the toolpath's lowest point lies below the material's top
// (without moves: 0).
DZ_EXPORT double DeepestCut(mcToolpath& toolpath, const mcMaterialBlock& material);

// The material's thickness (0 without a sheet).
DZ_EXPORT double MaterialThickness(const mcMaterialBlock& material);

// Adds the toolpath (a nil record id) or puts it in the place of the
// toolpath with the record's id, whose 2D preview moves over to it; the
// pointer, which the manager now owns.
DZ_EXPORT mcToolpath* HandToManager(KorvaneCadDoc* document, std::unique_ptr<mcToolpath> toolpath, const GUID& recordId);

// A calculated toolpath the project could not store, for a move or a value
// beyond the drawing's reach (a far allowance, a wide tool): the notice
// naming it, a recalculation's old toolpath kept and listed as failed, and
// true: the caller drops the toolpath. False for one the project stores.
DZ_EXPORT bool RefuseUnstorableToolpath(uiCalculationFeedback& feedback, const mcToolpath& toolpath, const GUID& recordId);

// A length with 3 decimals (4 in inches), at least 1, then " mm" or
// " pulgadas".
DZ_EXPORT QString LengthWithUnits(double value);

// The duplicate tolerance of the document units.
DZ_EXPORT double DuplicateTolerance();

// The default tolerance of the document units (0.001 mm, 0.00004 in).
DZ_EXPORT double DefaultTolerance();

// What every form reads back from a toolpath it made: the name trimmed of
// blanks, the toolpath's source vectors selected in the document, the GUID
// and a copy of the tool in its own units. False without a tool, or without
// a document when the toolpath keeps its sources.
DZ_EXPORT bool ReadToolpathIdentity(KorvaneCadDoc* document, mcToolpath& toolpath, QString& name, GUID& id, std::unique_ptr<mcTool>& tool);

// What the lengths of plain keys are multiplied by: from the stored "InMM"
// (default: the document's units) into the document's units.
DZ_EXPORT double StoredLengthFactorOf(utParameterObject& object);

// The "AppDefaults" preference "Create2dToolpathPreviews".
DZ_EXPORT bool MakesPreviews();

} // namespace uiCalculation
