#pragma once
// How a drawing form or tool puts a shape into the drawing: a new shape goes
// onto the active layer with one creation undo state; a shape that replaces
// a selected one takes over its GUID, layer and base data inside one undo
// batch, so that toolpaths made from the old shape find the new one and one
// undo brings the old shape back.
//
// CONTRACT
// - A hidden target layer is made visible (and its monitors told) before
//   the shape goes onto it.
// - Nothing is pushed or changed when no layer can be had; the shape is
//   then dropped and null comes back.
// - Neither function redraws: the caller repaints the view.

#include "platform/Export.h"

#include <memory>

class vcCadObject;
class vcDrawingDocument;

// String-table ids of the forms' undo texts.
inline constexpr int kUndoCreateRectangle = 329;
inline constexpr int kUndoEditShape = 342;
inline constexpr int kUndoCreateEllipse = 343;
inline constexpr int kUndoCreateCircle = 344;
inline constexpr int kUndoCreatePolyline = 360;
inline constexpr int kUndoCreatePolygon = 514;
inline constexpr int kUndoCreateStar = 515;

namespace dz::forms {

// Adds the shape to the active layer and pushes a creation state with the
// text; with select, the selection becomes the new shape. The new shape, or
// null (a null shape, or no active layer).
DZ_EXPORT vcCadObject* AddShapeToDrawing(vcDrawingDocument& document, std::unique_ptr<vcCadObject> shape,
                                         int undoTextId, bool select);

// Replaces the old object (which lies on a layer of the document) by the
// shape in one batch under kUndoEditShape: the deletion of the old object,
// its removal, the shape on the old object's layer (or the active layer when
// that is gone) and its creation. The shape ends up selected. The new shape,
// or null when nothing changed.
DZ_EXPORT vcCadObject* ReplaceShape(vcDrawingDocument& document, vcCadObject& old,
                                    std::unique_ptr<vcCadObject> shape);

} // namespace dz::forms
