#pragma once
// What the layer panels do to the layers, apart from their widgets: the
// visibility rules (a layer that is hidden leaves the selection), the
// all-visible switch, names (compared without regard to case), making a
// layer and deleting one with or without its objects.
//
// CONTRACT
// - An ordinary layer here is any layer without the system mark: the
//   bitmap layer counts.
// - Making and deleting layers record undo states through the document
//   (one undo step each, a deletion with objects included); visibility,
//   lock, colour and names record none.
// - Nothing here redraws or marks the document modified: the panels do.

#include "platform/Export.h"
#include "util/ScaleColour.h"

#include <QString>

class vcCadLayer;
class vcCadLayerManager;
class vcDrawingDocument;

// String-table ids.
inline constexpr int kLayerNameFormat = 463;    // "Capa %d"
inline constexpr int kUndoCreateLayer = 457;
inline constexpr int kUndoDeleteLayer = 458;
inline constexpr int kMessageNoLayerName = 453;
inline constexpr int kMessageLayerNameTaken = 454;
inline constexpr int kMessageWhiteLayer = 455;
inline constexpr int kMessageLastLayer = 456;
// Names "Capa 1" to "Capa 100" are proposed.
inline constexpr int kMostProposedLayers = 100;

struct DZ_EXPORT LayerCounts {
    int ordinary = 0;
    int visible = 0;
};

namespace dz::forms {

DZ_EXPORT LayerCounts CountOrdinaryLayers(const vcCadLayerManager& layers);
// The all-visible box: Qt::Unchecked (0) when none is visible,
// Qt::Checked (2) when all are, Qt::PartiallyChecked (1) otherwise.
DZ_EXPORT int AllVisibleState(const LayerCounts& counts);
// What a click on the box does: hide all (true) or show all (false).
DZ_EXPORT bool AllVisibleClickHides(const LayerCounts& counts);
// Sets every ordinary layer's visibility (monitors told). Hiding them takes
// their objects out of the selection, as hiding one layer does (a hidden
// object cannot stay selected). The number deselected.
DZ_EXPORT int SetAllOrdinaryVisible(vcDrawingDocument& document, bool visible);

// A layer of that name, compared without regard to case; null for none.
DZ_EXPORT vcCadLayer* FindLayerNoCase(const vcCadLayerManager& layers, const QString& name);
// The first free "Capa %d" for 1 to 100; empty when all are taken or there
// are no layers to ask.
DZ_EXPORT QString ProposeLayerName(const vcCadLayerManager* layers);

// Sets the layer's visibility (monitors told); a layer that becomes hidden
// takes its objects out of the selection. The number deselected.
DZ_EXPORT int SetLayerVisibility(vcDrawingDocument& document, vcCadLayer& layer, bool visible);

// Why a new layer cannot be made (0 when it can): the message ids 453
// (no name), 454 (the name is taken) or 455 (white, the screen's colour).
DZ_EXPORT int CheckNewLayer(const vcCadLayerManager& layers, const QString& trimmedName, utColourRef colour);
// A new visible layer at the end of the ordinary layers, made active, with
// a creation undo state; null when CheckNewLayer refuses it.
DZ_EXPORT vcCadLayer* CreateLayer(vcDrawingDocument& document, const QString& name, utColourRef colour);

// The drawing keeps at least one layer (system and bitmap layers count).
DZ_EXPORT bool CanDeleteLayer(const vcCadLayerManager& layers);
// Deletes the layer as one undo step: its objects move to the end of the
// target, or are deleted (leaving the selection first) without one. False,
// nothing changed, for the last layer or a layer not in the manager.
DZ_EXPORT bool DeleteLayer(vcDrawingDocument& document, vcCadLayer& layer, vcCadLayer* target);

} // namespace dz::forms

// What a rename did.
enum class LayerRename { unchanged, refused, renamed };
namespace dz::forms {

// Renames to the trimmed text unless it is empty, equals the name or names
// another layer (case ignored; the layer itself counts, so "Capa 2" to
// "capa 2" is refused). The caller shows the layer's name again on a refusal.
DZ_EXPORT LayerRename RenameLayer(const vcCadLayerManager& layers, vcCadLayer& layer, const QString& text);

} // namespace dz::forms
