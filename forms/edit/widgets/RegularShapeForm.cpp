/*
 * Keeps a centre, a radius and a count in step with the edit fields, the stored settings and the
 * selected shape, and builds contours from them. Exchange moves values between fields and members
 * in either direction; both creation paths run AcceptsValues before it. CreateAt places a new
 * shape at a clicked point. OnApply replaces the one selected shape of the form's kind, or else
 * draws at the typed centre. The derived form builds the contour and reads the selection through
 * virtual hooks.
 */
#include "forms/edit/widgets/RegularShapeForm.h"

#include "cad/vcCadContour.h"
#include "cad/vcDrawingReach.h"
#include "cad/vcSelectionList.h"
#include "forms/edit/ShapeBuilders.h"
#include "forms/edit/ShapeEdit.h"
#include "forms/edit/widgets/uiDrawingToolboxHost.h"
#include "forms/edit/widgets/uiSpinButton.h"
#include "project/KorvaneCadDoc.h"
#include "geometry/geDrawingReach.h"
#include "util/JobUnitLengths.h"
#include "util/MetricUnits.h"
#include "util/ProfileLengths.h"
#include "util/ProfileSettings.h"
#include "util/widgets/uiNumberFields.h"

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

using namespace dz::util;
using namespace dz::forms;

template <class Link>
RegularShapeForm<Link>::RegularShapeForm(RegularShapeText text) : text_(std::move(text))
{
    // Before any shape was made: a radius of 1 mm in the job's units.
    radius_ = MillimetresInJobUnits(1.0);
    // Only the shared part: a virtual call in a base constructor does not reach the derived class,
    // so LoadSettings here would miss that class's extra values.
    LoadSharedSettings();
    if (KorvaneCadDoc* document = Document()) {
        document->SetSelectToolMode(1, 0);
        // From here on a selection change may arrive before BuildControls has run; Exchange and
        // UpdateControls therefore return early while their control is missing.
        Attach(&document->GetSelection());
    }
    AddAccelerator(Qt::Key_F4, kSnappingCommand);
}

template <class Link>
RegularShapeForm<Link>::~RegularShapeForm()
{
    // The mode set in the constructor is undone only while the form's tool is still current, so a
    // tool chosen meanwhile keeps its mode.
    KorvaneCadDoc* document = Document();
    if (document != nullptr && document->IsCurrentTool(QString::fromLatin1(text_.toolName)))
        document->SetSelectToolMode(0, 0);
}

template <class Link>
void RegularShapeForm<Link>::LoadSharedSettings()
{
    centreX_ = GetProfileLength(text_.section, QStringLiteral("CentreXPos"), centreX_);
    centreY_ = GetProfileLength(text_.section, QStringLiteral("CentreYPos"), centreY_);
    radius_ = GetProfileLength(text_.section, QStringLiteral("Radius"), radius_);
    count_ = std::clamp(GetProfileIntValue(text_.section, text_.countKey, count_), kMinShapeCount, kMaxShapeCount);
}

template <class Link>
void RegularShapeForm<Link>::LoadSettings()
{
    LoadSharedSettings();
    LoadExtraSettings();
}

template <class Link>
void RegularShapeForm<Link>::SaveSettings() const
{
    WriteProfileLength(text_.section, QStringLiteral("CentreXPos"), centreX_);
    WriteProfileLength(text_.section, QStringLiteral("CentreYPos"), centreY_);
    WriteProfileLength(text_.section, QStringLiteral("Radius"), radius_);
    WriteProfileIntValue(text_.section, text_.countKey, count_);
    SaveExtraSettings();
}

template <class Link>
void RegularShapeForm<Link>::BuildControls()
{
    AddLabel(kCountLabel, text_.countLabel, {8, 6, 180, 18}, true);
    AddEdit(kCount, {8, 28, 60, 22});
    AddSpin(kCountSpin, {68, 28, 16, 22})->SetDeltaHandler([this](int delta) { OnCountDelta(delta); });
    AddLabel(kCentreHeading, QStringLiteral("Punto Central"), {8, 60, 180, 18}, true);
    AddLabel(kCentreXLabel, QStringLiteral("X:"), {8, 84, 18, 20});
    AddEdit(kCentreX, {28, 82, 90, 22});
    AddLabel(kCentreYLabel, QStringLiteral("Y:"), {8, 110, 18, 20});
    AddEdit(kCentreY, {28, 108, 90, 22});
    AddLabel(kRadiusLabel, text_.radiusLabel, {8, 140, 180, 18}, true);
    AddEdit(kRadius, {8, 162, 90, 22});
    AddLabel(kUnits, text_.unitsText, {102, 164, 60, 20});
    BuildExtraControls();
    AddButton(IDOK, QStringLiteral("Aplicar"), {8, text_.buttonsTop, 90, 26});
    AddButton(IDCANCEL, QStringLiteral("Cerrar"), {104, text_.buttonsTop, 90, 26});
    resize(text_.size);

    connect(qobject_cast<QPushButton*>(Control(IDOK)), &QPushButton::clicked, this, [this] { OnApply(); });
    connect(qobject_cast<QPushButton*>(Control(IDCANCEL)), &QPushButton::clicked, this,
            [this] { PostCloseDrawingForm(this); });
}

template <class Link>
void RegularShapeForm<Link>::Exchange(bool save)
{
    if (Control(kCount) == nullptr)
        return;
    if (save) {
        centreX_ = Number(kCentreX);
        centreY_ = Number(kCentreY);
        radius_ = Number(kRadius);
        count_ = Integer(kCount);
    } else {
        SetNumber(kCentreX, centreX_);
        SetNumber(kCentreY, centreY_);
        SetNumber(kRadius, radius_);
        SetInteger(kCount, count_);
    }
    ExchangeExtra(save);
}

template <class Link>
bool RegularShapeForm<Link>::OnInitDialog()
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
    document->SelectTool(QString::fromLatin1(text_.toolName));
    if (document->GetSelection().Count() > 0) {
        // SelectedValues is empty for several objects as well as for one of another kind; such a
        // selection is cleared, so the form opens ready for a new shape.
        if (SelectedValues()) {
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

template <class Link>
const vcCadObject* RegularShapeForm<Link>::SelectedObject() const
{
    KorvaneCadDoc* document = Document();
    if (document == nullptr || document->GetSelection().Count() != 1)
        return nullptr;
    return document->GetSelection().GetHead();
}

template <class Link>
void RegularShapeForm<Link>::ReadControls()
{
    Exchange(true);
}

template <class Link>
bool RegularShapeForm<Link>::AcceptsValues()
{
    // Leaves the members alone, so callers run Exchange(true) once it succeeds. Unreadable text is
    // ruled out before the range checks, which need numbers, and the || chain stops at the first
    // refusal.
    if (dz::util::RefuseUnreadableField(*this))
        return false;
    if (dz::util::RefuseFieldOutside(*Control(kCount), kMinShapeCount, kMaxShapeCount) ||
        dz::util::RefuseFieldNotAboveZero(*Control(kRadius)) || RefuseExtraValues())
        return false;
    return true;
}

template <class Link>
void RegularShapeForm<Link>::SetCentreAndRadius(double x, double y, double radius)
{
    // DBL_MAX in either coordinate means no point and changes nothing; the negated comparison
    // turns away a NaN radius as well as 0 and negative ones.
    if (x == DBL_MAX || y == DBL_MAX || !(radius > 0.0))
        return;
    centreX_ = x;
    centreY_ = y;
    radius_ = radius;
    // Only what the drag gives: a count being typed stays as it is.
    SetNumber(kCentreX, centreX_);
    SetNumber(kCentreY, centreY_);
    SetNumber(kRadius, radius_);
    UpdateControls();
}

template <class Link>
bool RegularShapeForm<Link>::CreateAt(const gePoint2& point, bool select)
{
    if (!AcceptsValues())
        return false;
    Exchange(true);
    // The clicked point places the shape: the centre fields are read by Exchange but play no part,
    // and the settings are not saved on this path.
    return CreateShapeAt(point, select, Placed::byClick);
}

template <class Link>
bool RegularShapeForm<Link>::RefuseBeyondReach(const vcCadObject& shape, Placed placed)
{
    if (placed == Placed::atCentre)
        return RefuseShapeBeyondReach(shape, {.x = kCentreX, .y = kCentreY, .width = kRadius, .height = kRadius});
    if (dz::cad::IsWithinDrawingReach(shape))
        return false;
    // A radius beyond the reach is too large wherever the click lands, so its field is named.
    // Otherwise the clicked place takes the shape too far, and no field holds that.
    if (radius_ > kDrawingReach)
        dz::util::RefuseFieldBeyondReach(*Control(kRadius), kDrawingReach);
    else
        dz::cad::SayBeyondDrawingReach();
    return true;
}

template <class Link>
bool RegularShapeForm<Link>::CreateShapeAt(const gePoint2& point, bool select, Placed placed)
{
    KorvaneCadDoc* document = Document();
    if (document == nullptr)
        return false;
    std::unique_ptr<vcCadContour> shape = MakeShape(point, radius_, InnerRadius());
    if (!shape || RefuseBeyondReach(*shape, placed))
        return false;
    AddShapeToDrawing(*document, std::move(shape), text_.undoText, select);
    document->UpdateSelectionStatus();
    document->RedrawView();
    return true;
}

template <class Link>
void RegularShapeForm<Link>::OnApply()
{
    if (!AcceptsValues())
        return;
    Exchange(true);
    // Saved before the outcome is known, so the values are remembered even when the shape is then
    // refused or found unchanged.
    SaveSettings();
    KorvaneCadDoc* document = Document();
    if (document == nullptr)
        return;
    if (SelectedValues()) {
        ReplaceSelected();
        return;
    }
    CreateShapeAt({centreX_, centreY_}, false, Placed::atCentre);
}

template <class Link>
bool RegularShapeForm<Link>::ReplaceSelected()
{
    Exchange(true);
    KorvaneCadDoc* document = Document();
    if (!(radius_ > 0.0) || count_ < kMinShapeCount || !ExtraValuesValid() || document == nullptr)
        return false;
    const std::optional<RegularShapeValues> old = SelectedValues();
    if (!old)
        return false;
    const double tol = ShapeChangeTolerance();
    const double inner = InnerRadius();
    const bool sizeChanged = std::fabs(radius_ - old->radius) > tol || std::fabs(inner - old->inner) > tol;
    const gePoint2 centre(centreX_, centreY_);
    // The distance is compared squared: with a tolerance of 0.01, a shift of 0.006 in both X and Y
    // gives 0.000072, below 0.0001, and counts as no move.
    const bool centreChanged = !((centre - old->centre).LengthSq() < tol * tol);
    if (!sizeChanged && !centreChanged && count_ == old->count)
        return false;
    // Unchanged parts come from the old shape and not from the fields, whose text may be rounded,
    // so a new count alone does not shift the centre or the radius. Radius and inner radius go
    // together: if either changed, both come from the form.
    std::unique_ptr<vcCadContour> shape = MakeShape(centreChanged ? centre : old->centre,
                                                    sizeChanged ? radius_ : old->radius,
                                                    sizeChanged ? inner : old->inner);
    if (!shape || RefuseBeyondReach(*shape, Placed::atCentre))
        return false;
    // Fetched before the selection is cleared, because afterwards the list no longer leads to the
    // object. It must outlive the clearing, since ReplaceShape still needs it.
    vcCadObject* oldObject = document->GetSelection().GetHead();
    document->ClearSelection();
    const bool replaced = ReplaceShape(*document, *oldObject, std::move(shape)) != nullptr;
    document->RedrawView();
    return replaced;
}

template <class Link>
void RegularShapeForm<Link>::OnSelectionChanged()
{
    // With no such shape selected the fields keep what they hold, so typed values survive a
    // deselection. The button is refreshed either way, as it tells editing from creating.
    if (const std::optional<RegularShapeValues> shape = SelectedValues()) {
        centreX_ = shape->centre.x;
        centreY_ = shape->centre.y;
        radius_ = shape->radius;
        count_ = shape->count;
        TakeExtraFrom(*shape);
        Exchange(false);
    }
    UpdateControls();
}

template <class Link>
bool RegularShapeForm<Link>::UpdateControls()
{
    if (Control(IDOK) == nullptr)
        return true;
    // Crear stays enabled whatever the radius holds: pressed, it names the
    // field and says what is wrong, where a greyed button would not.
    SetApplyButton({.editing = SelectedValues().has_value(), .enabled = true});
    return true;
}

template <class Link>
void RegularShapeForm<Link>::StepInteger(int id, int delta, int low, int high)
{
    // The typed number is clamped before the step. With bounds 3 and 12 and 50 typed, the start is
    // 12: a delta of 1 writes 11, while a delta of -1 gives 13 and returns with 50 still in the
    // field.
    const int current = std::clamp(Integer(id), low, high);
    const int value = delta <= 0 ? current + 1 : current - 1;
    if (value < low || value > high)
        return;
    SetInteger(id, value);
    Exchange(true);
}

template <class Link>
void RegularShapeForm<Link>::OnCountDelta(int delta)
{
    StepInteger(kCount, delta, kMinShapeCount, kMaxShapeCount);
}

// The member bodies live in this source file and the header declares both instantiations extern,
// so a form over another link type needs a line of its own here, or its members stay undefined at
// link time.
template class RegularShapeForm<vcPolygonFormLink>;
template class RegularShapeForm<vcStarFormLink>;
