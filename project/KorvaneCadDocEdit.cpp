// The document's editing commands on the selection: deleting, selecting
// open, duplicate and active-layer vectors, zooming to the selection,
// centring on the material and aligning, grouping and ungrouping, turning
// text into curves or lines, joining and closing open vectors, and the
// guide lines' switches. Each change is one undo step; a command that
// cannot be made changes nothing.

#include "project/KorvaneCadDoc.h"

#include "project/KorvaneDocumentHost.h"
#include "cad/umUndoBatch.h"
#include "cad/umVectorCreateState.h"
#include "cad/umVectorDeleteState.h"
#include "cad/umVectorGroupState.h"
#include "cad/umVectorTransformState.h"
#include "cad/umVectorUnGroupState.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadObjectGroup.h"
#include "machining/vcCadToolpathOutline.h"
#include "machining/vcCadToolpathPreview.h"
#include "cad/vcDrawingReach.h"
#include "cad/vcDrawingView.h"
#include "cad/vcGuideLineManager.h"
#include "cad/vcSelectionTests.h"
#include "cad/vcTextObjects.h"
#include "geometry/vdContour.h"
#include "forms/edit/DrawingReach.h"
#include "geometry/vdContourGroup.h"
#include "util/GuidFunctions.h"
#include "util/MessageBoxes.h"

#include <QSet>

#include <cmath>

using namespace dz::util;
using namespace dz::cad;

namespace {

// Repaints of changed selections reach this far beyond their boxes.
constexpr int kRepaintPixels = 10;
// Duplicates lie within 0.05 mm of each other (in inches in an inch
// document).
constexpr double kDuplicateToleranceMM = 0.05;
// The inch value is the same distance as the millimetre one: 0.05 / 25.4 = 0.001968503937. Change
// both together, or inch documents will find other duplicates than metric ones.
constexpr double kDuplicateToleranceInches = 0.001968503937;
// Two spans that enclose less than this run out and back: an open path.
constexpr double kOutAndBackArea = 1e-6;
// Text outlines are copied at the default tolerance.
constexpr double kTextToleranceMM = 0.001;
// This is the millimetre tolerance rounded: 0.00004 in is 0.001016 mm, so text outlines come out
// alike in both kinds of document.
constexpr double kTextToleranceInches = 0.00004;
// Zooming to the selection or the job leaves this share as margin.
constexpr double kZoomMargin = 0.05;
// The message type of the previews' text (an HTML box).
constexpr unsigned kPreviewsMessageType = 0x80;
const QString kPreviewsRemoved = QStringLiteral("Removed Previews From Selection");

// The returned callable hands each state it is given to the document's AddUndoState. It holds the
// document by reference, so a batch built on it has to end before the document does.
umUndoBatch::Pusher Route(KorvaneCadDoc& document)
{
    return [&document](std::unique_ptr<umUndoRedoState> state) { return document.AddUndoState(std::move(state)); };
}

// Gives the one move that brings box `o` to box `r`; `r` stays where it is. With r.minX = 10 and
// o.minX = 4, left alignment gives (6, 0). The edge differences are always r minus o, so the
// result is added to the objects in `o`.
geVector2 AlignmentMove(int type, const geBox2& r, const geBox2& o)
{
    const double dMinX = r.minX - o.minX, dMaxX = r.maxX - o.maxX;
    const double dMinY = r.minY - o.minY, dMaxY = r.maxY - o.maxY;
    const double dCentreX = (r.minX + r.maxX) / 2.0 - (o.minX + o.maxX) / 2.0;
    const double dCentreY = (r.minY + r.maxY) / 2.0 - (o.minY + o.maxY) / 2.0;
    switch (type) {
    case KorvaneCadDoc::kAlignCentres: return {dCentreX, dCentreY};
    case KorvaneCadDoc::kAlignLeft: return {dMinX, 0.0};
    case KorvaneCadDoc::kAlignRight: return {dMaxX, 0.0};
    // Y grows upwards in the drawing, so top goes by the larger Y and bottom by the smaller.
    case KorvaneCadDoc::kAlignTop: return {0.0, dMaxY};
    case KorvaneCadDoc::kAlignBottom: return {0.0, dMinY};
    case KorvaneCadDoc::kAlignBottomLeft: return {dMinX, dMinY};
    case KorvaneCadDoc::kAlignBottomRight: return {dMaxX, dMinY};
    case KorvaneCadDoc::kAlignTopRight: return {dMaxX, dMaxY};
    case KorvaneCadDoc::kAlignTopLeft: return {dMinX, dMaxY};
    case KorvaneCadDoc::kAlignCentresX: return {dCentreX, 0.0};
    case KorvaneCadDoc::kAlignCentresY: return {0.0, dCentreY};
    // An unknown type gives a zero move rather than an error, and AlignSelection carries on with
    // it.
    default: return {0.0, 0.0};
    }
}

} // namespace

// ---- Delete ------------------------------------------------------------------------

bool KorvaneCadDoc::DeleteSelectionCommand(int textId)
{
    vcDrawingView* view = GetCadView();
    if (selection_.IsEmpty() || view == nullptr || layers_.GetActiveLayer() == nullptr)
        return false;
    // The returned box covers what was deleted, which can no longer be asked for its extent
    // afterwards. An empty box is taken to mean that nothing was deleted, and the command reports
    // failure.
    geBox2 box = DeleteSelection(textId);
    if (box.IsEmpty())
        return false;
    // The box is widened here in drawing units, and InvalidateBox gets its own margin on top of
    // that.
    box.Expand(2.0 * view->PickDistance());
    view->InvalidateBox(box, kRepaintPixels);
    return true;
}

// ---- Selections ----------------------------------------------------------------------

bool KorvaneCadDoc::SelectOpenVectors()
{
    // The search builds a new selection, so the previous one is gone even when no open vector
    // turns up.
    selection_.Clear();
    bool found = false;
    for (const auto& layer : layers_.GetLayers()) {
        if (!layer->IsVisible() || layer->IsLocked())
            continue;
        // The loop looks at the layer's own objects and does not go down into groups, so an open
        // contour inside a group is not found.
        for (vcCadObject* object : layer->Objects()) {
            const auto* contour = dynamic_cast<const vcCadContour*>(object);
            const vdContour* path = contour != nullptr ? contour->GetContour() : nullptr;
            if (path == nullptr)
                continue;
            // The area is looked at for paths of exactly two spans. A closed path of three or more
            // spans counts as closed however thin it is.
            const bool outAndBack = path->GetSpanCount() == 2 && path->Area() < kOutAndBackArea;
            // Add stands before `|| found` on purpose. The other way round, short-circuiting would
            // skip Add after the first hit, and one vector would be selected instead of all the
            // open ones.
            if (!path->IsClosed() || outAndBack)
                found = selection_.Add(object, {.grouping = true}) || found;
        }
    }
    // Ends the run of adds made with `grouping` set. It comes before the test of `found`, so the
    // run is ended on both ways out.
    selection_.GroupSelectionFinished();
    if (!found) {
        MessageBoxById(kNoOpenVector);
        return false;
    }
    RedrawView();
    host_.UpdateSelectionStatus();
    return true;
}

// Uses the selection as its work list: it selects the plain vectors, copies their contours into a
// group, lets the group drop its duplicates, and then selects the objects whose ids are no longer
// in the group. This relies on a contour's Guid() being equal to the GetId() of its object;
// without that, originals would be taken for repeats. The user's earlier selection is replaced on
// every way out.
bool KorvaneCadDoc::SelectDuplicateVectors()
{
    SelectAllVectors({.text = false, .groups = false, .outlines = false});
    std::unique_ptr<vdContourGroup> group =
        selection_.IsEmpty() ? nullptr : CreateContourGroupFromSelection(nullptr);
    if (!group || group->IsEmpty()) {
        ClearSelection();
        RedrawView();
        return false;
    }
    // RemoveDuplicates is judged by the count alone: five contours of which two coincide leave
    // four, and an unchanged count means there was nothing to remove.
    const int before = group->Count();
    group->RemoveDuplicates(IsMetric() ? kDuplicateToleranceMM : kDuplicateToleranceInches);
    if (group->Count() == before) {
        MessageBoxById(kNoDuplicateVector);
        ClearSelection();
        RedrawView();
        return false;
    }
    // The contours still in the group are the originals; the objects of
    // the removed ones repeat them and stay selected.
    QSet<QByteArray> kept;
    // The sixteen raw bytes of the GUID serve as the key, since QByteArray already has the hash
    // that QSet needs. The bytes are copied, so the set does not depend on the group.
    for (const vdContour* contour : *group)
        kept.insert(QByteArray(reinterpret_cast<const char*>(&contour->Guid()), sizeof(GUID)));
    // The repeats are gathered in a list of their own because the selection is cleared and
    // refilled below, which must not happen while it is being walked.
    std::vector<vcCadObject*> repeats;
    for (vcCadObject* object : selection_) {
        if (!kept.contains(QByteArray(reinterpret_cast<const char*>(&object->GetId()), sizeof(GUID))))
            repeats.push_back(object);
    }
    selection_.Clear();
    for (vcCadObject* object : repeats)
        selection_.Add(object, {.grouping = true});
    selection_.GroupSelectionFinished();
    RedrawView();
    host_.UpdateSelectionStatus();
    return true;
}

// With `keep` the layer's objects join the present selection; without it they replace it. A hidden
// or locked layer adds nothing, but the selection is still cleared when `keep` is false.
void KorvaneCadDoc::SelectAllOnActiveLayer(bool keep)
{
    if (!keep)
        selection_.Clear();
    vcCadLayer* layer = layers_.GetActiveLayer();
    if (layer != nullptr && layer->IsVisible() && !layer->IsLocked()) {
        for (vcCadObject* object : layer->Objects()) {
            // Bitmaps and imported toolpath outlines are passed over. The IsSelected test matters
            // with `keep`, where an object may already be in the selection and would otherwise be
            // added again.
            if (!object->IsBitmap() && dynamic_cast<const vcCadToolpathOutline*>(object) == nullptr && !object->IsSelected())
                selection_.Add(object, {.grouping = true});
        }
    }
    selection_.GroupSelectionFinished();
    RedrawView();
    host_.UpdateSelectionStatus();
}

void KorvaneCadDoc::ZoomToSelection()
{
    vcDrawingView* view = GetCadView();
    if (view == nullptr)
        return;
    const geBox2& box = selection_.GetBoundingBox();
    // A selection can have an empty box, which gives no area to zoom to, so that case shows the
    // whole job just as an empty selection does.
    if (!selection_.IsEmpty() && !box.IsEmpty())
        view->ZoomToBox(box, kZoomMargin);
    else
        view->ZoomToJob(kZoomMargin);
}

// ---- Centring and aligning -----------------------------------------------------------

bool KorvaneCadDoc::CentreSelectionOnMaterial(CentreAxes axes)
{
    // Each axis is ruled out by the other's value: `x` gives true and false, `y` gives false and
    // true, and the remaining value moves in both directions.
    const bool inX = axes != CentreAxes::y;
    const bool inY = axes != CentreAxes::x;
    // Without a defined material there is no centre to move to.
    if (selection_.IsEmpty() || !IsMaterialDefined())
        return false;
    const geBox2 box = selection_.GetBoundingBox();
    if (box.IsEmpty())
        return false;
    const gePoint2 target = GetMaterialRect().Centre();
    const gePoint2 centre = box.Centre();
    // The selection moves as a whole, centre to centre. If the material runs from 0 to 100 in X
    // and the selection's centre is at 20, the move is 30; an axis that was not asked for gets 0.
    const geVector2 move(inX ? target.x - centre.x : 0.0, inY ? target.y - centre.y : 0.0);
    const geMatrix3 m = dz::geometry::TranslationMatrix2D(move);
    // Tested before the undo state is added, so a refused move leaves neither a changed drawing
    // nor an undo step.
    if (!dz::forms::StaysWithinDrawingReach(selection_, m)) {
        dz::cad::SayBeyondDrawingReach();
        return false;
    }
    // The state is made while the selection still stands in its old place, so this has to come
    // before Transform. If Create returns null, no step is recorded but the move is still made.
    if (auto state = umVectorTransformState::Create(kAlignText, selection_, m))
        AddUndoState(std::move(state));
    selection_.Transform(m);
    if (IsCurrentTool(QStringLiteral("vcHandleEditTool")))
        SetSelectToolMode(0, 0);
    RedrawView();
    return true;
}

// Moves the other selected objects as one block against the reference, the first or the last in
// the selection; they are not aligned one by one. With the reference at X 10 to 20 and others at 0
// to 5 and 30 to 40, their common box is 0 to 40, so left alignment moves both by 10, to 10 to 15
// and 40 to 50.
bool KorvaneCadDoc::AlignSelection(int type, bool useFirst)
{
    if (selection_.Count() < 2)
        return false;
    vcCadObject* reference = useFirst ? selection_.GetHead() : selection_.GetTail();
    const geBox2 r = reference->GetBoundingBox();
    geBox2 o;
    for (const vcCadObject* object : selection_) {
        if (object != reference)
            o.Merge(object->GetBoundingBox());
    }
    if (r.IsEmpty() || o.IsEmpty())
        return false;
    const geMatrix3 m = dz::geometry::TranslationMatrix2D(AlignmentMove(type, r, o));
    // The reference leaves the selection for a while so that the reach test, the undo state and
    // the transform cover the others alone. Every way out below this line has to put it back.
    selection_.Remove(reference, true);
    if (!dz::forms::StaysWithinDrawingReach(selection_, m)) {
        selection_.Add(reference, {.atTail = !useFirst});
        dz::cad::SayBeyondDrawingReach();
        return false;
    }
    if (auto state = umVectorTransformState::Create(kAlignText, selection_, m))
        AddUndoState(std::move(state));
    selection_.Transform(m);
    // Goes back to the end it came from, the head with `useFirst` and the tail without, so that a
    // second alignment finds the same reference.
    selection_.Add(reference, {.atTail = !useFirst});
    RedrawView();
    return true;
}

// ---- Groups ------------------------------------------------------------------------------

void KorvaneCadDoc::SelectInstead(const std::vector<vcCadObject*>& objects, vcDrawingView* view)
{
    // Despite the name, nothing is cleared here: the callers have already taken out the objects
    // being replaced, and whatever else was selected stays selected beside the new ones.
    selection_.GroupSelectionFinished();
    for (vcCadObject* object : objects)
        selection_.Add(object, {.grouping = true});
    selection_.GroupSelectionFinished();
    if (view != nullptr)
        view->InvalidateBox(selection_.GetBoundingBox(), kRepaintPixels);
    host_.UpdateSelectionStatus();
}

// Bitmaps and toolpath previews cannot go into a group, so they are deselected first, each kind
// with its message. They stay deselected even when too little is left: one vector and two images
// leave a count of 1, and no group is made.
bool KorvaneCadDoc::GroupSelection(vcDrawingView* view)
{
    std::vector<vcCadObject*> images;
    std::vector<vcCadObject*> previews;
    for (vcCadObject* object : selection_) {
        if (object->IsBitmap())
            images.push_back(object);
        else if (dynamic_cast<const vcCadToolpathPreview*>(object) != nullptr)
            previews.push_back(object);
    }
    for (vcCadObject* object : images)
        selection_.Remove(object, false);
    if (!images.empty())
        MessageBoxById(kBitmapsNotGrouped, MB_OK);
    for (vcCadObject* object : previews)
        selection_.Remove(object, false);
    if (!previews.empty())
        MessageBoxText(kPreviewsRemoved, kPreviewsMessageType);
    if (selection_.Count() < 2)
        return false;
    // A group deeper than the nesting bound could not take its members.
    for (const vcCadObject* object : selection_) {
        const auto* group = dynamic_cast<const vcCadObjectGroup*>(object);
        if (group != nullptr && group->NestingDepth() + 1 > vcCadObjectGroup::kMaxGroupNesting)
            return false;
    }
    vcCadLayer* layer = layers_.GetActiveLayer();
    if (layer == nullptr)
        return false;
    auto group = std::make_unique<vcCadObjectGroup>();
    // Has to come before the selection is cleared and the members leave their layers, because the
    // state is built from the selection as it stands.
    AddUndoState(std::make_unique<umVectorGroupState>(kGroupText, group->GetId(), selection_));
    // A copy, since clearing the selection would otherwise lose the list of members.
    const std::vector<vcCadObject*> members(selection_.begin(), selection_.end());
    selection_.Clear();
    for (vcCadObject* member : members) {
        // RemoveObject hands over ownership, which passes on to the group. Members may come from
        // several layers; they all end up in the one group on the active layer.
        std::unique_ptr<vcCadObject> owned = layers_.RemoveObject(member);
        if (owned)
            group->AddObject(std::move(owned));
    }
    if (!layer->IsVisible()) {
        layer->SetVisible(true);
        layer->NotifyChanged();
    }
    // Taken before the move below, after which `group` is null.
    vcCadObject* raw = group.get();
    layer->AddObject(std::move(group));
    selection_.Add(raw);
    if (view != nullptr)
        view->InvalidateBox(raw->GetBoundingBox(), kRepaintPixels);
    host_.UpdateSelectionStatus();
    return true;
}

bool KorvaneCadDoc::UngroupSelection(vcDrawingView* view, bool allLevels)
{
    vcCadLayer* layer = layers_.GetActiveLayer();
    if (layer == nullptr || selection_.IsEmpty() ||
        !vcSelectionHasKind(&selection_, RUNTIME_CLASS(vcCadObjectGroup), false))
        return false;
    // The groups are gathered first because the loop below takes them out of the selection.
    std::vector<vcCadObjectGroup*> groups;
    for (vcCadObject* object : selection_) {
        if (auto* group = dynamic_cast<vcCadObjectGroup*>(object))
            groups.push_back(group);
    }
    // A borrowing list: it refers to the released objects for the later selection and does not own
    // them.
    vcCadObjectList released(vcCadObjectList::Ownership::borrowing);
    {
        umUndoBatch batch(Route(*this), allLevels ? kUngroupAllText : kUngroupText);
        for (vcCadObjectGroup* group : groups) {
            selection_.Remove(group, true);
            // Recorded while the group still has its members; after Ungroup there would be nothing
            // left to record.
            AddUndoState(std::make_unique<umVectorUnGroupState>(kUngroupText, *group, allLevels));
            // The pointer RemoveObject returns is dropped, so the group is destroyed here and must
            // not be used afterwards. When Ungroup returns false, the group stays on its layer.
            if (group->Ungroup(layer, allLevels, &released))
                layers_.RemoveObject(group);
        }
    }
    SelectInstead({released.begin(), released.end()}, view);
    return true;
}

// ---- Text ------------------------------------------------------------------------------------

bool KorvaneCadDoc::ConvertTextToCurves(vcDrawingView* view)
{
    if (selection_.IsEmpty() || !vcSelectionHasText(&selection_, false, nullptr))
        return false;
    std::vector<vcCadObject*> texts;
    for (vcCadObject* object : selection_) {
        if (vcIsTextObject(object))
            texts.push_back(object);
    }
    auto contours = std::make_unique<vdContourGroup>();
    const double tolerance = IsMetric() ? kTextToleranceMM : kTextToleranceInches;
    std::vector<vcCadObject*> created;
    {
        umUndoBatch batch(Route(*this), kTextToCurvesText);
        for (vcCadObject* text : texts) {
            // The order matters. The text leaves the selection so that no pointer to it remains
            // there, the undo state and the contour copy are made while it still exists, and
            // RemoveObject then destroys it.
            selection_.Remove(text, true);
            AddUndoState(std::make_unique<umVectorDeleteState>(kTextToCurvesText, *text));
            text->AddContourCopy(*contours, tolerance, nullptr);
            layers_.RemoveObject(text);
        }
        // Placed inside the batch so that removing the texts and adding their curves are undone
        // together. `created` receives the new objects, which are then selected.
        AddContourGroupToDrawing(std::move(contours), {.descriptionId = kTextToCurvesText}, &created);
    }
    SelectInstead(created, view);
    return true;
}

bool KorvaneCadDoc::SplitTextIntoLines(vcDrawingView* view)
{
    vcTextObjects* texts = TextObjects();
    if (selection_.IsEmpty() || texts == nullptr || !vcSelectionHasText(&selection_, false, nullptr))
        return false;
    vcCadLayer* layer = layers_.GetActiveLayer();
    if (layer == nullptr)
        return false;
    std::vector<vcCadObject*> blocks;
    for (vcCadObject* object : selection_) {
        // Text of a single line is left alone and stays selected.
        if (vcIsTextObject(object) && texts->LineCount(*object) > 1)
            blocks.push_back(object);
    }
    if (blocks.empty())
        return false;
    {
        umUndoBatch batch(Route(*this), kTextToLinesText);
        if (!layer->IsVisible()) {
            layer->SetVisible(true);
            layer->NotifyChanged();
        }
        vcCadObjectList made(vcCadObjectList::Ownership::borrowing);
        for (vcCadObject* block : blocks) {
            std::unique_ptr<vcCadObjectList> lines = texts->SplitIntoLines(*block);
            // A block that yields no lines is skipped before anything is done to it, so it stays
            // in the drawing and in the selection.
            if (!lines || lines->IsEmpty())
                continue;
            selection_.Remove(block, true);
            AddUndoState(std::make_unique<umVectorDeleteState>(kTextToLinesText, *block));
            while (std::unique_ptr<vcCadObject> line = lines->TakeHead()) {
                // The pointer is noted before ownership passes to the layer. The lines go onto the
                // active layer, whichever layer the block was on.
                made.AddTail(line.get());
                layer->AddObject(std::move(line));
            }
            layers_.RemoveObject(block);
        }
        // One state covers the lines of all blocks. It comes after their delete states and is left
        // out when no block gave any lines.
        if (!made.IsEmpty())
            AddUndoState(std::make_unique<umVectorCreateState>(kTextToLinesText, made));
    }
    selection_.GroupSelectionFinished();
    if (view != nullptr)
        view->InvalidateView(true);
    host_.UpdateSelectionStatus();
    return true;
}

// ---- Joining and closing ---------------------------------------------------------------

namespace {

// Which ends of F and S meet: start-start, start-end, end-start or end-end.
struct JoinEnds {
    bool reverseFirst = false;
    bool reverseSecond = false;
};

// Compares the four gaps between the ends of the two contours; the join runs from the end of the
// first to the start of the second, so the flags turn whichever contour faces the wrong way. For F
// from (0,0) to (10,0) and S from (0,1) to (0,5), u = 5, v = 1, w is about 10.05 and a about
// 11.18. The starts are nearest, so F is reversed and runs (10,0) to (0,0), then on to (0,1).
JoinEnds ChooseJoinEnds(const vcCadContour& f, const vcCadContour& s)
{
    const double u = (s.GetEndPoint() - f.GetStartPoint()).Length();
    const double v = (s.GetStartPoint() - f.GetStartPoint()).Length();
    const double w = (s.GetStartPoint() - f.GetEndPoint()).Length();
    const double a = (s.GetEndPoint() - f.GetEndPoint()).Length();
    if (u > v && v < w && v < a)
        return {true, false};  // start-start
    if (u < v && u < w && u < a)
        return {true, true};  // start-end
    if (v > w && u > w && w < a)
        return {false, false};  // end-start
    return {false, true};  // end-end
}

} // namespace

// Shared last step of joining and closing. A null `made` means that the new contour could not be
// built, and it is refused before anything changes. `source` is one of the selected objects about
// to be deleted, so its layer is looked up first and it is not touched after DeleteSelection.
bool KorvaneCadDoc::ReplaceSelectionWith(std::unique_ptr<vcCadContour> made, const vcCadObject& source, int textId)
{
    if (!made)
        return false;
    vcCadLayer* layer = layers_.GetLayerWithId(source.GetLayerId());
    if (layer == nullptr)
        layer = layers_.GetActiveLayer();
    vcDrawingView* view = GetCadView();
    if (layer == nullptr || view == nullptr)
        return false;
    if (!layer->IsVisible()) {
        layer->SetVisible(true);
        layer->NotifyChanged();
    }
    geBox2 box;
    vcCadContour* raw = made.get();
    {
        // The deletion and the creation form one step under `textId`, so undoing a join brings
        // back both old vectors at once.
        umUndoBatch batch(Route(*this), textId);
        box = DeleteSelection(kDeleteVectorsText);
        layer->AddObject(std::move(made));
        AddUndoState(std::make_unique<umVectorCreateState>(textId, *raw));
    }
    selection_.Add(raw);
    // The repaint covers the deleted vectors as well as the new one, which may be larger, for
    // instance where a gap was bridged.
    box.Merge(raw->GetBoundingBox());
    view->InvalidateBox(box, kRepaintPixels);
    host_.UpdateSelectionStatus();
    return true;
}

bool KorvaneCadDoc::JoinSelectedVectors(int gapKind)
{
    // This test is what makes the two static_casts below valid: head and tail are then two
    // different open contours.
    if (!vcSelectionIsTwoOpenContours(&selection_))
        return false;
    auto* f = static_cast<vcCadContour*>(selection_.GetHead());
    auto* s = static_cast<vcCadContour*>(selection_.GetTail());
    const JoinEnds ends = ChooseJoinEnds(*f, *s);
    // JoinWith makes a new contour and the selected two are deleted by ReplaceSelectionWith. The
    // result goes onto the layer of the first.
    return ReplaceSelectionWith(
        f->JoinWith(s, {.reverseThis = ends.reverseFirst, .reverseOther = ends.reverseSecond}, gapKind), *f, kJoinText);
}

bool KorvaneCadDoc::CloseSelectedVector(int gapKind)
{
    if (!vcSelectionIsOneOpenContour(&selection_))
        return false;
    auto* contour = static_cast<vcCadContour*>(selection_.GetHead());
    return ReplaceSelectionWith(contour->CreateClosedCopy(gapKind), *contour, kCloseText);
}

// ---- Guides ------------------------------------------------------------------------------

void KorvaneCadDoc::SetGuidesVisible(bool visible)
{
    // A document may have no guide line manager; the call then changes nothing, and GuidesVisible
    // answers false.
    if (guides_)
        guides_->SetVisible(visible);
    RedrawView();
}

bool KorvaneCadDoc::GuidesVisible() const
{
    return guides_ && guides_->IsVisible();
}

void KorvaneCadDoc::DeleteAllGuides()
{
    if (guides_)
        guides_->RemoveAll();
    RedrawView();
}
