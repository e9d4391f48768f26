/*
 * Places copies of an object, or circles, along the selected contours. The option fields are
 * loaded from the profile and shown in the controls, and Exchange moves them both ways, so a
 * handler reads the controls before it acts on the fields. Paste is the main path: it checks the
 * values, takes back its own last result, turns the object into bytes, adds up the copies, then
 * lets CopyAlong paste and move one copy for each place. CountCopies and CopyAlong both take their
 * plan from PlanCopiesAlong with the same options. busy_ and lastResult_ link Paste with
 * OnSelectionChanged.
 */
#include "forms/edit/widgets/uiPasteAlongVectors.h"

#include "project/KorvaneCadDoc.h"
#include "cad/umUndoBatch.h"
#include "cad/umVectorTransformState.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadObjectGroup.h"
#include "cad/vcCadObjectList.h"
#include "cad/vcDrawingReach.h"
#include "cad/vcSelectionList.h"
#include "forms/edit/LayerOperations.h"
#include "forms/edit/ShapeBuilders.h"
#include "forms/edit/widgets/uiDrawingToolboxHost.h"
#include "forms/edit/widgets/uiSpinButton.h"
#include "geometry/geDrawingReach.h"
#include "geometry/geMatrix3.h"
#include "geometry/vdContour.h"
#include "resources/StringTable.h"
#include "util/JobUnitLengths.h"
#include "util/MessageBoxes.h"
#include "util/MetricUnits.h"
#include "util/ProfileLengths.h"
#include "util/ProfileSettings.h"
#include "util/StringFormat.h"
#include "util/widgets/uiFormControls.h"
#include "util/widgets/uiNumberFields.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

using namespace dz::util;
using namespace dz::forms;

namespace {

const QString kSection = QString::fromLatin1(uiPasteAlongVectors::kSection);
constexpr unsigned kMessageType = 128;

// Defaults, millimetres and inches.
constexpr double kDiameterMM = 2.5;
constexpr double kDistanceMM = 25.0;
constexpr int kDefaultCopies = 6;

bool IsContourObject(const vcCadObject* object)
{
    return object && object->IsKindOf(RUNTIME_CLASS(vcCadContour));
}

// A contour object, or a group holding contours only.
bool IsVector(const vcCadObject* object)
{
    if (IsContourObject(object))
        return true;
    // A null object ends up here too: dynamic_cast of null gives null, so the answer is false and
    // callers need no check of their own.
    const auto* group = dynamic_cast<const vcCadObjectGroup*>(object);
    return group && group->ContainsOnlyContours();
}

} // namespace

uiPasteAlongVectors::uiPasteAlongVectors()
{
    // The defaults go in before LoadSettings, which hands the current field values to the profile
    // readers as the fallback for a missing entry.
    diameter_ = MillimetresInJobUnits(kDiameterMM);
    options_.distance = MillimetresInJobUnits(kDistanceMM);
    options_.copies = kDefaultCopies;
    LoadSettings();
    if (KorvaneCadDoc* document = Document()) {
        document->SetSelectToolMode(0, 0);
        Attach(&document->GetSelection());
    }
}

uiPasteAlongVectors::~uiPasteAlongVectors() = default;

// The key names and the kind of each value must match SaveSettings, or a remembered value is lost
// at the next opening.
void uiPasteAlongVectors::LoadSettings()
{
    copyObject_ = GetProfileBool(kSection, QStringLiteral("CopyObject"), copyObject_);
    diameter_ = GetProfileLength(kSection, QStringLiteral("CircleDia"), diameter_);
    options_.useDistance = GetProfileBool(kSection, QStringLiteral("UseDistance"), options_.useDistance);
    options_.distance = GetProfileLength(kSection, QStringLiteral("Distance"), options_.distance);
    options_.evenSpacing = GetProfileBool(kSection, QStringLiteral("EvenSpacing"), options_.evenSpacing);
    options_.copies = GetProfileIntValue(kSection, QStringLiteral("NumCopies"), options_.copies);
    align_ = GetProfileBool(kSection, QStringLiteral("AlignCopies"), align_);
    newLayer_ = GetProfileBool(kSection, QStringLiteral("CreateOnNewLayer"), newLayer_);
}

void uiPasteAlongVectors::SaveSettings() const
{
    WriteProfileBool(kSection, QStringLiteral("CopyObject"), copyObject_);
    WriteProfileLength(kSection, QStringLiteral("CircleDia"), diameter_);
    WriteProfileBool(kSection, QStringLiteral("UseDistance"), options_.useDistance);
    WriteProfileLength(kSection, QStringLiteral("Distance"), options_.distance);
    WriteProfileBool(kSection, QStringLiteral("EvenSpacing"), options_.evenSpacing);
    WriteProfileIntValue(kSection, QStringLiteral("NumCopies"), options_.copies);
    WriteProfileBool(kSection, QStringLiteral("AlignCopies"), align_);
    WriteProfileBool(kSection, QStringLiteral("CreateOnNewLayer"), newLayer_);
}

void uiPasteAlongVectors::BuildControls()
{
    uiFormControls controls(*this);
    objectGroup_ = new QButtonGroup(this);
    // Two separate groups, so that choosing what is copied does not uncheck the radio that says
    // how the copies are spaced.
    spacingGroup_ = new QButtonGroup(this);
    AddRadio(kCopyObject, QStringLiteral("Copiar objeto"), {8, 6, 200, 20}, objectGroup_, true);
    AddLabel(kInstruction,
             QStringLiteral("Seleccione el objeto para copiar seguido de uno o varios vectores para crear copias."),
             {24, 28, 190, 44});
    qobject_cast<QLabel*>(Control(kInstruction))->setWordWrap(true);
    AddRadio(kCopyCircles, QStringLiteral("Copiar círculos"), {8, 78, 200, 20}, objectGroup_, true);
    AddLabel(kDiameterLabel, QStringLiteral("Diámetro"), {24, 102, 60, 20});
    AddEdit(kDiameter, {88, 100, 70, 22});
    AddLabel(kDiameterUnits, QStringLiteral("pulgadas"), {162, 102, 60, 20});
    AddLabel(kSpacingCaption, QStringLiteral("Especificar..."), {8, 132, 200, 18}, true);
    AddRadio(kUseDistance, QStringLiteral("Distancia entre copias"), {8, 152, 200, 20}, spacingGroup_, true);
    AddEdit(kDistance, {24, 176, 70, 22});
    AddLabel(kDistanceUnits, QStringLiteral("pulgadas"), {98, 178, 60, 20});
    controls.Check(kEvenSpacing, QStringLiteral("Forzar esp uniforme"), {24, 202, 180, 20});
    AddRadio(kUseCount, QStringLiteral("Número de copias"), {8, 228, 200, 20}, spacingGroup_, true);
    AddEdit(kCount, {24, 252, 60, 22});
    uiSpinButton* spin = AddSpin(kCountSpin, {86, 252, 16, 22});
    // A negative delta from the spin means the up arrow, hence the comparison that turns it into
    // StepCount's flag.
    spin->SetDeltaHandler([this](int delta) { StepCount(delta < 0); });
    controls.Check(kAlign, QStringLiteral("Alinear vectores a la curva"), {8, 284, 200, 20});
    controls.Check(kNewLayer, QStringLiteral("Crear copias en capa nueva"), {8, 308, 200, 20});
    AddButton(IDOK, QStringLiteral("Pegar"), {8, 340, 90, 26});
    AddButton(IDCANCEL, QStringLiteral("Cerrar"), {104, 340, 90, 26});
    resize(220, 374);

    connect(qobject_cast<QPushButton*>(Control(IDOK)), &QPushButton::clicked, this, [this] { Paste(); });
    connect(qobject_cast<QPushButton*>(Control(IDCANCEL)), &QPushButton::clicked, this,
            [this] { PostCloseDrawingForm(this); });
    // QButtonGroup sends buttonClicked for clicks and not for setChecked. The fields are read
    // first, because UpdateControls decides from copyObject_ and options_ and not from the radios.
    for (QButtonGroup* group : {objectGroup_, spacingGroup_})
        connect(group, &QButtonGroup::buttonClicked, this, [this] {
            Exchange(true);
            UpdateControls();
        });
}

bool uiPasteAlongVectors::OnInitDialog()
{
    // The controls have to exist before Exchange fills them; until then Exchange and
    // UpdateControls return early.
    BuildControls();
    if (!uiEditForm::OnInitDialog())
        return false;
    Exchange(false);
    SetUnitsLabels({kDiameterUnits, kDistanceUnits});
    UpdateControls();
    return true;
}

void uiPasteAlongVectors::Exchange(bool save)
{
    // Without the controls there is nothing to read or show, and reading would replace the loaded
    // values.
    if (Control(kDiameter) == nullptr)
        return;
    if (save) {
        // The values as typed: Pegar names those it cannot take.
        copyObject_ = IsChecked(kCopyObject);
        diameter_ = Number(kDiameter);
        options_.useDistance = IsChecked(kUseDistance);
        options_.distance = Number(kDistance);
        options_.evenSpacing = IsChecked(kEvenSpacing);
        options_.copies = Integer(kCount);
        align_ = IsChecked(kAlign);
        newLayer_ = IsChecked(kNewLayer);
        return;
    }
    // One radio of each pair is checked from a single bool, so the pair cannot show both choices
    // or neither.
    Check(copyObject_ ? kCopyObject : kCopyCircles, true);
    Check(options_.useDistance ? kUseDistance : kUseCount, true);
    Check(kEvenSpacing, options_.evenSpacing);
    Check(kAlign, align_);
    Check(kNewLayer, newLayer_);
    SetNumber(kDiameter, diameter_);
    SetNumber(kDistance, options_.distance);
    SetInteger(kCount, options_.copies);
}

void uiPasteAlongVectors::StepCount(bool up)
{
    // The other controls are read as well, so the step starts from the number now typed. With 6
    // typed, up gives 7 and down gives 5; with 1 typed, down gives 0, which is raised back to 1.
    Exchange(true);
    options_.copies = std::max(up ? options_.copies + 1 : options_.copies - 1, 1);
    SetInteger(kCount, options_.copies);
}

void uiPasteAlongVectors::OnSelectionChanged()
{
    // Paste changes the selection itself, during the undo and while copies are made. Those changes
    // must not clear lastResult_ or refresh the controls halfway through.
    if (busy_)
        return;
    // Once the user selects something else, the last result is kept: the next Paste adds to the
    // drawing instead of replacing it.
    lastResult_ = GUID{};
    UpdateControls();
}

bool uiPasteAlongVectors::SelectionFits() const
{
    KorvaneCadDoc* document = Document();
    if (!document)
        return false;
    const vcSelectionList& selection = document->GetSelection();
    // Copying an object takes at least two selected objects, the object and one vector; for
    // circles one vector is enough.
    if (selection.IsEmpty() || (copyObject_ && selection.Count() < 2))
        return false;
    bool first = true;
    for (const vcCadObject* object : selection) {
        // The first object in selection order is the one copied and may be of any kind; the rest
        // must be vectors. A selection of a non-contour object and then a contour fits when
        // copying an object, but not when copying circles, where the first one is tested too.
        const bool isTheObject = copyObject_ && first;
        first = false;
        if (!isTheObject && !IsVector(object))
            return false;
    }
    return true;
}

bool uiPasteAlongVectors::UpdateControls()
{
    if (Control(IDOK) == nullptr)
        return true;
    const bool circles = !copyObject_;
    EnableControl(kInstruction, copyObject_);
    for (int id : {kDiameterLabel, kDiameter, kDiameterUnits})
        EnableControl(id, circles);
    const bool fits = SelectionFits();
    // This pass sets the spacing controls by the selection alone. When the selection fits, the
    // loops below narrow them to the spacing way chosen, so the order of the two matters.
    for (int id : {int{kSpacingCaption}, int{kUseDistance}, int{kUseCount}, int{kDistance}, int{kDistanceUnits},
                   int{kCount}, int{kCountSpin}, int{IDOK}})
        EnableControl(id, fits);
    EnableControl(kAlign, true);
    EnableControl(kNewLayer, true);
    if (!fits)
        return false;
    for (int id : {kDistance, kDistanceUnits, kEvenSpacing})
        EnableControl(id, options_.useDistance);
    for (int id : {kCount, kCountSpin})
        EnableControl(id, !options_.useDistance);
    return true;
}

// Groups are summed recursively: members that take 4 and 6 copies give 10. One member without a
// plan leaves the whole group without a count.
std::optional<double> uiPasteAlongVectors::CountCopies(const vcCadObject& vector) const
{
    if (const auto* group = dynamic_cast<const vcCadObjectGroup*>(&vector)) {
        // The sum is a double, so very large counts can be added and compared with the limit
        // without integer overflow.
        double sum = 0.0;
        for (const auto& member : group->GetMembers()) {
            const std::optional<double> count = CountCopies(*member);
            if (!count)
                return std::nullopt;
            sum += *count;
        }
        return sum;
    }
    const vdContour* contour = IsContourObject(&vector) ? vector.GetContour() : nullptr;
    if (!contour)
        return std::nullopt;
    const std::optional<uiCopyPlan> plan = PlanCopiesAlong(contour->Length(), contour->IsClosed(), options_);
    return plan ? std::optional<double>(plan->count) : std::nullopt;
}

// Works on the document's selection: each paste is expected to leave the new copy selected, and
// the move is then applied to that selection. The caller clears the selection beforehand and
// restores it afterwards. The first outcome other than done ends the recursion and is passed up
// unchanged.
EditOutcome uiPasteAlongVectors::CopyAlong(KorvaneCadDoc& document, const vcCadObject& vector,
                                           const QByteArray& object, const gePoint2& reference)
{
    if (const auto* group = dynamic_cast<const vcCadObjectGroup*>(&vector)) {
        for (const auto& member : group->GetMembers())
            if (const EditOutcome outcome = CopyAlong(document, *member, object, reference);
                outcome != EditOutcome::done)
                return outcome;
        return EditOutcome::done;
    }
    const vdContour* contour = IsContourObject(&vector) ? vector.GetContour() : nullptr;
    if (!contour)
        return EditOutcome::unchanged;
    const std::optional<uiCopyPlan> plan = PlanCopiesAlong(contour->Length(), contour->IsClosed(), options_);
    if (!plan)
        return EditOutcome::unchanged;
    vcSelectionList& selection = document.GetSelection();
    for (const uiCopyPlace& place : WalkCopiesAlong(*contour, *plan)) {
        if (!document.PasteObjectsFromBytes(object, false) || selection.IsEmpty())
            return EditOutcome::unchanged;
        // The copy lands where the original was, so the move is the difference of two points: for
        // a place at (30, 40) and a reference at (10, 10) it is (20, 30).
        geMatrix3 m = dz::geometry::TranslationMatrix2D(place.point - reference);
        // The turn is about the reference, the same point that is carried to the place, so an
        // aligned copy stays centred on the vector.
        if (align_)
            m = m * dz::geometry::RotationMatrix2D(reference, place.angle);
        // The undo state is built from the selection and the matrix and recorded before the
        // objects are moved.
        std::unique_ptr<umVectorTransformState> state = umVectorTransformState::Create(kUndoText, selection, m);
        if (!state)
            return EditOutcome::unchanged;
        document.AddUndoState(std::move(state));
        selection.Transform(m);
        // The final position is known only after the transform, so the reach is tested on the
        // moved copy; the caller then aborts the batch that holds it.
        if (dz::cad::FirstBeyondDrawingReach(selection) != nullptr)
            return EditOutcome::beyondReach;
    }
    return EditOutcome::done;
}

// After the test for unreadable text, the range checks cover just the values this paste uses: a
// diameter of 0 does not matter when an object is copied, nor a distance of 0 when the copies are
// given by number.
bool uiPasteAlongVectors::RefuseValues()
{
    if (dz::util::RefuseUnreadableField(*this))
        return true;
    if (!copyObject_ && dz::util::RefuseFieldNotAboveZero(*Control(kDiameter)))
        return true;
    if (options_.useDistance)
        return dz::util::RefuseFieldNotAboveZero(*Control(kDistance));
    return dz::util::RefuseFieldBelow(*Control(kCount), 1);
}

void uiPasteAlongVectors::Paste()
{
    // The values are checked before anything is touched, so a refused value leaves the last result
    // in the drawing.
    Exchange(true);
    if (RefuseValues())
        return;
    KorvaneCadDoc* document = Document();
    if (!document || !SelectionFits())
        return;
    GUID newest;
    // The last result is undone only while it is still the newest undo step. If the user has done
    // something else since, that step has another id and must not be undone here.
    if (lastResult_ != GUID{} && document->GetLastUndoStateId(newest) && newest == lastResult_) {
        busy_ = true;
        document->OnEditUndo();
        busy_ = false;
        lastResult_ = GUID{};
    }
    vcSelectionList& selection = document->GetSelection();
    // The undo may have changed the selection, so it is tested again before its objects are
    // gathered.
    if (selection.IsEmpty())
        return;
    // The object and the vectors, as the selection holds them now.
    vcCadObjectList vectors(vcCadObjectList::Ownership::borrowing);
    vcCadObject* original = nullptr;
    std::unique_ptr<vcCadContour> circle;
    for (vcCadObject* object : selection) {
        // The same order as in SelectionFits: the first object is the original, the rest are
        // vectors. For circles the first one is a vector too.
        if (copyObject_ && !original)
            original = object;
        else
            vectors.AddTail(object);
    }
    if (!copyObject_) {
        // The circle is centred on the origin and held by this function; it never enters the
        // selection and serves as the source of the bytes and of the bounding box.
        circle = CreateCircleObject(diameter_, gePoint2{0.0, 0.0}, DefaultShapeTolerance());
        if (!circle)
            return;
        original = circle.get();
    }
    // The list borrows, because the object belongs to the document or to the circle pointer above.
    vcCadObjectList one(vcCadObjectList::Ownership::borrowing);
    one.AddTail(original);
    const std::optional<QByteArray> bytes = document->CopyObjectsToBytes(one);
    if (!bytes)
        return;
    const geBox2 box = original->GetBoundingBox();
    if (box.IsEmpty())
        return;
    const gePoint2 reference = box.Centre();
    // Counts first: a "Pegar" that would make too many copies makes none.
    double total = 0.0;
    // A vector that takes no copies adds 0 and does not stop the others.
    for (const vcCadObject* vector : vectors)
        total += CountCopies(*vector).value_or(0.0);
    if (total > kMostCopiesAlongVectors) {
        // Below 1e15 the total fits a long long and is written in full; above that the cast could
        // overflow, so three significant digits are used, such as 2e+15.
        MessageBoxText(FillPrintfFormat(dz::resources::ResourceString(kTooManyCopies),
                                        {total < 1e15 ? QString::number(static_cast<long long>(total))
                                                      : QString::number(total, 'g', 3),
                                         QString::number(kMostCopiesAlongVectors)}),
                       kMessageType);
        return;
    }

    busy_ = true;
    // The pasted copies take over the selection, so the user's objects must leave it first;
    // vectors and original keep them for restoring.
    selection.Clear();
    EditOutcome outcome = EditOutcome::done;
    {
        // The braces end the batch before the selection is restored and before the last undo id is
        // read, so that id stands for the whole paste.
        umUndoBatch batch(
            document->GetUndoManager(),
            [document](std::unique_ptr<umUndoRedoState> state) { return document->AddUndoState(std::move(state)); },
            kUndoText);
        if (newLayer_) {
            const QString name = ProposeLayerName(&document->GetLayerManager());
            if (!name.isEmpty())
                CreateLayer(*document, name, 0);
        }
        if (box.XLength() > 0.0) {
            for (const vcCadObject* vector : vectors)
                if (outcome = CopyAlong(*document, *vector, *bytes, reference); outcome != EditOutcome::done)
                    break;
        }
        // A copy the project could not store: the whole paste goes again.
        if (outcome == EditOutcome::beyondReach)
            batch.Abort(document);
    }
    busy_ = false;
    // The last copy may still be selected. It is dropped, and the object goes back in before the
    // vectors, because the order decides which one is copied next time.
    selection.Clear();
    if (copyObject_)
        selection.Add(original, {.grouping = true});
    circle.reset();
    selection.AppendList(&vectors, false);
    document->UpdateSelectionStatus();
    document->RedrawView();
    // This path returns before the settings are saved and lastResult_ is set, as the aborted batch
    // left nothing to take back. For circles the diameter field is named.
    if (outcome == EditOutcome::beyondReach) {
        if (copyObject_)
            dz::cad::SayBeyondDrawingReach();
        else
            dz::util::RefuseFieldBeyondReach(*Control(kDiameter), kDrawingReach);
        return;
    }
    SaveSettings();
    // This comes last because restoring the selection above can reach OnSelectionChanged with
    // busy_ already off, which clears lastResult_.
    document->GetLastUndoStateId(lastResult_);
}
