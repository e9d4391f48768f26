#pragma once
// The dialogs the headless editing tools open, which live in the forms
// above the drawing model: the node properties dialog of the node edit
// tool, the guide line properties dialog of the select tool's right button
// and the new-layer dialog of its layer submenu. The program registers
// them at start-up; tests register doubles. A dialog left empty is not
// there: its command does nothing.

#include "geometry/gePoint2.h"
#include "platform/Export.h"

#include <functional>
#include <optional>

class vcDrawingDocument;
class vcDrawingView;
class vcGuideLine;

struct DZ_EXPORT vcEditDialogs {
    // The node's position typed by the user: a point when the dialog ended
    // with "Aplicar" after a change, nothing otherwise.
    std::function<std::optional<gePoint2>(const gePoint2& position)> nodePosition;
    // The modal properties of a guide line of the document.
    std::function<void(vcGuideLine& guide, vcDrawingView* view, vcDrawingDocument& document)> guideProperties;
    // "Capa nueva...": true when a layer was made (it is the active layer
    // then).
    std::function<bool(vcDrawingDocument& document)> newLayer;
};

namespace dz::cad {

// Returns the dialogs registered before.
DZ_EXPORT vcEditDialogs SetEditDialogs(vcEditDialogs dialogs);
DZ_EXPORT const vcEditDialogs& EditDialogs();

} // namespace dz::cad
