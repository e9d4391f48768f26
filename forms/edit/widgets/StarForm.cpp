/*
 * Adds to the regular-shape form what a star needs beyond a radius and a count: an inner radius,
 * held as a whole percentage of the outer one. The overrides load, show, read, check and store
 * that percentage, and build the star's contour from it. A typed percentage goes into percent_
 * unchecked, so ExtraValuesValid has to hold before InnerRadius gives a usable result. A selected
 * star travels the other way: it is recognised from its contour, and TakeExtraFrom turns its two
 * radii back into a percentage.
 */
#include "forms/edit/widgets/StarForm.h"

#include "cad/vcCadContour.h"
#include "forms/edit/ShapeEdit.h"
#include "forms/edit/widgets/uiSpinButton.h"
#include "util/ProfileSettings.h"
#include "util/widgets/uiNumberFields.h"

#include <algorithm>

using namespace dz::util;
using namespace dz::forms;

namespace {

const QString kSection = QStringLiteral("uiStarForm");
constexpr double kShareOfPercent = 0.01;

} // namespace

StarForm::StarForm()
    : RegularShapeForm({.toolName = kToolName,
                        .section = kSection,
                        .countKey = QStringLiteral("NumPoints"),
                        .countLabel = QStringLiteral("Número de Puntos"),
                        .radiusLabel = QStringLiteral("Radio Externo"),
                        .unitsText = QStringLiteral("pulgadas"),
                        .undoText = kUndoCreateStar,
                        .buttonsTop = 252,
                        .size = QSize(220, 286)})
{
    // Runs here because a virtual call from the base constructor would not reach this class's
    // override, and percent_ receives its initial 50 only after the base is built.
    LoadExtraSettings();
}

void StarForm::LoadExtraSettings()
{
    // A stored percentage outside 1 to 99 is pulled to the nearer end, so the form starts with a
    // value it accepts.
    percent_ = std::clamp(GetProfileIntValue(kSection, QStringLiteral("InnerRadiusPercent"), percent_), kMinPercent,
                          kMaxPercent);
}

void StarForm::SaveExtraSettings() const
{
    WriteProfileIntValue(kSection, QStringLiteral("InnerRadiusPercent"), percent_);
}

void StarForm::BuildExtraControls()
{
    AddLabel(kPercentLabel, QStringLiteral("Porcentaje Interno del Radio"), {8, 194, 200, 18}, true);
    AddEdit(kPercent, {8, 216, 60, 22});
    AddSpin(kPercentSpin, {68, 216, 16, 22})->SetDeltaHandler([this](int delta) { OnPercentDelta(delta); });
}

void StarForm::ExchangeExtra(bool save)
{
    if (save)
        percent_ = Integer(kPercent);
    else
        SetInteger(kPercent, percent_);
}

bool StarForm::ExtraValuesValid() const
{
    return percent_ >= kMinPercent && percent_ <= kMaxPercent;
}

bool StarForm::RefuseExtraValues()
{
    return dz::util::RefuseFieldOutside(*Control(kPercent), kMinPercent, kMaxPercent);
}

double StarForm::InnerRadius() const
{
    return radius_ * percent_ * kShareOfPercent;
}

void StarForm::TakeExtraFrom(const RegularShapeValues& shape)
{
    // Rounds to the nearest whole percent: radius 40 with inner radius 15 gives 37.5, kept as 38.
    // An inner radius not below the outer one takes 99 without dividing, which also covers two
    // radii of 0.
    percent_ = shape.radius <= shape.inner ? kMaxPercent
                                           : std::clamp(static_cast<int>(shape.inner / shape.radius * 100.0 + 0.5),
                                                        kMinPercent, kMaxPercent);
}

bool StarForm::IsStarObject(const vcCadObject* object) const
{
    return object != nullptr && IsStarContour(object->GetContour()).has_value();
}

std::optional<StarShape> StarForm::GetSelectedStar() const
{
    const vcCadObject* object = SelectedObject();
    return object != nullptr ? IsStarContour(object->GetContour()) : std::nullopt;
}

std::optional<RegularShapeValues> StarForm::SelectedValues() const
{
    const std::optional<StarShape> star = GetSelectedStar();
    if (!star)
        return std::nullopt;
    return RegularShapeValues{
        .centre = star->centre, .radius = star->outerRadius, .inner = star->innerRadius, .count = star->points};
}

std::unique_ptr<vcCadContour> StarForm::MakeShape(const gePoint2& centre, double radius, double inner) const
{
    return CreateStarObject(centre, radius, inner, count_, DefaultShapeTolerance());
}

void StarForm::OnPercentDelta(int delta)
{
    StepInteger(kPercent, delta, kMinPercent, kMaxPercent);
}
