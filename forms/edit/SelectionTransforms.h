#pragma once
// What the move, rotate, size, mirror and array-copy forms do to the
// selection, apart from their controls: the anchor points of the
// selection's box, applying one matrix to the selection as one undo step,
// the move offset, the size factors, the mirror line and the mirror copy.
// The forms read their values and call these; tests call them directly.
//
// CONTRACT
// - A transform that would change nothing, or cannot be undone (a matrix
//   without inverse), changes nothing and records nothing.
// - Copies are made in memory from the objects' stored form (new GUIDs);
//   the clipboard is never touched. A copy that cannot be made copies
//   nothing and mirrors nothing.

#include "geometry/geBox2.h"
#include "geometry/geMatrix3.h"
#include "geometry/gePoint2.h"
#include "platform/Export.h"

#include <memory>
#include <optional>

class vcCadObjectList;
class vcDrawingDocument;

// The anchor of a selection box by the radio index: 0 top left, 1 top
// right, 2 bottom left, 3 bottom right, 4 centre.
inline constexpr int kAnchorCentre = 4;
namespace dz::forms {

DZ_EXPORT gePoint2 AnchorPoint(const geBox2& box, int index);

} // namespace dz::forms

// Undo texts (string ids) of the forms.
inline constexpr int kUndoMoveVectors = 320;
inline constexpr int kUndoRotate = 304;
inline constexpr int kUndoSize = 305;
inline constexpr int kUndoMirror = 325;
inline constexpr int kUndoPasteVectors = 322;
inline constexpr int kUndoArrayCopy = 486;

// What a command on the selection did: changed it, left it as it was (an
// empty selection, a matrix without inverse, a copy that could not be
// made), or refused, nothing changed, because the result would lie beyond
// the drawing's reach (forms/edit/DrawingReach.h).
enum class EditOutcome { done, unchanged, beyondReach };

namespace dz::forms {

// Records a transform of the selection (text), transforms it, redraws the
// document's view and refreshes the status bar.
DZ_EXPORT EditOutcome TransformSelection(vcDrawingDocument& document, const geMatrix3& m, int textId);

} // namespace dz::forms

// The move form: below this in both axes an offset moves nothing.
inline constexpr double kMinMoveOffset = 0.0001;
namespace dz::forms {

// The offset that puts the anchor on (x, y) (absolute) or moves by (x, y);
// nothing when it is too small to move.
DZ_EXPORT std::optional<geVector2> MoveOffset(const geBox2& box, int anchor, bool absolute, double x, double y);

} // namespace dz::forms

// The rotate form: below this an angle turns nothing.
inline constexpr double kMinRotateAngle = 0.0001;

// The size form's request: the typed width and height, the box's current
// ones, whether they are linked and which one was typed last.
struct DZ_EXPORT SizeRequest {
    double width = 0.0;
    double height = 0.0;
    double currentWidth = 0.0;
    double currentHeight = 0.0;
    bool linked = true;
    bool widthLast = true;
};
// Values within this of the current ones change nothing.
inline constexpr double kSizeUnchanged = 0.001;
namespace dz::forms {

// The scale factors (x, y); nothing when the values are unchanged or no
// factor can be had. A dimension that is 0 keeps its factor 1.
DZ_EXPORT std::optional<geVector2> SizeFactors(const SizeRequest& request);
// The linked value of the other edit for a typed one: typed x other /
// current; nothing when the typed dimension's current value is 0 (the
// ratio is undefined: the other edit stays as it is).
DZ_EXPORT std::optional<double> LinkedValue(double typed, double currentTyped, double currentOther);

} // namespace dz::forms

// The mirror form's kinds: across the left, right, top or bottom edge, or
// flipped in place about the box's centre lines.
enum MirrorKind : int {
    kMirrorLeft = 0,
    kMirrorRight = 1,
    kMirrorUp = 2,
    kMirrorDown = 3,
    kFlipHorizontal = 4,
    kFlipVertical = 5,
};
// How a mirror is made: on the selection itself or on a copy of it, and in
// which units the document measures the gap beside a copy.
struct MirrorOptions {
    bool copy = false;
    bool metric = true;
};
namespace dz::forms {

// The gap between a mirrored copy and the edge: 0.001 mm, in the
// document's units; 0 without a copy.
DZ_EXPORT double MirrorGap(const MirrorOptions& options);
DZ_EXPORT geMatrix3 MirrorMatrix(const geBox2& box, int kind, double gap);
// Mirrors the selection (or, with copy, a copy of it that becomes the
// selection, on the active layer) as one undo step under text 325. Copies
// are refused for kinds 4 and 5 and for selections holding a toolpath
// outline.
DZ_EXPORT EditOutcome MirrorSelection(vcDrawingDocument& document, int kind, MirrorOptions options);
// Whether the selection holds a toolpath outline (which is never copied).
DZ_EXPORT bool SelectionHasOutline(const vcDrawingDocument& document);

// Copies of the objects without their toolpath outlines, made from their
// stored form with new GUIDs; null when nothing could be copied.
DZ_EXPORT std::unique_ptr<vcCadObjectList> MakeCopies(const vcCadObjectList& sources);
// Places the copies in the drawing (into their own layers, or the active
// one; bitmaps to the bitmap layer) with a creation state (322); they
// become the selection.
DZ_EXPORT void PlaceCopies(vcDrawingDocument& document, std::unique_ptr<vcCadObjectList> copies, bool ownLayers);

} // namespace dz::forms
