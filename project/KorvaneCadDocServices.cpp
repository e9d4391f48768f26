// The document's services for forms, tools, toolpath calculations and
// scripts: selection operations, drawing objects to and from contour groups,
// material and units, cylinder wrapping and holding tabs.

#include "project/KorvaneCadDoc.h"

#include "project/KorvaneDocumentHost.h"
#include "cad/umVectorCreateState.h"
#include "cad/umVectorDeleteState.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadObject.h"
#include "cad/vcCadObjectGroup.h"
#include "cad/vcCadObjectList.h"
#include "machining/vcCadToolpathOutline.h"
#include "machining/vcCadToolpathPreview.h"
#include "cad/vcDrawingView.h"
#include "forms/edit/DrawingReach.h"
#include "geometry/geMatrix3.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "cad/veEntityGroup.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcOutputDirection.h"
#include "resources/StringTable.h"
#include "text/txtBlock.h"
#include "util/GuidFunctions.h"
#include "util/MessageBoxes.h"
#include "util/UnitFactors.h"

#include <algorithm>
#include <new>

using namespace dz::util;

namespace {

// Flattening tolerances of vectors made into contour groups.
constexpr double kFineToleranceMM = 0.01;
// The same tolerance as the metric one, 0.01 / 25.4, so that curves flatten equally finely in
// either unit.
constexpr double kFineToleranceInches = 0.00039370078740000005;
constexpr double kPi = 3.141592653589793;

// Message and description ids: the first two go to MessageBoxById, kCreateVectors is the default
// undo description, and the text of kObjectsWithoutTabs has its %d filled in by
// AddTabsToSelectedVectors.
constexpr int kNoMemory = 101;
constexpr int kNoVectorSelected = 102;
constexpr int kCreateVectors = 293;
constexpr int kObjectsWithoutTabs = 346;

// Holds 0 for an unwrapped job, 1 for the X axis and 2 for the other axis. IsWrapped treats other
// values as unwrapped.
const QString kWrapAxis = QStringLiteral("WrapAxis");
const QString kWrapDiameter = QStringLiteral("WrapDiameter");
// Tells which unit the stored diameter is in, so that it can still be read correctly after the job
// changes units.
const QString kWrapInMM = QStringLiteral("WrapInMM");
const QString kWrapZOnSurface = QStringLiteral("WrapZOnSurface");
const QString kWrapUserCanChange = QStringLiteral("WrapUserCanChangeParameters");
const QString kOutputDirection = QStringLiteral("OutputDirection");
// What the material form last set the job to be: 0 a plate, 1 a cylinder.
const QString kPlateOrCylinder = QStringLiteral("PlateOrCylinder");

// Turns a failed allocation into a message and a null result, so callers only test for null and
// need not report it again. Allocations made later, while the group is filled, are not covered.
std::unique_ptr<vdContourGroup> NewOwningGroup()
{
    try {
        return std::make_unique<vdContourGroup>();
    } catch (const std::bad_alloc&) {
        MessageBoxById(kNoMemory, MB_OK);
        return nullptr;
    }
}

} // namespace

// ---- Selection -------------------------------------------------------------------

bool KorvaneCadDoc::SelectEntityGroup(const veEntityGroup* group)
{
    if (group == nullptr)
        return false;
    // The group's objects replace the selection instead of joining it. A null group has already
    // returned, leaving the selection as it was.
    ClearSelection();
    group->SelectObjects(this, true);
    host_.UpdateSelectionStatus();
    RedrawView();
    return true;
}

// Returns how many objects left the selection. The status is refreshed only when that is above
// zero, and this method does not call RedrawView itself.
int KorvaneCadDoc::DeselectAllOfClass(const CRuntimeClass* kind)
{
    if (kind == nullptr)
        return 0;
    const int removed = selection_.RemoveOfKind(kind);
    if (removed > 0)
        host_.UpdateSelectionStatus();
    return removed;
}

void KorvaneCadDoc::SelectAllVectors(const SelectAllKinds& include)
{
    const bool includeText = include.text;
    const bool includeGroups = include.groups;
    const bool includeOutlines = include.outlines;
    ClearSelection();
    for (const auto& layer : layers_.GetLayers()) {
        if (!layer->IsVisible() || layer->IsLocked())
            continue;
        for (vcCadObject* object : layer->Objects()) {
            // Bitmaps and toolpath previews are left out whatever the caller asks to include.
            if (object->IsBitmap() || dynamic_cast<const vcCadToolpathPreview*>(object) != nullptr)
                continue;
            if (!includeText && dynamic_cast<const txtBlock*>(object) != nullptr)
                continue;
            // An outline is a group too: it is tested first.
            if (dynamic_cast<const vcCadToolpathOutline*>(object) != nullptr) {
                if (!includeOutlines)
                    continue;
            } else if (!includeGroups && object->IsKindOf(RUNTIME_CLASS(vcCadObjectGroup))) {
                continue;
            }
            // Objects are added in grouping mode, which the single GroupSelectionFinished call
            // after the loops brings to an end. Keep the two together.
            selection_.Add(object, {.grouping = true});
        }
    }
    selection_.GroupSelectionFinished();
    host_.UpdateSelectionStatus();
    RedrawView();
}

// Only contours and groups can answer yes; other selected objects are passed over. The first
// object with a tab ends the search.
bool KorvaneCadDoc::SelectionHasTabs() const
{
    for (const vcCadObject* object : selection_) {
        if (const auto* contour = dynamic_cast<const vcCadContour*>(object)) {
            if (contour->GetTabCount() > 0)
                return true;
        } else if (const auto* group = dynamic_cast<const vcCadObjectGroup*>(object)) {
            if (group->GetTabCount() > 0)
                return true;
        }
    }
    return false;
}

// Returns the box the deleted objects covered, and does not call RedrawView itself. With nothing
// selected or no CAD view it deletes nothing and returns a default box.
geBox2 KorvaneCadDoc::DeleteSelection(int textId)
{
    if (selection_.IsEmpty() || GetCadView() == nullptr)
        return geBox2();
    // The undo state and the box are both taken from the selection, so they must come before the
    // loop that empties it.
    AddUndoState(std::make_unique<umVectorDeleteState>(textId, selection_));
    const geBox2 box = selection_.GetBoundingBox();
    // Each pass takes the head out of the selection, which brings the next object to the front;
    // the loop ends when GetHead gives null. The object leaves the selection before its layer
    // drops it, so the selection never refers to a removed object.
    while (vcCadObject* object = selection_.GetHead()) {
        selection_.Remove(object, true);
        layers_.RemoveObject(object);
    }
    selection_.GroupSelectionFinished();
    host_.UpdateSelectionStatus();
    return box;
}

// ---- Drawing objects and contour groups -----------------------------------------

double KorvaneCadDoc::GetFineTolerance() const
{
    return IsMetric() ? kFineToleranceMM : kFineToleranceInches;
}

// Returns null in silence for a null or empty entity group, but with a message when the group
// yields no contours. In the silent case *all0x20 is not written, so callers should not read it
// after that.
std::unique_ptr<vdContourGroup> KorvaneCadDoc::CreateContourGroup(const veEntityGroup* group, bool* all0x20,
                                                                  bool rotate)
{
    if (group == nullptr || group->GetCount() == 0)
        return nullptr;
    if (all0x20 != nullptr)
        *all0x20 = true;
    std::unique_ptr<vdContourGroup> contours = NewOwningGroup();
    if (!contours)
        return nullptr;
    // A local flag is used because the caller may pass no pointer, while AddContourCopies is given
    // an address either way.
    bool flag = true;
    group->AddContourCopies(this, contours.get(), GetFineTolerance(), &flag);
    if (all0x20 != nullptr)
        *all0x20 = flag;
    if (contours->IsEmpty()) {
        MessageBoxById(kNoVectorSelected, MB_OK);
        return nullptr;
    }
    // Copies are made in drawing space; the turn comes last and acts on the finished group,
    // leaving the drawing objects alone.
    if (rotate)
        TurnIntoToolpathSpace(*contours);
    return contours;
}

// Unlike CreateContourGroup, this leaves the contours in drawing space. A caller that needs
// toolpath space must turn them with TurnIntoToolpathSpace.
std::unique_ptr<vdContourGroup> KorvaneCadDoc::CreateContourGroupFromSelection(bool* all0x20)
{
    if (selection_.IsEmpty())
        return nullptr;
    if (all0x20 != nullptr)
        *all0x20 = true;
    std::unique_ptr<vdContourGroup> contours = NewOwningGroup();
    if (!contours)
        return nullptr;
    // In drawing order, not selection order; hidden and locked layers do
    // not count.
    for (const auto& layer : layers_.GetLayers()) {
        if (!layer->IsVisible() || layer->IsLocked())
            continue;
        for (vcCadObject* object : layer->Objects()) {
            if (object->IsSelected())
                object->AddContourCopy(*contours, GetFineTolerance(), all0x20);
        }
    }
    if (contours->IsEmpty()) {
        MessageBoxById(kNoVectorSelected, MB_OK);
        return nullptr;
    }
    return contours;
}

// Takes over the group and makes each contour a drawing object on the active layer. Without
// gathering, it returns the first object added, and created receives each one the layer accepted:
// of three contours with one refused, two. With gathering, the one group or outline is both the
// result and the only entry.
vcCadObject* KorvaneCadDoc::AddContourGroupToDrawing(std::unique_ptr<vdContourGroup> group,
                                                     const ContourAddition& addition,
                                                     std::vector<vcCadObject*>* created)
{
    if (!group || group->IsEmpty())
        return nullptr;
    vcCadLayer* layer = layers_.GetActiveLayer();
    if (layer == nullptr)
        return nullptr;
    // A description id of 0 means the caller has none of its own, and the general one is used.
    const int descriptionId = addition.descriptionId == 0 ? kCreateVectors : addition.descriptionId;
    const bool withUndo = addition.withUndo;
    std::unique_ptr<vcCadObjectGroup> gathering;
    if (addition.gathering == ContourAddition::Gathering::intoOutline) {
        gathering = std::make_unique<vcCadToolpathOutline>();
    } else if (addition.gathering == ContourAddition::Gathering::intoGroup) {
        gathering = std::make_unique<vcCadObjectGroup>();
    }
    if (!layer->IsVisible())
        layer->SetVisible(true);

    // The list only borrows: the layer owns the objects, and the list just tells the undo state
    // which ones belong to this step.
    vcCadObjectList added(vcCadObjectList::Ownership::borrowing);
    vcCadObject* first = nullptr;
    // RemoveHead hands over each contour in turn, so the source group is used up; a null contour
    // ends the loop.
    while (std::unique_ptr<vdContour> contour = group->RemoveHead()) {
        auto object = std::make_unique<vcCadContour>(std::move(contour));
        vcCadObject* raw = object.get();
        if (gathering) {
            gathering->AddObject(std::move(object));
            continue;
        }
        if (!layer->AddObject(std::move(object)))
            continue;
        if (first == nullptr)
            first = raw;
        added.AddTail(raw);
        if (created != nullptr)
            created->push_back(raw);
    }
    group.reset();

    if (gathering) {
        // An empty group object is never put on the layer.
        if (gathering->Count() == 0)
            return nullptr;
        vcCadObject* raw = gathering.get();
        layer->AddObject(std::move(gathering));
        if (withUndo)
            undo_.Push(std::make_unique<umVectorCreateState>(descriptionId, *raw));
        if (created != nullptr)
            created->push_back(raw);
        SetModifiedFlag(true);
        return raw;
    }
    if (first == nullptr)
        return nullptr;
    // All loose objects share one undo state, so one undo step covers the whole addition.
    if (withUndo)
        undo_.Push(std::make_unique<umVectorCreateState>(descriptionId, added));
    SetModifiedFlag(true);
    return first;
}

// ---- Material and units ---------------------------------------------------------------

bool KorvaneCadDoc::IsMaterialDefined() const
{
    return material_.IsDefined();
}

// The material block is kept in toolpath space, so its rectangle is turned back to match the
// drawing. Use GetToolpathMaterialRect for work with toolpath coordinates.
geBox2 KorvaneCadDoc::GetMaterialRect() const
{
    return dz::machining::TurnedBox(GetToolpathMaterialRect(), dz::machining::ToolpathToDrawing(OutputDirection()));
}

geBox2 KorvaneCadDoc::GetToolpathMaterialRect() const
{
    const mcMaterialBlock& block = material_;
    // Without a defined material the result is a default box; otherwise the height is dropped and
    // only X and Y remain.
    if (!block.IsDefined())
        return geBox2();
    const geBox3& box = block.GetBox();
    return geBox2(box.minX, box.minY, box.maxX, box.maxY);
}

void KorvaneCadDoc::ZoomToMaterial(double margin)
{
    vcDrawingView* view = GetCadView();
    if (view == nullptr || !IsMaterialDefined())
        return;
    geBox2 box = GetMaterialRect();
    // The origin is always brought into view: material from X 100 to X 300 gives a box from 0 to
    // 300.
    box.Merge(gePoint2(0.0, 0.0));
    view->ZoomToBox(box, margin);
}

// System layers do not count, but hidden and locked layers do.
geBox2 KorvaneCadDoc::GetVectorBounds() const
{
    geBox2 bounds;
    for (const auto& layer : layers_.GetLayers()) {
        if (layer->IsSystemLayer())
            continue;
        for (const vcCadObject* object : layer->Objects())
            bounds.Merge(object->GetBoundingBox());
    }
    return bounds;
}

// Reaches every layer, including system, hidden and locked ones. It records no undo state and does
// not redraw, so both are left to the caller.
void KorvaneCadDoc::TransformAllObjects(const geMatrix3& m)
{
    for (const auto& layer : layers_.GetLayers()) {
        for (vcCadObject* object : layer->Objects())
            object->Transform(m);
    }
}

// Covers the same layers as TransformAllObjects and changes nothing, so it can be asked before
// that transform is applied. One layer that fails makes the whole answer false.
bool KorvaneCadDoc::AllObjectsStayWithinReach(const geMatrix3& m) const
{
    return std::all_of(layers_.GetLayers().begin(), layers_.GetLayers().end(),
                       [&m](const auto& layer) { return dz::forms::StaysWithinDrawingReach(layer->Objects(), m); });
}

// Scales about the origin: going to millimetres, a point at X 2 moves to X 50.8. Only drawing
// objects are scaled here; the material and the stored wrap diameter are not touched.
void KorvaneCadDoc::ConvertDrawingUnits(bool toMillimetres)
{
    const double factor = toMillimetres ? kMmPerInch : kInchPerMm;
    TransformAllObjects(dz::geometry::ScalingMatrix2D(geVector2(factor, factor)));
    // Undo states from before the change belong to a drawing at the old scale, so the history is
    // dropped.
    undo_.Clear();
    RedrawView();
}

// ---- Wrap parameters ---------------------------------------------------------------------

bool KorvaneCadDoc::IsWrapped()
{
    // The value must exist as an integer; a project that never stored an axis counts as unwrapped.
    if (!Has(kWrapAxis, utp_Int))
        return false;
    const int axis = GetInt(kWrapAxis, 0);
    return axis == 1 || axis == 2;
}

// All four pointers are required. On false none of them has been written, so the caller's values
// stand.
bool KorvaneCadDoc::GetWrapParameters(double* diameter, bool* zOnSurface, bool* axisIsX, bool* userCanChange)
{
    if (diameter == nullptr || zOnSurface == nullptr || axisIsX == nullptr || userCanChange == nullptr || !IsWrapped())
        return false;
    const bool metric = IsMetric();
    double d = GetDouble(kWrapDiameter, 0.0, true);
    *zOnSurface = GetBool(kWrapZOnSurface, true, true);
    *axisIsX = GetInt(kWrapAxis, 0, true) == 1;
    *userCanChange = GetBool(kWrapUserCanChange, true, true);
    // A project without the unit flag is taken to hold the diameter in the current unit. Otherwise
    // a diameter of 4 stored in inches is read in a metric job as 4 * 25.4 = 101.6.
    const bool storedInMM = GetBool(kWrapInMM, metric, true);
    if (storedInMM != metric)
        d *= metric ? kMmPerInch : kInchPerMm;
    // With no usable diameter, the material's X length is taken as the circumference: 314.159
    // gives about 100. This follows the unit conversion because the material length is not to be
    // converted. The negated test also catches NaN.
    if (!(d > 0.0))
        d = GetMaterialRect().XLength() / kPi;
    *diameter = d;
    return true;
}

void KorvaneCadDoc::SetWrapParameters(const WrapParameters& wrap)
{
    // Zero, negative and NaN diameters all mean that the job is no longer wrapped.
    if (!(wrap.diameter > 0.0)) {
        ClearWrapParameters();
        return;
    }
    SetInt(kWrapAxis, wrap.axisIsX ? 1 : 2);
    SetDouble(kWrapDiameter, wrap.diameter);
    // The unit is stored along with the diameter; GetWrapParameters depends on the pair to convert
    // it later.
    SetBool(kWrapInMM, IsMetric());
    SetBool(kWrapZOnSurface, wrap.zOnSurface);
    SetBool(kWrapUserCanChange, wrap.userCanChange);
}

void KorvaneCadDoc::ClearWrapParameters()
{
    // Resetting the axis is enough to unwrap: the diameter and the other values stay stored, but
    // GetWrapParameters returns false before reading them.
    SetInt(kWrapAxis, 0);
    // An unwrapped job is a plate wherever it was unwrapped (a machine
    // without a rotary axis, the output of such a machine, the material
    // form): the project must not keep saying cylinder.
    SetInt(kPlateOrCylinder, 0);
}

// ---- Output direction ------------------------------------------------------------------

int KorvaneCadDoc::OutputDirection() const
{
    // A missing value reads as no turn, and a stored one passes through ValidOutputDirection
    // before any matrix is made from it.
    return dz::machining::ValidOutputDirection(Parameters().GetInt(kOutputDirection, dz::machining::kNoTurn));
}

// Changes the contours in place, so calling it twice on one group would turn them twice.
void KorvaneCadDoc::TurnIntoToolpathSpace(vdContourGroup& contours) const
{
    const int direction = OutputDirection();
    if (direction != dz::machining::kNoTurn)
        contours.Transform(dz::machining::DrawingToToolpath(direction));
}

// ---- Holding tabs ------------------------------------------------------------------------

bool KorvaneCadDoc::TransferTabsToContours(vdContourGroup* contours, double toolSize, double width, double height,
                                           bool tabs3d)
{
    // Written as negated comparisons so that NaN sizes are refused along with zero and negative
    // ones.
    if (contours == nullptr || contours->IsEmpty() || !(width > 0.0) || !(height > 0.0))
        return false;
    // Tabs lie where their drawing object puts them: each contour visits
    // the drawing for them (the turns are exact both ways).
    const int direction = OutputDirection();
    for (vdContour* contour : *contours) {
        // A contour with a nil id names no drawing object to take tabs from. It is skipped, as is
        // one whose source is gone or is no contour, and the method still returns true.
        if (IsNilUuid(contour->Guid()))
            continue;
        const auto* source = dynamic_cast<const vcCadContour*>(layers_.FindObjectByIdDeep(contour->Guid()));
        if (source == nullptr)
            continue;
        if (direction != dz::machining::kNoTurn)
            contour->Transform(dz::machining::ToolpathToDrawing(direction));
        source->ApplyTabsToContour(contour, toolSize, width, height, tabs3d);
        // Must mirror the turn above: without it this contour would stay in drawing space while
        // the rest of the group is in toolpath space.
        if (direction != dz::machining::kNoTurn)
            contour->Transform(dz::machining::DrawingToToolpath(direction));
    }
    return true;
}

// Returns true when at least one selected object counts as done. A contour, text block and bitmap
// selected together would give one done and two skipped, so the message appears and the result is
// still true if the contour took its tabs.
bool KorvaneCadDoc::AddTabsToSelectedVectors(double spacing, int minimumCount, int maximumCount, bool firstAtStart)
{
    SetModifiedFlag(true);
    if (selection_.IsEmpty()) {
        MessageBoxById(kNoVectorSelected, MB_OK);
        return false;
    }
    int done = 0;
    int skipped = 0;
    for (vcCadObject* object : selection_) {
        if (auto* contour = dynamic_cast<vcCadContour*>(object)) {
            if (contour->CreateTabs(spacing, minimumCount, maximumCount, firstAtStart))
                ++done;
        } else if (auto* group = dynamic_cast<vcCadObjectGroup*>(object)) {
            // A group reports a number of its own to add to the skipped count, so one group can
            // raise both counts. It is done when it has any tabs afterwards, including tabs it had
            // before.
            skipped += group->CreateTabs(spacing, minimumCount, maximumCount, firstAtStart);
            if (group->GetTabCount() > 0)
                ++done;
        } else {
            ++skipped;
        }
    }
    if (skipped > 0) {
        QString text = dz::resources::ResourceString(kObjectsWithoutTabs);
        // The resource text carries a printf-style %d, which QString::arg would not fill, so the
        // number is put in by replacement.
        text.replace(QStringLiteral("%d"), QString::number(skipped));
        MessageBoxText(text, MB_OK);
    }
    RedrawView();
    return done > 0;
}
