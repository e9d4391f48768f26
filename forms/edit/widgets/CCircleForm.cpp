/*
 * Turns a typed centre and size, or a box handed to SetFromBox, into a circle in the drawing. The
 * members hold the centre and the radius; Exchange moves them between members and controls, and
 * WriteSize shows the radius as the shared switch asks. Apply checks the fields, then either
 * replaces the one selected circle through ReplaceSelected or adds a new circle and saves the
 * settings. Selection changes flow the other way, from GetSelectedCircle through SetFromBox into
 * the fields. Until BuildControls has run, Exchange does nothing and the members alone carry the
 * values.
 */
#include "forms/edit/widgets/CCircleForm.h"

#include "project/KorvaneCadDoc.h"
#include "cad/vcCadContour.h"
#include "cad/vcSelectionList.h"
#include "forms/edit/ShapeBuilders.h"
#include "forms/edit/ShapeEdit.h"
#include "forms/edit/widgets/uiDrawingToolboxHost.h"
#include "geometry/vdContour.h"
#include "util/ProfileLengths.h"
#include "util/ProfileSettings.h"
#include "util/widgets/uiNumberFields.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cfloat>
#include <cmath>

using namespace dz::util;
using namespace dz::forms;

namespace {

// What a circle beyond the drawing's reach is blamed on.
constexpr uiEditForm::ShapeFields kShapeFields{
    .x = CCircleForm::kCentreX, .y = CCircleForm::kCentreY, .width = CCircleForm::kSize, .height = CCircleForm::kSize};

const QString kSection = QStringLiteral("uiCircleForm");
// The half diagonal of the square around a circle, in radii.
constexpr double kHalfDiagonal = 0.7071067811865476;

// Returns a reference, so callers read and assign the one flag that all instances share.
bool& UseDiameter()
{
    static bool useDiameter = false;
    return useDiameter;
}

// A coordinate snapped to the change tolerance's grid (k = the integer
// part, toward zero, of c / tol + 0.5).
double Snapped(double c, double tol)
{
    // Truncation treats the signs differently: with tol 0.1, 1.26 gives 1.3, while -1.24 gives
    // -1.1. The result can lie almost 1.5 steps from c, which the margin of 2 tol in
    // ReplaceSelected absorbs.
    return tol * std::trunc(c / tol + 0.5);
}

} // namespace

CCircleForm::CCircleForm()
{
    LoadSettings();
    if (KorvaneCadDoc* document = Document()) {
        document->SetSelectToolMode(1, 0);
        // Attached before the controls are built, so a selection change may find none; Exchange
        // and UpdateControls test for that.
        Attach(&document->GetSelection());
    }
    AddAccelerator(Qt::Key_F4, kSnappingCommand);
}

CCircleForm::~CCircleForm()
{
    KorvaneCadDoc* document = Document();
    // Only a circle tool that is still current is switched off; a tool chosen in the meantime
    // stays.
    if (document != nullptr && document->IsCurrentTool(QString::fromLatin1(kToolName)))
        document->SetSelectToolMode(0, 0);
}

bool CCircleForm::UsesDiameter()
{
    return UseDiameter();
}

void CCircleForm::SetUsesDiameter(bool on)
{
    // Sets the shared flag alone; a form shows the change at its next Exchange(false).
    UseDiameter() = on;
}

void CCircleForm::LoadSettings()
{
    // The present values serve as defaults, so a missing entry leaves its value as it was.
    centreX_ = GetProfileLength(kSection, QStringLiteral("CentreXPos"), centreX_);
    centreY_ = GetProfileLength(kSection, QStringLiteral("CentreYPos"), centreY_);
    radius_ = GetProfileLength(kSection, QStringLiteral("Radius"), radius_);
    UseDiameter() = GetProfileIntValue(kSection, QStringLiteral("UseDiameter"), UseDiameter() ? 1 : 0) != 0;
}

void CCircleForm::SaveSettings() const
{
    WriteProfileLength(kSection, QStringLiteral("CentreXPos"), centreX_);
    WriteProfileLength(kSection, QStringLiteral("CentreYPos"), centreY_);
    WriteProfileLength(kSection, QStringLiteral("Radius"), radius_);
    WriteProfileIntValue(kSection, QStringLiteral("UseDiameter"), UseDiameter() ? 1 : 0);
}

void CCircleForm::BuildControls()
{
    AddLabel(kCentreHeading, QStringLiteral("Punto central"), {8, 6, 180, 18}, true);
    AddPicture(kCentrePicture, {8, 28}, true);
    AddLabel(kCentreXLabel, QStringLiteral("X:"), {40, 30, 18, 20});
    AddEdit(kCentreX, {60, 28, 90, 22});
    AddLabel(kCentreYLabel, QStringLiteral("Y:"), {40, 56, 18, 20});
    AddEdit(kCentreY, {60, 54, 90, 22});
    sizeGroup_ = new QButtonGroup(this);
    AddRadio(kRadius, QStringLiteral("Radio"), {8, 88, 80, 20}, sizeGroup_, true);
    AddRadio(kDiameter, QStringLiteral("Diámetro"), {92, 88, 100, 20}, sizeGroup_, true);
    AddPicture(kDiameterPicture, {8, 112}, false);
    AddPicture(kRadiusPicture, {8, 112}, true);
    AddLabel(kSizeLabel, QStringLiteral("R:"), {40, 118, 18, 20});
    AddEdit(kSize, {60, 116, 90, 22});
    AddLabel(kUnits, QStringLiteral("pulgadas"), {154, 118, 60, 20});
    AddButton(IDOK, QStringLiteral("Crear"), {8, 154, 90, 26});
    AddButton(IDCANCEL, QStringLiteral("Cerrar"), {104, 154, 90, 26});
    resize(210, 188);

    connect(qobject_cast<QPushButton*>(Control(IDOK)), &QPushButton::clicked, this, [this] { Apply(false); });
    connect(qobject_cast<QPushButton*>(Control(IDCANCEL)), &QPushButton::clicked, this,
            [this] { PostCloseDrawingForm(this); });
    connect(sizeGroup_, &QButtonGroup::idClicked, this, [this](int id) { OnSizeRadio(id == kDiameter); });
    connect(qobject_cast<QLineEdit*>(Control(kSize)), &QLineEdit::textEdited, this, [this] { OnSizeEdited(); });
}

void CCircleForm::Exchange(bool save)
{
    // Without controls the members keep what was set, and the load in OnInitDialog shows it later.
    if (Control(kSize) == nullptr)
        return;
    if (save) {
        centreX_ = Number(kCentreX);
        centreY_ = Number(kCentreY);
        // The switch must be read before the size, since it decides how the size is taken: 10
        // means radius 5 as a diameter and radius 10 otherwise.
        UseDiameter() = IsChecked(kDiameter);
        const double size = Number(kSize);
        radius_ = UseDiameter() ? size / 2.0 : size;
        return;
    }
    // While this is set OnSizeEdited returns at once, so writing the size field cannot change
    // radius_ in turn.
    writing_ = true;
    SetNumber(kCentreX, centreX_);
    SetNumber(kCentreY, centreY_);
    Check(UseDiameter() ? kDiameter : kRadius, true);
    SetImageState(kDiameterPicture, UseDiameter() ? 1 : 0, true);
    SetImageState(kRadiusPicture, UseDiameter() ? 0 : 1, true);
    WriteSize();
    writing_ = false;
}

void CCircleForm::WriteSize()
{
    // A negative or NaN radius fails this test and leaves the field empty rather than showing a
    // number.
    if (radius_ >= 0.0)
        SetNumber(kSize, UseDiameter() ? 2.0 * radius_ : radius_);
    else
        SetText(kSize, QString());
    // The first letter of the chosen radio's text and a colon; messages
    // name the field by the whole word.
    const QString text = Text(UseDiameter() ? kDiameter : kRadius);
    SetText(kSizeLabel, text.left(1) + QStringLiteral(":"));
    SetFieldName(Control(kSize), text);
}

bool CCircleForm::OnInitDialog()
{
    BuildControls();
    if (!uiEditForm::OnInitDialog())
        return false;
    Exchange(false);
    SetUnitsLabels({kUnits});
    UpdateControls();
    KorvaneCadDoc* document = Document();
    if (document == nullptr)
        return true;
    // The tool is selected once the controls are filled, as it may feed its circle into them.
    document->SelectTool(QString::fromLatin1(kToolName));
    vcSelectionList& selection = document->GetSelection();
    if (selection.Count() > 0) {
        geBox2 box;
        // One selected circle is taken up for editing; any other selection is dropped, so that
        // Crear then starts a new circle.
        if (GetSelectedCircle(box)) {
            OnSelectionChanged();
        } else {
            document->ClearSelection();
            document->RedrawView();
            document->UpdateSelectionStatus();
        }
    }
    FocusView();
    return true;
}

bool CCircleForm::IsCircleObject(const vcCadObject* object) const
{
    // A null object, one without a contour and one with an empty contour all count as no circle.
    const vdContour* contour = object != nullptr ? object->GetContour() : nullptr;
    if (contour == nullptr || contour->IsEmpty())
        return false;
    if (IsCircleContour(contour))
        return true;
    // An ellipse whose width and height agree is a circle too.
    const geBox2& box = object->GetBoundingBox();
    return IsEllipseContour(contour) && std::fabs(box.XLength() - box.YLength()) < DefaultShapeTolerance();
}

bool CCircleForm::GetSelectedCircle(geBox2& box) const
{
    // Set invalid first, so a caller that gets false never holds an old box.
    box.SetInvalid();
    KorvaneCadDoc* document = Document();
    if (document == nullptr || document->GetSelection().Count() != 1)
        return false;
    const vcCadObject* object = document->GetSelection().GetHead();
    if (!IsCircleObject(object))
        return false;
    const geBox2& bounds = object->GetBoundingBox();
    if (bounds.IsInvalid())
        return false;
    const double radius = bounds.XLength() / 2.0;
    const gePoint2 centre = bounds.Centre();
    // A radius of 10 gives d = 7.071 and a square of side 14.142, whose diagonal is 20. SetFromBox
    // and ReplaceSelected halve that diagonal to get 10 back, so all three must keep to this form
    // of box.
    const double d = radius * kHalfDiagonal;
    box = geBox2(centre.x - d, centre.y - d, centre.x + d, centre.y + d);
    return true;
}

void CCircleForm::SetFromBox(const geBox2& box)
{
    if (box.IsInvalid())
        return;
    radius_ = std::hypot(box.XLength(), box.YLength()) / 2.0;
    const gePoint2 centre = box.Centre();
    // DBL_MAX marks a centre that cannot be used; the form then keeps its former centre and takes
    // the radius alone.
    if (centre.x != DBL_MAX && centre.y != DBL_MAX) {
        centreX_ = centre.x;
        centreY_ = centre.y;
    }
    Exchange(false);
    UpdateControls();
}

void CCircleForm::SetCentre(const gePoint2& point)
{
    if (point.IsInvalid())
        return;
    centreX_ = point.x;
    centreY_ = point.y;
    Exchange(false);
}

void CCircleForm::Apply(bool select)
{
    // The checks come before any member is written, so a refused entry changes neither the form's
    // values nor the drawing.
    if (dz::util::RefuseUnreadableField(*this))
        return;
    if (dz::util::RefuseFieldNotAboveZero(*Control(kSize)))
        return;
    const double x = Number(kCentreX);
    const double y = Number(kCentreY);
    const double size = Number(kSize);
    centreX_ = x;
    centreY_ = y;
    radius_ = UseDiameter() ? size / 2.0 : size;
    KorvaneCadDoc* document = Document();
    if (document == nullptr)
        return;
    geBox2 box;
    // With one circle selected, applying edits it, and the select argument and the profile are
    // left alone.
    if (GetSelectedCircle(box)) {
        ReplaceSelected(box);
        return;
    }
    std::unique_ptr<vcCadContour> circle =
        CreateCircleObject(2.0 * radius_, {centreX_, centreY_}, DefaultShapeTolerance());
    // Tested before the drawing is touched: a circle out of reach is refused against the fields in
    // kShapeFields and adds nothing.
    if (!circle || RefuseShapeBeyondReach(*circle, kShapeFields))
        return;
    AddShapeToDrawing(*document, std::move(circle), kUndoCreateCircle, select);
    SaveSettings();
    document->UpdateSelectionStatus();
    document->RedrawView();
}

bool CCircleForm::ReplaceSelected(const geBox2& box)
{
    // Reads the controls again, so the comparison below uses what the fields hold now.
    Exchange(true);
    KorvaneCadDoc* document = Document();
    if (box.IsInvalid() || document == nullptr || document->GetSelection().Count() != 1)
        return false;
    // Fetched before the selection is cleared further down, since afterwards the list no longer
    // leads to the object.
    vcCadObject* old = document->GetSelection().GetHead();
    const double tol = ShapeChangeTolerance();
    const double oldRadius = std::hypot(box.XLength(), box.YLength()) / 2.0;
    const bool radiusChanged = std::fabs(radius_ - oldRadius) > tol;
    const gePoint2 centre = box.Centre();
    // Stays true when the tolerance is not above 0, so the typed centre is then applied as it is.
    // With tol 0.1 and an old centre at 5.0, a typed 5.15 is within 0.2 and counts as unchanged,
    // while 5.3 counts as moved.
    bool centreChanged = true;
    if (centre.x == DBL_MAX || centre.y == DBL_MAX)
        centreChanged = false;
    else if (tol > 0.0)
        centreChanged = std::fabs(Snapped(centre.x, tol) - centreX_) > 2.0 * tol ||
                        std::fabs(Snapped(centre.y, tol) - centreY_) > 2.0 * tol;
    // Nothing to change: the circle is deselected without an undo step, and the next Apply creates
    // a new one.
    if (!radiusChanged && !centreChanged) {
        document->ClearSelection();
        return false;
    }
    // The part that did not change comes from the old circle, not from the field, so a new radius
    // does not shift the centre by the rounding of the displayed text.
    const double radius = radiusChanged ? radius_ : oldRadius;
    const gePoint2 at = centreChanged ? gePoint2(centreX_, centreY_) : centre;
    std::unique_ptr<vcCadContour> circle = CreateCircleObject(2.0 * radius, at, DefaultShapeTolerance());
    if (!circle || RefuseShapeBeyondReach(*circle, kShapeFields))
        return false;
    document->ClearSelection();
    const bool replaced = ReplaceShape(*document, *old, std::move(circle)) != nullptr;
    document->RedrawView();
    return replaced;
}

void CCircleForm::OnSelectionChanged()
{
    geBox2 box;
    if (GetSelectedCircle(box))
        SetFromBox(box);
    // Needed also when no circle is selected, because the apply button must leave its editing
    // state.
    UpdateControls();
}

bool CCircleForm::UpdateControls()
{
    if (Control(IDOK) == nullptr)
        return true;
    for (int id : {kCentreX, kCentreY, kRadius, kDiameter, kSizeLabel, kSize, kCentreHeading, kUnits})
        EnableControl(id, true);
    // Crear stays enabled whatever the size field holds: pressed, it names
    // the field and says what is wrong, where a greyed button would not.
    geBox2 box;
    // The box is filled only because the call demands it; what counts is whether pressing the
    // button would replace a circle.
    SetApplyButton({.editing = GetSelectedCircle(box), .enabled = true});
    return true;
}

void CCircleForm::OnSizeRadio(bool diameter)
{
    // The radius itself stays, and only its display changes: a radius of 5 shown as 5 becomes 10
    // when the diameter is chosen.
    UseDiameter() = diameter;
    writing_ = true;
    SetImageState(kDiameterPicture, diameter ? 1 : 0, true);
    SetImageState(kRadiusPicture, diameter ? 0 : 1, true);
    WriteSize();
    writing_ = false;
    update();
}

void CCircleForm::OnSizeEdited()
{
    if (writing_)
        return;
    // Kept in step with typing, so that a later click on a radio converts the number just typed
    // and not an older one.
    const double size = Number(kSize);
    radius_ = UseDiameter() ? size / 2.0 : size;
    UpdateControls();
}
