#include "forms/edit/widgets/StarForm.h"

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

const QString kSection = QStringLiteral("uiStarForm");
constexpr double kShareOfPercent = 0.01;

} // namespace

StarForm::StarForm()
{
    LoadSettings();
    if (KorvaneCadDoc* document = Document()) {
        document->SetSelectToolMode(1, 0);
        Attach(&document->GetSelection());
    }
    AddAccelerator(Qt::Key_F4, kSnappingCommand);
}

StarForm::~StarForm()
{
    KorvaneCadDoc* document = Document();
    if (document != nullptr && document->IsCurrentTool(QString::fromLatin1(kToolName)))
        document->SetSelectToolMode(0, 0);
}

void StarForm::LoadSettings()
{
    centreX_ = GetProfileDouble(kSection, QStringLiteral("CentreXPos"), centreX_);
    centreY_ = GetProfileDouble(kSection, QStringLiteral("CentreYPos"), centreY_);
    radius_ = GetProfileDouble(kSection, QStringLiteral("Radius"), radius_);
    points_ = std::clamp(GetProfileIntValue(kSection, QStringLiteral("NumPoints"), points_), kMinShapeCount,
                         kMaxShapeCount);
    percent_ = std::clamp(GetProfileIntValue(kSection, QStringLiteral("InnerRadiusPercent"), percent_), kMinPercent,
                          kMaxPercent);
}

void StarForm::SaveSettings() const
{
    WriteProfileDouble(kSection, QStringLiteral("CentreXPos"), centreX_);
    WriteProfileDouble(kSection, QStringLiteral("CentreYPos"), centreY_);
    WriteProfileDouble(kSection, QStringLiteral("Radius"), radius_);
    WriteProfileIntValue(kSection, QStringLiteral("NumPoints"), points_);
    WriteProfileIntValue(kSection, QStringLiteral("InnerRadiusPercent"), percent_);
}

void StarForm::BuildControls()
{
    AddLabel(kPointsLabel, QStringLiteral("Número de Puntos"), {8, 6, 180, 18}, true);
    AddEdit(kPoints, {8, 28, 60, 22});
    AddSpin(kPointsSpin, {68, 28, 16, 22})->SetDeltaHandler([this](int delta) { OnPointsDelta(delta); });
    AddLabel(kCentreHeading, QStringLiteral("Punto Central"), {8, 60, 180, 18}, true);
    AddLabel(kCentreXLabel, QStringLiteral("X:"), {8, 84, 18, 20});
    AddEdit(kCentreX, {28, 82, 90, 22});
    AddLabel(kCentreYLabel, QStringLiteral("Y:"), {8, 110, 18, 20});
    AddEdit(kCentreY, {28, 108, 90, 22});
    AddLabel(kRadiusLabel, QStringLiteral("Radio Externo"), {8, 140, 180, 18}, true);
    AddEdit(kRadius, {8, 162, 90, 22});
    AddLabel(kUnits, QStringLiteral("pulgadas"), {102, 164, 60, 20});
    AddLabel(kPercentLabel, QStringLiteral("Porcentaje Interno del Radio"), {8, 194, 200, 18}, true);
    AddEdit(kPercent, {8, 216, 60, 22});
    AddSpin(kPercentSpin, {68, 216, 16, 22})->SetDeltaHandler([this](int delta) { OnPercentDelta(delta); });
    AddButton(IDOK, QStringLiteral("Aplicar"), {8, 252, 90, 26});
    AddButton(IDCANCEL, QStringLiteral("Cerrar"), {104, 252, 90, 26});
    resize(220, 286);

    connect(qobject_cast<QPushButton*>(Control(IDOK)), &QPushButton::clicked, this, [this] { OnApply(); });
    connect(qobject_cast<QPushButton*>(Control(IDCANCEL)), &QPushButton::clicked, this,
            [this] { PostCloseDrawingForm(this); });
    connect(qobject_cast<QLineEdit*>(Control(kPoints)), &QLineEdit::editingFinished, this, [this] {
        const int typed = Integer(kPoints);
        points_ = std::clamp(typed, kMinShapeCount, kMaxShapeCount);
        if (points_ != typed)
            SetInteger(kPoints, points_);
    });
    connect(qobject_cast<QLineEdit*>(Control(kRadius)), &QLineEdit::textEdited, this,
            [this] { EnableControl(IDOK, Number(kRadius) > 0.0); });
}

void StarForm::Exchange(bool save)
{
    if (Control(kPoints) == nullptr)
        return;
    if (save) {
        centreX_ = Number(kCentreX);
        centreY_ = Number(kCentreY);
        radius_ = Number(kRadius);
        const int typedPoints = Integer(kPoints);
        points_ = std::clamp(typedPoints, kMinShapeCount, kMaxShapeCount);
        if (points_ != typedPoints)
            SetInteger(kPoints, points_);
        const int typedPercent = Integer(kPercent);
        percent_ = std::clamp(typedPercent, kMinPercent, kMaxPercent);
        if (percent_ != typedPercent)
            SetInteger(kPercent, percent_);
        return;
    }
    SetNumber(kCentreX, centreX_);
    SetNumber(kCentreY, centreY_);
    SetNumber(kRadius, radius_);
    SetInteger(kPoints, points_);
    SetInteger(kPercent, percent_);
}

bool StarForm::OnInitDialog()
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
        if (GetSelectedStar()) {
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

void StarForm::ReadControls()
{
    Exchange(true);
}

bool StarForm::IsStarObject(const vcCadObject* object) const
{
    return object != nullptr && IsStarContour(object->GetContour()).has_value();
}

std::optional<StarShape> StarForm::GetSelectedStar() const
{
    KorvaneCadDoc* document = Document();
    if (document == nullptr || document->GetSelection().Count() != 1)
        return std::nullopt;
    const vcCadObject* object = document->GetSelection().GetHead();
    return object != nullptr ? IsStarContour(object->GetContour()) : std::nullopt;
}

void StarForm::SetCentreAndRadius(double x, double y, double outerRadius)
{
    if (x == DBL_MAX || y == DBL_MAX || !(outerRadius > 0.0))
        return;
    centreX_ = x;
    centreY_ = y;
    radius_ = outerRadius;
    Exchange(false);
    UpdateControls();
}

bool StarForm::CreateAt(const gePoint2& point, bool select)
{
    KorvaneCadDoc* document = Document();
    if (document == nullptr)
        return false;
    std::unique_ptr<vcCadContour> star =
        CreateStarObject(point, radius_, radius_ * percent_ * kShareOfPercent, points_, DefaultShapeTolerance());
    if (!star)
        return false;
    AddShapeToDrawing(*document, std::move(star), kUndoCreateStar, select);
    document->UpdateSelectionStatus();
    document->RedrawView();
    return true;
}

void StarForm::OnApply()
{
    Exchange(true);
    SaveSettings();
    KorvaneCadDoc* document = Document();
    if (document == nullptr)
        return;
    if (GetSelectedStar()) {
        ReplaceSelected();
        return;
    }
    CreateAt({centreX_, centreY_}, false);
}

bool StarForm::ReplaceSelected()
{
    Exchange(true);
    KorvaneCadDoc* document = Document();
    if (!(radius_ > 0.0) || points_ < kMinShapeCount || percent_ < kMinPercent || percent_ > kMaxPercent ||
        document == nullptr)
        return false;
    const std::optional<StarShape> old = GetSelectedStar();
    if (!old)
        return false;
    const double tol = ShapeChangeTolerance();
    const double inner = radius_ * percent_ * kShareOfPercent;
    const bool sizeChanged =
        std::fabs(radius_ - old->outerRadius) > tol || std::fabs(inner - old->innerRadius) > tol;
    const gePoint2 centre(centreX_, centreY_);
    const bool centreChanged = !((centre - old->centre).LengthSq() < tol * tol);
    if (!sizeChanged && !centreChanged && points_ == old->points)
        return false;
    vcCadObject* oldObject = document->GetSelection().GetHead();
    document->ClearSelection();
    std::unique_ptr<vcCadContour> star = CreateStarObject(
        centreChanged ? centre : old->centre, sizeChanged ? radius_ : old->outerRadius,
        sizeChanged ? inner : old->innerRadius, points_, DefaultShapeTolerance());
    if (!star)
        return false;
    const bool replaced = ReplaceShape(*document, *oldObject, std::move(star)) != nullptr;
    document->RedrawView();
    return replaced;
}

void StarForm::OnSelectionChanged()
{
    if (const std::optional<StarShape> star = GetSelectedStar()) {
        centreX_ = star->centre.x;
        centreY_ = star->centre.y;
        radius_ = star->outerRadius;
        points_ = star->points;
        percent_ = star->outerRadius <= star->innerRadius
                       ? kMaxPercent
                       : std::clamp(static_cast<int>(star->innerRadius / star->outerRadius * 100.0 + 0.5),
                                    kMinPercent, kMaxPercent);
        Exchange(false);
    }
    UpdateControls();
}

bool StarForm::UpdateControls()
{
    if (Control(IDOK) == nullptr)
        return true;
    SetApplyButton({.editing = GetSelectedStar().has_value(), .enabled = Number(kRadius) > 0.0});
    return true;
}

void StarForm::OnPointsDelta(int delta)
{
    const int current = std::clamp(Integer(kPoints), kMinShapeCount, kMaxShapeCount);
    const int points = delta <= 0 ? current + 1 : current - 1;
    if (points < kMinShapeCount || points > kMaxShapeCount)
        return;
    SetInteger(kPoints, points);
    Exchange(true);
}

void StarForm::OnPercentDelta(int delta)
{
    const int current = std::clamp(Integer(kPercent), kMinPercent, kMaxPercent);
    const int percent = delta <= 0 ? current + 1 : current - 1;
    if (percent < kMinPercent || percent > kMaxPercent)
        return;
    SetInteger(kPercent, percent);
    Exchange(true);
}
