#include "forms/edit/widgets/PolygonForm.h"

#include "project/KorvaneCadDoc.h"
#include "cad/vcCadContour.h"
#include "cad/vcSelectionList.h"
#include "forms/edit/ShapeEdit.h"
#include "forms/edit/widgets/uiDrawingToolboxHost.h"
#include "forms/edit/widgets/uiSpinButton.h"
#include "util/ProfileSettings.h"

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cfloat>
#include <cmath>

using namespace dz::util;
using namespace dz::forms;

namespace {

const QString kSection = QStringLiteral("uiPolygonForm");

} // namespace

PolygonForm::PolygonForm()
{
    LoadSettings();
    if (KorvaneCadDoc* document = Document()) {
        document->SetSelectToolMode(1, 0);
        Attach(&document->GetSelection());
    }
    AddAccelerator(Qt::Key_F4, kSnappingCommand);
}

PolygonForm::~PolygonForm()
{
    KorvaneCadDoc* document = Document();
    if (document != nullptr && document->IsCurrentTool(QString::fromLatin1(kToolName)))
        document->SetSelectToolMode(0, 0);
}

void PolygonForm::LoadSettings()
{
    centreX_ = GetProfileDouble(kSection, QStringLiteral("CentreXPos"), centreX_);
    centreY_ = GetProfileDouble(kSection, QStringLiteral("CentreYPos"), centreY_);
    radius_ = GetProfileDouble(kSection, QStringLiteral("Radius"), radius_);
    sides_ = std::clamp(GetProfileIntValue(kSection, QStringLiteral("NumSides"), sides_), kMinShapeCount,
                        kMaxShapeCount);
}

void PolygonForm::SaveSettings() const
{
    WriteProfileDouble(kSection, QStringLiteral("CentreXPos"), centreX_);
    WriteProfileDouble(kSection, QStringLiteral("CentreYPos"), centreY_);
    WriteProfileDouble(kSection, QStringLiteral("Radius"), radius_);
    WriteProfileIntValue(kSection, QStringLiteral("NumSides"), sides_);
}

void PolygonForm::BuildControls()
{
    AddLabel(kSidesLabel, QStringLiteral("Número de caras"), {8, 6, 180, 18}, true);
    AddEdit(kSides, {8, 28, 60, 22});
    AddSpin(kSidesSpin, {68, 28, 16, 22})->SetDeltaHandler([this](int delta) { OnSidesDelta(delta); });
    AddLabel(kCentreHeading, QStringLiteral("Punto Central"), {8, 60, 180, 18}, true);
    AddLabel(kCentreXLabel, QStringLiteral("X:"), {8, 84, 18, 20});
    AddEdit(kCentreX, {28, 82, 90, 22});
    AddLabel(kCentreYLabel, QStringLiteral("Y:"), {8, 110, 18, 20});
    AddEdit(kCentreY, {28, 108, 90, 22});
    AddLabel(kRadiusLabel, QStringLiteral("Radio"), {8, 140, 180, 18}, true);
    AddEdit(kRadius, {8, 162, 90, 22});
    AddLabel(kUnits, QStringLiteral("Pulgadas"), {102, 164, 60, 20});
    AddButton(IDOK, QStringLiteral("Aplicar"), {8, 198, 90, 26});
    AddButton(IDCANCEL, QStringLiteral("Cerrar"), {104, 198, 90, 26});
    resize(210, 232);

    connect(qobject_cast<QPushButton*>(Control(IDOK)), &QPushButton::clicked, this, [this] { OnApply(); });
    connect(qobject_cast<QPushButton*>(Control(IDCANCEL)), &QPushButton::clicked, this,
            [this] { PostCloseDrawingForm(this); });
    auto* sides = qobject_cast<QLineEdit*>(Control(kSides));
    connect(sides, &QLineEdit::editingFinished, this, [this] { OnSidesFinished(); });
    connect(qobject_cast<QLineEdit*>(Control(kRadius)), &QLineEdit::textEdited, this,
            [this] { EnableControl(IDOK, Number(kRadius) > 0.0); });
}

void PolygonForm::Exchange(bool save)
{
    if (Control(kSides) == nullptr)
        return;
    if (save) {
        centreX_ = Number(kCentreX);
        centreY_ = Number(kCentreY);
        radius_ = Number(kRadius);
        const int typed = Integer(kSides);
        sides_ = std::clamp(typed, kMinShapeCount, kMaxShapeCount);
        if (sides_ != typed)
            SetInteger(kSides, sides_);
        return;
    }
    SetNumber(kCentreX, centreX_);
    SetNumber(kCentreY, centreY_);
    SetNumber(kRadius, radius_);
    SetInteger(kSides, sides_);
}

bool PolygonForm::OnInitDialog()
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
    document->SelectTool(QString::fromLatin1(kToolName));
    if (document->GetSelection().Count() > 0) {
        if (GetSelectedPolygon()) {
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

void PolygonForm::ReadControls()
{
    Exchange(true);
}

bool PolygonForm::IsPolygonObject(const vcCadObject* object) const
{
    return object != nullptr && IsPolygonContour(object->GetContour()).has_value();
}

std::optional<PolygonShape> PolygonForm::GetSelectedPolygon() const
{
    KorvaneCadDoc* document = Document();
    if (document == nullptr || document->GetSelection().Count() != 1)
        return std::nullopt;
    const vcCadObject* object = document->GetSelection().GetHead();
    return object != nullptr ? IsPolygonContour(object->GetContour()) : std::nullopt;
}

void PolygonForm::SetCentreAndRadius(double x, double y, double radius)
{
    if (x == DBL_MAX || y == DBL_MAX || !(radius > 0.0))
        return;
    centreX_ = x;
    centreY_ = y;
    radius_ = radius;
    Exchange(false);
    UpdateControls();
}

bool PolygonForm::CreateAt(const gePoint2& point, bool select)
{
    KorvaneCadDoc* document = Document();
    if (document == nullptr)
        return false;
    std::unique_ptr<vcCadContour> polygon = CreatePolygonObject(point, radius_, sides_, DefaultShapeTolerance());
    if (!polygon)
        return false;
    AddShapeToDrawing(*document, std::move(polygon), kUndoCreatePolygon, select);
    document->UpdateSelectionStatus();
    document->RedrawView();
    return true;
}

void PolygonForm::OnApply()
{
    Exchange(true);
    SaveSettings();
    KorvaneCadDoc* document = Document();
    if (document == nullptr)
        return;
    if (GetSelectedPolygon()) {
        ReplaceSelected();
        return;
    }
    CreateAt({centreX_, centreY_}, false);
}

bool PolygonForm::ReplaceSelected()
{
    Exchange(true);
    KorvaneCadDoc* document = Document();
    if (!(radius_ > 0.0) || sides_ < kMinShapeCount || document == nullptr)
        return false;
    const std::optional<PolygonShape> old = GetSelectedPolygon();
    if (!old)
        return false;
    const double tol = ShapeChangeTolerance();
    const bool radiusChanged = std::fabs(radius_ - old->radius) > tol;
    const gePoint2 centre(centreX_, centreY_);
    const bool centreChanged = !((centre - old->centre).LengthSq() < tol * tol);
    if (!radiusChanged && !centreChanged && sides_ == old->sides)
        return false;
    vcCadObject* oldObject = document->GetSelection().GetHead();
    document->ClearSelection();
    std::unique_ptr<vcCadContour> polygon =
        CreatePolygonObject(centreChanged ? centre : old->centre, radiusChanged ? radius_ : old->radius, sides_,
                            DefaultShapeTolerance());
    if (!polygon)
        return false;
    const bool replaced = ReplaceShape(*document, *oldObject, std::move(polygon)) != nullptr;
    document->RedrawView();
    return replaced;
}

void PolygonForm::OnSelectionChanged()
{
    if (const std::optional<PolygonShape> polygon = GetSelectedPolygon()) {
        centreX_ = polygon->centre.x;
        centreY_ = polygon->centre.y;
        radius_ = polygon->radius;
        sides_ = polygon->sides;
        Exchange(false);
    }
    UpdateControls();
}

bool PolygonForm::UpdateControls()
{
    if (Control(IDOK) == nullptr)
        return true;
    SetApplyButton({.editing = GetSelectedPolygon().has_value(), .enabled = Number(kRadius) > 0.0});
    return true;
}

void PolygonForm::OnSidesDelta(int delta)
{
    const int current = std::clamp(Integer(kSides), kMinShapeCount, kMaxShapeCount);
    const int sides = delta <= 0 ? current + 1 : current - 1;
    if (sides < kMinShapeCount || sides > kMaxShapeCount)
        return;
    SetInteger(kSides, sides);
    Exchange(true);
}

void PolygonForm::OnSidesFinished()
{
    // A count below 3 becomes 3 (and one above the limit the limit) once
    // the user has finished typing it.
    const int typed = Integer(kSides);
    sides_ = std::clamp(typed, kMinShapeCount, kMaxShapeCount);
    if (sides_ != typed)
        SetInteger(kSides, sides_);
}
