/*
 * Joins the selected open vectors whose ends meet within a typed tolerance and shows beforehand
 * what the join would give. A change of the selection or of the tolerance field leads to
 * RefreshCounts, which takes groups and texts out of the selection and tries the join on copies of
 * the contours. OnJoin repeats the join and swaps the sources for the result in one undo batch.
 * Both go through ReadTolerance, SourceContours and FillRejoiner, and stop when one of the first
 * two has nothing to offer. The flag busy_ keeps the form from reacting to its own selection
 * changes.
 */
#include "forms/edit/widgets/JoinForm.h"

#include "project/KorvaneCadDoc.h"
#include "cad/umUndoBatch.h"
#include "cad/umUndoRedoState.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadObjectGroup.h"
#include "cad/vcSelectionList.h"
#include "cad/vcTextObjects.h"
#include "forms/edit/widgets/uiDrawingToolboxHost.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdContourRejoiner.h"
#include "cad/veEntityGroup.h"
#include "util/GuidFunctions.h"
#include "util/ProfileSettings.h"
#include "util/widgets/uiControlId.h"
#include "util/UnitFactors.h"
#include "util/widgets/uiNumberFields.h"

#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

using namespace dz::util;

namespace {

const QString kSection = QStringLiteral("JoinVectors");
const QString kToleranceKey = QStringLiteral("ToleranceInMM");
// Pieces may be turned round to meet; joins that fold back are refused.
constexpr vdJoinRules kJoinRules{.likeEnds = true, .skipTangentTest = false};

// The contours of the selected objects on visible, unlocked layers, in
// drawing order; null when there are none. Unlike the document's own
// conversion it shows no message: the form shows none.
std::unique_ptr<vdContourGroup> SelectedContours(KorvaneCadDoc& document)
{
    // The group holds copies, so the rejoiner can take them apart without touching the drawing.
    auto contours = std::make_unique<vdContourGroup>();
    for (const auto& layer : document.GetLayerManager().GetLayers()) {
        if (!layer->IsVisible() || layer->IsLocked())
            continue;
        for (vcCadObject* object : layer->Objects()) {
            if (object->IsSelected())
                object->AddContourCopy(*contours, document.GetFineTolerance(), nullptr);
        }
    }
    if (contours->IsEmpty())
        return nullptr;
    return contours;
}

// FillRejoiner sets only the two "before" counts; RefreshCounts works out the others once the join
// has been tried.
struct Counts {
    int closedBefore = 0;
    int openBefore = 0;
    int closedAfter = 0;
    int openAfter = 0;
};

// The open contours moved into the rejoiner; the counts before.
Counts FillRejoiner(vdContourGroup& contours, vdContourRejoiner& rejoiner)
{
    Counts counts;
    // Closed contours are parked here, because putting them straight back into the list being
    // emptied would keep the loop going for ever. Afterwards contours holds just the closed ones.
    auto group = std::make_unique<vdContourGroup>();
    while (std::unique_ptr<vdContour> contour = contours.RemoveHead()) {
        if (contour->IsClosed()) {
            ++counts.closedBefore;
            group->AddTail(std::move(contour));
        } else {
            ++counts.openBefore;
            rejoiner.AddContour(std::move(contour));
        }
    }
    contours.MoveContoursFrom(*group);
    return counts;
}

// What an open source looked like, to tell a piece that came back from the
// rejoiner untouched.
struct Source {
    int spans = 0;
    gePoint2 start;
    gePoint2 end;
};

bool IsUntouched(const vdContour& piece, const Source& source)
{
    // The comparison is exact, without a tolerance. A piece that was closed, gained spans or was
    // turned round fails it and is treated as changed; for a turned piece the start and end points
    // have swapped places.
    return piece.IsOpen() && piece.GetSpanCount() == source.spans && piece.StartPoint2D() == source.start &&
           piece.EndPoint2D() == source.end;
}

// Sets the flag for as long as it lives, however the scope is left.
class BusyScope {
public:
    explicit BusyScope(bool& flag) : flag_(flag) { flag_ = true; }
    // Writes false instead of the earlier value, so two scopes on the same flag must not overlap:
    // the inner one would end the protection of the outer.
    ~BusyScope() { flag_ = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& flag_;
};

} // namespace

JoinForm::JoinForm()
{
    if (KorvaneCadDoc* document = Document()) {
        document->SetSelectToolMode(0, 0);
        // From here on selection changes can arrive although the controls do not exist yet;
        // RefreshCounts checks for the tolerance field for that reason.
        Attach(&document->GetSelection());
    }
}

JoinForm::~JoinForm()
{
    Detach();
}

void JoinForm::LoadSettings()
{
    double stored = GetProfileDouble(kSection, kToleranceKey, kDefaultToleranceMM);
    // Catches infinity and NaN as well as zero and negative values.
    if (!std::isfinite(stored) || !(stored > 0.0))
        stored = kDefaultToleranceMM;
    // The profile holds millimetres, the field the program's units: a stored 0.01 is used as 0.01
    // in metric and as about 0.00039 in inches. SaveSettings converts back.
    tolerance_ = IsMetric() ? stored : stored * kInchPerMm;
}

void JoinForm::SaveSettings() const
{
    WriteProfileDouble(kSection, kToleranceKey, IsMetric() ? tolerance_ : tolerance_ * kMmPerInch);
}

void JoinForm::BuildControls()
{
    AddLabel(kBeforeHeading, QStringLiteral("Vectores seleccionados:"), {8, 8, 220, 18}, true);
    AddLabel(kNoControlId, QStringLiteral("Cerrados:"), {16, 30, 80, 18});
    AddLabel(kClosedBefore, QStringLiteral("121"), {100, 30, 60, 18});
    AddLabel(kNoControlId, QStringLiteral("Abiertos:"), {16, 50, 80, 18});
    AddLabel(kOpenBefore, QStringLiteral("121"), {100, 50, 60, 18});
    AddLabel(kToleranceHeading, QStringLiteral("Tolerancia:"), {8, 78, 90, 18}, true);
    AddEdit(kTolerance, {100, 76, 80, 22});
    AddLabel(kUnits, QStringLiteral("pulgadas"), {184, 78, 60, 18});
    AddLabel(kAfterHeading, QStringLiteral("Vectores después de juntarlos:"), {8, 108, 230, 18}, true);
    AddLabel(kNoControlId, QStringLiteral("Cerrados:"), {16, 130, 80, 18});
    AddLabel(kClosedAfter, QStringLiteral("56"), {100, 130, 60, 18});
    AddLabel(kNoControlId, QStringLiteral("Abiertos:"), {16, 150, 80, 18});
    AddLabel(kOpenAfter, QStringLiteral("56"), {100, 150, 60, 18});
    AddButton(IDOK, QStringLiteral("Juntar"), {8, 180, 100, 26});
    AddButton(IDCANCEL, QStringLiteral("Cerrar"), {114, 180, 100, 26});
    resize(240, 214);

    connect(qobject_cast<QPushButton*>(Control(IDOK)), &QPushButton::clicked, this, [this] { OnJoin(); });
    connect(qobject_cast<QPushButton*>(Control(IDCANCEL)), &QPushButton::clicked, this,
            [this] { dz::forms::PostCloseEditingForm(this); });
    // Each change of the text repeats the whole trial join, so the counts follow the typing.
    connect(qobject_cast<QLineEdit*>(Control(kTolerance)), &QLineEdit::textChanged, this,
            [this] { RefreshCounts(); });
}

bool JoinForm::OnInitDialog()
{
    BuildControls();
    if (!uiEditForm::OnInitDialog())
        return false;
    LoadSettings();
    // The stored tolerance must be loaded before this. Once the field is filled, ReadTolerance
    // overwrites tolerance_ with whatever the field says.
    SetNumber(kTolerance, tolerance_);
    SetUnitsLabels({kUnits});
    RefreshCounts();
    return true;
}

void JoinForm::OnSelectionChanged()
{
    if (!busy_)
        RefreshCounts();
}

void JoinForm::ClearCounts()
{
    for (int id : {kClosedBefore, kOpenBefore, kClosedAfter, kOpenAfter})
        SetText(id, QStringLiteral(" "));
    EnableControl(IDOK, false);
}

bool JoinForm::ReadTolerance()
{
    // The member takes the typed value even when it is refused, so callers must stop on false and
    // not use tolerance_.
    tolerance_ = Number(kTolerance);
    if (tolerance_ > 0.0)
        return true;
    // No counts for a tolerance that cannot be taken; Unir stays enabled,
    // so that pressing it names the field.
    ClearCounts();
    EnableControl(IDOK, true);
    return false;
}

std::unique_ptr<vdContourGroup> JoinForm::SourceContours(KorvaneCadDoc& document)
{
    std::unique_ptr<vdContourGroup> contours =
        veEntityGroup(document).GetCount() > 0 ? SelectedContours(document) : nullptr;
    // Blanks the counts and disables the button, so callers only need to return on null.
    if (!contours)
        ClearCounts();
    return contours;
}

void JoinForm::RefreshCounts()
{
    if (Control(kTolerance) == nullptr || !ReadTolerance())
        return;
    KorvaneCadDoc* document = Document();
    if (document == nullptr)
        return;
    vcSelectionList& selection = document->GetSelection();
    int removed = 0;
    {
        BusyScope busy(busy_);
        // Each removal can call OnSelectionChanged, which would start RefreshCounts again in the
        // middle of this one; the busy scope prevents that.
        removed = selection.RemoveOfKind(RUNTIME_CLASS(vcCadObjectGroup));
        // The texts are collected first, because removing them inside the loop would change the
        // list being walked.
        std::vector<vcCadObject*> texts;
        for (vcCadObject* object : selection)
            if (dz::cad::vcIsTextObject(object))
                texts.push_back(object);
        for (vcCadObject* text : texts)
            removed += selection.Remove(text, false) ? 1 : 0;
    }
    // The status and the view are brought up to date only if something was really taken out.
    if (removed > 0) {
        document->UpdateSelectionStatus();
        document->RedrawView();
    }
    std::unique_ptr<vdContourGroup> contours = SourceContours(*document);
    if (!contours)
        return;
    vdContourRejoiner rejoiner;
    Counts counts = FillRejoiner(*contours, rejoiner);
    SetText(kClosedBefore, QString::number(counts.closedBefore));
    SetText(kOpenBefore, QString::number(counts.openBefore));
    // Closed vectors are never joined, so without open ones the result equals the selection and
    // there is nothing to offer.
    if (counts.openBefore == 0) {
        SetText(kClosedAfter, QString::number(counts.closedBefore));
        SetText(kOpenAfter, QStringLiteral("0"));
        EnableControl(IDOK, false);
        return;
    }
    // Only a trial: no group is passed to collect replaced sources, and the joined copies are
    // dropped with the rejoiner.
    rejoiner.Rejoin(tolerance_, kJoinRules, nullptr);
    // Closed vectors bypass the rejoiner and are added back here. With 2 closed and 3 open
    // vectors, of which two join into a closed one, this gives 2 + 1 = 3 closed and 1 open.
    counts.closedAfter = counts.closedBefore + rejoiner.ClosedCount();
    counts.openAfter = rejoiner.OpenCount();
    SetText(kClosedAfter, QString::number(counts.closedAfter));
    SetText(kOpenAfter, QString::number(counts.openAfter));
    // A single open vector that closes on itself is enough to enable the button, as is a join that
    // leaves fewer open vectors without closing any.
    EnableControl(IDOK, rejoiner.ClosedCount() > 0 || counts.openAfter < counts.openBefore);
}

void JoinForm::OnJoin()
{
    if (dz::util::RefuseUnreadableField(*this) || dz::util::RefuseFieldNotAboveZero(*Control(kTolerance)))
        return;
    if (!ReadTolerance())
        return;
    KorvaneCadDoc* document = Document();
    if (document == nullptr)
        return;
    std::unique_ptr<vdContourGroup> contours = SourceContours(*document);
    if (!contours)
        return;
    // Held in an optional so that it can be ended before the last refresh. Until then the
    // clearing, selecting and deleting below do not set off counts of a half-finished join.
    std::optional<BusyScope> busy(std::in_place, busy_);

    // Must be filled before FillRejoiner, which moves the open contours out of the group.
    std::map<std::array<std::uint32_t, 4>, Source> sources;
    for (const vdContour* contour : *contours) {
        if (contour->IsOpen())
            sources[GuidOrderKey(contour->Guid())] = {contour->GetSpanCount(), contour->StartPoint2D(),
                                                     contour->EndPoint2D()};
    }
    vdContourRejoiner rejoiner;
    FillRejoiner(*contours, rejoiner);
    veEntityGroup replaced;
    rejoiner.Rejoin(tolerance_, kJoinRules, &replaced);
    std::unique_ptr<vdContourGroup> result = rejoiner.TakeResult();
    // A piece that nothing joined or closed stays in the drawing as it is;
    // the sources of every other piece are replaced by it.
    auto joined = std::make_unique<vdContourGroup>();
    while (result && !result->IsEmpty()) {
        std::unique_ptr<vdContour> piece = result->RemoveHead();
        // A piece with a nil GUID cannot be traced to a source, so it is never taken for an
        // untouched one and adds nothing to the replaced list.
        const bool named = !IsNilUuid(piece->Guid());
        const auto source = named ? sources.find(GuidOrderKey(piece->Guid())) : sources.end();
        if (source != sources.end() && IsUntouched(*piece, source->second))
            continue;
        // The piece still carries this GUID, so the object it names has to go as well, or it would
        // stay beside its joined version.
        if (named)
            replaced.AddGuid(piece->Guid());
        joined->AddTail(std::move(piece));
    }
    // Empties the selection so that DeleteSelection below removes only the replaced sources, not
    // the closed or untouched vectors that were selected too.
    document->ClearSelection();
    if (!joined->IsEmpty()) {
        // The batch ties deleting the sources and adding the result into one undo step. If the
        // result cannot be added, the batch is aborted.
        umUndoBatch batch(
            document->GetUndoManager(),
            [document](std::unique_ptr<umUndoRedoState> state) { return document->AddUndoState(std::move(state)); },
            kJoinText);
        if (replaced.GetCount() > 0) {
            document->SelectEntityGroup(&replaced);
            document->DeleteSelection();
        }
        if (document->AddContourGroupToDrawing(std::move(joined), {.descriptionId = kJoinText}) == nullptr)
            batch.Abort(document);
    }
    document->RedrawView();
    // Must come before RefreshCounts, which opens a busy scope of its own on the same flag.
    busy.reset();
    RefreshCounts();
    SaveSettings();
}
