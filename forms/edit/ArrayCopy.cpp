/*
 * Works out where each copy of an array goes, then makes the copies. The matrix functions repeat
 * the checks of the Can functions and return an empty list when these fail, and MakeArrayCopies
 * takes either kind of list without knowing which it is. Each matrix is measured from the original
 * selection, not from the previous copy, so each round starts from fresh copies of the sources.
 * One undo batch stays open over the whole loop, and each way out of it closes or aborts the batch
 * before the final selection is set.
 */
#include "forms/edit/ArrayCopy.h"

#include "cad/umUndoBatch.h"
#include "cad/umUndoManager.h"
#include "cad/umVectorTransformState.h"
#include "cad/vcCadObjectList.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcDrawingReach.h"
#include "cad/vcDrawingView.h"
#include "cad/vcSelectionList.h"
#include "forms/edit/SelectionTransforms.h"
#include "util/utProgressBar.h"

#include <cmath>
#include <optional>

using namespace dz::geometry;
using namespace dz::forms;

namespace {

bool UsableBox(const geBox2& box)
{
    return !box.IsEmpty();
}

void SelectAll(vcSelectionList& selection, vcCadObjectList& objects)
{
    selection.Clear();
    selection.AppendList(&objects, false);
}

} // namespace

// Both factors are widened before they are multiplied: 100000 rows by 100000 columns give
// 10000000000, which a 32-bit int cannot hold.
std::int64_t dz::forms::ArrayItemCount(int rows, int columns)
{
    return static_cast<std::int64_t>(rows) * static_cast<std::int64_t>(columns);
}

bool dz::forms::CanCopyRectangular(const geBox2& box, const RectangularArray& a)
{
    if (!UsableBox(box) || a.rows < 1 || a.columns < 1)
        return false;
    const std::int64_t count = ArrayItemCount(a.rows, a.columns);
    if (count < 2 || count > kMaxArrayItems)
        return false;
    // Zero spacing stacks copies only when it is the whole offset and that direction has more than
    // one item; with gaps it sets neighbours edge to edge.
    if (!a.gaps && ((a.rows > 1 && a.spacingY == 0.0) || (a.columns > 1 && a.spacingX == 0.0)))
        return false;
    return std::isfinite(a.spacingX) && std::isfinite(a.spacingY);
}

bool dz::forms::CanCopyCircular(const geBox2& box, const CircularArray& a)
{
    return UsableBox(box) && a.items >= 2 && a.items <= kMaxArrayItems && a.angle != 0.0 &&
           std::isfinite(a.angle) && std::isfinite(a.centre.x) && std::isfinite(a.centre.y);
}

std::vector<geMatrix3> dz::forms::RectangularArrayMatrices(const geBox2& box, const RectangularArray& a)
{
    std::vector<geMatrix3> matrices;
    if (!CanCopyRectangular(box, a))
        return matrices;
    const double stepX = a.spacingX + (a.gaps ? box.XLength() : 0.0);
    const double stepY = a.spacingY + (a.gaps ? box.YLength() : 0.0);
    matrices.reserve(static_cast<std::size_t>(ArrayItemCount(a.rows, a.columns) - 1));
    // With 2 rows and 3 columns the columns run 1, 2 in row 0 and then 2, 1, 0 in row 1, five
    // matrices in all.
    for (int r = 0; r < a.rows; ++r) {
        for (int c = 0; c < a.columns; ++c) {
            if (r == 0 && c == 0)
                continue;
            // Back and forth: odd rows run from the last column.
            const int column = r % 2 == 0 ? c : a.columns - 1 - c;
            matrices.push_back(TranslationMatrix2D(geVector2(column * stepX, r * stepY)));
        }
    }
    return matrices;
}

std::vector<geMatrix3> dz::forms::CircularArrayMatrices(const geBox2& box, const CircularArray& a)
{
    std::vector<geMatrix3> matrices;
    if (!CanCopyCircular(box, a) || std::fabs(a.angle) < kMinArrayAngle)
        return matrices;
    // Items, not items - 1: a total of 360 never puts the last item on the
    // first. Positive angles run clockwise.
    const double step = -(a.totalAngle ? a.angle / a.items : a.angle);
    const gePoint2 c = box.Centre();
    for (int i = 1; i < a.items; ++i) {
        const geMatrix3 turn = RotationMatrix2D(a.centre, i * step);
        if (a.rotate) {
            matrices.push_back(turn);
        } else {
            // Only the box's centre is turned, and the copy moves by the difference, so it stays
            // upright. About (0, 0), a box centre at (10, 0) with a step of -90 gives the move
            // (-10, -10).
            const gePoint2 moved = turn * c;
            matrices.push_back(TranslationMatrix2D(moved - c));
        }
    }
    return matrices;
}

ArrayCopyResult dz::forms::MakeArrayCopies(vcDrawingDocument& document, const std::vector<geMatrix3>& matrices,
                                utProgressBar* progress)
{
    vcSelectionList& selection = document.GetSelection();
    // The selection counts as an item too, so 9999 matrices are the most that pass.
    if (selection.IsEmpty() || selection.GetBoundingBox().IsEmpty() || matrices.empty() ||
        static_cast<std::int64_t>(matrices.size()) + 1 > kMaxArrayItems)
        return ArrayCopyResult::Refused;
    // The sources need a list of their own, because the selection is replaced while the loop runs.
    vcCadObjectList sources(&selection);
    // The first copies are made before the batch opens, so a failure here leaves no undo step.
    std::unique_ptr<vcCadObjectList> copies = MakeCopies(sources);
    if (!copies)
        return ArrayCopyResult::Failed;
    vcCadObjectList all(&sources);
    const umUndoBatch::Pusher route = [&document](std::unique_ptr<umUndoRedoState> state) {
        return document.AddUndoState(std::move(state));
    };
    std::optional<umUndoBatch> batch;
    if (umUndoManager* manager = document.FindUndoManager())
        batch.emplace(*manager, route, kUndoArrayCopy);
    else
        batch.emplace(route, kUndoArrayCopy);
    const std::size_t count = matrices.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!copies)
            copies = MakeCopies(sources);
        if (!copies) {
            // The copies made so far stay, as one step.
            batch->Close();
            SelectAll(selection, all);
            return ArrayCopyResult::Failed;
        }
        PlaceCopies(document, std::move(copies), true);
        // The undo state and the move below must take the same matrix and the same selection,
        // which by now is the placed copies.
        document.AddUndoState(umVectorTransformState::Create(kUndoArrayCopy, selection, matrices[i]));
        selection.Transform(matrices[i]);
        for (vcCadObject* object : selection)
            all.AddTail(object);
        const bool beyondReach = dz::cad::FirstBeyondDrawingReach(selection) != nullptr;
        // Reach is judged first, so a copy too far out ends as BeyondReach without asking the
        // progress bar. A cancel at the last copy still takes the whole array back.
        if (beyondReach || (progress != nullptr && !progress->SetProgress(static_cast<int>(100 * (i + 1) / count)))) {
            // Everything the array made goes again.
            selection.Clear();
            batch->Abort(&document);
            SelectAll(selection, sources);
            if (vcDrawingView* view = document.FirstDrawingView())
                view->InvalidateView(true);
            return beyondReach ? ArrayCopyResult::BeyondReach : ArrayCopyResult::Cancelled;
        }
    }
    batch->Close();
    SelectAll(selection, all);
    if (vcDrawingView* view = document.FirstDrawingView())
        view->InvalidateView(true);
    document.UpdateSelectionStatus();
    return ArrayCopyResult::Done;
}
